// PElephant: war elephants, three to a unit. A routed elephant unit rampages along the path the battle
// rules chose: each elephant walks it in turn, strikes and tramples the units met at each hex and releases
// the moves they held back meanwhile; an elephant unit pushed aside by another rampage starts its own once
// the other reaches it.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>

#include "game/figures/PJavelinist.h"
#include "game/presentation/LayerFigure.h"

class ElephantSprite;

class PElephant : public PJavelinist {
  public:
    static constexpr const char* kSourceName = "VXMJOB";

    // The crews throw javelins of `missileKind` in the mounted volley.
    PElephant(const std::string& imageSetName, int16_t missileKind, int16_t region, uint32_t facing);

    // "RampageEvent" collects one step of the coming rampage; "ElephantRampage" walks it (or holds it back
    // while another rampage is to reach this unit first); the rest as for every figure group.
    void ExecuteCommand(const LogicalCommandInfo& command) override;
    // Three elephants at their places for the facing, and their crews' javelins.
    void BuildLayout() override;
    VXPhysicalObject* CloneFigure(int16_t newRegion, uint32_t newFacing) override;
    // Pushed aside by another rampage: starts the held-back rampage, once however many marks the push
    // carried; a mark with no path held back releases its hold, so the path is walked when it comes.
    void AboutFace(int16_t count) override;

    const List<RampageEventStruct>& RampageEvents() const { return rampageEvents; }
    ElephantSprite* Elephant(int16_t index) const;

    // An elephant's place in the hex by unit facing; (0, 0) for facings no unit rests in.
    static Point ElephantPlace(int16_t elephant, uint32_t facing);

  protected:
    void AddRampageHitEvents(VXSprite& sprite, int16_t hex) override;
    void AddTrampleEvents(VXSprite& sprite, int16_t hex) override;
    bool IsElephant() const override { return true; }
    // The crews fight hand to hand, as every figure's melee step.
    bool ShootsInCombat() const override { return false; }
    bool KeepsFrontCornersApart() const override { return false; }

  private:
    void Rampage(const List<short>& path);
    // Steps that no elephant reached: their units let go of what they held back when the last elephant's
    // walk ends, or at once when none walks.
    void ReleaseUnserved(ElephantSprite* last);
    // Frames `numbers` of the group that follows `first` by the step's direction; none when the art lacks it.
    List<FrameInfo> StepFrames(const char* first, std::initializer_list<int16_t> numbers);

    List<RampageEventStruct> rampageEvents;
};
VX_TYPE_NAME(PElephant);
