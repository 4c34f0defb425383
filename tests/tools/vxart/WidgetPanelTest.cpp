// Every drawn widget in each of its states on one panel, through the art, fonts and palette the build
// made, against a golden picture.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "framework/display/Button.h"
#include "framework/display/ScrollBar.h"
#include "framework/display/Slider.h"
#include "framework/display/Spinner.h"
#include "framework/display/Tile.h"
#include "framework/display/WindowsPalette.h"
#include "tests/fixtures/GoldenPicture.h"
#include "tests/fixtures/TestApp.h"
#include "tests/tools/vxart/SurfacePicture.h"

namespace {

// A headless window: it paints its stone wherever it is dirty and has the tiles there redraw over it, and
// takes the pointer where the test puts it.
class Panel : public Display {
  public:
    Panel(Dim size, uint8_t background) : Display(size, "Panel"), background(background) {}
    Point GetCursorPos() override { return cursor; }
    void Paint() override {}
    Menu* LoadMenu(const std::string&) override { return nullptr; }
    void Redraw() override {
        const List<Box> dirty = DirtyBoxes();
        for (const Box& box : dirty) {
            BitmapReference(*this, box).Fill(background);
            InvalidateChildren(box);
        }
        Display::Redraw();
    }
    // A press, or a release, at a point of the panel, routed as the window routes it.
    void PressAt(Point p, int16_t kind = kLeftButtonDown) {
        cursor = p;
        DispatchMouseEvent(kind, p);
    }
    // A press that is held: the widget keeps its look, and the window forgets the capture, so that the
    // next press goes where it is aimed.
    void HoldAt(Point p) {
        PressAt(p);
        ClearMouseCapture();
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
    Panel panel{Dim(360, 164), palette.NearestIndex(200, 188, 156)};
    std::vector<std::unique_ptr<Tile>> tiles;
};

// Top row: a button up, down, disabled up and disabled down, a toggle button clicked down, and a
// multi-state button in each of its two states. Middle row: horizontal and vertical scroll bars, each
// idle and with an arrow held, and a slider. Bottom row: a spinner with both arrows up, one whose top
// arrow is held, and a line of text.
TEST_F(WidgetPanelTest, EveryWidgetInEachStateWithTheGamesArt) {
    constexpr int16_t kTop = 8, kMiddle = 46, kBottom = 134, kButton = 28, kGap = 8;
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

    Place(std::make_unique<HScrollBar>(100, 30, 20), Box(8, kMiddle, 140, 16));
    Place(std::make_unique<HScrollBar>(100, 30, 20), Box(8, kMiddle + 26, 140, 16));
    panel.HoldAt(Point(12, kMiddle + 26 + 8));
    Place(std::make_unique<VScrollBar>(100, 60, 30), Box(160, kMiddle, 16, 76));
    Place(std::make_unique<VScrollBar>(100, 60, 30), Box(186, kMiddle, 16, 76));
    panel.HoldAt(Point(194, kMiddle + 72));
    Place(std::make_unique<Slider>(4000, 1500), Box(214, kMiddle + 4, 136, 20));

    Place(std::make_unique<Spinner>(0, 99, 42, 1), Box(8, kBottom, 56, 21));
    Spinner& held = Place(std::make_unique<Spinner>(0, 99, 7, 1), Box(72, kBottom, 56, 21));
    panel.HoldAt(Point(static_cast<int16_t>(72 + held.TopBox().x + 2), static_cast<int16_t>(kBottom + 3)));
    EXPECT_EQ(held.GetValue(), 8);
    Place(std::make_unique<TextTile>(0, "Legions hold the ford", Point(0, 0), Dim(180, 16)),
          Box(140, kBottom + 4, 180, 16));

    // Every tile draws itself whole, as when the window first shows.
    panel.InvalidateDeep(Box::FromDim(panel.GetSize()));
    panel.Redraw();
    EXPECT_TRUE(fixtures::MatchesGoldenPicture("widgets_panel", panel.GetWidth(), panel.GetHeight(),
                                               fixtures::SurfaceColours(panel, palette.ColourTable())));
}

}  // namespace
