// The ground as the landscape lays its tiles out over a field of hexes: hillsides that climb as one rise
// along a line of hexes, and ground that does not repeat from hex to hex.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <complex>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "tests/tools/vxterrain/GroupNamed.h"
#include "tools/vxterrain/Art.h"
#include "tools/vxterrain/Pack.h"
#include "tools/vxterrain/Raster.h"

namespace vxterrain {
namespace {

// Hexes by their column X (a block's column, the odd rows half a hex to the left) and block row, each
// given its level.
using Levels = std::function<int(double x, int row)>;

// A field of hexes drawn as the landscape draws it: each hex's base tile picked by its slope mask (the W,
// NW, NE and E neighbours one level higher), the crest tile where both back neighbours lie lower and
// nothing else does, a variant by dice of the hex, the variant of a tile raised on the west or east that
// also rises along its front side where the neighbour in front on that side is a level higher and the
// other one in front no lower, and each tile placed at its block, a step up for each level, from the back
// to the front.
class Field {
  public:
    Field(int rows, int columns, Levels levels, int zoom, const std::string& set = "")
        : rows(rows),
          columns(columns),
          levels(std::move(levels)),
          zoom(zoom),
          set(set),
          geometry(ZoomGeometry(zoom)) {}

    static double X(int row, int column) { return column - 0.5 * (row % 2); }
    int Level(int row, int column) const { return levels(X(row, column), row); }
    bool Exists(int row, int column) const {
        return row >= 0 && row < rows && column >= 0 && column < columns;
    }
    // The block in a screen direction: 0 NW, 1 NE, 2 E, 3 SE, 4 SW, 5 W.
    bool Neighbour(int row, int column, int direction, int& r, int& c) const {
        const bool odd = row % 2 == 1;
        static constexpr int kRows[6] = {-1, -1, 0, 1, 1, 0};
        r = row + kRows[direction];
        switch (direction) {
            case 0:
            case 4:
                c = odd ? column - 1 : column;
                break;
            case 1:
            case 3:
                c = odd ? column : column + 1;
                break;
            case 2:
                c = column + 1;
                break;
            default:
                c = column - 1;
                break;
        }
        return Exists(r, c);
    }
    // How much higher the neighbour in a direction stands, or 0 past the field's edge.
    int Rise(int row, int column, int direction) const {
        int r, c;
        return Neighbour(row, column, direction, r, c) ? Level(r, c) - Level(row, column) : 0;
    }

    // The group and item of a hex's base tile.
    std::pair<const Group*, int> Tile(int row, int column) const {
        const int z = Level(row, column);
        int mask = 0;
        static constexpr int kBits[6] = {kSlopeNW, kSlopeNE, kSlopeE, 0, 0, kSlopeW};
        bool lowerBehind[2] = {};
        for (int direction = 0; direction < 6; ++direction) {
            if (Rise(row, column, direction) == 1) mask |= kBits[direction];
            int r, c;
            if (direction < 2 && Neighbour(row, column, direction, r, c) && Level(r, c) < z)
                lowerBehind[direction] = true;
        }
        const Group& group = GroupNamed(z == 0 ? set + kBaseGroupName : set + "Level " + std::to_string(z));
        const int dice = static_cast<int>(Hash(Seed(91, static_cast<uint32_t>(seed)), row, column) * 100000);
        if (z > 0 && mask == 0 && lowerBehind[0] && lowerBehind[1]) return {&group, dice % 2};
        const int count = kVariantCounts[mask];
        int variant = dice % count;
        if (mask == 0) variant = variant != 0 ? 3 + dice % (count - 3) : dice % 3;
        const int front = mask == kSlopeW || mask == (kSlopeW | kSlopeNW)   ? 4
                          : mask == kSlopeE || mask == (kSlopeNE | kSlopeE) ? 3
                                                                            : -1;
        if (front >= 0)
            variant = Rise(row, column, front) == 1 && Rise(row, column, 7 - front) >= 0 ? count - 1
                                                                                         : dice % (count - 1);
        return {&group, VariantStart(mask) + (z > 0 ? kCrestItems : 0) + variant};
    }

    // Where a hex's centre lands on the field's picture, at its level.
    Point Centre(double x, double row, double level) const {
        return {geometry.hexWidth * (x + 1.0), geometry.hexHeight * 0.75 * row + geometry.HexTop() +
                                                   geometry.hexHeight / 2.0 + (4 - level) * geometry.step};
    }

    vximageset::Picture Draw() {
        const int width = geometry.hexWidth * (columns + 1),
                  height = geometry.hexHeight * 3 / 4 * (rows + 2) + geometry.blockHeight + 4 * geometry.step;
        vximageset::Picture picture{width, height,
                                    std::vector<uint8_t>(static_cast<size_t>(width * height * 4))};
        for (int row = 0; row < rows; ++row)
            for (int column = 0; column < columns; ++column) {
                const auto [group, item] = Tile(row, column);
                const auto key = std::make_pair(group, item);
                auto found = drawn.find(key);
                if (found == drawn.end()) found = drawn.emplace(key, DrawItem(*group, item, zoom)).first;
                Blend(picture, found->second,
                      geometry.hexWidth / 2 * (2 * column - row % 2) + geometry.hexWidth / 2,
                      geometry.hexHeight * 3 / 4 * row - Level(row, column) * geometry.step +
                          4 * geometry.step);
            }
        return picture;
    }

