// Sampling shaders into pictures, seeded noise and distances.
#include "tools/vxterrain/Raster.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace vxterrain {

Rgba Solid(double r, double g, double b) {
    return {r, g, b, 1};
}

Rgba Mix(Rgba a, Rgba b, double t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

Rgba Shade(Rgba colour, double factor) {
    return {colour.r * factor, colour.g * factor, colour.b * factor, colour.a};
}

namespace {

// Rounds to the nearest whole number and holds it within 0 to 255, since a bare cast would wrap:
// Dither can ask for 256, which has to come out as 255 rather than 0.
uint8_t Byte(double value) {
    return static_cast<uint8_t>(std::clamp(std::lround(value), 0L, 255L));
}

int Class(const Rgba& c) {
    return c.a >= 0.99 ? 2 : c.a > 0 ? 1 : 0;
}

// Samples x samples points of every pixel; when `adaptive`, only of the pixels where the centres of the
// pixel and its eight neighbours disagree on solid, shadow or clear, the others taking their centre's.
template <typename Verdict>
vximageset::Picture Render(int width, int height, int samples, bool adaptive, const Shader& shader,
                           Verdict verdict) {
    // The first pass asks the shader once at each pixel's centre. Both lists fill row by row, so
    // pixel (x, y) sits at y * width + x.
    std::vector<Rgba> centre;
    std::vector<int> kind;
    if (adaptive) {
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                centre.push_back(shader(x + 0.5, y + 0.5));
                kind.push_back(Class(centre.back()));
            }
    }
    // Neighbours beyond the edge clamp back onto the border, so a border pixel is compared only
    // with pixels the first pass has filled.
    auto uniform = [&](int x, int y) {
        const int own = kind[static_cast<size_t>(y * width + x)];
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
                const int nx = std::clamp(x + dx, 0, width - 1), ny = std::clamp(y + dy, 0, height - 1);
                if (kind[static_cast<size_t>(ny * width + nx)] != own) return false;
            }
        return true;
    };
    vximageset::Picture picture{width, height, {}};
    picture.rgba.reserve(static_cast<size_t>(width * height * 4));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            double r = 0, g = 0, b = 0;
            int solid = 0, shadow = 0, all = samples * samples;
            if (adaptive && uniform(x, y)) {
                const Rgba c = centre[static_cast<size_t>(y * width + x)];
                // One sample stands for the whole pixel, so the total drops to 1 as well; left at
                // samples * samples, a lone solid sample would fail the verdict's share test.
                all = 1;
                if (Class(c) == 2) {
                    r = c.r, g = c.g, b = c.b;
                    solid = 1;
                } else if (Class(c) == 1) {
                    shadow = 1;
                }
            } else {
                for (int sy = 0; sy < samples; ++sy)
                    for (int sx = 0; sx < samples; ++sx) {
                        const Rgba c = shader(x + (sx + 0.5) / samples, y + (sy + 0.5) / samples);
                        // Only solid samples add colour, so shadow or clear ones along an edge
                        // don't darken the mean; the verdicts therefore divide by `solid`, not by
                        // `all`.
                        if (Class(c) == 2) {
                            r += c.r, g += c.g, b += c.b;
                            ++solid;
                        } else if (Class(c) == 1) {
                            ++shadow;
                        }
                    }
            }
            const std::array<uint8_t, 4> pixel = verdict(r, g, b, solid, shadow, all);
            picture.rgba.insert(picture.rgba.end(), pixel.begin(), pixel.end());
        }
    return picture;
}

}  // namespace

vximageset::Picture RenderKeyed(int width, int height, int samples, const Shader& shader, bool adaptive) {
    return Render(width, height, samples, adaptive, shader,
                  [](double r, double g, double b, int solid, int shadow, int all) -> std::array<uint8_t, 4> {
                      // Ties go to solid, then to shadow. Of 9 samples, 5 solid make a solid
                      // pixel; 4 solid and 1 shadow give 10 >= 9 and so a shadow. Passing the
                      // first test means at least one solid sample, which keeps the divisions from
                      // meeting zero.
                      if (2 * solid >= all) return {Byte(r / solid), Byte(g / solid), Byte(b / solid), 255};
                      if (2 * (solid + shadow) >= all) return {0, 0, 0, 128};
                      return {0, 0, 0, 0};
                  });
}

