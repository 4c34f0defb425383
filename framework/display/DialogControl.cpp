// Painting drawn controls from their art and turning clicks into states and posts.
#include "framework/display/DialogControl.h"

#include <array>

#include "framework/display/LogicalPalette.h"

namespace {

// Shares one font among the controls, paints captions and art into a target bitmap, and handles
// button notifications. DialogButton::Draw picks a face from the item state through virtual
// methods, then adds DrawChecked when the control's own state is set; check boxes and radio
// buttons override the faces and leave the layout to DrawAtLeft. A click goes from OnNotify to the
// virtual OnClick, where the overrides change the state before the base method posts. SetState
// only stores and invalidates, so the new look appears with a later paint.
constexpr const char* kFontContainer = "MS Sans Serif 2";

}  // namespace

DialogFont* DialogControl::font = nullptr;
int16_t DialogControl::fontUsers = 0;

DialogControl::DialogControl(HWND hwnd, const std::string& text, Point textPosition,
                             const std::string& artContainer)
    : Component(""), art(artContainer), hwnd(hwnd), text(text), textPosition(textPosition) {
    // The font must exist while any control does, because DrawText uses it without a null test.
    if (fontUsers == 0) font = new DialogFont(kFontContainer);
    ++fontUsers;
}

DialogControl::~DialogControl() {
    if (--fontUsers == 0) {
        delete font;
        font = nullptr;
    }
}

void DialogControl::OnNotify(int16_t) {}

void DialogControl::Draw(Bitmap* target, uint32_t itemState) {
    DrawText(target, Point(0, 0), itemState);
}

void DialogControl::DrawText(Bitmap* target, Point offset, uint32_t itemState) {
    const int16_t width = font->MeasureText(text).width;
    const int16_t ascent = font->Ascent();
    Point at = textPosition;
    // The -1 test comes before the offset is added, so a pressed caption is centred first and then
    // shifted. A target 100 wide with a text 41 wide gives x = 29.
    if (at.x == -1) at.x = static_cast<int16_t>((target->GetWidth() - width) / 2);
    // Half the ascent below the middle centres the capitals, not the whole line: height 24 and
    // ascent 10 give a baseline of 17, with the capitals from 7 to 17.
    if (at.y == -1) at.y = static_cast<int16_t>(ascent / 2 + target->GetHeight() / 2);
    at = at.Add(offset);
    font->DrawText(target, at, text, (itemState & ODS_DISABLED) != 0 ? 1 : 3);
    if ((itemState & ODS_FOCUS) != 0)
        target->FrameBox(Box(static_cast<int16_t>(at.x - 2), static_cast<int16_t>(at.y - ascent - 2),
                             static_cast<int16_t>(width + 4), static_cast<int16_t>(ascent + 4)),
                         100, 100, 100);
}

void DialogControl::DrawArt(Bitmap* target, const std::string& item, const std::string& group, Point at,
                            int16_t mode) {
    Bitmap* picture = art.GetItem(item, group);
    if (picture == nullptr) return;
    target->Draw(at, *picture, mode);
    art.ReleaseItem(item, group);
}

namespace {

// One stretch of a button's art along one side: where it starts in the art, where it goes and its length.
struct Span {
    int16_t from = 0, to = 0, length = 0;
};

// The art's spans along a side of `art` pixels for a target of `room`: the whole art centred when it fits,
// else the art's first half of the room and its last half, its two ends on the target's.
std::array<Span, 2> Spans(int16_t art, int16_t room) {
    // Art of 75 in a room of 101 starts at 13; the second span keeps length 0 and draws nothing.
    if (room >= art) return {Span{0, static_cast<int16_t>((room - art) / 2), art}, Span{}};
    // The tail takes the odd pixel: art of 75 in a room of 41 gives 20 pixels from 0 and 21 from
    // 54, which meet at 20 in the target.
    const auto head = static_cast<int16_t>(room / 2), tail = static_cast<int16_t>(room - room / 2);
    return {Span{0, 0, head}, Span{static_cast<int16_t>(art - tail), head, tail}};
}

}  // namespace

void DialogControl::DrawButtonArt(Bitmap* target, const std::string& item, const std::string& group,
                                  int16_t mode) {
    Bitmap* picture = art.GetItem(item, group);
    if (picture == nullptr) return;
    const Dim size = picture->GetSize();
    // The axes are cut independently, so a target smaller than the art both ways is put together
    // from up to four corner pieces.
    for (const Span& across : Spans(size.width, target->GetWidth()))
        for (const Span& down : Spans(size.height, target->GetHeight()))
            if (across.length > 0 && down.length > 0)
                target->DrawPart(Point(across.to, down.to), *picture,
                                 Box(across.from, down.from, across.length, down.length), mode);
    art.ReleaseItem(item, group);
}

Dim DialogControl::ArtSize(const std::string& item, const std::string& group) {
    Bitmap* picture = art.GetItem(item, group);
    if (picture == nullptr) return Dim();
    const Dim size = picture->GetSize();
    art.ReleaseItem(item, group);
    return size;
}

DialogButton::DialogButton(HWND hwnd, const std::string& text, Point textPosition,
                           const std::string& artContainer, int16_t isDefault, int32_t messageId)
    : DialogControl(hwnd, text, textPosition, artContainer), isDefault(isDefault), messageId(messageId) {}

void DialogButton::OnNotify(int16_t code) {
    if (code == BN_CLICKED) OnClick();
}

