// Toolbar: a bus component that owns a row of drawn buttons, placed left to right on a surface and
// centred in the bar's height, tells them of every command the frame executed, and keeps the state of
// the tool tip that its window form shows for the button under the pointer. On a bar too narrow for the
// row its buttons show their compact pictures, when they all have them, so that every one stays on it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "framework/bus/Component.h"
#include "framework/display/Button.h"
#include "framework/display/Display.h"

class Toolbar : public Component {
  public:
    static constexpr const char* kSourceName = "..\\BASALT\\TOOLBAR";

    // An empty bar of height 0 whose buttons go on `surface` (not owned).
    explicit Toolbar(Display* surface, const std::string& name = "Unnamed Toolbar");
    // Deletes every button.
    ~Toolbar() override;

    // Every button joins the bar's bus, then the bar takes the tip's text and its showing and hiding.
    void RegisterHandlers() override;

    // Keeps the text of the tip.
    virtual void SetTipText(const std::string& text);
    // Shows (1) or hides (0) the tip.
    virtual void ShowTip(int16_t show) = 0;

    // Takes the button: it joins the bar's bus when the bar has one and goes on the surface at the next
    // free place, centred in the bar's height (above the bar's top when it is the taller); the surface
    // places it when it lays its tiles out.
    void AddButton(std::unique_ptr<Button> button);
    // Leaves a gap before the next button.
    void AddSpace(int16_t gap);
    // Lays the buttons out again, with their gaps, for a bar `width` wide: in their compact pictures when
    // the row in their full ones is wider than that and every button has compact ones, else in full. The
    // owner draws the bar anew.
    void FitButtons(int16_t width);
    int16_t GetHeight() const { return height; }
    // Sets tip mode directly; answers 0.
    int16_t SetTipMode(int16_t flag);
    // A click or a system key takes the tips away until the mouse moves; the window form does it.
    virtual void KillTips() {}
    // Every button is told of a command the frame executed.
    void NotifyButtons(int32_t id);

    const std::string& GetTipText() const { return tipText; }
    int16_t GetTipMode() const { return tipMode; }
    int16_t GetTipsKilled() const { return tipsKilled; }
    int16_t GetNextX() const { return nextX; }
    int16_t ButtonCount() const { return static_cast<int16_t>(buttons.size()); }
    // Null outside 0 to ButtonCount() - 1.
    Button* GetButton(int16_t index) const;

  private:
    // Places the button at `x`, centred in the bar's height.
    void Place(Button& button, int16_t x);

  protected:
    void OnToolTipText(const std::string& text) { SetTipText(text); }
    void OnToolTipEnable(short show) { ShowTip(show); }

    Display* surface;
    int16_t height = 0;
    int16_t nextX = 0;
    int16_t buttonTop = 0;
    std::vector<std::unique_ptr<Button>> buttons;
    // The gap left before each button, and the gap left since the last one.
    std::vector<int16_t> gapsBefore;
    int16_t gapSinceLast = 0;
    std::string tipText;
    // The bar holds the capture and follows the mouse while tips are shown.
    int16_t tipMode = 0;
    // The tip window is to be made at the next show.
    int16_t tipWindowPending = 1;
    // Set by a click or a system key until the mouse moves to another point over the bar.
    int16_t tipsKilled = 0;
};
