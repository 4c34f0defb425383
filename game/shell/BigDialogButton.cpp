// The large push button's drawing.
#include "game/shell/BigDialogButton.h"

// The caption goes on after the art in all three states, as art drawn second would cover it; only
// the pressed state shifts it with the button.
void BigDialogButton::DrawUp(Bitmap* target, uint32_t itemState) {
    DrawButtonArt(target, "Up", kGroup, 1);
    DrawText(target, Point(0, 0), itemState);
}

void BigDialogButton::DrawDown(Bitmap* target, uint32_t itemState) {
    DrawButtonArt(target, "Down", kGroup, 1);
    DrawText(target, Point(2, 2), itemState);
}

void BigDialogButton::DrawDisabled(Bitmap* target, uint32_t itemState) {
    DrawButtonArt(target, "Up", kGroup, 2);
    DrawText(target, Point(0, 0), itemState);
}
