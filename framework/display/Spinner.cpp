// Stepping, drawing and the held-arrow repeat of the spinner.
#include "framework/display/Spinner.h"

#include <algorithm>

#include "framework/bus/Application.h"
#include "framework/display/DialogFont.h"
#include "framework/display/Window.h"

namespace {

constexpr const char* kArtContainer = "Spinner";
constexpr const char* kArtGroup = "Vertical";
constexpr const char* kTopUp = "Top end up";
constexpr const char* kTopDown = "Top end down";
constexpr const char* kBottomUp = "Bottom end up";
constexpr const char* kBottomDown = "Bottom end down";
constexpr int32_t kSpinRepeatsPerSecond = 20;
// Counted in repeat ticks: 5 at 20 a second are 0.25 s.
constexpr int16_t kRepeatDelayTicks = 5;

// The one font of every spinner: made by the first, deleted with the last.
DialogFont* sharedFont = nullptr;
int16_t sharedFontUsers = 0;

// Valid just while at least one spinner lives, as the pointer is null otherwise.
DialogFont& SharedFont() {
    return *sharedFont;
}

}  // namespace

Spinner::Spinner(int16_t minimum, int16_t maximum, int16_t value, int16_t step, const std::string& name)
    : Tile(Box(), name), art(kArtContainer), minimum(minimum), maximum(maximum), value(value), step(step) {
    if (sharedFontUsers++ == 0) sharedFont = new DialogFont("MS Sans Serif 2");
    topUp = art.GetItem(kTopUp, kArtGroup);
    topDown = art.GetItem(kTopDown, kArtGroup);
    bottomUp = art.GetItem(kBottomUp, kArtGroup);
    bottomDown = art.GetItem(kBottomDown, kArtGroup);
    // Must be set before PlaceArrows, which takes the size of both arrows from topArt.
    topArt = topUp;
    bottomArt = bottomUp;
    PlaceArrows();
}

Spinner::~Spinner() {
    // The timer was given this object's address, so a tick after destruction would reach a dead
    // spinner.
    if (repeating) RemoveTimerCallback(this, &Spinner::OnRepeatTick);
    for (const char* item : {kTopUp, kTopDown, kBottomUp, kBottomDown}) art.ReleaseItem(item, kArtGroup);
    if (--sharedFontUsers == 0) {
        delete sharedFont;
        sharedFont = nullptr;
    }
}

void Spinner::SetEnabled(int16_t on) {
    if (on) {
        EnableMouseEvent(kLeftButtonDown);
        EnableMouseEvent(kLeftDoubleClick);
    } else {
        DisableMouseEvent(kLeftButtonDown);
        DisableMouseEvent(kLeftDoubleClick);
    }
    enabled = on;
}

void Spinner::OnAttached() {
    // The flag starts at 1, so a spinner that was not switched off beforehand begins to take
    // presses here.
    if (enabled) SetEnabled(1);
}

void Spinner::Increment() {
    // Added in 32 bits so that a value near 32767 cannot wrap before the limit applies. With a
    // maximum of 100 and a step of 10, 95 becomes 100, and so does a 150 put in by SetValue.
    value = static_cast<int16_t>(std::min<int32_t>(maximum, int32_t{value} + step));
    // Sent after the value is stored, so a receiver that calls GetValue reads the new one.
    DirectQuery(msg::SpinnerIncrement);
    Refresh();
}

void Spinner::Decrement() {
    // With a minimum of 0 and a step of 5, a value of 3 gives -2 and is held at 0.
    value = static_cast<int16_t>(std::max<int32_t>(minimum, int32_t{value} - step));
    DirectQuery(msg::SpinnerDecrement);
    Refresh();
}

void Spinner::SetValue(int16_t newValue) {
    value = newValue;
    Refresh();
}

Dim Spinner::GetArrowSize() const {
    return topUp != nullptr ? topUp->GetSize() : Dim(0, 0);
}

void Spinner::Refresh() {
    InvalidateDeep(Box::FromDim(GetSize()));
    // The spinner draws no ground of its own: the window under it draws its ground again and then every
    // tile on it once, so that the digits of the value before do not stay under the new ones.
    Display* top = GetTopDisplay();
    // The cast gives null both without a top display and for one that is no Window, and the
    // clearing is skipped in either case.
    if (auto* window = dynamic_cast<Window*>(top)) window->Clear();
    if (top != nullptr)
        top->Redraw();
    else
        Redraw();
    Paint();
}

