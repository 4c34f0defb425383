// A stand-in for the figure group of a unit on a game physical layer: it has one sprite drawn from the
// group's image sets, answers the layer's questions for its hexes and its selection, writes its facing
// and its sprite in a saved game, and records every command it is sent as a line of a shared log:
// "<view> <hex> <command> <data>", the view P (primary) or R (reversed).
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "framework/bus/MessageRegistry.h"
#include "framework/bus/Stream.h"
#include "framework/physical/PhysicalMessages.h"
#include "game/control/payloads/CombatRecords.h"
#include "game/presentation/LayerFigure.h"
#include "game/presentation/VXPhysicalLayer.h"
#include "game/presentation/VXSprite.h"

namespace fixtures {

// The data of a command as the log shows it.
inline std::string CommandData(const ContainerBase* data) {
    if (data == nullptr) return "-";
    short number = 0;
    DIRECTION facing = DIRECTION_NONE;
    List<short> hexes;
    MethodOfDeathStruct hit;
    RampageEventStruct step;
    if (ExtractPayload(data, number)) return std::to_string(number);
    if (ExtractPayload(data, facing)) return "facing " + std::to_string(static_cast<int>(facing));
    if (ExtractPayload(data, hit)) return "hit on " + std::to_string(hit.unit);
    if (ExtractPayload(data, step)) return "step of " + std::to_string(step.step.unit);
    if (ExtractPayload(data, hexes)) {
        std::string text = "hexes";
        for (const short hex : hexes) text += " " + std::to_string(hex);
        return text;
    }
    return data->TypeName();
}

inline std::string CommandName(BusMessage id) {
    const std::string name = MessageNameOf(id.Id());
    return name.empty() ? std::to_string(id.Id()) : name;
}

class StandInFigure : public LayerFigure {
  public:
    StandInFigure(int16_t hex, uint32_t facing, const std::array<Tessel<Bitmap>*, 3>& sets,
                  std::vector<std::string>* log)
        : LayerFigure("", hex, 0), facing(facing), sets(sets), log(log) {}
    ~StandInFigure() override {
        if (layer != nullptr && sprite) layer->RemoveSprite(sprite.get());
    }

    LayerFigure* CloneFigure(int16_t newRegion, uint32_t newFacing) override {
        return new StandInFigure(newRegion, newFacing, sets, log);
    }
    void SetSide(int32_t value) override { side = value; }
    void SetReversed(int16_t value) override { reversed = value; }
    void SetLayer(VXPhysicalLayer* value) override { layer = value; }
    void AddPendingRampageEvent() override { ++pendingRampageEvents; }
    void PreloadArt() override { ++preloads; }
    Tessel<Bitmap>* ImageSet() override { return sets[0]; }
    Tessel<Bitmap>* HalfImageSet() override { return sets[1]; }
    Tessel<Bitmap>* QuarterImageSet() override { return sets[2]; }

    // Commands are recorded, not queued; the hexes are the figure's own; its sprite is filed on its layer.
    void RegisterHandlers() override {
        Subscribe<&StandInFigure::OnCommand>(msg::LogicalCommand);
        SubscribeNamed("GetRegions", &BusEntry<&StandInFigure::OnGetRegions>);
        SubscribeNamed("Selected", &BusEntry<&StandInFigure::OnSelected>);
        if (!sprite && region >= 0) {
            sprite = std::make_unique<VXSprite>(region, Point3D(0, 0, 0), FrameInfo("Standing", 0), 1, this,
                                                1, nullptr, nullptr, nullptr, reversed);
            if (layer != nullptr) layer->AddSprite(sprite.get());
        }
    }

    void Write(SuperString& stream) const override {
        WriteShort(stream, static_cast<int16_t>(facing));
        if (sprite) sprite->Write(stream);
    }
    void Read(SuperString& stream) override {
        int16_t read = 0;
        ReadShort(stream, read);
        if (stream.Failed() || read < 1 || read > 8) {
            stream.SetFailed();
            return;
        }
        if (sprite) sprite->Read(stream);
        if (!stream.Failed()) facing = static_cast<uint32_t>(read);
    }

    std::string View() const { return reversed != 0 ? "R" : "P"; }

    uint32_t facing;
    int32_t side = -1;
    int16_t reversed = -1;
    VXPhysicalLayer* layer = nullptr;
    int16_t pendingRampageEvents = 0;
    int16_t preloads = 0;
    int16_t selected = 0;
    std::unique_ptr<VXSprite> sprite;
    std::vector<LogicalCommandInfo> received;

  private:
    void OnCommand(const LogicalCommandInfo& command) {
        received.push_back(command);
        if (log != nullptr)
            log->push_back(View() + " " + std::to_string(region) + " " + CommandName(command.command) + " " +
                           CommandData(command.data.get()));
    }
    ContainerBase* OnGetRegions() {
        List<short> hexes;
        hexes.Append(region);
        return new ::Container<List<short>>(hexes);
    }
    void OnSelected() { ++selected; }

    std::array<Tessel<Bitmap>*, 3> sets;
    std::vector<std::string>* log;
};

}  // namespace fixtures
