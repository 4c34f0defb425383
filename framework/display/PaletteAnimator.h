// The palette animator: a bus component that cycles a range of palette entries through colour frames,
// five steps a second, started, stopped, suspended and resumed by four registered messages.
#pragma once

#include <cstdint>
#include <vector>

#include "framework/bus/Component.h"
#include "framework/bus/Message.h"
#include "framework/display/LogicalPalette.h"

namespace msg {
inline constexpr Message<NoData> StartPaletteAnimation{"StartPaletteAnimation"};
inline constexpr Message<NoData> StopPaletteAnimation{"StopPaletteAnimation"};
inline constexpr Message<NoData> SuspendPaletteAnimation{"SuspendPaletteAnimation"};
inline constexpr Message<NoData> ResumePaletteAnimation{"ResumePaletteAnimation"};
}  // namespace msg

class PaletteAnimator : public Component {
  public:
    // `frameCount` frames of the entries first to last, every entry red with the reserved flag until set.
    PaletteAnimator(LogicalPalette* palette, int16_t frameCount, int16_t firstIndex, int16_t lastIndex);
    // When running, gives the range back to the palette and stops the ticks.
    ~PaletteAnimator() override;

    void RegisterHandlers() override;

    // Frame `frame` shows `entry` at palette index `index` (first to last); anything else is ignored.
    void SetEntry(int16_t frame, int16_t index, const PALETTEENTRY& entry);

    // Cycling begins only with a resume after a start: a start leaves the animator suspended.
    void OnStart();
    void OnStop();
    void OnSuspend();
    void OnResume();
    // One step: the current frame goes to the palette object, and the next frame becomes current.
    void OnTick();

    bool IsRunning() const { return running != 0; }
    bool IsSuspended() const { return suspended != 0; }
    int16_t CurrentFrame() const { return currentFrame; }

  private:
    void* Self() { return static_cast<Component*>(this); }

    LogicalPalette* palette;
    int16_t entriesPerFrame;
    int16_t frameCount;
    int16_t currentFrame = 0;
    int16_t firstIndex;
    int16_t lastIndex;
    std::vector<std::vector<PALETTEENTRY>> frames;
    int16_t running = 0;
    int16_t suspended = 0;
};
