// The scroll bars' and the slider's art as the build writes it into the game's data: every item the
// controls look up, of sizes that fit the bars' geometry, and the controls laid out on it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/display/ScrollBar.h"
#include "framework/display/Slider.h"
#include "tests/fixtures/TestApp.h"
#include "tests/framework/display/DisplayTree.h"

namespace {

struct Piece {
    Dim size;
    int16_t type = 0;
    std::vector<uint8_t> pixels;
};

// The group's items by name, in the order given; a missing item fails the test and reads as empty.
std::vector<Piece> Pieces(Tessel<Bitmap>& art, const std::string& group,
                          const std::vector<std::string>& names) {
    std::vector<Piece> pieces;
    for (const std::string& name : names) {
        Bitmap* item = art.GetItem(name, group);
        const uint8_t* bytes = item != nullptr ? item->GetPixels() : nullptr;
        EXPECT_NE(bytes, nullptr) << group << " " << name;
        if (bytes == nullptr) {
            pieces.emplace_back();
            continue;
        }
        pieces.push_back({item->GetSize(), item->GetPixelType(),
                          std::vector<uint8_t>(bytes, bytes + item->GetHeight() * item->GetStride())});
        art.ReleaseItem(name, group);
    }
    return pieces;
}

TEST(ScrollArtTest, EveryBarItemExistsAndTheThumbFitsInsideTheSlot) {
    fixtures::AppFixture fixture{VX_GAME_DATA};
    Tessel<Bitmap> art("Scroll Bars");
    const std::vector<Piece> across =
        Pieces(art, "Horizontal",
               {"Left end up", "Left end down", "Right end up", "Right end down", "Left track", "Slot",
                "Right track", "Left thumb", "Thumb mid", "Right thumb"});
    const std::vector<Piece> down =
        Pieces(art, "Vertical",
               {"Top end up", "Top end down", "Bottom end up", "Bottom end down", "Top track", "Slot",
                "Bottom track", "Top thumb", "Thumb mid", "Bottom thumb"});
    ASSERT_EQ(across.size(), 10u);
    const int16_t thickness = across[5].size.height, thumb = across[8].size.height;
    EXPECT_EQ(thickness, 16);
    for (size_t k = 0; k < across.size(); ++k) {
        // The ends and the slot span the bar and are opaque, as the bar draws them over its last picture;
        // the thumb is thinner by the same on both sides and keyed.
        EXPECT_EQ(across[k].size.height, k < 7 ? thickness : thumb) << k;
        EXPECT_EQ(across[k].type, k < 7 ? kPixelsOpaque : kPixelsKeyed) << k;
        EXPECT_GT(across[k].size.width, 0) << k;
        // The vertical bar is the horizontal one turned.
        EXPECT_EQ(down[k].size, Dim(across[k].size.height, across[k].size.width)) << k;
        EXPECT_EQ(down[k].type, across[k].type) << k;
    }
    EXPECT_LT(thumb, thickness);
    EXPECT_EQ((thickness - thumb) % 2, 0);
    for (const std::vector<Piece>* group : {&across, &down})
        for (size_t end : {0u, 2u}) {
            EXPECT_EQ((*group)[end].size, (*group)[end + 1].size);
            EXPECT_NE((*group)[end].pixels, (*group)[end + 1].pixels) << "a pressed end looks pressed";
        }
    EXPECT_NE(across[0].pixels, across[2].pixels) << "the arrows point apart";
}

TEST(ScrollArtTest, TheSliderTrackIsAsHighAsItsThumb) {
    fixtures::AppFixture fixture{VX_GAME_DATA};
    Tessel<Bitmap> art("Slider");
    const std::vector<Piece> pieces =
        Pieces(art, "Horizontal", {"TrackMiddle", "TrackLeft", "TrackRight", "Thumb"});
    ASSERT_EQ(pieces.size(), 4u);
    for (const Piece& piece : pieces) {
        EXPECT_EQ(piece.size.height, pieces[3].size.height);
        EXPECT_GT(piece.size.width, 0);
    }
    EXPECT_EQ(pieces[3].type, kPixelsKeyed);
}

TEST(ScrollArtTest, TheControlsLayTheirTracksOnTheArt) {
    fixtures::AppFixture fixture{VX_GAME_DATA};
    fixtures::Root root(Dim(240, 140));
    HScrollBar across(100, 30, 20);
    VScrollBar down(100, 30, 20);
    Slider slider(1000, 300);
    across.AttachTo(&root, LayoutMetrics());
    across.SetBounds(Box(10, 10, 200, 16));
    down.AttachTo(&root, LayoutMetrics());
    down.SetBounds(Box(215, 10, 16, 120));
    slider.AttachTo(&root, LayoutMetrics());
    slider.SetBounds(Box(10, 40, 200, 20));
    EXPECT_EQ(across.GetTrack(), Box(16, 1, 168, 14));
    EXPECT_EQ(down.GetTrack(), Box(1, 16, 14, 88));
    EXPECT_EQ(slider.GetTrack(), Box(0, 0, 200, 20));
}

}  // namespace