void DialogButton::Draw(Bitmap* target, uint32_t itemState) {
    // ODS_FOCUS is 0x10 and falls outside the mask, so a focused, pressed button (0x11) still
    // draws down. Selected and disabled together (0x5) match neither test and draw up.
    const uint32_t low = itemState & 0xF;
    if (low == ODS_SELECTED)
        DrawDown(target, itemState);
    else if (low == ODS_DISABLED)
        DrawDisabled(target, itemState);
    else
        DrawUp(target, itemState);
    // Tests the control's own state, not ODS_CHECKED, and comes last so that the mark lies over
    // the face.
    if (state != 0) DrawChecked(target, itemState);
}

void DialogButton::OnClick() {
    // The top four bits do not count: 0x10000000 posts nothing. Check boxes and radio buttons
    // construct with 0, so their clicks normally end here, and the bus is not required of them.
    if ((messageId & 0x0FFFFFFF) == 0) return;
    if (GetBus() == nullptr) {
        ReportFailure("A drawn button with a message was clicked before it joined a bus", kSourceName,
                      __LINE__);
        return;
    }
    PostEmpty(messageId);
}

void DialogButton::SetState(int16_t value) {
    state = value;
    InvalidateRect(hwnd, nullptr, FALSE);
}

void DialogButton::DrawUp(Bitmap* target, uint32_t itemState) {
    DrawButtonArt(target, "Up", "Pushbutton", 1);
    DrawText(target, Point(0, 0), itemState);
}

void DialogButton::DrawDown(Bitmap* target, uint32_t itemState) {
    DrawButtonArt(target, "Down", "Pushbutton", 1);
    // The focus outline moves with the caption, since DrawText places both from the shifted point.
    DrawText(target, Point(2, 2), itemState);
}

void DialogButton::DrawChecked(Bitmap* target, uint32_t itemState) {
    DrawText(target, Point(0, 0), itemState);
}

void DialogButton::DrawDisabled(Bitmap* target, uint32_t itemState) {
    DrawButtonArt(target, "Up", "Pushbutton", 2);
    DrawText(target, Point(0, 0), itemState);
}

void DialogButton::DrawAtLeft(Bitmap* target, const std::string& group, const std::string& item,
                              const std::string& heightItem, int16_t mode, uint32_t itemState) {
    // The height may come from another item than the one drawn: the check marks pass "Down", so
    // they share the pressed box's position whatever their own height. A target 20 high and an
    // item 13 high give y = 10 - 6 = 4.
    const int16_t height = ArtSize(heightItem, group).height;
    DrawArt(target, item, group, Point(0, static_cast<int16_t>(target->GetHeight() / 2 - height / 2)), mode);
    DrawText(target, Point(0, 0), itemState);
}

DialogCheck::DialogCheck(HWND hwnd, const std::string& text, const std::string& artContainer, int16_t checked)
    : DialogButton(hwnd, text, Point(18, -1), artContainer, 0, 0) {
    state = checked;
}

void DialogCheck::OnClick() {
    // The state changes before the post, so a receiver that reads it finds the new value.
    SetState(state == 0 ? 1 : 0);
    DialogButton::OnClick();
    InvalidateRect(hwnd, nullptr, FALSE);
}

void DialogCheck::DrawUp(Bitmap* target, uint32_t itemState) {
    DrawAtLeft(target, "CheckBox", "Up", "Up", 1, itemState);
}

void DialogCheck::DrawDown(Bitmap* target, uint32_t itemState) {
    DrawAtLeft(target, "CheckBox", "Down", "Down", 1, itemState);
}

void DialogCheck::DrawChecked(Bitmap* target, uint32_t itemState) {
    DrawAtLeft(target, "CheckBox", "Check", "Down", 1, itemState);
}

void DialogCheck::DrawDisabled(Bitmap* target, uint32_t itemState) {
    DrawAtLeft(target, "CheckBox", "Up", "Up", 2, itemState);
}

DialogRadio::DialogRadio(HWND hwnd, const std::string& text, const std::string& artContainer)
    : DialogButton(hwnd, text, Point(16, -1), artContainer, 0, 0) {}

void DialogRadio::OnClick() {
    SetState(1);
    ListIterator<DialogRadio*> it(&group, 0);
    DialogRadio* other = nullptr;
    // The group normally holds this button too, so it is skipped here to keep the state just set.
    // With an empty group only this button changes.
    while (it.Next(other))
        if (other != this) other->SetState(0);
    DialogButton::OnClick();
}

void DialogRadio::DrawUp(Bitmap* target, uint32_t itemState) {
    DrawAtLeft(target, "Radio", "Up", "Up", 1, itemState);
}

void DialogRadio::DrawDown(Bitmap* target, uint32_t itemState) {
    DrawAtLeft(target, "Radio", "Down", "Down", 1, itemState);
}

void DialogRadio::DrawChecked(Bitmap* target, uint32_t itemState) {
    DrawAtLeft(target, "Radio", "Check", "Down", 1, itemState);
}

void DialogRadio::DrawDisabled(Bitmap* target, uint32_t itemState) {
    DrawAtLeft(target, "Radio", "Up", "Up", 2, itemState);
}

int16_t DialogRadio::GetGroupSelection() {
    ListIterator<DialogRadio*> it(&group, 0);
    DialogRadio* radio = nullptr;
    // An answer of 0 does not prove that the first button is checked: an empty group and one with
    // nothing checked give it too.
    for (int16_t index = 0; it.Next(radio); ++index)
        if (radio->GetState() != 0) return index;
    return 0;
}

void DialogRadio::SetGroupSelection(int16_t n) {
    ListIterator<DialogRadio*> it(&group, 0);
    DialogRadio* radio = nullptr;
    // An n outside the group unchecks every button. Nothing is posted, because OnClick is not
    // involved.
    for (int16_t index = 0; it.Next(radio); ++index) radio->SetState(index == n ? 1 : 0);
}
