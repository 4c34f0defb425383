// BigDialogButton: a drawn dialog push button with the large art of the group "Big Pushbutton" of its
// control's art container; clicking, focus, commands and text are the framework button's.
#pragma once

#include "framework/display/DialogControl.h"

class BigDialogButton : public DialogButton {
  public:
    static constexpr const char* kGroup = "Big Pushbutton";

    using DialogButton::DialogButton;

    // "Up" over the button as the framework draws a button's art, then the text.
    void DrawUp(Bitmap* target, uint32_t itemState) override;
    // "Down" the same way, then the text moved by (2, 2).
    void DrawDown(Bitmap* target, uint32_t itemState) override;
    // "Up" the same way through the first remap table, then the text drawn disabled.
    void DrawDisabled(Bitmap* target, uint32_t itemState) override;
};
