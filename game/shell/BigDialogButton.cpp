// The large push button's drawing.
#include "game/shell/BigDialogButton.h"

namespace {

// The item's top-left inside the box: centred, each division truncating toward zero.
Point Centred(const Bitmap& target, Dim size) {
    return Point(static_cast<int16_t>((target.GetWidth() - size.width) / 2),
                 static_cast<int16_t>((target.GetHeight() - size.height) / 2));
}

}  // namespace

void BigDialogButton::DrawUp(Bitmap* target, uint32_t itemState) {
    DrawArt(target, "Up", kGroup, Centred(*target, ArtSize("Up", kGroup)), 1);
    DrawText(target, Point(0, 0), itemState);
}

void BigDialogButton::DrawDown(Bitmap* target, uint32_t itemState) {
    DrawArt(target, "Down", kGroup, Centred(*target, ArtSize("Down", kGroup)), 1);
    DrawText(target, Point(2, 2), itemState);
}

void BigDialogButton::DrawDisabled(Bitmap* target, uint32_t itemState) {
    DrawArt(target, "Up", kGroup, Centred(*target, ArtSize("Up", kGroup)), 2);
    DrawText(target, Point(0, 0), itemState);
}