vximageset::Picture RenderOpaque(int width, int height, int samples, const Shader& shader) {
    return Render(width, height, samples, false, shader,
                  [](double r, double g, double b, int solid, int, int) -> std::array<uint8_t, 4> {
                      // Without a solid sample there is no colour to average, so the pixel is
                      // opaque black.
                      if (solid == 0) return {0, 0, 0, 255};
                      return {Byte(r / solid), Byte(g / solid), Byte(b / solid), 255};
                  });
}

void Dither(vximageset::Picture& picture, double amplitude) {
    static constexpr int kBayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x) {
            uint8_t* pixel = &picture.rgba[static_cast<size_t>((y * picture.width + x) * 4)];
            if (pixel[3] != 255) continue;
            // The table's 0 to 15 becomes a shift centred on zero, from -0.9375 to +0.9375 times
            // the amplitude. With amplitude 4, a channel of 101 goes to 97.25 in cell 0 and 104.75
            // in cell 15, which snap to 96 and 104.
            const double shift = ((kBayer[y & 3][x & 3] + 0.5) / 16 - 0.5) * 2 * amplitude;
            // Snapped to steps of four, finer than the palette's shades, so that the quantiser meets few
            // distinct colours.
            for (int c = 0; c < 3; ++c) pixel[c] = Byte(std::round((pixel[c] + shift) / 4) * 4);
        }
}

uint32_t Seed(uint32_t a, uint32_t b, uint32_t c) {
    // Each input has its own offset or multiplier, so swapping two of them changes the result.
    // Unsigned arithmetic wraps by definition, and every seeded shape depends on these exact
    // steps: altering one redraws all the art made from them.
    uint32_t h = a * 0x9E3779B1u ^ (b + 0x7F4A7C15u) * 0x85EBCA77u ^ (c + 0x165667B1u) * 0xC2B2AE3Du;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    return h;
}

double Hash(uint32_t seed, int x, int y) {
    // Dividing by 2 to the 32nd keeps the result below 1. Negative coordinates wrap to large
    // unsigned values and stay repeatable.
    return Seed(seed, static_cast<uint32_t>(x), static_cast<uint32_t>(y)) / 4294967296.0;
}

namespace {

double Lattice(uint32_t seed, double x, double y, int period) {
    const double fx = std::floor(x), fy = std::floor(y);
    int x0 = static_cast<int>(fx), y0 = static_cast<int>(fy);
    int x1 = x0 + 1, y1 = y0 + 1;
    if (period > 0) {
        // The remainder of a negative number is negative in C++, hence the second step: with
        // period 4, -1 becomes 3 and 4 becomes 0, so the last cell blends back into the first.
        auto wrap = [period](int v) { return ((v % period) + period) % period; };
        x0 = wrap(x0), x1 = wrap(x1), y0 = wrap(y0), y1 = wrap(y1);
    }
    // The fractions come from the unwrapped floor, as wrapping only picks which corners are read.
    // Easing them flattens the slope at each lattice line, which would otherwise show as a crease.
    const double tx = SmoothStep(0, 1, x - fx), ty = SmoothStep(0, 1, y - fy);
    const double top = Hash(seed, x0, y0) + (Hash(seed, x1, y0) - Hash(seed, x0, y0)) * tx;
    const double bottom = Hash(seed, x0, y1) + (Hash(seed, x1, y1) - Hash(seed, x0, y1)) * tx;
    return top + (bottom - top) * ty;
}

}  // namespace

double Noise(uint32_t seed, double x, double y) {
    return Lattice(seed, x, y, 0);
}

