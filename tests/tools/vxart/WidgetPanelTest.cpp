// Every drawn widget in each of its states on one panel, through the art, fonts and palette the build
// made, against a golden picture.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "framework/display/Button.h"
#include "framework/display/Spinner.h"
#include "framework/display/Tile.h"
#include "framework/display/WindowsPalette.h"
#include "tests/fixtures/GoldenPicture.h"
#include "tests/fixtures/TestApp.h"
#include "tests/tools/vxart/SurfacePicture.h"

namespace {

// A headless window: stone behind the tiles, the pointer where the test puts it, nothing to copy.
class Panel : public Display {
  public:
    Panel(Dim size, uint8_t background) : Display(size, "Panel"), background(background) {}
    Point GetCursorPos() override { return cursor; }
    void Paint() override {}
    Menu* LoadMenu(const std::string&) override { return nullptr; }
    void Redraw() override {
        Bitmap::Fill(background);
        Display::Redraw();
    }
    // A press, or a release, at a point of the panel, routed as the window routes it.
    void PressAt(Point p, int16_t kind = kLeftButtonDown) {
        cursor = p;
        DispatchMouseEvent(kind, p);
    }

  private:
    uint8_t background;
    Point cursor;
};

class WidgetPanelTest : public ::testing::Test {
  protected:
    WidgetPanelTest() { fixture.app.SetPalette(&palette); }
    ~WidgetPanelTest() override {
        tiles.clear();
        fixture.app.SetPalette(nullptr);
    }

    // Attaches the tile at the box.
    template <class T>
    T& Place(std::unique_ptr<T> tile, Box box) {
        T& placed = *tile;
        placed.AttachTo(&panel, LayoutMetrics());
        placed.SetBounds(box);
        tiles.push_back(std::move(tile));
        return placed;
    }

    fixtures::AppFixture fixture{VX_GAME_DATA};
    WindowsPalette palette{"palette.pal"};
    Panel panel{Dim(360, 120), palette.NearestIndex(200, 188, 156)};
    std::vector<std::unique_ptr<Tile>> tiles;
};

// Top row: a button up, down, disabled up and disabled down, a toggle button clicked down, and a
// multi-state button in each of its two states. Bottom row: a spinner with both arrows up, one whose top
// arrow is held, and a line of text.
TEST_F(WidgetPanelTest, EveryWidgetInEachStateWithTheGamesArt) {
    constexpr int16_t kTop = 8, kBottom = 90, kButton = 28, kGap = 8;
    const int16_t flags[] = {Button::kInitialFlags, Button::kInitialFlags | Button::kDown,
                             Button::kInitialFlags & ~Button::kEnabled,
                             (Button::kInitialFlags | Button::kDown) & ~Button::kEnabled};
    int16_t x = 8;
    for (int16_t state : flags) {
        Button& button = Place(std::make_unique<Button>("Buttons 1", "GroupMove", 0, "", ""),
                               Box(x, kTop, kButton, kButton));
        button.SetFlags(state);
        x = static_cast<int16_t>(x + kButton + kGap);
    }
    Button& toggle = Place(std::make_unique<Button>("Buttons 1", "MissileVolley", 0, "", "", "", 1),
                           Box(x, kTop, kButton, kButton));
    panel.PressAt(Point(static_cast<int16_t>(x + 5), kTop + 5));
    panel.PressAt(Point(static_cast<int16_t>(x + 5), kTop + 5), kLeftButtonUp);
    EXPECT_EQ(toggle.GetFlags() & Button::kDown, Button::kDown);
    x = static_cast<int16_t>(x + kButton + kGap);
    for (int32_t state : {0, 1}) {
        auto multi = std::make_unique<MultiStateButton>(2, "Buttons 2", "ShowOverview", 0, "", "");
        multi->DefineState(1, "HideOverview", 0, "", "");
        multi->SetState(state);
        Place(std::move(multi), Box(x, kTop, kButton, kButton));
        x = static_cast<int16_t>(x + kButton + kGap);
    }

    Place(std::make_unique<Spinner>(0, 99, 42, 1), Box(8, kBottom, 56, 21));
    Spinner& held = Place(std::make_unique<Spinner>(0, 99, 7, 1), Box(72, kBottom, 56, 21));
    panel.PressAt(Point(static_cast<int16_t>(72 + held.TopBox().x + 2), static_cast<int16_t>(kBottom + 3)));
    EXPECT_EQ(held.GetValue(), 8);
    Place(std::make_unique<TextTile>(0, "Legions hold the ford", Point(0, 0), Dim(180, 16)),
          Box(140, kBottom + 4, 180, 16));

    panel.Redraw();
    EXPECT_TRUE(fixtures::MatchesGoldenPicture("widgets_panel", panel.GetWidth(), panel.GetHeight(),
                                               fixtures::SurfaceColours(panel, palette.ColourTable())));
}

}  // namespace
