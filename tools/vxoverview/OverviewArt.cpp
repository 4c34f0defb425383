// Drawing the overview maps: a parchment sheet between two wooden rollers, an ink frame round the map area,
// and the battle's map in it.
#include "tools/vxoverview/OverviewArt.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "framework/bus/SuperString.h"
#include "game/model/VXLogicalLandscape.h"
#include "game/rules/ScenarioReader.h"
#include "tools/vxart/Canvas.h"
#include "tools/vxscenario/FolderApp.h"

namespace vxoverview {

namespace {

using vxart::Canvas;
using vxart::Rgb;

// The map's terrain codes the small map shows.
constexpr int16_t kWoods = 1, kRocky = 2, kMarsh = 3, kRiver = 5, kRoad = 12;

constexpr Rgb kParchment{224, 204, 158};
constexpr Rgb kParchmentEdge{186, 156, 104};
constexpr Rgb kInk{58, 36, 20};
constexpr Rgb kRod{120, 74, 36};
constexpr Rgb kRodLight{178, 122, 64};
constexpr Rgb kKnob{196, 150, 62};

// A repeatable speckle in [-1, 1].
double Speckle(double x, double y) {
    // The casts drop the fraction, so all points within one pixel get the same value, and the same
    // pixel gets it on every run. The top 8 bits of the product, 0 to 255, map to -1 to 1.
    const uint32_t n = static_cast<uint32_t>(x) * 73856093u ^ static_cast<uint32_t>(y) * 19349663u;
    return static_cast<double>((n * 2654435761u) >> 24) / 127.5 - 1;
}

// A roller standing at x from `left` to `left + 12`, over the whole height, with its knobs.
void Roller(Canvas& canvas, double left, int height) {
    // The ink shape is one pixel larger on every side than the wood laid over it, which leaves an
    // outline.
    canvas.Fill(vxart::RoundedBox(left, 2, left + 12, height - 2, 3), vxart::Solid(kInk));
    canvas.Fill(vxart::RoundedBox(left + 1, 3, left + 11, height - 3, 2.5), [left](double x, double) {
        // Lit from the left: light near the left third, dark at the right edge.
        const double t = (x - left - 1) / 10;
        // t runs from 0 to 1 across the wood. It is lightest at 0.3, about half dark at the left
        // edge (0.3 * 1.6 = 0.48) and fully dark at the right, where 0.7 * 1.6 = 1.12 is clamped
        // to 1.
        return vxart::Mix(kRodLight, kRod, std::clamp(std::abs(t - 0.3) * 1.6, 0.0, 1.0));
    });
    for (const double y : {3.5, static_cast<double>(height) - 3.5}) {
        canvas.Fill(vxart::Disc(left + 6, y, 3.6), vxart::Solid(kInk));
        canvas.Fill(vxart::Disc(left + 6, y, 2.7), vxart::Solid(kKnob));
    }
}

}  // namespace

// Any refusal before the title is taken leaves map untouched; from there on nothing can fail.
std::string ReadBattle(const std::string& folder, const std::string& scenarioFile, BattleMap& map) {
    vxscenario::FolderApp app(folder);
    std::ifstream file(std::filesystem::path(folder) / scenarioFile, std::ios::binary);
    if (!file) return scenarioFile + ": cannot open it";
    const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    SuperString stream(static_cast<int32_t>(bytes.size()) + 1);
    if (!stream.Append(bytes.data(), static_cast<int32_t>(bytes.size()))) return scenarioFile + ": too long";
    rules::Scenario scenario;
    if (const int16_t error = rules::ReadScenario(stream, scenario); error != 0)
        return scenarioFile + ": the game's reader refused it with error " + std::to_string(error);
    VXLogicalLandscape landscape;
    if (landscape.LoadMap((std::filesystem::path(folder) / scenario.mapFileName).string()) == 0)
        return scenario.mapFileName + ": the map loader refused it";
    std::string title = scenario.title;
    // "The Old Mill, Spring 1809" becomes "Old Mill". A title without a comma is kept to its end,
    // as find then returns npos.
    if (title.rfind("The ", 0) == 0) title = title.substr(4);
    map.group = title.substr(0, title.find(','));
    // The game's landscapes lay the map's rows across the screen and its columns down it.
    map.across = landscape.GetSize().y;
    map.down = landscape.GetSize().x;
    // The table has a slot for every possible hex number, whatever the map's size. Hexes without a
    // region keep the default values.
    map.hexes.assign(100 * 100, OverviewHex{});
    for (int16_t index = 0; index < landscape.GetRegionCount(); ++index) {
        const LogicalRegion* region = landscape.GetRegion(index);
        if (region == nullptr || region->hex < 0 || region->hex >= 100 * 100) continue;
        OverviewHex& hex = map.hexes[static_cast<size_t>(region->hex)];
        // A river hex counts as elevation 0, whatever height its region has.
        hex.elevation = region->HasTerrain(kRiver) ? int16_t{0} : region->position.z;
        hex.woods = region->HasTerrain(kWoods) != 0;
        hex.rough = region->HasTerrain(kRocky) != 0;
        hex.marsh = region->HasTerrain(kMarsh) != 0;
        hex.road = region->HasTerrain(kRoad) != 0;
    }
    return "";
}

// Paints from back to front: sheet, red rule, frame, rollers, then the map's pixels. The picture's
// size follows from the map: 20 hexes across and 28 down give an area of 120 by 84 and a picture
// of 171 by 111, the same as the blank scroll.
vximageset::Picture DrawScroll(const BattleMap* map, bool reversed) {
    const int areaWidth = map != nullptr ? map->across * kPixelsAcross : kOwnAreaWidth;
    const int areaHeight = map != nullptr ? map->down * kPixelsDown : kOwnAreaHeight;
    const int width = kInsetLeft + areaWidth + kInsetRight;
    const int height = kInsetTop + areaHeight + kInsetBottom;
    Canvas canvas(width, height);
    // The sheet, darker towards its edges, with a little speckle.
    canvas.Fill(vxart::RoundedBox(10, 5, width - 9, height - 2, 1), vxart::Solid(kInk));
    canvas.Fill(vxart::RoundedBox(11, 6, width - 10, height - 3, 1), [=](double x, double y) {
        // The distance to the nearest side of the sheet. The colour reaches full parchment 6
        // pixels in; at 3 pixels it is halfway.
        const double edge = std::min({x - 11, width - 10 - x, y - 6, height - 3 - y});
        const Rgb base = vxart::Mix(kParchmentEdge, kParchment, std::clamp(edge / 6, 0.0, 1.0));
        const double s = Speckle(x, y) * 7;
        // The same amount, at most 7 either way, goes to all three components, so the speckle
        // changes the brightness and hardly the hue.
        return Rgb{base.r + s, base.g + s, base.b + s};
    });
    // A red rule under the top margin and the ink frame round the map.
    canvas.Fill(vxart::RoundedBox(20, 10, width - 18, 12, 0), vxart::Solid(Rgb{150, 40, 26}));
    // The whole rectangle is inked, not just its border. The map drawn over it later leaves two
    // pixels showing on each side as the frame, and an area pixel that is never put would stay
    // ink.
    canvas.Fill(vxart::RoundedBox(kInsetLeft - 2, kInsetTop - 2, kInsetLeft + areaWidth + 2,
                                  kInsetTop + areaHeight + 2, 0),
                vxart::Solid(kInk));
    // Drawn after the sheet because they overlap its ends: the left roller covers 1 to 13 while
    // the sheet starts at 10.
    Roller(canvas, 1, height);
    Roller(canvas, width - 13, height);
    // From here on the pixels go straight into this picture; the canvas is no longer used.
    vximageset::Picture picture = canvas.Picture();
    // The map itself, pixel by pixel, as the game draws a battle of the player's own.
    const auto put = [&](int x, int y, uint32_t colour) {
        const size_t at = 4 * static_cast<size_t>((kInsetTop + y) * width + kInsetLeft + x);
        // The colour is 0xRRGGBB, so 0x102030 is stored as 16, 32, 48, followed by full opacity.
        picture.rgba[at] = static_cast<uint8_t>(colour >> 16);
        picture.rgba[at + 1] = static_cast<uint8_t>(colour >> 8);
        picture.rgba[at + 2] = static_cast<uint8_t>(colour);
        picture.rgba[at + 3] = 255;
    };
    if (map != nullptr) {
        overview::DrawMap(
            Dim(static_cast<int16_t>(areaWidth), static_cast<int16_t>(areaHeight)), map->across, map->down,
            reversed,
            [map](int16_t hex) {
                // A negative hex turns into a huge size_t, so this one comparison catches numbers
                // below as well as beyond the table; both give a default hex.
                return static_cast<size_t>(hex) < map->hexes.size() ? map->hexes[static_cast<size_t>(hex)]
                                                                    : OverviewHex{};
            },
            put);
    } else {
        OverviewHex blank;
        // Each pixel is coloured as lying off the map. The reversed flag plays no part here, so
        // both blank scrolls are alike.
        blank.onMap = false;
        for (int y = 0; y < areaHeight; ++y)
            for (int x = 0; x < areaWidth; ++x) put(x, y, overview::ColourOf(blank, x, y));
    }
    return picture;
}

void DrawOverviewMaps(const std::vector<BattleMap>& battles, vximageset::Manifest& manifest,
                      std::vector<std::vector<vximageset::Picture>>& pictures) {
    manifest.container = kContainer;
    // Manifest groups and picture lists grow together, so the same index means the same group in
    // both, and the two pictures stand in the order of their two names. Both lists are appended
    // to, so the caller passes them empty.
    const auto add = [&](const std::string& group, const BattleMap* map) {
        manifest.groups.push_back({group, {{"Scroll 1", "", 2, 0, 0}, {"Scroll 2", "", 2, 0, 0}}});
        pictures.push_back({DrawScroll(map, false), DrawScroll(map, true)});
    };
    for (const BattleMap& battle : battles) add(battle.group, &battle);
    add(kOwnBattleGroup, nullptr);
}

}  // namespace vxoverview
