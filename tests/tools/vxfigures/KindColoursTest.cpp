// The figure art at its smaller sizes: each kind keeps its colours at half and quarter size, and kinds of
// the same body read apart by colour or outline there.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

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

// The part of the pixels that either of two figures covers which only one of them covers, their hot spots
// laid on each other.
double OutlineDifference(const KindPicture& a, const KindPicture& b) {
    const int left = std::min(-a.hotX, -b.hotX), top = std::min(-a.hotY, -b.hotY);
    const int right = std::max(a.picture.width - a.hotX, b.picture.width - b.hotX);
    const int bottom = std::max(a.picture.height - a.hotY, b.picture.height - b.hotY);
    const auto covers = [](const KindPicture& k, int x, int y) {
        const int px = x + k.hotX, py = y + k.hotY;
        return px >= 0 && py >= 0 && px < k.picture.width && py < k.picture.height &&
               KindPixel(k.picture, px, py)[3] >= vximageset::kRampAlpha;
    };
    int either = 0, one = 0;
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x) {
            const bool inA = covers(a, x, y), inB = covers(b, x, y);
            either += inA || inB ? 1 : 0;
            one += inA != inB ? 1 : 0;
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

// At half and quarter size two kinds of the same body differ in the mean colour of their figures by more
// than 20, or in their outline by more than a tenth of the pixels either covers, seen from each direction;
// the table of every pair shows by how much.
TEST(KindColoursTest, KindsOfTheSameBodyReadApartWhenSmall) {
    constexpr double kLeastColourGap = 20;
    constexpr double kLeastOutlineGap = 0.1;
    const std::vector<const Look*> kinds = UnitKinds();
    std::vector<std::vector<std::vector<KindPicture>>> drawn(kinds.size());
    for (size_t k = 0; k < kinds.size(); ++k)
        for (const int size : {1, 2}) {
            drawn[k].emplace_back();
            for (const int direction : kKindDirections)
                drawn[k].back().push_back(StandingKind(*kinds[k], direction, size));
        }
    std::ostringstream table;
    int pairs = 0;
    bool all = true;
    for (size_t a = 0; a < kinds.size(); ++a)
        for (size_t b = a + 1; b < kinds.size(); ++b) {
            if (kinds[a]->body != kinds[b]->body) continue;
            ++pairs;
            for (size_t s = 0; s < 2; ++s)
                for (size_t d = 0; d < std::size(kKindDirections); ++d) {
                    const double colour = Distance(MeanFigureColour(drawn[a][s][d].picture, 1),
                                                   MeanFigureColour(drawn[b][s][d].picture, 1));
                    const double outline = OutlineDifference(drawn[a][s][d], drawn[b][s][d]);
                    const bool apart = colour > kLeastColourGap || outline > kLeastOutlineGap;
                    table << (apart ? "  " : "! ") << kinds[a]->name << " / " << kinds[b]->name
                          << vxfigures::SizeSuffix(static_cast<int>(s) + 1) << " "
                          << vxfigures::kCompass[kKindDirections[d]] << ": colour " << std::lround(colour)
                          << ", outline " << std::lround(outline * 100) << "%\n";
                    all = all && apart;
                }
        }
    // Ten kinds on foot, six mounted, two chariots and two elephants.
    EXPECT_EQ(pairs, 45 + 15 + 1 + 1);
    EXPECT_TRUE(all) << table.str();
}

}  // namespace