    int seed = 1;
    const int rows, columns;
    const Levels levels;
    const int zoom;
    const std::string set;
    const Geometry geometry;

  private:
    std::map<std::pair<const Group*, int>, vximageset::Picture> drawn;
};

// The brightness (r + g + b) of a solid pixel, or -1.
double PixelBrightness(const vximageset::Picture& p, double x, double y) {
    const int px = static_cast<int>(std::floor(x)), py = static_cast<int>(std::floor(y));
    if (px < 0 || py < 0 || px >= p.width || py >= p.height) return -1;
    const uint8_t* c = &p.rgba[static_cast<size_t>((py * p.width + px) * 4)];
    return c[3] == 255 ? c[0] + c[1] + c[2] : -1;
}

// A hillside along a line of hexes, one level up on one side of it, climbs as one rise: along every line
// parallel to it, across the whole width of the rise, the light holds steady, with none of the swing from
// hex to hex that a tile lighting a facet of its own under each raised side gives. Measured as the swing at
// the line's period (the step from a hex to the next like it along the line), against the rise's own
// contrast, on the tiles as drawn, at full and half zoom, for each way a line of hexes runs and each side
// the higher ground lies on. The reversed view lays the same tiles out by the neighbours on the screen, so
// these lines are its hillsides too.
TEST(TerrainGround, AHillsideAlongALineOfHexesClimbsAsOneRise) {
    struct Hillside {
        const char* name;
        Levels levels;
        Point along;  // the line's period on the screen, in hex widths and block rows
        Point at;     // a point on the line, in hex columns and block rows
    };
    const std::vector<Hillside> hillsides = {
        {"higher to the west", [](double x, int) { return x < 7.1 ? 2 : 1; }, {0, 2}, {7.1, 11}},
        {"higher to the east", [](double x, int) { return x > 6.9 ? 2 : 1; }, {0, 2}, {6.9, 11}},
        {"higher to the north", [](double, int row) { return row < 11 ? 2 : 1; }, {1, 0}, {7, 10.5}},
        {"higher to the north-west",
         [](double x, int row) { return x + 0.5 * row < 12.6 ? 2 : 1; },
         {0.5, -1},
         {7.1, 11}},
        {"higher to the north-east",
         [](double x, int row) { return x - 0.5 * row > 1.4 ? 2 : 1; },
         {-0.5, -1},
         {6.9, 11}},
        {"higher to the south-west",
         [](double x, int row) { return x - 0.5 * row < 1.6 ? 2 : 1; },
         {-0.5, -1},
         {7.1, 11}},
        {"higher to the south-east",
         [](double x, int row) { return x + 0.5 * row > 12.4 ? 2 : 1; },
         {0.5, -1},
         {6.9, 11}},
    };
    for (int zoom = 0; zoom < 2; ++zoom)
        for (const Hillside& hillside : hillsides) {
            SCOPED_TRACE(std::string(hillside.name) + " at zoom " + std::to_string(zoom));
            Field field(23, 15, hillside.levels, zoom);
            const vximageset::Picture picture = field.Draw();
            const Geometry& g = field.geometry;
            // The period on the screen, and the unit steps along the line and across it.
            const double px = hillside.along.x * g.hexWidth, py = hillside.along.y * g.hexHeight * 0.75;
            const double period = Length(px, py);
            const Point along{px / period, py / period}, across{-along.y, along.x};
            const Point middle = field.Centre(hillside.at.x, hillside.at.y, 1.5);
            // The light across the rise, at each of four places along the period: the mean of the pixels
            // within a few of the point, its median over eight periods, past the flowers and earth of a few
            // hexes.
            const int reach = g.hexWidth / 8, phases = 4;
            const int wide = g.hexWidth;
            std::vector<std::vector<double>> light(phases, std::vector<double>(2 * wide + 1, 0));
            for (int phase = 0; phase < phases; ++phase)
                for (int s = -wide; s <= wide; ++s) {
                    std::vector<double> periods;
                    for (int n = -4; n < 4; ++n) {
                        double sum = 0;
                        int count = 0;
                        for (double t = (phase - 0.5) * period / phases; t < (phase + 0.5) * period / phases;
                             t += 1)
                            for (int ds = -reach; ds <= reach; ++ds) {
                                const double k = n * period + t;
                                const double b =
                                    PixelBrightness(picture, middle.x + (s + ds) * across.x + k * along.x,
                                                    middle.y + (s + ds) * across.y + k * along.y);
                                if (b >= 0) sum += b, ++count;
                            }
                        ASSERT_GT(count, 0);
                        periods.push_back(sum / count);
                    }
                    std::sort(periods.begin(), periods.end());
                    light[static_cast<size_t>(phase)][static_cast<size_t>(s + wide)] =
                        (periods[periods.size() / 2 - 1] + periods[periods.size() / 2]) / 2;
                }
            // The rise's contrast, and how far the light at any place along the period strays from its mean
            // over the period at the same place across the rise.
            double lightest = 0, darkest = 1e9, worst = 0;
            for (size_t s = 0; s < light[0].size(); ++s) {
                double mean = 0;
                for (const auto& profile : light) mean += profile[s] / phases;
                lightest = std::max(lightest, mean);
                darkest = std::min(darkest, mean);
                for (const auto& profile : light) worst = std::max(worst, std::abs(profile[s] - mean));
            }
            EXPECT_GT(lightest - darkest, 30);
            EXPECT_LT(worst, 0.2 * (lightest - darkest)) << "contrast " << lightest - darkest;
        }
}

// A screenful of flat ground of one kind shows no stamp a player can pick out at half zoom: every plain tile
// the landscape may draw for a hex of it holds the same light on the whole as the others, so that no whole
// hex stands lighter or darker than its neighbours, and none carries a mark (a patch standing out from its
// ground, as a sandbar or a pool on water or a strip of dirt on grass) large enough to be recognised where
// it recurs. Water and the levels below the stony ground, in both sets.
TEST(TerrainGround, NoPlainTileOfAKindOfGroundStandsOutFromTheOthers) {
    const Geometry g = ZoomGeometry(1);
    for (const std::string set : {"", "Dry "})
        for (int level = 0; level <= 3; ++level) {
            const Group& group =
                GroupNamed(level == 0 ? set + kBaseGroupName : set + "Level " + std::to_string(level));
            SCOPED_TRACE(group.name);
            double darkest = 1e9, lightest = 0;
            for (int variant = 0; variant < kVariantCounts[0]; ++variant) {
                const vximageset::Picture tile = DrawItem(group, (level > 0 ? kCrestItems : 0) + variant, 1);
                // The hex's pixels, well inside it, and their median colour.
                std::vector<int> inside;
                std::vector<std::array<int, 3>> colours;
                for (int y = 0; y < tile.height; ++y)
                    for (int x = 0; x < tile.width; ++x) {
                        const uint8_t* c = &tile.rgba[static_cast<size_t>((y * tile.width + x) * 4)];
                        if (c[3] != 255 || HexDepth(g, {x + 0.5, y + 0.5}) < 0.05) continue;
                        inside.push_back(y * tile.width + x);
                        colours.push_back({c[0], c[1], c[2]});
                    }
                ASSERT_GT(inside.size(), 500u);
                std::array<int, 3> median{};
                double mean = 0;
                for (int k = 0; k < 3; ++k) {
                    std::vector<int> channel;
                    for (const auto& colour : colours) channel.push_back(colour[static_cast<size_t>(k)]);
                    std::nth_element(channel.begin(),
                                     channel.begin() + static_cast<ptrdiff_t>(channel.size() / 2),
                                     channel.end());
                    median[static_cast<size_t>(k)] = channel[channel.size() / 2];
                    for (const int value : channel) mean += static_cast<double>(value) / channel.size();
                }
                darkest = std::min(darkest, mean);
                lightest = std::max(lightest, mean);
                // The largest patch of pixels side by side standing well apart from the median.
                std::vector<char> apart(static_cast<size_t>(tile.width * tile.height), 0);
                for (size_t k = 0; k < inside.size(); ++k) {
                    int step = 0;
                    for (size_t c = 0; c < 3; ++c) step += std::abs(colours[k][c] - median[c]);
                    apart[static_cast<size_t>(inside[k])] = step > 75;
                }
                size_t largest = 0;
                for (size_t start = 0; start < apart.size(); ++start) {
                    if (!apart[start]) continue;
                    std::vector<size_t> stack{start};
                    apart[start] = 0;
                    size_t size = 0;
                    while (!stack.empty()) {
                        const size_t k = stack.back();
                        stack.pop_back();
                        ++size;
                        const int x = static_cast<int>(k) % tile.width, y = static_cast<int>(k) / tile.width;
                        for (const auto& [dx, dy] :
                             {std::pair{1, 0}, std::pair{-1, 0}, std::pair{0, 1}, std::pair{0, -1}}) {
                            if (x + dx < 0 || x + dx >= tile.width || y + dy < 0 || y + dy >= tile.height)
                                continue;
                            const size_t next = static_cast<size_t>((y + dy) * tile.width + x + dx);
                            if (apart[next]) apart[next] = 0, stack.push_back(next);
                        }
                    }
                    largest = std::max(largest, size);
                }
                EXPECT_LE(largest, 12u) << "variant " << variant;
            }
            EXPECT_LT(lightest - darkest, 0.03 * lightest) << darkest << " to " << lightest;
        }
}

}  // namespace
}  // namespace vxterrain
