// The campaign's map is drawn as an old chart: a sea of soft blues with wave marks, a pale shallow band
// along the coasts, the thirteen provinces in four alternating tints over the lands outside the campaign,
// mountain marks, red-brown borders and the provinces' names. The outlines and blackouts are cut from the
// same borders, so that they lie exactly over the provinces they stand for.
#include "tools/vxart/CampaignArt.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <string>

#include "tools/vxart/Canvas.h"
#include "tools/vxart/Lettering.h"
#include "tools/vxart/StrokeLetters.h"

namespace vxart {

namespace {

using Points = std::vector<std::pair<double, double>>;

// Pixel sizes of the canvases the art is drawn on. Most coordinates inside the drawers are plain
// numbers laid out for these sizes, so changing a size here doesn't rescale its drawing.
constexpr int kDialogWidth = 600, kDialogHeight = 456;
constexpr int kScrollEndWidth = 552, kScrollEndHeight = 372, kScrollEndFrames = 3;
constexpr int kFlagWidth = 22, kFlagHeight = 28;
constexpr int kCommanderWidth = 26, kCommanderHeight = 32;
constexpr int kNavyWidth = 38, kNavyHeight = 24;
constexpr int kPageWidth = 640, kPageHeight = 450;
// Together with its place on the page, the picture and its frame end at 174 + 442 + 4 = 620 across
// and 89 + 339 + 4 = 432 down, inside the page's inner border line at 628 and 438.
constexpr int kPictureWidth = 442, kPictureHeight = 339;
// The picture's place on the page, where the dialog draws it.
constexpr int kPictureLeft = 174, kPictureTop = 89;

// The provinces' outlines in map pixels, indexed by province number; kNamePlace and kNames use the
// same order. Neighbours repeat the corners they share, such as (140, 84) and (172, 100) in the
// first two, so a shared corner must be moved in both lists or a gap or overlap appears. The lists
// are left open: the first point isn't repeated at the end.
const std::array<Points, kCampaignProvinces>& Borders() {
    // Built on the first call and kept until the program ends, so references into it, such as
    // those ProvinceBorder returns, stay valid.
    static const std::array<Points, kCampaignProvinces> borders = {{
        {{70, 84},
         {100, 82},
         {140, 84},
         {172, 100},
         {165, 125},
         {152, 160},
         {125, 180},
         {95, 184},
         {72, 172},
         {61, 140},
         {64, 108}},
        {{134, 24},
         {160, 21},
         {280, 21},
         {282, 52},
         {268, 72},
         {244, 80},
         {214, 86},
         {190, 92},
         {172, 100},
         {140, 84},
         {136, 55}},
        {{282, 21}, {405, 21}, {400, 42}, {374, 52}, {354, 73}, {338, 76}, {322, 76}, {300, 68}, {282, 52}},
        {{319, 80},
         {322, 76},
         {338, 76},
         {354, 73},
         {376, 92},
         {398, 112},
         {424, 126},
         {436, 140},
         {424, 150},
         {411, 146},
         {405, 158},
         {393, 152},
         {386, 136},
         {366, 120},
         {346, 106},
         {330, 93}},
        {{379, 164}, {430, 160}, {432, 174}, {410, 190}, {388, 186}},
        {{406, 21}, {520, 21}, {516, 58}, {500, 88}, {482, 92}, {456, 80}, {432, 60}, {412, 40}},
        {{482, 92},
         {500, 90},
         {516, 96},
         {528, 104},
         {532, 126},
         {520, 150},
         {504, 162},
         {490, 150},
         {486, 128},
         {479, 108}},
        {{540, 104},
         {566, 98},
         {600, 97},
         {650, 99},
         {690, 102},
         {722, 110},
         {732, 150},
         {706, 170},
         {668, 174},
         {626, 178},
         {584, 170},
         {558, 152},
         {546, 128}},
        {{668, 180},
         {700, 173},
         {733, 174},
         {746, 220},
         {742, 280},
         {728, 306},
         {708, 300},
         {700, 272},
         {688, 232},
         {674, 204}},
        {{539, 262}, {600, 253}, {650, 258}, {700, 272}, {708, 300}, {718, 330}, {712, 440}, {539, 440}},
        {{362, 262}, {400, 242}, {440, 235}, {500, 244}, {539, 262}, {539, 440}, {362, 440}},
        {{223, 192}, {270, 180}, {320, 173}, {346, 180}, {352, 200}, {362, 230}, {362, 440}, {223, 440}},
        {{39, 204}, {90, 192}, {150, 187}, {223, 192}, {223, 440}, {39, 440}},
    }};
    return borders;
}

// The lands outside the campaign and the islands.
const std::vector<Points>& OtherLands() {
    // These polygons may run under the provinces: the first strip reaches down to y = 26 while the
    // provinces below it begin at 21. Map fills these first, and the provinces then cover the
    // overlap.
    static const std::vector<Points> lands = {
        {{100, 0}, {610, 0}, {610, 26}, {100, 26}},
        {{516, 20}, {606, 20}, {596, 60}, {560, 80}, {532, 104}, {516, 96}, {500, 90}, {516, 58}},
        {{600, 0}, {800, 0}, {800, 22}, {600, 22}},
        {{722, 96},
         {800, 86},
         {800, 440},
         {712, 440},
         {718, 330},
         {742, 280},
         {746, 220},
         {733, 174},
         {732, 150},
         {722, 110}},
        {{304, 96}, {314, 95}, {318, 122}, {315, 152}, {305, 154}, {300, 126}},
        {{548, 214}, {578, 210}, {604, 214}, {590, 222}, {552, 221}},
        {{652, 196}, {682, 192}, {676, 202}, {656, 203}},
        {{196, 118}, {212, 114}, {216, 122}, {200, 124}},
    };
    return lands;
}

// Where each province's name is written: its centre and its top. Roma's stands below the flags of the
// armies there; the names by the map's west side and Egypt's stand clear of the view's edges as the first
// round opens it.
constexpr std::array<std::pair<double, double>, kCampaignProvinces> kNamePlace = {{{128, 152},
                                                                                   {230, 40},
                                                                                   {352, 58},
                                                                                   {398, 137},
                                                                                   {458, 178},
                                                                                   {468, 66},
                                                                                   {505, 108},
                                                                                   {620, 130},
                                                                                   {712, 220},
                                                                                   {580, 340},
                                                                                   {440, 280},
                                                                                   {290, 230},
                                                                                   {132, 240}}};
// In province order, like Borders and kNamePlace; reordering one of the three alone would put
// names on the wrong lands.
const char* const kNames[kCampaignProvinces] = {"HISPANIA",  "MASSILIA", "SAMNIUM",    "ROMA",   "SICILIA",
                                                "ILLYRICUM", "GRAECIA",  "ASIA MINOR", "LEVANT", "EGYPT",
                                                "CYRENAICA", "NUMIDIA",  "MAURETANIA"};
// Picked by province number modulo 4, so provinces 0, 4, 8 and 12 share the first tint;
// renumbering provinces can give two neighbours the same one.
const Rgb kTints[4] = {{200, 170, 120}, {178, 183, 104}, {190, 140, 92}, {150, 182, 96}};

// Cloth and shield colours of the two sides, shared by the flags, the galley's stripe and the
// victory and defeat pictures.
const Rgb kOrlathian{170, 96, 20};
const Rgb kDrevanian{47, 101, 51};
const Rgb kMapInk{70, 40, 24};
const Rgb kMapParchment{236, 220, 178};

// Scales the low 16 bits of the lattice hash to a value from 0 to 1, both ends included. The
// noise, the wave marks and the soldiers' places all take their variation from here instead of a
// random generator.
double UnitHash(int x, int y, int seed) {
    return static_cast<double>(LatticeHash(x, y, seed) & 0xffffu) / 65535.0;
}

// Smooth value noise from 0 to 1 whose features are about `scale` pixels across.
double ValueNoise(double x, double y, double scale, int seed) {
    // The sample's position in units of lattice cells; the whole part picks the cell and the
    // fraction the place inside it.
    const double fx = x / scale, fy = y / scale;
    // Rounding down rather than towards zero keeps the fraction between 0 and 1 for negative
    // positions too: -0.5 gives cell -1 and fraction 0.5, where a plain cast would give cell 0 and
    // fraction -0.5.
    const int ix = static_cast<int>(std::floor(fx)), iy = static_cast<int>(std::floor(fy));
    // Eases the fraction so that its slope is zero at 0 and 1 (0.5 stays 0.5); with plain linear
    // blending the cell edges would show as creases.
    const auto smooth = [](double t) { return t * t * (3 - 2 * t); };
    const double tx = smooth(fx - ix), ty = smooth(fy - iy);
    // Blends the cell's two upper corners across, then the two lower ones, and finally the two
    // results downwards. A neighbouring cell reads the same corner values, so the noise joins
    // without a step.
    const double top = UnitHash(ix, iy, seed) + (UnitHash(ix + 1, iy, seed) - UnitHash(ix, iy, seed)) * tx;
    const double bottom =
        UnitHash(ix, iy + 1, seed) + (UnitHash(ix + 1, iy + 1, seed) - UnitHash(ix, iy + 1, seed)) * tx;
    return top + (bottom - top) * ty;
}

// Three layers of noise, coarse to fine, at 40, 14 and 5 pixels. The weights 0.5, 0.3 and 0.2 add
// up to 1, so the result stays between 0 and 1 and can go straight into Mix. It uses up the seeds
// from `seed` to `seed + 2`.
double Fractal(double x, double y, int seed) {
    return 0.5 * ValueNoise(x, y, 40, seed) + 0.3 * ValueNoise(x, y, 14, seed + 1) +
           0.2 * ValueNoise(x, y, 5, seed + 2);
}

// A paint that wanders between two colours by the fractal noise. The colours and seed are captured
// by value, because the paint is called after this function has returned.
Paint Mottled(Rgb light, Rgb dark, int seed) {
    return [=](double x, double y) { return Mix(light, dark, Fractal(x, y, seed)); };
}

// Accepts any sample, so a fill with it hands the whole canvas to the paint; used for backgrounds.
Shape Everywhere() {
    return [](double, double) { return true; };
}

// Repeats the first point at the end, so that a stroke along the points also draws the last side.
// An empty list is returned as it is, since it has no first point to read.
Points Closed(Points points) {
    if (!points.empty()) points.push_back(points.front());
    return points;
}

// Used to bring a border from map coordinates to a picture's own, by passing the negated top left
// corner.
Points Shifted(const Points& points, double dx, double dy) {
    Points moved;
    for (const auto& [x, y] : points) moved.emplace_back(x + dx, y + dy);
    return moved;
}

// A pixel box for FillWithin, large enough for the shape being filled; a box that is too small
// cuts the shape off.
struct Bounds {
    int left, top, right, bottom;
};

// Rounds outwards to whole pixels, then adds the margin, and one more pixel on the right and
// bottom. Points from 61 to 172 across with a margin of 1 give left 60 and right 174. An empty
// list leaves the starting values in place and gives an inverted box, left beyond right.
Bounds BoundsOf(const Points& points, int margin) {
    double left = 1e9, top = 1e9, right = -1e9, bottom = -1e9;
    for (const auto& [x, y] : points) {
        left = std::min(left, x), top = std::min(top, y);
        right = std::max(right, x), bottom = std::max(bottom, y);
    }
    return {static_cast<int>(std::floor(left)) - margin, static_cast<int>(std::floor(top)) - margin,
            static_cast<int>(std::ceil(right)) + margin + 1,
            static_cast<int>(std::ceil(bottom)) + margin + 1};
}

// The box limits the work to the polygon's surroundings, which matters on the map, where some
// twenty lands are filled one after another.
void FillPolygon(Canvas& canvas, const Points& points, const Paint& paint) {
    const Bounds b = BoundsOf(points, 1);
    canvas.FillWithin(b.left, b.top, b.right, b.bottom, Polygon(points), paint);
}

// Each side is a stroke of its own, so that a sample far from a side is turned away by its box.
void StrokeOutline(Canvas& canvas, const Points& points, double thickness, const Paint& paint) {
    // The margin is larger than the full thickness (10 gives 11, 1.3 gives 2), so the part of the
    // line lying outside the corner points isn't cut off.
    const Bounds b = BoundsOf(points, static_cast<int>(thickness) + 1);
    const Points closed = Closed(points);
    std::vector<Shape> sides;
    // Closing the list makes n points give n sides. The test is written as k + 1 < size because
    // size - 1 would wrap round to a huge number for an empty list.
    for (size_t k = 0; k + 1 < closed.size(); ++k)
        sides.push_back(Stroke({closed[k], closed[k + 1]}, thickness));
    // The sides are joined into one shape and filled once, so the corners where two sides overlap
    // aren't painted twice.
    canvas.FillWithin(b.left, b.top, b.right, b.bottom, Union(sides), paint);
}

// A name with a pale halo, so that it reads over land and sea.
void Label(Canvas& canvas, const std::string& text, double cx, double top, double height) {
    // The caller gives the top of the name, while the lettering is placed by its lower line, hence
    // top + height.
    const SetWords words = Letters("DejaVuSans-Bold.ttf", text, height, cx, top + height, 0.6);
    // Thickens the letters by testing the sample and its eight neighbours 1.3 pixels away: if one
    // of the nine falls on ink, the sample belongs to the halo. The lettering's shape is copied
    // into the lambda.
    const Shape halo = [ink = words.shape](double x, double y) {
        constexpr double kReach = 1.3;
        for (const double dx : {-kReach, 0.0, kReach})
            for (const double dy : {-kReach, 0.0, kReach})
                if (ink(x + dx, y + dy)) return true;
        return false;
    };
    // Four pixels to spare on each side take in the halo's reach of 1.3 and the fraction lost in
    // the casts to int.
    const int left = static_cast<int>(cx - words.width / 2) - 4,
              right = static_cast<int>(cx + words.width / 2) + 4;
    const int upper = static_cast<int>(top) - 4, lower = static_cast<int>(top + height) + 5;
    // The halo covers the letters themselves as well as their surroundings, so it has to go down
    // before the ink.
    canvas.FillWithin(left, upper, right, lower, halo, Solid(Rgb{240, 230, 200}));
    canvas.FillWithin(left, upper, right, lower, words.shape, Solid(kMapInk));
}

// Small wave marks scattered over the sea, one in each cell of a staggered grid.
Shape WaveMarks() {
    // No marks are stored: a sample works out which cell it lies in and tests the one mark that
    // belongs to that cell. This holds only while a mark stays wholly inside its own cell.
    return [](double x, double y) {
        constexpr double kCellWidth = 30, kCellHeight = 20;
        const int row = static_cast<int>(std::floor(y / kCellHeight));
        // Odd rows are moved half a cell, 15 pixels, to the right. The shift is taken off before
        // the column is found and put back for the centre, so both speak of the same cell.
        const double shift = (row % 2) * kCellWidth / 2;
        const int column = static_cast<int>(std::floor((x - shift) / kCellWidth));
        // The centre lies 8 to 22 pixels into the 30-pixel cell and the mark reaches 6 to either
        // side, so it covers 2 to 28 at the most and is never cut at a cell's edge.
        const double cx = column * kCellWidth + shift + 8 + UnitHash(column, row, 7) * 14;
        // Likewise 5 to 15 pixels down the 20-pixel cell: with the arch of 1.6 and half the line's
        // thickness the mark stays between about 2.8 and 15.6.
        const double cy = row * kCellHeight + 5 + UnitHash(column, row, 8) * 10;
        const double dx = x - cx;
        if (std::abs(dx) > 6) return false;
        // Over dx from -6 to 6 the sine runs through a full period, and its absolute value makes
        // two small arches that meet at the centre, each 1.6 pixels high.
        const double curve = cy - 1.6 * std::abs(std::sin(dx / 6 * kPi));
        return std::abs(y - curve) < 0.55;
    };
}

// A range of mountain marks along the line from (x0, y0) to (x1, y1).
void Mountains(Canvas& canvas, double x0, double y0, double x1, double y1) {
    const double length = std::hypot(x1 - x0, y1 - y0);
    // One mark for about each 9 pixels, and at least 1 so that the division below never has a zero
    // divisor. Since the loop includes `count`, both ends get a mark: a line from (140, 90) to
    // (168, 102) is 30.5 long, which gives count 3 and four marks.
    const int count = std::max(1, static_cast<int>(length / 9));
    for (int k = 0; k <= count; ++k) {
        const double t = static_cast<double>(k) / count;
        // Odd marks sit 2 pixels lower, which breaks up the straight line.
        const double x = x0 + (x1 - x0) * t, y = y0 + (y1 - y0) * t + (k % 2) * 2;
        const Points peak{{x - 4, y + 3}, {x, y - 3}, {x + 4, y + 3}};
        // The shaded right flank goes down first, so that the peak's outline, drawn next in the
        // same box, lies over its edge.
        canvas.FillWithin(static_cast<int>(x) - 6, static_cast<int>(y) - 5, static_cast<int>(x) + 6,
                          static_cast<int>(y) + 5, Polygon({{x, y - 3}, {x + 4, y + 3}, {x + 1, y + 3}}),
                          Solid(Rgb{140, 114, 74}));
        canvas.FillWithin(static_cast<int>(x) - 6, static_cast<int>(y) - 5, static_cast<int>(x) + 6,
                          static_cast<int>(y) + 5, Stroke(peak, 1.2), Solid(Rgb{96, 70, 42}));
    }
}

void CompassRose(Canvas& canvas, double cx, double cy, double r) {
    // The box has 10 more pixels above than on the other sides, to hold the letter over the top
    // point.
    const Bounds b{static_cast<int>(cx - r) - 2, static_cast<int>(cy - r) - 12, static_cast<int>(cx + r) + 2,
                   static_cast<int>(cy + r) + 2};
    // A point at angle `a`, counted anticlockwise from the right; the sine is subtracted because y
    // grows downwards.
    const auto point = [&](double a, double reach) {
        return std::pair<double, double>{cx + std::cos(a) * reach, cy - std::sin(a) * reach};
    };
    canvas.FillWithin(b.left, b.top, b.right, b.bottom, Disc(cx, cy, r * 0.55), Solid(Rgb{226, 214, 176}));
    for (int k = 0; k < 8; ++k) {
        // Even steps are the four main directions at full length, odd ones the diagonals at 0.6 of
        // it: 17 and 10.2 pixels for the map's rose.
        const double a = k * kPi / 4, reach = k % 2 == 0 ? r : r * 0.6;
        // A ray is made of two slim triangles that meet along its middle line, one dark and one
        // pale, so that it looks folded.
        const Points left{{cx, cy}, point(a, reach), point(a + 0.35, r * 0.22)};
        const Points right{{cx, cy}, point(a, reach), point(a - 0.35, r * 0.22)};
        canvas.FillWithin(b.left, b.top, b.right, b.bottom, Polygon(left),
                          Solid(k % 2 == 0 ? kMapInk : Rgb{150, 110, 60}));
        canvas.FillWithin(b.left, b.top, b.right, b.bottom, Polygon(right), Solid(Rgb{236, 224, 190}));
    }
    canvas.FillWithin(b.left, b.top, b.right, b.bottom,
                      Letters("DejaVuSerif-Bold.ttf", "N", 8, cx, cy - r - 2).shape, Solid(kMapInk));
}

// Paints in layers from the sea up, and the order is what makes the map work: the coastal bands
// must lie under the land fills, the mountain marks under the border lines, and the names over
// everything else.
vximageset::Picture Map() {
    Canvas canvas(kCampaignMapWidth, kCampaignMapHeight);
    canvas.Fill(Everywhere(), Mottled(Rgb{83, 121, 157}, Rgb{52, 92, 130}, 11));
    canvas.Fill(WaveMarks(), Solid(Rgb{126, 163, 194}));
    // Provinces and other lands in one list, so that the shallow band follows all coasts alike.
    const auto allLands = [] {
        std::vector<Points> lands(Borders().begin(), Borders().end());
        lands.insert(lands.end(), OtherLands().begin(), OtherLands().end());
        return lands;
    }();
    // The wide darker band is laid round all the lands before the narrow paler one is begun; doing
    // both land by land would let one land's wide band cover its neighbour's narrow one. The
    // bands' inner halves, and those along land borders, vanish under the fills that follow.
    for (const Points& land : allLands) StrokeOutline(canvas, land, 10, Solid(Rgb{104, 142, 176}));
    for (const Points& land : allLands) StrokeOutline(canvas, land, 5, Solid(Rgb{126, 163, 194}));
    for (const Points& land : OtherLands())
        FillPolygon(canvas, land, Mottled(Rgb{150, 135, 96}, Rgb{120, 105, 68}, 21));
    // Filled after the other lands, so that a province wins where the two overlap. The seed 31 + p
    // gives neighbouring provinces different mottling.
    for (int p = 0; p < kCampaignProvinces; ++p) {
        const Rgb tint = kTints[p % 4];
        FillPolygon(canvas, Borders()[static_cast<size_t>(p)],
                    Mottled(Mix(tint, kPageWhite, 0.1), Mix(tint, Rgb{90, 80, 50}, 0.2), 31 + p));
    }
    // The Alps, the Pyrenees, the Apennines, the Balkans, the Taurus and the Atlas.
    Mountains(canvas, 236, 30, 396, 32);
    Mountains(canvas, 140, 90, 168, 102);
    Mountains(canvas, 336, 86, 396, 126);
    Mountains(canvas, 430, 36, 500, 60);
    Mountains(canvas, 580, 150, 700, 148);
    Mountains(canvas, 70, 212, 300, 196);
    // All outlines wait until the fills and mountains are done, since a later fill would cover
    // half of a line it shares. The provinces' borders come second and so lie on top along the
    // campaign's edge.
    for (const Points& land : OtherLands()) StrokeOutline(canvas, land, 1.3, Solid(Rgb{100, 80, 56}));
    for (const Points& border : Borders()) StrokeOutline(canvas, border, 1.4, Solid(Rgb{132, 52, 34}));
    CompassRose(canvas, 250, 150, 17);
    // A separate loop after all the fills and lines, because a name may reach over its province's
    // border.
    for (int p = 0; p < kCampaignProvinces; ++p) {
        const auto [cx, top] = kNamePlace[static_cast<size_t>(p)];
        Label(canvas, kNames[p], cx, top, 8);
    }
    return canvas.Picture();
}

// The province's border drawn from its own top-left, in a box that holds the border's stroke.
vximageset::Picture AreaPicture(int province, bool outline) {
    // There is no range check here: `province` must be from 0 to kCampaignProvinces - 1, as the
    // loop in DrawCampaignArt ensures.
    const Points& border = Borders()[static_cast<size_t>(province)];
    // The picture's top left stands for the border's own top left on the map. Province 0 spans 61
    // to 172 and 82 to 184, so its picture starts at (61, 82) and is 173 - 61 + 2 = 114 by 185 -
    // 82 + 2 = 105 pixels.
    const Bounds b = BoundsOf(border, 0);
    const Points local = Shifted(border, -b.left, -b.top);
    const int width = b.right - b.left + 2, height = b.bottom - b.top + 2;
    Canvas canvas(width, height);
    if (outline) {
        // The wide yellow line first and the thin red one over its middle, which leaves yellow
        // showing on both sides of the red.
        canvas.Fill(Stroke(Closed(local), 3.2), Solid(Rgb{250, 222, 80}));
        canvas.Fill(Stroke(Closed(local), 1.2), Solid(Rgb{150, 30, 16}));
    } else {
        // The whole province in one dark colour, from the same points and origin as the outline,
        // so the two pictures of a province have the same size and can be placed alike.
        canvas.Fill(Polygon(local), Solid(Rgb{24, 18, 16}));
    }
    return canvas.Picture();
}

// Wood with a gold border line and a dark gold-rimmed panel near the bottom. The panel's
// coordinates are fixed numbers and don't follow the dialog's size.
vximageset::Picture DialogBackground() {
    Canvas canvas(kDialogWidth, kDialogHeight);
    canvas.Fill(Everywhere(), [](double x, double y) {
        // Squeezing x to a quarter and stretching y fourfold turns round noise spots into streaks
        // about 24 pixels long and 1.5 high, which read as wood grain running across; the fractal
        // part breaks up their evenness.
        const double grain = 0.6 * ValueNoise(x * 0.25, y * 4, 6, 41) + 0.4 * Fractal(x, y, 43);
        return Mix(Rgb{136, 96, 61}, Rgb{73, 42, 31}, grain);
    });
    canvas.Fill(Stroke(Closed({{3, 3},
                               {kDialogWidth - 3, 3},
                               {kDialogWidth - 3, kDialogHeight - 3},
                               {3, kDialogHeight - 3}}),
                       3),
                Solid(kPageGold));
    canvas.Fill(RoundedBox(42, 370, 557, 421, 3), Solid(Rgb{40, 26, 16}));
    canvas.Fill(Stroke(Closed({{42, 370}, {557, 370}, {557, 421}, {42, 421}}), 1.5), Solid(kPageGold));
    return canvas.Picture();
}

// The rollers of the scroll beside the view and the sheet's top and bottom edges; the rollers' grooves
// stand a third of a turn further on in each frame.
vximageset::Picture ScrollEnds(int frame) {
    Canvas canvas(kScrollEndWidth, kScrollEndHeight);
    // The sheet's edges run 10 pixels inside the canvas, which leaves room above and below for the
    // rollers' knobs.
    const double edgeTop = 10, edgeBottom = kScrollEndHeight - 10;
    for (double y : {edgeTop, edgeBottom})
        canvas.Fill(Stroke({{10, y}, {kScrollEndWidth - 10, y}}, 3), Solid(Rgb{150, 118, 70}));
    // The rollers' centres stand 7 pixels in from either side; with a radius of 6.5 the left one
    // spans 0.5 to 13.5.
    for (double cx : {7.0, kScrollEndWidth - 7.0}) {
        const double radius = 6.5;
        canvas.Fill(
            RoundedBox(cx - radius, edgeTop - 2, cx + radius, edgeBottom + 2, 2), [=](double x, double y) {
                // Runs from -1 at the roller's left edge to 1 at its right.
                const double across = (x - cx) / radius;
                // The square root shades a round bar and the second factor moves the light to the
                // left. The max keeps the root's argument from going negative at the edge. The
                // product can pass 1, about 1.05 at across = -0.3, which is why it is clamped in
                // the Mix below.
                const double light = std::sqrt(std::max(0.0, 1 - across * across)) * (1 - 0.35 * across);
                // Grooves 3 pixels high repeat every 12. A frame moves them by 4, so three frames
                // make a full period and a fourth would equal the first; changing kScrollEndFrames
                // means changing this step too. The added 1200 is a multiple of 12: it leaves the
                // pattern alone and keeps fmod's argument positive.
                const double groove = std::fmod(y + frame * 4.0 + 100 * 12.0, 12.0) < 3 ? 0.55 : 1.0;
                return Mix(Rgb{40, 24, 12}, Rgb{176, 120, 64}, std::clamp(light * groove, 0.0, 1.0));
            });
        for (double y : {edgeTop - 4, edgeBottom + 4}) {
            // A gold knob lit from a point 2 pixels up and left of its centre. The far rim lies
            // more than 8 pixels from that point, so the ratio has to be clamped.
            canvas.Fill(Disc(cx, y, 6.5), [=](double x, double py) {
                return Mix(Rgb{255, 232, 140}, Rgb{150, 104, 24},
                           std::clamp(std::hypot(x - cx + 2, py - y + 2) / 8, 0.0, 1.0));
            });
        }
    }
    return canvas.Picture();
}

// A standard on a pole: the cloth with a gold border and the emblem.
vximageset::Picture Flag(int width, int height, Rgb cloth, bool enemy, bool commander) {
    Canvas canvas(width, height);
    // The cloth follows the picture's size: 22 by 28 gives a cloth from x = 4 to 20 and from y = 3
    // to 15.4. The pole keeps its place 3 pixels from the left.
    const double pole = 3, clothRight = width - 2, clothTop = 3, clothBottom = height * 0.55;
    canvas.Fill(Stroke({{pole, 2}, {pole, height - 1.0}}, 2.2), Solid(kPoleWood));
    canvas.Fill(Disc(pole, 2.2, 1.9), Solid(kPageGold));
    // The lower edge isn't straight: a point right of its middle is drawn up 3 pixels, which gives
    // the cloth a notch.
    const Points shape{{pole + 1, clothTop},
                       {clothRight, clothTop},
                       {clothRight, clothBottom},
                       {(pole + clothRight) / 2 + 2, clothBottom - 3},
                       {pole + 1, clothBottom}};
    // The full shape in the border's colour; the smaller one painted over it leaves a rim. A
    // commander's rim is gold whichever side he is on, otherwise the enemy's is white and the
    // other side's gold.
    canvas.Fill(Polygon(shape), Solid(commander ? kPageGold : (enemy ? kPageWhite : kPageGold)));
    const Points inner{{pole + 2.2, clothTop + 1.2},
                       {clothRight - 1.2, clothTop + 1.2},
                       {clothRight - 1.2, clothBottom - 1.4},
                       {(pole + clothRight) / 2 + 2, clothBottom - 4.3},
                       {pole + 2.2, clothBottom - 1.4}};
    canvas.Fill(Polygon(inner), Solid(cloth));
    const double cx = (pole + clothRight) / 2 + 0.5, cy = (clothTop + clothBottom) / 2 - 1;
    // The emblem is measured in shares of the cloth's height, 12.4 pixels on a small flag and 14.6
    // on the commander's, so it grows with the flag.
    const double size = clothBottom - clothTop;
    if (enemy) {
        // A crescent: a disc less a smaller one set to the right. The cut reaches 0.14 + 0.27 =
        // 0.41 of the height to the right, past the outer disc's 0.32, so the crescent is open on
        // that side.
        const Shape outer = Disc(cx, cy, size * 0.32),
                    cut = Disc(cx + size * 0.14, cy - size * 0.05, size * 0.27);
        canvas.Fill([=](double x, double y) { return outer(x, y) && !cut(x, y); },
                    Solid(commander ? kPageGold : kPageWhite));
        // A gold dot in the crescent's opening. It belongs to the enemy branch, so `commander`
        // without `enemy` changes just the rim.
        if (commander) canvas.Fill(Disc(cx + size * 0.2, cy - size * 0.02, size * 0.09), Solid(kPageGold));
    } else {
        // A trident: the shaft, then one line that goes down, across and up again for the outer
        // prongs.
        canvas.Fill(Stroke({{cx, cy + size * 0.38}, {cx, cy - size * 0.34}}, 1.4), Solid(kPageWhite));
        canvas.Fill(Stroke({{cx - size * 0.24, cy - size * 0.3},
                            {cx - size * 0.24, cy - size * 0.02},
                            {cx + size * 0.24, cy - size * 0.02},
                            {cx + size * 0.24, cy - size * 0.3}},
                           1.3),
                    Solid(kPageWhite));
    }
    return canvas.Picture();
}

// A galley under sail with its oars out.
vximageset::Picture Navy() {
    Canvas canvas(kNavyWidth, kNavyHeight);
    // The oars start at y = 16, within the hull's height of 12 to 18, and are drawn first so that
    // the hull hides their upper ends.
    for (int k = 0; k < 6; ++k) {
        const double x = 9 + k * 4.2;
        canvas.Fill(Stroke({{x, 16}, {x - 3, 22}}, 1.1), Solid(Rgb{90, 62, 36}));
    }
    canvas.Fill(Polygon({{2, 12}, {35, 12}, {31, 18}, {7, 18}}), Solid(Rgb{96, 58, 30}));
    canvas.Fill(Stroke({{3, 12}, {34, 12}}, 1.4), Solid(kPageGold));
    canvas.Fill(Stroke({{34, 12}, {36, 7}, {34, 5}}, 1.6), Solid(Rgb{96, 58, 30}));
    canvas.Fill(Stroke({{19, 1.5}, {19, 12}}, 1.4), Solid(kPoleWood));
    // The sail is laid over the mast and the coloured band over the sail, so these three fills
    // must keep their order.
    canvas.Fill(Polygon({{11, 3}, {27, 3}, {26, 10}, {12, 10}}), Solid(kPageWhite));
    canvas.Fill(RoundedBox(11, 5.5, 27, 7.5, 0), Solid(kDrevanian));
    return canvas.Picture();
}

// The pole and, 10 pixels below its top, a crossbar that overhangs by 6 pixels at both ends,
// joined in one shape so that they take one fill and turn together.
Shape Standard(double poleX, double top, double bottom, double clothWidth) {
    return Union({Stroke({{poleX, top}, {poleX, bottom}}, 5),
                  Stroke({{poleX - 6, top + 10}, {poleX + clothWidth + 6, top + 10}}, 4)});
}

// The Orlathian standard: pole, crossbar, cloth with the trident; `lean` turns it about its foot.
void DrawStandard(Canvas& canvas, double poleX, double top, double bottom, double lean, Rgb cloth,
                  bool trident, bool torn) {
    // The cloth begins 4 pixels right of the pole and 12 below its top, just under the crossbar at
    // 10, so it seems to hang from it.
    const double width = 90, height = 96, left = poleX + 4, clothTop = top + 12;
    // Everything below is laid out as if the pole stood upright, and each shape is then turned by
    // the same angle about the pole's foot. A shape filled without this would stay behind when the
    // standard leans.
    const auto place = [&](const Shape& shape) { return Turned(shape, poleX, bottom, lean); };
    canvas.Fill(place(Standard(poleX, top, bottom, width)), Solid(kPoleWood));
    canvas.Fill(place(Disc(poleX, top, 7)), Solid(kPageGold));
    Points shape{{left, clothTop}, {left + width, clothTop}, {left + width, clothTop + height}};
    // The outline so far ends at the lower right corner, so the rags are added from right to left
    // to keep the polygon from crossing itself. They are a seventh of the width apart, with the
    // odd ones pulled up 16 pixels; the lower left corner follows after.
    if (torn) {
        for (int k = 1; k < 7; ++k)
            shape.emplace_back(left + width - k * width / 7, clothTop + height - (k % 2) * 16);
    }
    shape.emplace_back(left, clothTop + height);
    canvas.Fill(place(Polygon(shape)), Solid(cloth));
    canvas.Fill(place(Stroke(Closed({{left + 5, clothTop + 5},
                                     {left + width - 5, clothTop + 5},
                                     {left + width - 5, clothTop + height - 5},
                                     {left + 5, clothTop + height - 5}}),
                             2.5)),
                Solid(kPageGold));
    const double cx = left + width / 2, cy = clothTop + height / 2;
    if (trident) {
        canvas.Fill(
            place(Union(
                {Stroke({{cx, cy + 36}, {cx, cy - 32}}, 6),
                 Stroke({{cx - 22, cy - 30}, {cx - 22, cy - 2}, {cx + 22, cy - 2}, {cx + 22, cy - 30}}, 6)})),
            Solid(kPageWhite));
    } else {
        // The same crescent as on the small flags, at a fixed size. It is turned as one shape
        // after the cut, so the opening leans with the cloth.
        const Shape outer = Disc(cx, cy, 30), cut = Disc(cx + 13, cy - 5, 25);
        canvas.Fill(place([=](double x, double y) { return outer(x, y) && !cut(x, y); }), Solid(kPageWhite));
    }
}

// A temple front: steps, columns (each cut to its share of `standing`), entablature and pediment unless
// it has fallen.
void DrawTemple(Canvas& canvas, double left, double right, double base, const std::vector<double>& standing,
                bool roof, Rgb marble, Rgb shade) {
    const double height = 62;
    canvas.Fill(RoundedBox(left - 8, base, right + 8, base + 6, 0), Solid(shade));
    canvas.Fill(RoundedBox(left - 4, base - 5, right + 4, base + 1, 0), Solid(marble));
    const size_t count = standing.size();
    for (size_t k = 0; k < count; ++k) {
        // Spreads the columns evenly between 6 pixels inside either end: from 238 to 392, six
        // columns stand at 244 to 386, 28.4 apart. The divisor is count - 1, so `standing` needs
        // at least two entries.
        const double x =
            left + 6 + (right - left - 12) * static_cast<double>(k) / static_cast<double>(count - 1);
        // A column is cut from the top, its foot staying on the step: a share of 0.45 leaves 27.9
        // of the 62 pixels.
        const double top = base - 5 - height * standing[k];
        canvas.Fill(RoundedBox(x - 4, top, x + 4, base - 5, 0), [=](double px, double) {
            return Mix(marble, shade, std::clamp((px - x + 4) / 8, 0.0, 1.0) * 0.7);
        });
    }
    if (!roof) return;
    // The roof is set at the columns' full height whatever `standing` says, so it suits a temple
    // whose shares are all 1, as in the victory picture.
    const double top = base - 5 - height;
    canvas.Fill(RoundedBox(left - 4, top - 10, right + 4, top, 0), Solid(marble));
    canvas.Fill(Stroke({{left - 4, top - 10}, {right + 4, top - 10}}, 1.5), Solid(shade));
    canvas.Fill(Polygon({{left - 8, top - 10}, {(left + right) / 2, top - 36}, {right + 8, top - 10}}),
                Solid(marble));
    canvas.Fill(Stroke({{left - 8, top - 10}, {(left + right) / 2, top - 36}, {right + 8, top - 10}}, 2),
                Solid(shade));
}

// Soldiers of the front rank: round shields with spears raised (or lying).
void DrawRank(Canvas& canvas, double y, Rgb shield, bool fallen) {
    for (int k = 0; k < 14; ++k) {
        // Soldiers stand 22 pixels apart with up to 6 pixels of jitter across and 8 down. The two
        // hash rows, 3 and 4, keep the jitters independent. The last one can stand at 150 + 13 *
        // 22 + 6 = 442, the picture's right edge.
        const double x = 150 + k * 22 + UnitHash(k, 3, 5) * 6, cy = y + UnitHash(k, 4, 5) * 8;
        if (fallen) {
            canvas.Fill(Stroke({{x - 16, cy + 14}, {x + 14, cy + 8}}, 2), Solid(kPoleWood));
            canvas.Fill(Turned(
                            [=](double px, double py) {
                                // A dropped shield is seen nearly edge on: an ellipse with half
                                // axes 10 and 4, tested in units of those axes and then tilted
                                // about its own centre.
                                const double u = (px - x) / 10, v = (py - cy - 12) / 4;
                                return u * u + v * v <= 1;
                            },
                            x, cy + 12, 10),
                        Solid(Mix(shield, Rgb{60, 50, 40}, 0.5)));
        } else {
            // The spear comes before the shield, so that the shield covers part of its shaft.
            canvas.Fill(Stroke({{x + 7, cy - 30}, {x + 7, cy + 16}}, 2), Solid(kPoleWood));
            canvas.Fill(Polygon({{x + 5, cy - 30}, {x + 7, cy - 38}, {x + 9, cy - 30}}),
                        Solid(Rgb{200, 200, 206}));
            canvas.Fill(Disc(x, cy, 10), Solid(shield));
            // A highlight that fades into the plain shield colour 6 pixels from a point up and
            // left of the centre; beyond that the clamp holds the mix at 0.
            canvas.Fill(Disc(x, cy, 10), [=](double px, double py) {
                return Mix(shield, Rgb{255, 220, 120},
                           std::clamp(1 - std::hypot(px - x + 3, py - cy + 3) / 6, 0.0, 1.0));
            });
            canvas.Fill(Stroke(Closed({{x - 10, cy}, {x, cy - 10}, {x + 10, cy}, {x, cy + 10}}), 0.1),
                        Solid(kPageGold));
            canvas.Fill(Disc(x, cy, 2.5), Solid(kPageGold));
        }
    }
}

// A laurel wreath open at the top: `count` leaves a side on the circle about (cx, cy), `step` degrees
// apart, each `length` by `width` and leaning a little more than the one before.
void Wreath(Canvas& canvas, double cx, double cy, double radius, int count, double step, double length,
            double width, double lean, double leanStep) {
    for (int side : {-1, 1})
        for (int k = 0; k < count; ++k) {
            // Leaves start 20 degrees to one side of the bottom and climb towards the top, with
            // `side` mirroring them. A side reaches the top at 90 degrees, when step * k is 160,
            // so count and step together set the gap: seven leaves 24 apart end at 250 - 144 =
            // 106.
            const double a = (250 - step * k) * kPi / 180.0;
            const double x = cx + side * radius * std::cos(a), y = cy - radius * std::sin(a);
            // A leaf is an ellipse turned about its own centre. The angle changes sign with
            // `side`, so the two halves mirror each other.
            canvas.Fill(Turned(
                            [=](double px, double py) {
                                const double u = (px - x) / length, v = (py - y) / width;
                                return u * u + v * v <= 1;
                            },
                            x, y, side * (lean + leanStep * k)),
                        Solid(Rgb{70, 120, 50}));
        }
}

// Victory: Roma's temple on its hill under a golden sky, the Orlathian standard raised in front and the
// ranks of the army below. Defeat: the temple broken under smoke and a red dusk, the Drevanian standard on
// the hill and the Orlathian standard fallen among the dropped shields.
vximageset::Picture Picture(bool victory) {
    // Both scenes share one layout and are painted from back to front: sky, sun or smoke, far
    // hills, temple hill, ground, soldiers, standard, frame. `victory` picks the colours and the
    // props in each layer.
    Canvas canvas(kPictureWidth, kPictureHeight);
    const Rgb skyTop = victory ? Rgb{236, 180, 96} : Rgb{70, 48, 52};
    const Rgb skyLow = victory ? Rgb{252, 238, 196} : Rgb{196, 100, 60};
    // The sky blends from its upper to its lower colour down to y = 220 and stays there. Doubling
    // y flattens the noise into streaks like thin cloud, mixed in at no more than 12 percent.
    canvas.Fill(Everywhere(), [=](double x, double y) {
        return Mix(Mix(skyTop, skyLow, std::clamp(y / 220, 0.0, 1.0)), victory ? kPageWhite : Rgb{40, 30, 30},
                   0.12 * Fractal(x, y * 2, 51));
    });
    if (victory) {
        canvas.Fill(Disc(330, 120, 34), Solid(Rgb{255, 246, 200}));
        // Rays 15 degrees apart, alternately ending 76 and 60 pixels from the sun's centre. They
        // start at 42, which leaves a gap round the disc of radius 34.
        for (int k = 0; k < 24; ++k) {
            const double a = k * kPi / 12;
            canvas.Fill(
                Stroke({{330 + std::cos(a) * 42, 120 - std::sin(a) * 42},
                        {330 + std::cos(a) * (k % 2 ? 60 : 76), 120 - std::sin(a) * (k % 2 ? 60 : 76)}},
                       2.5),
                Solid(Rgb{255, 236, 160}));
        }
    } else {
        // Forty discs that rise from y = 190, sway with the sine and widen from 14 to about 39
        // pixels. The later, higher ones overlap the earlier, and the noise cycles through three
        // seeds.
        for (int k = 0; k < 40; ++k) {
            const double t = k / 40.0;
            const double x = 300 + std::sin(t * 7) * 18 + t * 60, y = 190 - t * 190;
            canvas.Fill(Disc(x, y, 14 + t * 26), [=](double px, double py) {
                return Mix(Rgb{70, 64, 64}, Rgb{120, 110, 104}, ValueNoise(px, py, 9, 61 + k % 3));
            });
        }
    }
    const Rgb far = victory ? Rgb{150, 160, 120} : Rgb{80, 60, 56};
    canvas.Fill(
        Polygon({{0, 230}, {60, 200}, {140, 214}, {220, 190}, {300, 206}, {442, 186}, {442, 339}, {0, 339}}),
        Mottled(far, Mix(far, Rgb{40, 40, 30}, 0.3), 71));
    const Rgb hill = victory ? Rgb{120, 142, 72} : Rgb{78, 66, 48};
    // The temple's base line of 222 is chosen to sit on this hill's crest, which runs from 222 to
    // 218; moving one means moving the other.
    canvas.Fill(Polygon({{150, 339}, {190, 240}, {230, 222}, {400, 218}, {442, 236}, {442, 339}}),
                Mottled(hill, Mix(hill, Rgb{30, 30, 20}, 0.4), 73));
    const Rgb marble = victory ? Rgb{244, 238, 222} : Rgb{170, 156, 140};
    const Rgb shade = victory ? Rgb{176, 164, 140} : Rgb{96, 84, 76};
    if (victory) {
        DrawTemple(canvas, 238, 392, 222, {1, 1, 1, 1, 1, 1}, true, marble, shade);
    } else {
        DrawTemple(canvas, 238, 392, 222, {1, 0.45, 0.8, 0.2, 0.6, 0.35}, false, marble, shade);
        // The temple is drawn without a roof here, and its pediment lies tilted across the broken
        // columns instead.
        canvas.Fill(Turned(Polygon({{250, 214}, {330, 188}, {410, 214}}), 330, 214, -14), Solid(marble));
        DrawStandard(canvas, 330, 96, 222, 0, kDrevanian, false, false);
    }
    const Rgb ground = victory ? Rgb{96, 112, 54} : Rgb{62, 50, 38};
    // The foreground comes after the temple so that it covers the foot of the hill, and before the
    // soldiers, who stand on it.
    canvas.Fill(Polygon({{0, 290}, {120, 280}, {260, 292}, {442, 284}, {442, 339}, {0, 339}}),
                Mottled(ground, Mix(ground, Rgb{20, 20, 10}, 0.4), 75));
    DrawRank(canvas, 300, kOrlathian, !victory);
    if (victory) {
        // The pole runs down to the picture's lower edge, so the standard seems to be held up in
        // front of the scene; the wreath is drawn afterwards, round its top.
        DrawStandard(canvas, 70, 40, 339, 0, kOrlathian, true, false);
        Wreath(canvas, 70, 30, 22, 7, 24, 6, 2.6, 40, 9);
    } else {
        // The same standard brought down: leaning far over about its foot, its colour dulled and
        // its lower edge torn.
        DrawStandard(canvas, 60, 60, 330, 62, Mix(kOrlathian, Rgb{90, 80, 70}, 0.45), true, true);
    }
    // The frame goes on last, over the hills, ground and shields that run to the picture's edge.
    canvas.Fill(Stroke(Closed({{1, 1},
                               {kPictureWidth - 1.0, 1},
                               {kPictureWidth - 1.0, kPictureHeight - 1.0},
                               {1, kPictureHeight - 1.0}}),
                       2),
                Solid(kMapInk));
    return canvas.Picture();
}

// The page behind: parchment with a double border, the title across the top, a frame where the picture
// goes and the left column kept plain for the rounds and the rating.
vximageset::Picture CampaignPage(bool victory) {
    Canvas canvas(kPageWidth, kPageHeight);
    const Rgb sheet = victory ? kMapParchment : Rgb{196, 182, 152};
    const Rgb edge = victory ? Rgb{198, 170, 112} : Rgb{128, 112, 90};
    canvas.Fill(Everywhere(), [=](double x, double y) {
        // Distance from the page's middle, 0 at the centre and 1 at an edge. The larger of the
        // two, cubed, darkens the sheet: halfway out it is just 0.125, so the middle stays even
        // and the rim deepens quickly.
        const double dx = std::abs(x - kPageWidth / 2.0) / (kPageWidth / 2.0);
        const double dy = std::abs(y - kPageHeight / 2.0) / (kPageHeight / 2.0);
        return Mix(Mix(sheet, edge, std::pow(std::max(dx, dy), 3)), edge, 0.25 * Fractal(x, y, 81));
    });
    const Rgb line = victory ? kPageGold : Rgb{96, 86, 72};
    // The outer line is 3 pixels thick and the inner one 1.5. The comparison with 6.0 is exact
    // because the value comes from the list unchanged.
    for (double inset : {6.0, 12.0})
        canvas.Fill(Stroke(Closed({{inset, inset},
                                   {kPageWidth - inset, inset},
                                   {kPageWidth - inset, kPageHeight - inset},
                                   {inset, kPageHeight - inset}}),
                           inset == 6.0 ? 3 : 1.5),
                    Solid(line));
    // The frame's line runs 4 pixels outside the picture's place, so its thickness of 3 stays
    // clear of the picture drawn there later.
    canvas.Fill(Stroke(Closed({{kPictureLeft - 4.0, kPictureTop - 4.0},
                               {kPictureLeft + kPictureWidth + 4.0, kPictureTop - 4.0},
                               {kPictureLeft + kPictureWidth + 4.0, kPictureTop + kPictureHeight + 4.0},
                               {kPictureLeft - 4.0, kPictureTop + kPictureHeight + 4.0}}),
                       3),
                Solid(line));
    const Rgb ink = victory ? Rgb{150, 30, 20} : Rgb{60, 52, 44};
    // The title is centred on the picture, at 174 + 221 = 395, rather than on the page; the side's
    // name is centred at 115, the middle of the two rules below it.
    canvas.Fill(Word(victory ? "VICTORIA" : "CLADES", kPictureLeft + kPictureWidth / 2.0, 28, 40, 5),
                Solid(ink));
    canvas.Fill(Word(victory ? "ORLATH" : "DREVANIA", 115, 40, 18, 2.6), Solid(ink));
    canvas.Fill(Stroke({{40, 128}, {190, 128}}, 1.5), Solid(line));
    canvas.Fill(Stroke({{40, 250}, {190, 250}}, 1.5), Solid(line));
    if (victory) {
        Wreath(canvas, 115, 330, 50, 9, 22, 11, 4.5, 36, 8.6);
    } else {
        // A blade in two pieces with a gap of 10 pixels between them and a wooden crosspiece at
        // its lower end, in the place the wreath has on the victory page.
        canvas.Fill(Stroke({{60, 350}, {108, 320}}, 6), Solid(Rgb{120, 120, 124}));
        canvas.Fill(Stroke({{118, 314}, {166, 290}}, 6), Solid(Rgb{120, 120, 124}));
        canvas.Fill(Stroke({{48, 340}, {66, 364}}, 5), Solid(kPoleWood));
    }
    return canvas.Picture();
}

}  // namespace

// Gives a province's border in map pixels, or an empty list for a number out of range. Either way
// the reference is to a static and stays valid, and the list isn't closed.
const std::vector<std::pair<double, double>>& ProvinceBorder(int province) {
    static const Points none;
    return province >= 0 && province < kCampaignProvinces ? Borders()[static_cast<size_t>(province)] : none;
}

void DrawCampaignArt(vximageset::Manifest& manifest,
                     std::vector<std::vector<vximageset::Picture>>& pictures) {
    // Both outputs are replaced, so whatever the caller had in them is gone.
    manifest = vximageset::Manifest{"Campaign Game", {}};
    pictures.clear();
    // Adds a group and its pictures together, so that the two outputs keep the same order:
    // pictures[g][i] belongs to item i of group g. The caller must pass as many pictures as items,
    // in the same order; nothing here checks it.
    const auto add = [&](const std::string& group, std::vector<vximageset::ManifestItem> items,
                         std::vector<vximageset::Picture> drawn) {
        manifest.groups.push_back({group, std::move(items)});
        pictures.push_back(std::move(drawn));
    };
    add("Dialog", {{"Background", "", 1, 0, 0}}, {DialogBackground()});
    add("Map", {{"Map", "", 1, 0, 0}}, {Map()});
    std::vector<vximageset::ManifestItem> ends;
    std::vector<vximageset::Picture> endPictures;
    for (int frame = 0; frame < kScrollEndFrames; ++frame) {
        // The names count from 1 while the frames count from 0: "Scroll End 1" is frame 0.
        ends.push_back({"Scroll End " + std::to_string(frame + 1), "", 2, 0, 0});
        endPictures.push_back(ScrollEnds(frame));
    }
    add("Scroll Ends", ends, endPictures);
    for (bool outline : {true, false}) {
        std::vector<vximageset::ManifestItem> items;
        std::vector<vximageset::Picture> drawn;
        for (int p = 0; p < kCampaignProvinces; ++p) {
            // Unlike the scroll ends, these names count from 0 and carry the province number used
            // by Borders: "Outline 0" to "Outline 12". They are keyed (pixel type 2), as a
            // province doesn't fill its box.
            items.push_back(
                {std::string(outline ? "Outline " : "Blackout ") + std::to_string(p), "", 2, 0, 0});
            drawn.push_back(AreaPicture(p, outline));
        }
        add(outline ? "Area Outlines" : "Area Blackout", items, drawn);
    }
    // The pictures must follow the order of the names. The commander's flag has the enemy's cloth
    // and emblem on the larger canvas.
    add("Flags", {{"Orlathian", "", 2, 0, 0}, {"Drevanian", "", 2, 0, 0}, {"Commander", "", 2, 0, 0}},
        {Flag(kFlagWidth, kFlagHeight, kOrlathian, false, false),
         Flag(kFlagWidth, kFlagHeight, kDrevanian, true, false),
         Flag(kCommanderWidth, kCommanderHeight, kDrevanian, true, true)});
    add("Navy", {{"Galley", "", 2, 0, 0}}, {Navy()});
    // Both groups use the same two item names: the page first, then the scene that belongs in its
    // frame.
    for (bool victory : {true, false})
        add(victory ? "Victory" : "Defeat", {{"Background", "", 1, 0, 0}, {"Orlathian", "", 1, 0, 0}},
            {CampaignPage(victory), Picture(victory)});
}

}  // namespace vxart
