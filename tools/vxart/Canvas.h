// The painting the art tool's drawers share: a canvas of straight colour and coverage on which shapes,
// sampled sixteen times a pixel, are laid over one another, the shapes themselves, and the colours of the
// widgets' stone-and-ink family.
#pragma once

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "tools/vximageset/ImageSet.h"

namespace vxart {

struct Rgb {
    double r, g, b;
};

// From a (t = 0) to b (t = 1).
Rgb Mix(Rgb a, Rgb b, double t);

// Where a shape lies: true for a point (in pixels, fractions included) inside it.
using Shape = std::function<bool(double, double)>;
// The colour a fill lays at a pixel's centre.
using Paint = std::function<Rgb(double, double)>;

// A picture being painted: straight colour and coverage per pixel.
class Canvas {
  public:
    Canvas(int width, int height);

    // Lays `paint` over the pixels where `inside` holds, in proportion to the samples inside.
    void Fill(const Shape& inside, const Paint& paint);
    // The same within the pixels from (left, top) up to (right, bottom), for shapes known to lie there.
    void FillWithin(int left, int top, int right, int bottom, const Shape& inside, const Paint& paint);
    vximageset::Picture Picture() const;

  private:
    int width, height;
    std::vector<Rgb> colour;
    std::vector<double> alpha;
};

Paint Solid(Rgb colour);

// Inside the rectangle from (left, top) to (right, bottom) with corners rounded by `radius`.
Shape RoundedBox(double left, double top, double right, double bottom, double radius);
Shape Disc(double cx, double cy, double radius);
// Between the two radii around the centre.
Shape Ring(double cx, double cy, double inner, double outer);
// Inside the polygon through the points (even-odd rule).
Shape Polygon(std::vector<std::pair<double, double>> points);
// Within half `thickness` of the path through the points.
Shape Stroke(std::vector<std::pair<double, double>> points, double thickness);

// Well-mixed bits for a lattice point and a seed, the same on every run: the seed of the drawers' noise.
uint32_t LatticeHash(int x, int y, int seed);

// Inside any of the shapes.
Shape Union(std::vector<Shape> shapes);
// A shape turned by `degrees` about (cx, cy).
Shape Turned(const Shape& shape, double cx, double cy, double degrees);

// A stone button's face over the whole canvas: an ink outline with corners rounded by `radius`, a bevel lit
// from the top left (from the bottom right when pressed) and a face shaded from top to bottom.
void StoneButton(Canvas& canvas, int width, int height, double radius, bool pressed);

// The family's colours: ink outline, lit and shaded bevel edges, and the red of marks.
inline constexpr Rgb kOutline{52, 38, 22};
inline constexpr Rgb kLight{246, 236, 206};
inline constexpr Rgb kDark{112, 90, 58};
inline constexpr Rgb kMark{128, 24, 12};

// The colours of the campaign's and the end of the battle's pages: gold and white, and the wood of poles.
inline constexpr Rgb kPageGold{226, 178, 52};
inline constexpr Rgb kPageWhite{244, 238, 220};
inline constexpr Rgb kPoleWood{112, 78, 42};

inline constexpr double kPi = 3.14159265358979;

}  // namespace vxart
