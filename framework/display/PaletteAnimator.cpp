// Palette cycling on the application's periodic callbacks.
#include "framework/display/PaletteAnimator.h"

#include <algorithm>

#include "framework/bus/Application.h"

namespace {

constexpr int32_t kTicksPerSecond = 5;

}  // namespace

// A range of 10 to 19 makes 10 entries per frame, and a last index below the first makes none. The
// frames are sized from the clamped member, not the parameter, since a negative count would turn
// into a huge size; frameCount must therefore stay declared before frames.
PaletteAnimator::PaletteAnimator(LogicalPalette* palette, int16_t frameCount, int16_t firstIndex,
                                 int16_t lastIndex)
    : Component(""),
      palette(palette),
      entriesPerFrame(static_cast<int16_t>(std::max(lastIndex - firstIndex + 1, 0))),
      frameCount(std::max<int16_t>(frameCount, 0)),
      firstIndex(firstIndex),
      lastIndex(lastIndex),
      frames(static_cast<size_t>(this->frameCount),
             std::vector<PALETTEENTRY>(static_cast<size_t>(entriesPerFrame),
                                       PALETTEENTRY{255, 0, 0, PC_RESERVED})) {}

PaletteAnimator::~PaletteAnimator() {
    if (running == 0) return;
    if (palette != nullptr) palette->ReleaseAnimation(firstIndex, lastIndex);
    RemoveTimerCallback(Self(), &BusEntry<&PaletteAnimator::OnTick>);
}

void PaletteAnimator::RegisterHandlers() {
    Subscribe<&PaletteAnimator::OnStart>(msg::StartPaletteAnimation);
    Subscribe<&PaletteAnimator::OnStop>(msg::StopPaletteAnimation);
    Subscribe<&PaletteAnimator::OnSuspend>(msg::SuspendPaletteAnimation);
    Subscribe<&PaletteAnimator::OnResume>(msg::ResumePaletteAnimation);
}

// The range test also rejects every index when the range is empty. With a first index of 10, index
// 12 lands at position 2.
void PaletteAnimator::SetEntry(int16_t frame, int16_t index, const PALETTEENTRY& entry) {
    if (frame < 0 || frame >= frameCount || index < firstIndex || index > lastIndex) return;
    frames[static_cast<size_t>(frame)][static_cast<size_t>(index - firstIndex)] = entry;
}

void PaletteAnimator::OnStart() {
    if (running != 0) return;
    AddTimerCallback(Self(), &BusEntry<&PaletteAnimator::OnTick>, kTicksPerSecond, 2);
    running = 1;
    // The palette range is not reserved yet; this flag is what lets OnResume pass its test and
    // reserve it.
    suspended = 1;
}

void PaletteAnimator::OnStop() {
    if (running == 0) return;
    if (palette != nullptr) palette->ReleaseAnimation(firstIndex, lastIndex);
    RemoveTimerCallback(Self(), &BusEntry<&PaletteAnimator::OnTick>);
    running = 0;
    suspended = 0;
    currentFrame = 0;
}

// The frame number stays readable while suspended, but OnResume starts again at frame 0.
void PaletteAnimator::OnSuspend() {
    if (running == 0 || suspended != 0) return;
    if (palette != nullptr) palette->ReleaseAnimation(firstIndex, lastIndex);
    SuspendTimerCallback(Self(), &BusEntry<&PaletteAnimator::OnTick>);
    suspended = 1;
}

void PaletteAnimator::OnResume() {
    if (running == 0 || suspended == 0) return;
    // AnimatePalette changes just the entries flagged PC_RESERVED, so the range is reserved before
    // the ticks resume.
    if (palette != nullptr) palette->ReserveForAnimation(firstIndex, lastIndex);
    ResumeTimerCallback(Self(), &BusEntry<&PaletteAnimator::OnTick>);
    suspended = 0;
    currentFrame = 0;
}

void PaletteAnimator::OnTick() {
    // Without frames there would be no element for currentFrame to index.
    if (frameCount == 0 || entriesPerFrame == 0) return;
    if (palette != nullptr)
        AnimatePalette(palette->Handle(), static_cast<UINT>(firstIndex), static_cast<UINT>(entriesPerFrame),
                       frames[static_cast<size_t>(currentFrame)].data());
    // Three frames run 0, 1, 2, 0, and the count goes on even without a palette.
    currentFrame = static_cast<int16_t>(currentFrame + 1 >= frameCount ? 0 : currentFrame + 1);
}