double Fractal(uint32_t seed, double x, double y, int octaves, int period) {
    double sum = 0, weight = 1, total = 0, scale = 1;
    // Each octave has its own seed, half the weight and twice the frequency. The period doubles
    // too, because it counts lattice cells: period 8 means 8 cells in the first octave and 16 in
    // the second, both spanning the same distance. Dividing by the total weight keeps the result
    // in 0 to 1, and needs at least one octave.
    for (int k = 0; k < octaves; ++k) {
        sum += weight * Lattice(Seed(seed, static_cast<uint32_t>(k)), x * scale, y * scale,
                                period > 0 ? period * static_cast<int>(scale) : 0);
        total += weight;
        weight *= 0.5;
        scale *= 2;
    }
    return sum / total;
}

// Eases from 0 to 1 with no slope at either end: a quarter of the way gives 0.156, halfway 0.5.
// The edges must differ, as their gap is the divisor.
double SmoothStep(double edge0, double edge1, double x) {
    const double t = std::clamp((x - edge0) / (edge1 - edge0), 0.0, 1.0);
    return t * t * (3 - 2 * t);
}

double SegmentDistance(Point p, Point a, Point b) {
    const double dx = b.x - a.x, dy = b.y - a.y, length = dx * dx + dy * dy;
    // The nearest point is clamped to the segment's ends; a segment of no length counts as its
    // point `a`.
    const double t = length > 0 ? std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / length, 0.0, 1.0) : 0;
    return Length(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
}

double PathDistance(Point p, const std::vector<Point>& path, double* along) {
    double best = 1e300, bestAlong = 0, walked = 0, total = 0;
    // A path of fewer than two points has no segments, so the distance stays 1e300 and `along`
    // becomes 0.
    for (size_t k = 0; k + 1 < path.size(); ++k)
        total += Length(path[k + 1].x - path[k].x, path[k + 1].y - path[k].y);
    for (size_t k = 0; k + 1 < path.size(); ++k) {
        const Point a = path[k], b = path[k + 1];
        const double dx = b.x - a.x, dy = b.y - a.y, length2 = dx * dx + dy * dy;
        const double t =
            length2 > 0 ? std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / length2, 0.0, 1.0) : 0;
        const double d = Length(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
        // The strict comparison keeps the earlier segment on a tie. For the path (0,0), (3,0),
        // (3,1) and the point (3,0.5), the second segment wins with 3 + 0.5 walked out of 4, so
        // `along` is 0.875.
        if (d < best) best = d, bestAlong = walked + t * std::sqrt(length2);
        walked += std::sqrt(length2);
    }
    if (along != nullptr) *along = total > 0 ? bestAlong / total : 0;
    return best;
}

double HexDepth(const Geometry& geometry, Point p) {
    // In hex widths, on the regular hex the drawn one is squashed from.
    const double u = p.x / geometry.hexWidth - 0.5;
    // A regular hex one unit wide is 2 / sqrt(3) tall, so this undoes the squash. At the top
    // corner u is 0 and v is -0.577, which makes `slant` 0; at the centre the depth is 0.5.
    const double v = ((p.y - geometry.HexTop()) / geometry.hexHeight - 0.5) * (2 / std::sqrt(3.0));
    const double side = 0.5 - std::abs(u);
    // The slanted sides lie sqrt(3)/2 * (distance from the centre along their normal).
    const double slant = 0.5 - (std::abs(u) * 0.5 + std::abs(v) * std::sqrt(3.0) / 2);
    return std::min(side, slant);
}

Point GroundPoint(const Geometry& geometry, Point p) {
    return {p.x / geometry.hexWidth, (p.y - geometry.HexTop()) / geometry.hexHeight * (2 / std::sqrt(3.0))};
}

// `grow` is in pixels across the screen: a positive value also accepts points just outside, a
// negative one trims the hex.
bool InsideHex(const Geometry& geometry, Point p, double grow) {
    return HexDepth(geometry, p) >= -grow / geometry.hexWidth;
}

}  // namespace vxterrain
