// The terrain tool's painting: pictures made by asking a shader for the colour at many points of each
// pixel, the seeded noise the ground is made of, and the small geometry the shapes are built from.
#pragma once

#include <cmath>
#include <cstdint>
#include <functional>
#include <vector>

#include "tools/vximageset/ImageSet.h"
#include "tools/vxterrain/Catalogue.h"

namespace vxterrain {

// Straight colour (0 to 255) and coverage: 1 solid, between 0 and 1 a shadow cast on what lies below.
struct Rgba {
    double r = 0, g = 0, b = 0, a = 0;
};
inline constexpr Rgba kClear{};
inline constexpr Rgba kShadow{0, 0, 0, 0.5};
Rgba Solid(double r, double g, double b);
Rgba Mix(Rgba a, Rgba b, double t);
Rgba Shade(Rgba colour, double factor);

using Shader = std::function<Rgba(double x, double y)>;

// A picture of `width` x `height` pixels, each the verdict of samples x samples points: solid where most
// points are solid (the mean of their colours), a shadow where most are solid or shadow, else clear. Keyed
// pictures thus have no half-covered pixels to become stray shadow when quantised. Opaque pictures take the
// mean of every point. An adaptive picture samples only the pixels near a change between solid, shadow and
// clear, and takes the colour at the centre of the others: for art whose shapes are wider than a pixel.
vximageset::Picture RenderKeyed(int width, int height, int samples, const Shader& shader,
                                bool adaptive = false);
vximageset::Picture RenderOpaque(int width, int height, int samples, const Shader& shader);

// Spreads the steps between the palette's shades: each solid pixel moves by an ordered pattern, so that
// quantising gives a fine mixture of neighbouring shades instead of bands; colours come out in steps of four.
void Dither(vximageset::Picture& picture, double amplitude);

// Seeded noise: the same seed and point always give the same value, from 0 to 1.
double Hash(uint32_t seed, int x, int y);
double Noise(uint32_t seed, double x, double y);
// Noise of several octaves; `period` (when above 0) makes it repeat every `period` units at the first octave.
double Fractal(uint32_t seed, double x, double y, int octaves, int period = 0);
uint32_t Seed(uint32_t a, uint32_t b, uint32_t c = 0);

double SmoothStep(double edge0, double edge1, double x);
// The length of (dx, dy): no guard against overflow is needed for pixel distances.
inline double Length(double dx, double dy) {
    return std::sqrt(dx * dx + dy * dy);
}
double SegmentDistance(Point p, Point a, Point b);
// The distance to the path through the points, and how far along it (0 to 1) the nearest point lies.
double PathDistance(Point p, const std::vector<Point>& path, double* along = nullptr);
bool InsideHex(const Geometry& geometry, Point p, double grow);
// A point of the block in ground units: hex widths across, and down the regular hex the drawn one is
// squashed from.
Point GroundPoint(const Geometry& geometry, Point p);
// How far a point of the flat hex lies inside it, in hex widths (negative outside).
double HexDepth(const Geometry& geometry, Point p);

}  // namespace vxterrain
