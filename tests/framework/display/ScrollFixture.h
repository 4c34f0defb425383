// Scroll bars and sliders in a display tree for tests: art of one colour per item in the containers the
// controls load, a root window on the application's bus, and an owner that hears SCROLL_TO and, like a
// real one, moves the control back.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "framework/bus/FrameworkMessages.h"
#include "framework/display/ScrollBar.h"
#include "framework/display/Slider.h"
#include "tests/fixtures/TestApp.h"
#include "tests/framework/display/DisplayTree.h"
#include "tests/framework/display/FixedPalette.h"
#include "tests/framework/display/GlyphFiles.h"

namespace fixtures {

// Horizontal items: ends 4 x 6 (colours 10 to 13), track pieces 2 x 6 (14, 16), a slot 5 x 6 (15), and
// a thumb 4 high (17 to 19) with a middle 4 wide: the track lies 1 pixel in from the slot's edges. The
// vertical group is the same turned, in colours 30 to 39. Slider items are 5 high: track pieces 3 wide
// (50, 52), the middle 4 wide (51), the thumb 6 wide (53).
inline std::vector<GroupSketch> ScrollArt() {
    auto item = [](const char* name, int length, int thickness, uint8_t colour, bool vertical) {
        return vertical ? Glyph(name, thickness, 0, length, colour, 1)
                        : Glyph(name, length, 0, thickness, colour, 1);
    };
    auto bar = [&](const char* group, std::vector<const char*> names, uint8_t first, bool vertical) {
        const int lengths[] = {4, 4, 4, 4, 2, 5, 2, 1, 4, 1};
        GroupSketch sketch{group, {}};
        for (size_t k = 0; k < names.size(); ++k)
            sketch.items.push_back(
                item(names[k], lengths[k], k < 7 ? 6 : 4, static_cast<uint8_t>(first + k), vertical));
        return sketch;
    };
    return {bar("Horizontal",
                {"Left end up", "Left end down", "Right end up", "Right end down", "Left track", "Slot",
                 "Right track", "Left thumb", "Thumb mid", "Right thumb"},
                10, false),
            bar("Vertical",
                {"Top end up", "Top end down", "Bottom end up", "Bottom end down", "Top track", "Slot",
                 "Bottom track", "Top thumb", "Thumb mid", "Bottom thumb"},
                30, true)};
}

inline std::vector<GroupSketch> SliderArt() {
    return {{"Horizontal",
             {Glyph("TrackMiddle", 4, 0, 5, 51, 1), Glyph("TrackLeft", 3, 0, 5, 50, 1),
              Glyph("TrackRight", 3, 0, 5, 52, 1), Glyph("Thumb", 6, 0, 5, 53, 2)}}};
}

// The colours along a line of the bitmap from `from`, as runs: "10x4 14x2" is 4 pixels of 10, then 2 of 14.
inline std::string Strip(const Bitmap& bitmap, Point from, bool vertical, int length) {
    std::string runs;
    int run = 0;
    uint8_t colour = 0;
    for (int k = 0; k <= length; ++k) {
        const bool more = k < length;
        const uint8_t here =
            more ? PixelAt(bitmap, vertical ? from.x : from.x + k, vertical ? from.y + k : from.y) : 0;
        if (run > 0 && (!more || here != colour)) {
            runs += (runs.empty() ? "" : " ") + std::to_string(colour) + "x" + std::to_string(run);
            run = 0;
        }
        colour = here;
        ++run;
    }
    return runs;
}

// A control that exposes its state to the test.
template <class Base>
struct Exposed : Base {
    using Base::Base;
    using Base::scaleX;
    using Base::scaleY;
    using Base::thumb;
    using Base::track;
    using Base::view;
};

// Hears SCROLL_TO extents and moves the control by them while `follow` holds.
class ScrollOwner : public Component {
  public:
    explicit ScrollOwner(ScrollControl* control) : Component("owner"), control(control) {}
    void RegisterHandlers() override { Subscribe<&ScrollOwner::OnScrollBy>(msg::ScrollBy); }
    void OnScrollBy(Dim by) {
        steps.push_back(by);
        if (follow) control->MovePosition(by);
    }

    ScrollControl* control;
    bool follow = true;
    std::vector<Dim> steps;
};

class ScrollFixture : public ::testing::Test {
  protected:
    ScrollFixture() {
        std::ofstream(folder + "bars.vxs", std::ios::binary) << Container(ScrollArt()).file;
        std::ofstream(folder + "slider.vxs", std::ios::binary) << Container(SliderArt()).file;
        std::ofstream(folder + "tesselfile.map", std::ios::binary)
            << IndexFile({{"bars.vxs", "Scroll Bars"}, {"slider.vxs", "Slider"}});
        fixture.app.SetPalette(&palette);
        root.Fill(0);
    }
    ~ScrollFixture() override { fixture.app.SetPalette(nullptr); }

    // Attaches the control to the root and the bus at the box, with an owner that follows it (in place of
    // the owner of the control placed before).
    ScrollOwner& Place(ScrollControl& control, Box box) {
        control.AttachTo(&root, LayoutMetrics());
        control.SetBounds(box);
        control.AttachToBus(&fixture.app);
        owner = std::make_unique<ScrollOwner>(&control);
        owner->AttachToBus(&fixture.app);
        root.Redraw();
        return *owner;
    }

    void Press(Point p) { root.DispatchMouseEvent(kLeftButtonDown, p); }
    void Move(Point p) { root.DispatchMouseEvent(kMouseMove, p); }
    void Release(Point p) { root.DispatchMouseEvent(kLeftButtonUp, p); }

    const std::string folder = TestFolder("vx-scroll");
    AppFixture fixture{folder};
    ShiftPalette palette;
    RootWindow root{Dim(160, 140)};
    std::unique_ptr<ScrollOwner> owner;
};

}  // namespace fixtures
