// Drawing the figure tool's containers and its contact sheet.
#include "tools/vxfigures/Sets.h"

#include <algorithm>
#include <cmath>

#include "game/figures/JavelinFlight.h"
#include "game/presentation/SideColours.h"
#include "tools/vxfigures/Models.h"

namespace vxfigures {

namespace {

// DrawContainer stamps this type on its items and CellOf hands it to Quantise, so the sheets show
// pixels in the same encoding that the containers are packed in.
constexpr int16_t kSpritePixels = 6;  // row-encoded, with shadow runs

struct Drawn {
    vximageset::Picture picture;
    int hotX = 0, hotY = 0;
};

// Fit chooses the view and Render draws into it, so the hot spot must come from that same view: it
// is where the world's origin fell in the picture. An empty scene returns early with its hot spot
// at (0, 0).
Drawn Draw(const Scene& scene, double scale, bool shadow, bool allShadow) {
    Drawn drawn;
    if (scene.Solids().empty()) {
        // Nothing to show: one transparent pixel on the hot spot.
        drawn.picture.width = drawn.picture.height = 1;
        drawn.picture.rgba.assign(4, 0);
        return drawn;
    }
    const View view = Fit(scene, scale, shadow);
    drawn.picture = Render(scene, view);
    drawn.hotX = view.hotX;
    drawn.hotY = view.hotY;
    // Flattens the drawing into a shadow: a pixel with any alpha at all becomes black at alpha
    // 128, so a thin edge pixel of alpha 40 counts as much as a solid one. Fully transparent
    // pixels stay as they are, which keeps the shape.
    if (allShadow)
        for (size_t at = 0; at + 4 <= drawn.picture.rgba.size(); at += 4)
            if (drawn.picture.rgba[at + 3] != 0) {
                std::fill_n(drawn.picture.rgba.begin() + static_cast<std::ptrdiff_t>(at), 3, 0);
                drawn.picture.rgba[at + 3] = 128;
            }
    return drawn;
}

Drawn DrawFrame(const Container& container, const GroupRun& run, int direction, int frame) {
    // The figures and the flag poles cast their shadows; a flag cloth's shadow is a frame of its own.
    const bool shadow = container.drawing == Drawing::kFigures || run.action == Action::kFlagStem;
    return Draw(SceneOf(container, run, direction, frame), SizeScale(container.size), shadow,
                run.action == Action::kFlagShadow);
}

}  // namespace

Scene SceneOf(const Container& container, const GroupRun& run, int direction, int frame) {
    switch (container.drawing) {
        case Drawing::kFigures:
            // The look is used as an index without a check, so a container of figures must hold a
            // valid one. Figures alone are told the run's frame count; flags take the run's
            // variant instead of a direction.
            return FigureFrame(Looks()[static_cast<size_t>(container.look)], run.action, direction, frame,
                               run.frames);
        case Drawing::kMissile:
            return MissileFrame(container.missile, run.action, direction, frame);
        case Drawing::kDebris:
            return DebrisFrame(run.action, direction, frame);
        case Drawing::kFlags:
            return FlagFrame(run.action, run.variant, frame);
    }
    // A drawing outside the cases gives an empty scene, which Draw turns into a single transparent
    // pixel.
    return {};
}

vximageset::Ramp RampOf(const Container& container) {
    if (container.drawing != Drawing::kFigures) return {};
    return {sides::kArtRampFirst, sides::kShades};
}

// Size 0 is full and 1 is half; any other value gives a quarter, without an error.
double SizeScale(int size) {
    return size == 0 ? 1.0 : size == 1 ? 0.5 : 0.25;
}

// Both outputs are emptied first and then grow in step, so pictures[g][k] is the picture of
// manifest.groups[g].items[k]. A run of eight with 4 frames adds eight groups of four; a run of
// one group adds a single group, drawn with direction 0.
void DrawContainer(const Container& container, vximageset::Manifest& manifest,
                   std::vector<std::vector<vximageset::Picture>>& pictures) {
    manifest = {};
    pictures.clear();
    manifest.container = container.name;
    for (const GroupRun& run : container.runs)
        for (int direction = 0; direction < (run.eight ? 8 : 1); ++direction) {
            vximageset::ManifestGroup group;
            group.name = run.Name(direction);
            pictures.emplace_back();
            for (int frame = 0; frame < run.frames; ++frame) {
                Drawn drawn = DrawFrame(container, run, direction, frame);
                vximageset::ManifestItem item;
                item.name = std::to_string(frame);
                item.type = kSpritePixels;
                // The manifest holds hot spots in 16 bits, so a picture has to be small enough for
                // the cast to keep its value.
                item.hotX = static_cast<int16_t>(drawn.hotX);
                item.hotY = static_cast<int16_t>(drawn.hotY);
                group.items.push_back(item);
                pictures.back().push_back(std::move(drawn.picture));
            }
            manifest.groups.push_back(group);
        }
}

namespace {

// A quantised picture, one palette index per pixel, row by row. The sheet code leaves the ground
// showing at index 0 and darkens it at 255; other indices are looked up in the palette.
struct SheetCell {
    std::vector<uint8_t> indices;
    int width, height, hotX, hotY;
};

SheetCell CellOf(const Drawn& drawn, const vximageset::PaletteColours& colours) {
    const vximageset::Ramp sides{sides::kArtRampFirst, sides::kShades};
    return {vximageset::Quantise(drawn.picture, kSpritePixels, colours, sides), drawn.picture.width,
            drawn.picture.height, drawn.hotX, drawn.hotY};
}

// Rows of cells on grass, each row's foot points on a line.
vximageset::Picture SheetOf(const std::vector<std::vector<SheetCell>>& rows,
                            const vximageset::PaletteColours& colours) {
    int width = 0, height = 4;
    // The most that the row's cells reach above and below their hot spots. With hot spots at 20
    // and 30 in cells 24 and 32 high, above is 30 and below is max(4, 2) = 4, so the row takes 38
    // pixels with its gap of 4. Starting from 0 keeps the ground line inside the sheet even for a
    // row without cells.
    std::vector<int> above(rows.size()), below(rows.size());
    for (size_t r = 0; r < rows.size(); ++r) {
        int x = 4;
        for (const SheetCell& cell : rows[r]) {
            x += cell.width + 3;
            above[r] = std::max(above[r], cell.hotY);
            below[r] = std::max(below[r], cell.height - cell.hotY);
        }
        width = std::max(width, x + 4);
        height += above[r] + below[r] + 4;
    }
    vximageset::Picture sheet;
    // Without rows the width is still 0 here, and the sheet becomes one pixel wide and four high
    // instead of empty.
    sheet.width = std::max(width, 1);
    sheet.height = height;
    sheet.rgba.resize(static_cast<size_t>(sheet.width) * static_cast<size_t>(sheet.height) * 4);
    auto pixel = [&](int x, int y) {
        return sheet.rgba.data() +
               (static_cast<size_t>(y) * static_cast<size_t>(sheet.width) + static_cast<size_t>(x)) * 4;
    };
    for (int y = 0; y < sheet.height; ++y)
        for (int x = 0; x < sheet.width; ++x) {
            uint8_t* to = pixel(x, y);
            to[0] = 110;
            to[1] = 140;
            to[2] = 70;
            to[3] = 255;
        }
    int top = 4;
    for (size_t r = 0; r < rows.size(); ++r) {
        const int ground = top + above[r];
        // The line is drawn before the cells so that figures cover it and shadows darken it. Only
        // the green changes, from 140 to 175.
        for (int x = 0; x < sheet.width; ++x) pixel(x, ground)[1] = 175;
        int x = 4;
        for (const SheetCell& cell : rows[r]) {
            for (int y = 0; y < cell.height; ++y)
                for (int col = 0; col < cell.width; ++col) {
                    const uint8_t index =
                        cell.indices[static_cast<size_t>(y) * static_cast<size_t>(cell.width) +
                                     static_cast<size_t>(col)];
                    if (index == 0) continue;
                    // Row hotY of the cell lands on the ground line, whatever the cell's height,
                    // so figures of different sizes stand level.
                    uint8_t* to = pixel(x + col, ground - cell.hotY + y);
                    if (index == 255) {
                        // Halving what is already there lets the ground show through the shadow:
                        // grass of 110, 140, 70 becomes 55, 70, 35.
                        for (int k = 0; k < 3; ++k) to[k] = static_cast<uint8_t>(to[k] / 2);
                        continue;
                    }
                    const vximageset::Colour c = colours[index];
                    to[0] = c.red;
                    to[1] = c.green;
                    to[2] = c.blue;
                }
            x += cell.width + 3;
        }
        top += above[r] + below[r] + 4;
    }
    return sheet;
}

// `over` laid on `under` with its hot spot (dx, dy) pixels from `under`'s, in a cell that holds both.
SheetCell Overlay(const SheetCell& under, const SheetCell& over, int dx, int dy) {
    // The edges are measured from `under`'s hot spot. With `under` 10 wide and its hot spot at 4,
    // `over` 6 wide with its at 3, and dx 8, left is min(-4, 5) = -4 and right is max(6, 11) = 11:
    // the cell is 15 wide with its hot spot at 4, and `over` starts in column 9.
    const int left = std::min(-under.hotX, dx - over.hotX), top = std::min(-under.hotY, dy - over.hotY);
    const int right = std::max(under.width - under.hotX, dx - over.hotX + over.width);
    const int bottom = std::max(under.height - under.hotY, dy - over.hotY + over.height);
    SheetCell cell{{}, right - left, bottom - top, -left, -top};
    cell.indices.assign(static_cast<size_t>(cell.width) * static_cast<size_t>(cell.height), 0);
    auto lay = [&](const SheetCell& part, int x0, int y0, bool shadow) {
        for (int y = 0; y < part.height; ++y)
            for (int x = 0; x < part.width; ++x) {
                const uint8_t index = part.indices[static_cast<size_t>(y) * static_cast<size_t>(part.width) +
                                                   static_cast<size_t>(x)];
                if (index == 0 || (index == 255 && !shadow)) continue;
                cell.indices[static_cast<size_t>(y0 + y) * static_cast<size_t>(cell.width) +
                             static_cast<size_t>(x0 + x)] = index;
            }
    };
    // `under` goes first so that `over` covers it. Shadow pixels of `over` are skipped, as they
    // would otherwise replace the figure's colours with shadow.
    lay(under, cell.hotX - under.hotX, cell.hotY - under.hotY, true);
    lay(over, cell.hotX + dx - over.hotX, cell.hotY + dy - over.hotY, false);
    return cell;
}

}  // namespace

vximageset::Picture ContactSheet(const Container& full, const vximageset::PaletteColours& colours) {
    std::vector<std::vector<SheetCell>> rows;
    for (const GroupRun& run : full.runs) {
        rows.emplace_back();
        for (int size = 0; size < 3; ++size) {
            // DrawFrame takes the scale from the container's size, so a copy is altered for each
            // size and the size of `full` itself plays no part.
            Container sized = full;
            sized.size = size;
            for (int direction = 0; direction < (run.eight ? 8 : 1); ++direction)
                for (int frame = 0; frame < run.frames; ++frame) {
                    // A run of eight with 4 frames gives 2 x 4 + 6 = 14 cells a size, 42 in its
                    // row.
                    if (run.eight && frame > 0 && direction != 0 && direction != 2) continue;
                    rows.back().push_back(CellOf(DrawFrame(sized, run, direction, frame), colours));
                }
        }
    }
    return SheetOf(rows, colours);
}

vximageset::Picture KindsSheet(const vximageset::PaletteColours& colours) {
    std::vector<std::vector<SheetCell>> rows;
    const GroupRun standing{"Standing", false, 8, Action::kStand, "", 0};
    for (const Container& c : Containers()) {
        // Taking the full-size containers alone gives each of them one row; the loop below makes
        // the smaller sizes.
        if (c.drawing != Drawing::kFigures || c.size != 0) continue;
        rows.emplace_back();
        for (int size = 0; size < 3; ++size) {
            Container sized = c;
            sized.size = size;
            for (const int direction : {3, 1, 6})
                rows.back().push_back(CellOf(DrawFrame(sized, standing, direction, direction), colours));
        }
    }
    return SheetOf(rows, colours);
}

vximageset::Picture ShotsSheet(const vximageset::PaletteColours& colours) {
    std::vector<std::vector<SheetCell>> rows;
    for (const Look& look : Looks()) {
        const Shot shot = ShotOf(look);
        // A look without launch points has no shot to show and gets no row.
        if (shot.launches == nullptr) continue;
        rows.emplace_back();
        for (int size = 0; size < 3; ++size) {
            const double scale = SizeScale(size);
            for (int direction = 0; direction < 8; ++direction) {
                const SheetCell figure = CellOf(
                    Draw(FigureFrame(look, Action::kShoot, direction, shot.frame, 4), scale, true, false),
                    colours);
                const SheetCell missile = CellOf(
                    Draw(MissileFrame(shot.missile, Action::kMissileFly, direction, 0), scale, false, false),
                    colours);
                // The missile at its launch point, from where a thrower on foot has stepped to.
                const auto d = static_cast<size_t>(direction + 1);
                const Point launch = (*shot.launches)[d];
                const Point step = shot.steps ? javelins::kFlights[d].release : Point();
                // The offset is scaled before it is rounded, so each size gets its own nearest
                // pixel: 21 becomes 11 at half size and 5 at a quarter. The step is taken off
                // because the figure's cell is laid with its own foot point as the origin.
                rows.back().push_back(Overlay(figure, missile,
                                              static_cast<int>(std::lround((launch.x - step.x) * scale)),
                                              static_cast<int>(std::lround((launch.y - step.y) * scale))));
            }
        }
    }
    return SheetOf(rows, colours);
}

}  // namespace vxfigures