void Spinner::PlaceArrows() {
    const Dim arrow = topArt != nullptr ? topArt->GetSize() : Dim(0, 0);
    // One pixel stays free at the right and at the top, where the frame runs. In a width of 60, an
    // arrow of 12 x 9 sits at x = 60 - 12 - 1 = 47, y = 1, and the lower one at y = 1 + 9 + 1 =
    // 11.
    topBox = Box(static_cast<int16_t>(GetWidth() - arrow.width - 1), 1, arrow.width, arrow.height);
    bottomBox = Box(topBox.x, static_cast<int16_t>(topBox.y + topBox.height + 1), arrow.width, arrow.height);
}

void Spinner::Resize(Dim wanted) {
    Tile::Resize(wanted);
    // Has to follow the base call, since the arrows are placed from the new width.
    PlaceArrows();
}

void Spinner::Redraw() {
    FrameBox(Box::FromDim(GetSize()), 0, 0, 0);
    const std::string text = std::to_string(value);
    const Box measured = SharedFont().MeasureText(text);
    // Centres the text in the space left of the arrows: with them at 47 and a text 16 wide, x is
    // 23 - 8 = 15. The y is half the text's height below the middle, at the lower edge of the
    // text.
    const Point pen(static_cast<int16_t>(topBox.x / 2 - measured.width / 2),
                    static_cast<int16_t>(GetHeight() / 2 + measured.height / 2));
    SharedFont().DrawText(this, pen, text, 2);
    if (topArt != nullptr) Draw(topBox.Origin(), *topArt, 1);
    if (bottomArt != nullptr) Draw(bottomBox.Origin(), *bottomArt, 1);
    Tile::Redraw();
}

void Spinner::Press(Point p) {
    if (topBox.ContainsPoint(p)) {
        // Swapped before the step, because Increment refreshes the spinner and so shows the arrow
        // pressed.
        topArt = topDown;
        repeatDown = 0;
        Increment();
    } else if (bottomBox.ContainsPoint(p)) {
        bottomArt = bottomDown;
        repeatDown = 1;
        Decrement();
    } else {
        return;
    }
    // Set on each press that hits an arrow, so a double click starts the wait again even though
    // the repeat is already running.
    repeatDelay = kRepeatDelayTicks;
    // A second press before the release (a double click) keeps the one capture and the one repeat.
    if (repeating) return;
    // With the capture, a release outside the spinner still arrives here; without it the repeat
    // would go on after the button is up.
    CaptureMouse();
    EnableMouseEvent(kLeftButtonUp);
    repeating = 1;
    AddTimerCallback(this, &Spinner::OnRepeatTick, kSpinRepeatsPerSecond);
}

void Spinner::OnLeftButtonDown(Point p) {
    Press(p);
}

void Spinner::OnLeftDoubleClick(Point p) {
    Press(p);
}

void Spinner::OnLeftButtonUp(Point) {
    if (repeating) RemoveTimerCallback(this, &Spinner::OnRepeatTick);
    repeating = 0;
    if (GetCaptureHolder() == this) ReleaseMouse();
    DisableMouseEvent(kLeftButtonUp);
    // Both arrows come up, whichever was held. The value is unchanged, so drawing over the old
    // picture is enough and the window is not cleared as in Refresh.
    topArt = topUp;
    bottomArt = bottomUp;
    Redraw();
    Paint();
}

ContainerBase* Spinner::OnRepeatTick(void* object, int32_t, const ContainerBase*) {
    static_cast<Spinner*>(object)->RepeatTick();
    return nullptr;
}

// With a delay of 5, the first four ticks return and the fifth brings it to 0 and steps; from then
// on the first test fails at once and each tick goes through.
void Spinner::RepeatTick() {
    // The tick that counts the delay out is the first to repeat.
    if (repeatDelay > 0 && --repeatDelay > 0) return;
    const Point pointer = GetCursorPos();
    const bool bottom = repeatDown != 0;
    // A reference to the member itself, so assigning to it below changes the art that Redraw uses.
    Bitmap*& shown = bottom ? bottomArt : topArt;
    Bitmap* up = bottom ? bottomUp : topUp;
    Bitmap* down = bottom ? bottomDown : topDown;
    // Off the held arrow the timer keeps running but the value rests, and stepping resumes when
    // the pointer comes back. The comparison below lets the arrow come up and refresh once, not on
    // each tick spent outside.
    if ((bottom ? bottomBox : topBox).ContainsPoint(pointer)) {
        shown = down;
        if (bottom)
            Decrement();
        else
            Increment();
    } else if (shown == down) {
        shown = up;
        Refresh();
    }
}
