// The figure art at its smaller sizes: each kind keeps its colours at half and quarter size, and kinds of
// the same body read apart by colour or outline there.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <vector>

#include "game/presentation/SideColours.h"
#include "tests/tools/vxfigures/GamePalette.h"
#include "tools/vxfigures/Catalogue.h"
#include "tools/vxfigures/Models.h"
#include "tools/vxfigures/Scene.h"
#include "tools/vxfigures/Sets.h"

namespace {

using vxfigures::Body;
using vxfigures::Look;
using vximageset::Picture;

// The directions a kind is looked at from: up the screen to the right, down it to the right, and left.
constexpr int kKindDirections[] = {1, 3, 6};

struct KindPicture {
    Picture picture;
    int hotX = 0, hotY = 0;
};

KindPicture StandingKind(const Look& look, int direction, int size) {
    const vxfigures::Scene scene =
        vxfigures::FigureFrame(look, vxfigures::Action::kStand, direction, direction, 8);
    const vxfigures::View view = vxfigures::Fit(scene, vxfigures::SizeScale(size), false);
    return {vxfigures::Render(scene, view), view.hotX, view.hotY};
}

struct Rgb3 {
    double r = 0, g = 0, b = 0;
};

double Distance(Rgb3 a, Rgb3 b) {
    return std::sqrt((a.r - b.r) * (a.r - b.r) + (a.g - b.g) * (a.g - b.g) + (a.b - b.b) * (a.b - b.b));
}

const uint8_t* KindPixel(const Picture& p, int x, int y) {
    return p.rgba.data() +
           (static_cast<size_t>(y) * static_cast<size_t>(p.width) + static_cast<size_t>(x)) * 4;
}

// The mean colour of the figure's own pixels (not its shadow), after area averaging by `factor`: a block of
// factor x factor pixels counts as figure when the figure covers half of it, with the mean colour of what
// the figure covers there.
Rgb3 MeanFigureColour(const Picture& p, int factor) {
    Rgb3 sum;
    int count = 0;
    for (int by = 0; by < p.height; by += factor)
        for (int bx = 0; bx < p.width; bx += factor) {
            Rgb3 block;
            int covered = 0;
            for (int y = by; y < std::min(by + factor, p.height); ++y)
                for (int x = bx; x < std::min(bx + factor, p.width); ++x) {
                    const uint8_t* at = KindPixel(p, x, y);
                    if (at[3] < vximageset::kRampAlpha) continue;
                    block.r += at[0];
                    block.g += at[1];
                    block.b += at[2];
                    ++covered;
                }
            if (2 * covered < factor * factor) continue;
            sum.r += block.r / covered;
            sum.g += block.g / covered;
            sum.b += block.b / covered;
            ++count;
        }
    return count == 0 ? sum : Rgb3{sum.r / count, sum.g / count, sum.b / count};
}

// The part of the pixels that either of two figures covers which lie more than `latitude` pixels (across or
// aslant) from the other figure, their hot spots laid on each other; a latitude of 0 counts the pixels only
// one of them covers.
double OutlineDifference(const KindPicture& a, const KindPicture& b, int latitude = 0) {
    const int left = std::min(-a.hotX, -b.hotX), top = std::min(-a.hotY, -b.hotY);
    const int right = std::max(a.picture.width - a.hotX, b.picture.width - b.hotX);
    const int bottom = std::max(a.picture.height - a.hotY, b.picture.height - b.hotY);
    const auto covers = [](const KindPicture& k, int x, int y) {
        const int px = x + k.hotX, py = y + k.hotY;
        return px >= 0 && py >= 0 && px < k.picture.width && py < k.picture.height &&
               KindPixel(k.picture, px, py)[3] >= vximageset::kRampAlpha;
    };
    const auto near = [&](const KindPicture& k, int x, int y) {
        for (int dy = -latitude; dy <= latitude; ++dy)
            for (int dx = -latitude; dx <= latitude; ++dx)
                if (covers(k, x + dx, y + dy)) return true;
        return false;
    };
    int either = 0, one = 0;
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x) {
            const bool inA = covers(a, x, y), inB = covers(b, x, y);
            either += inA || inB ? 1 : 0;
            one += (inA && !near(b, x, y)) || (inB && !near(a, x, y)) ? 1 : 0;
        }
    return either == 0 ? 0 : static_cast<double>(one) / either;
}

// The kinds units are drawn as: every artwork but the loose horses and the running chariot.
std::vector<const Look*> UnitKinds() {
    std::vector<const Look*> kinds;
    for (const Look& look : vxfigures::Looks())
        if (look.body != Body::kHorse && look.body != Body::kRunningChariot) kinds.push_back(&look);
    return kinds;
}

// Half and quarter size keep the mean colour of the figure at full size scaled down to them by area
// averaging, within 30 of 255 on each channel's scale (the distance between the two means in RGB); an
// outline darkening every edge pixel, as nearly all pixels are at quarter size, moves it by 60 and more.
TEST(KindColoursTest, EachKindKeepsItsColoursAtHalfAndQuarterSize) {
    constexpr double kMostColourShift = 30;
    std::ostringstream table;
    bool all = true;
    for (const Look& look : vxfigures::Looks())
        for (const int direction : kKindDirections) {
            const Rgb3 full = MeanFigureColour(StandingKind(look, direction, 0).picture, 1);
            for (const int size : {1, 2}) {
                const int factor = size == 1 ? 2 : 4;
                const Rgb3 scaled = MeanFigureColour(StandingKind(look, direction, 0).picture, factor);
                const Rgb3 drawn = MeanFigureColour(StandingKind(look, direction, size).picture, 1);
                const double shift = Distance(scaled, drawn);
                table << look.name << " " << vxfigures::kCompass[direction] << vxfigures::SizeSuffix(size)
                      << ": " << std::lround(shift) << " (full " << std::lround(full.r) << ","
                      << std::lround(full.g) << "," << std::lround(full.b) << ")\n";
                all = all && shift <= kMostColourShift;
            }
        }
    EXPECT_TRUE(all) << table.str();
}

