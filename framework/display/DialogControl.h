// Drawn dialog controls: statics, push buttons, check boxes and radio buttons that stay Win32 child
// windows but are painted from image-set art with the shared dialog font, and that turn button
// notifications into state changes and bus posts.
#pragma once

#include <cstdint>
#include <string>

#include "framework/bus/Component.h"
#include "framework/bus/List.h"
#include "framework/display/Bitmap.h"
#include "framework/display/DialogFont.h"
#include "framework/display/Tessel.h"
#include "platform/display/controls.h"

class DialogControl : public Component {
  public:
    // `textPosition`: the text's left edge and baseline inside the control, -1 on an axis centring it.
    // The first control makes the shared font on "MS Sans Serif 2", the last one deletes it.
    DialogControl(HWND hwnd, const std::string& text, Point textPosition, const std::string& artContainer);
    ~DialogControl() override;

    void RegisterHandlers() override {}
    virtual void OnNotify(int16_t code);
    // Draws the control into `target`, a view of the control's box; `itemState` holds the ODS_ bits.
    virtual void Draw(Bitmap* target, uint32_t itemState);

    // The text, moved by `offset`: drawn three times over itself, once when disabled, with a focus outline.
    void DrawText(Bitmap* target, Point offset, uint32_t itemState);
    void SetText(const std::string& newText) { text = newText; }
    void SetText(const char* newText) { text = newText != nullptr ? newText : ""; }
    const std::string& GetText() const { return text; }
    HWND Handle() const { return hwnd; }

    // The shared font while any control exists, else null.
    static DialogFont* SharedFont() { return font; }

  protected:
    static constexpr const char* kSourceName = "..\\BASALT\\DIALOG";

    // Draws the art item, its hot spot at `at`, in `mode`; nothing when the art has no such item.
    void DrawArt(Bitmap* target, const std::string& item, const std::string& group, Point at, int16_t mode);
    // The art item's size, or 0 x 0 without it.
    Dim ArtSize(const std::string& item, const std::string& group);
    // Draws a button's art item over the whole target: centred where the target is as large as the art or
    // larger; along a side where it is smaller, the art's first half of the target and its last half, so
    // that its outline and corners lie on the target's edges whatever the button's size.
    void DrawButtonArt(Bitmap* target, const std::string& item, const std::string& group, int16_t mode);

    Tessel<Bitmap> art;
    HWND hwnd;
    std::string text;
    Point textPosition;

  private:
    static DialogFont* font;
    static int16_t fontUsers;
};

class DialogButton : public DialogControl {
  public:
    // A click posts `messageId` from the control when its low 28 bits are not 0; the control must then be
    // on a bus.
    DialogButton(HWND hwnd, const std::string& text, Point textPosition, const std::string& artContainer,
                 int16_t isDefault, int32_t messageId);

    // BN_CLICKED clicks; other codes are ignored.
    void OnNotify(int16_t code) override;
    // Down when the low four bits are exactly ODS_SELECTED, disabled when exactly ODS_DISABLED, else up;
    // then checked when the state is not 0.
    void Draw(Bitmap* target, uint32_t itemState) override;
    virtual void OnClick();
    virtual void DrawUp(Bitmap* target, uint32_t itemState);
    virtual void DrawDown(Bitmap* target, uint32_t itemState);
    virtual void DrawChecked(Bitmap* target, uint32_t itemState);
    virtual void DrawDisabled(Bitmap* target, uint32_t itemState);

    int16_t GetState() const { return state; }
    // Stores the state and has the child window drawn again.
    void SetState(int16_t value);
    int16_t IsDefault() const { return isDefault; }

  protected:
    // Draws the art item of the group at the left edge, centred on the height of `heightItem`, then the
    // text.
    void DrawAtLeft(Bitmap* target, const std::string& group, const std::string& item,
                    const std::string& heightItem, int16_t mode, uint32_t itemState);

    int16_t isDefault;
    int16_t state = 0;
    int32_t messageId;
};

class DialogCheck : public DialogButton {
  public:
    DialogCheck(HWND hwnd, const std::string& text, const std::string& artContainer, int16_t checked);

    // Toggles the state, then posts as a button does.
    void OnClick() override;
    void DrawUp(Bitmap* target, uint32_t itemState) override;
    void DrawDown(Bitmap* target, uint32_t itemState) override;
    void DrawChecked(Bitmap* target, uint32_t itemState) override;
    void DrawDisabled(Bitmap* target, uint32_t itemState) override;
};

class DialogRadio : public DialogButton {
  public:
    DialogRadio(HWND hwnd, const std::string& text, const std::string& artContainer);

    // Checks this button and unchecks the others of its group, then posts as a button does.
    void OnClick() override;
    void DrawUp(Bitmap* target, uint32_t itemState) override;
    void DrawDown(Bitmap* target, uint32_t itemState) override;
    void DrawChecked(Bitmap* target, uint32_t itemState) override;
    void DrawDisabled(Bitmap* target, uint32_t itemState) override;

    // The buttons of the group, this one included, in the dialog's order; not owned.
    void SetGroup(const List<DialogRadio*>& radios) { group = radios; }
    void AddToGroup(DialogRadio* radio) { group.Append(radio); }
    // The index of the first checked button of the group; 0 when none is checked.
    int16_t GetGroupSelection();
    // Checks the button at index n and unchecks the others.
    void SetGroupSelection(int16_t n);

  private:
    List<DialogRadio*> group;
};
