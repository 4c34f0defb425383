// The figure tool's renderer: solids (capsules, ellipsoids, boxes) placed in a world whose x runs east, y
// north and z up, seen from the south at the map's slant, lit from the upper left, with their shadow cast
// on the ground, outlined, and written as a picture whose hot spot is the world's origin.
#pragma once

#include <cstdint>
#include <vector>

#include "tools/vximageset/ImageSet.h"

namespace vxfigures {

struct Vec {
    double x = 0, y = 0, z = 0;
};
inline Vec operator+(Vec a, Vec b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}
inline Vec operator-(Vec a, Vec b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
inline Vec operator*(Vec a, double s) {
    return {a.x * s, a.y * s, a.z * s};
}
double Dot(Vec a, Vec b);
Vec Cross(Vec a, Vec b);
Vec Unit(Vec a);

// `side`: the colour stands for the side's, which the figures take when they are drawn: its pixels are
// marked for the side's ramp of the palette.
struct Colour {
    double r = 0, g = 0, b = 0;
    bool side = false;
};

// A solid: a capsule round the segment a-b, an ellipsoid round `a` with half-axes u, v and w, or a box
// round `a` with those half-axes (u, v and w at right angles).
struct Solid {
    enum Kind : uint8_t { kCapsule, kEllipsoid, kBox } kind = kCapsule;
    Vec a, b;
    double radius = 1;
    Vec u, v, w;
    Colour colour;
    // Bright metal catches a highlight.
    bool shiny = false;
    // The figure the solid belongs to (a man, a horse, a car, an engine): outlines part figures, not the
    // pieces of one.
    int figure = 0;
};

class Scene {
  public:
    // The solids added from now on belong to a figure of their own.
    void NewFigure() { ++figure; }
    void Capsule(Vec a, Vec b, double radius, Colour colour, bool shiny = false);
    void Sphere(Vec centre, double radius, Colour colour, bool shiny = false);
    void Ellipsoid(Vec centre, Vec u, Vec v, Vec w, Colour colour, bool shiny = false);
    void Box(Vec centre, Vec u, Vec v, Vec w, Colour colour, bool shiny = false);
    const std::vector<Solid>& Solids() const { return solids; }
    // The height of the ground the scene stands on and casts its shadow on.
    void SetGround(double z) { ground = z; }
    double Ground() const { return ground; }
    // Where a shot leaves the shooter: the thrower's hand, the sling's pouch, the bow's grip or the
    // engine's loaded bolt, in the world; marked by the models of a frame of a shot.
    void MarkRelease(Vec at) {
        release = at;
        released = true;
    }
    bool Released() const { return released; }
    Vec Release() const { return release; }

  private:
    std::vector<Solid> solids;
    int figure = 0;
    double ground = 0;
    Vec release;
    bool released = false;
};

// How a scene becomes a picture: `width` x `height` pixels at `scale` pixels per world unit, the world's
// origin on pixel (`hotX`, `hotY`); `shadow` casts the scene's shadow on the ground as half-transparent
// black, which the packer keeps as the shadow colour. The smaller the scale, the plainer the drawing: the
// outline is drawn where a figure meets the ground or another figure, one pixel at full size, lighter at
// half size and left out at quarter size, where a figure is a few pixels wide; limbs and shafts thicken and
// the colours are drawn stronger, so that a kind keeps its colours when it is small. A pole, shaft or string
// thinner than a pixel is drawn as an unbroken line a pixel wide. A pixel showing mostly solids of the side's
// colour has the alpha vximageset::kRampAlpha.
struct View {
    int width = 0, height = 0;
    int hotX = 0, hotY = 0;
    double scale = 1;
    bool shadow = true;
};

vximageset::Picture Render(const Scene& scene, const View& view);

// The smallest view at `scale` that holds the scene, its shadow when `shadow` is set, and its origin.
View Fit(const Scene& scene, double scale, bool shadow);

// The point of the picture a world point shows at, for a view of scale 1 with its hot spot at (0, 0).
void Project(Vec p, double& x, double& y);

// Where the sun casts a world point's shadow on the ground at height `ground` (a point below it stays).
Vec ShadowOnGround(Vec p, double ground);

}  // namespace vxfigures