// The first entries of the sides' ramps, each once: the colours a kind is seen in.
std::vector<int> SideRamps() {
    std::vector<int> ramps;
    for (const uint8_t first : sides::kRampOf)
        if (std::find(ramps.begin(), ramps.end(), first) == ramps.end()) ramps.push_back(first);
    return ramps;
}

// A kind as one side's figures show it in the game: quantised to the palette as its art holds it, the art's
// ramp drawn as the side's ramp from `rampFirst`; its figure pixels opaque, its shadow left out.
KindPicture InSideColours(const KindPicture& drawn, const vximageset::PaletteColours& colours,
                          int rampFirst) {
    const std::vector<uint8_t> indices =
        vximageset::Quantise(drawn.picture, 6, colours, {sides::kArtRampFirst, sides::kShades});
    KindPicture seen{{drawn.picture.width, drawn.picture.height, {}}, drawn.hotX, drawn.hotY};
    seen.picture.rgba.assign(indices.size() * 4, 0);
    for (size_t k = 0; k < indices.size(); ++k) {
        int index = indices[k];
        if (index == 0 || index == 255) continue;
        if (index >= sides::kArtRampFirst && index < sides::kArtRampFirst + sides::kShades)
            index += rampFirst - sides::kArtRampFirst;
        const vximageset::Colour c = colours[static_cast<size_t>(index)];
        seen.picture.rgba[k * 4] = c.red;
        seen.picture.rgba[k * 4 + 1] = c.green;
        seen.picture.rgba[k * 4 + 2] = c.blue;
        seen.picture.rgba[k * 4 + 3] = 255;
    }
    return seen;
}

// At half and quarter size two kinds of the same body read apart, seen from each direction in the colours of
// each side as the game draws them: the mean colours of their figures differ by more than 20, or their
// outlines differ, at half size in more than a twentieth of the pixels either covers with a pixel's
// latitude, at quarter size (where a pixel is a limb) in more than a tenth, pixel for pixel. The table
// names every close case.
TEST(KindColoursTest, KindsOfTheSameBodyReadApartWhenSmall) {
    constexpr double kLeastColourGap = 20;
    constexpr double kLeastLooseOutlineGap = 0.05;
    constexpr double kLeastOutlineGap = 0.1;
    const vximageset::PaletteColours colours = vxfigures_test::GamePalette();
    const std::vector<int> ramps = SideRamps();
    const std::vector<const Look*> kinds = UnitKinds();
    // seen[k][s][d][r]: kind k at size s + 1 from direction d in the colours of the side ramp r.
    std::vector<std::vector<std::vector<std::vector<KindPicture>>>> seen(kinds.size());
    for (size_t k = 0; k < kinds.size(); ++k)
        for (const int size : {1, 2}) {
            seen[k].emplace_back();
            for (const int direction : kKindDirections) {
                const KindPicture drawn = StandingKind(*kinds[k], direction, size);
                seen[k].back().emplace_back();
                for (const int ramp : ramps)
                    seen[k].back().back().push_back(InSideColours(drawn, colours, ramp));
            }
        }
    std::ostringstream table;
    int pairs = 0;
    bool all = true;
    for (size_t a = 0; a < kinds.size(); ++a)
        for (size_t b = a + 1; b < kinds.size(); ++b) {
            if (kinds[a]->body != kinds[b]->body) continue;
            ++pairs;
            bool apart = true;
            for (size_t s = 0; s < 2; ++s)
                for (size_t d = 0; d < std::size(kKindDirections); ++d)
                    for (size_t r = 0; r < ramps.size(); ++r) {
                        const KindPicture& one = seen[a][s][d][r];
                        const KindPicture& other = seen[b][s][d][r];
                        const double colour =
                            Distance(MeanFigureColour(one.picture, 1), MeanFigureColour(other.picture, 1));
                        const double outline = OutlineDifference(one, other, s == 0 ? 1 : 0);
                        if (colour > kLeastColourGap ||
                            outline > (s == 0 ? kLeastLooseOutlineGap : kLeastOutlineGap))
                            continue;
                        apart = false;
                        table << kinds[a]->name << " / " << kinds[b]->name
                              << vxfigures::SizeSuffix(static_cast<int>(s) + 1) << " "
                              << vxfigures::kCompass[kKindDirections[d]] << " in ramp " << ramps[r]
                              << ": colour " << std::lround(colour) << ", outline "
                              << std::lround(outline * 100) << "%\n";
                    }
            all = all && apart;
        }
    // Ten kinds on foot, six mounted, two chariots and two elephants.
    EXPECT_EQ(pairs, 45 + 15 + 1 + 1);
    EXPECT_TRUE(all) << table.str();
}

}  // namespace
