// Painting shapes with smoothed edges.
#include "tools/vxart/Canvas.h"

#include <algorithm>
#include <cmath>

namespace vxart {

// Paints by asking questions: a shape tells whether a point lies inside it, a paint gives a colour
// at a pixel's centre, and a fill blends the two into the canvas in proportion to the samples hit.
// Later fills cover earlier ones, so callers paint from back to front. Colours stay in doubles
// until the picture is taken, so repeated blending loses nothing to rounding. The shape makers
// capture their numbers by value, so a shape can be kept, copied, joined or turned after its maker
// has returned.
Rgb Mix(Rgb a, Rgb b, double t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

Canvas::Canvas(int width, int height)
    : width(width),
      height(height),
      colour(static_cast<size_t>(width * height), Rgb{0, 0, 0}),
      alpha(static_cast<size_t>(width * height), 0) {}

void Canvas::Fill(const Shape& inside, const Paint& paint) {
    FillWithin(0, 0, width, height, inside, paint);
}

void Canvas::FillWithin(int left, int top, int right, int bottom, const Shape& inside, const Paint& paint) {
    constexpr int kSamples = 4;
    // The box is cut to the canvas, so a caller may pass bounds that run past its edges.
    for (int y = std::max(top, 0); y < std::min(bottom, height); ++y)
        for (int x = std::max(left, 0); x < std::min(right, width); ++x) {
            int hits = 0;
            // Samples sit at 0.125, 0.375, 0.625 and 0.875 of the pixel each way, so cover moves
            // in steps of 1/16.
            for (int sy = 0; sy < kSamples; ++sy)
                for (int sx = 0; sx < kSamples; ++sx)
                    if (inside(x + (sx + 0.5) / kSamples, y + (sy + 0.5) / kSamples)) ++hits;
            if (hits == 0) continue;
            const double cover = static_cast<double>(hits) / (kSamples * kSamples);
            const size_t at = static_cast<size_t>(y * width + x);
            // What was there shows only through the uncovered part. Half cover over alpha 0.5
            // leaves 0.25 below and a total of 0.75, so the new colour weighs 2/3. On an empty
            // pixel it weighs 1, and the initial black never bleeds into an edge.
            const double below = alpha[at] * (1 - cover);
            const double total = cover + below;
            colour[at] = Mix(colour[at], paint(x + 0.5, y + 0.5), total > 0 ? cover / total : 1);
            alpha[at] = total;
        }
}

vximageset::Picture Canvas::Picture() const {
    vximageset::Picture picture{width, height, {}};
    for (size_t at = 0; at < colour.size(); ++at) {
        auto byte = [](double v) { return static_cast<uint8_t>(std::clamp(std::lround(v), 0L, 255L)); };
        picture.rgba.insert(picture.rgba.end(), {byte(colour[at].r), byte(colour[at].g), byte(colour[at].b),
                                                 byte(alpha[at] * 255)});
    }
    return picture;
}

Paint Solid(Rgb colour) {
    return [colour](double, double) { return colour; };
}

Shape RoundedBox(double left, double top, double right, double bottom, double radius) {
    return [=](double x, double y) {
        // The nearest point of the box shrunk by the radius; away from the corners it keeps the
        // distance below within the radius. With a box from 0 to 10 and radius 3, (1, 1) is
        // measured from (3, 3): 8 <= 9, inside. The radius may be at most half the shorter side,
        // or the clamp's bounds cross.
        const double cx = std::clamp(x, left + radius, right - radius);
        const double cy = std::clamp(y, top + radius, bottom - radius);
        return x >= left && x <= right && y >= top && y <= bottom &&
               (x - cx) * (x - cx) + (y - cy) * (y - cy) <= radius * radius;
    };
}

Shape Disc(double cx, double cy, double radius) {
    // Squared distances: the shapes are sampled millions of times a picture.
    return [=](double x, double y) { return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= radius * radius; };
}

Shape Ring(double cx, double cy, double inner, double outer) {
    return [=](double x, double y) {
        const double r = std::hypot(x - cx, y - cy);
        return r >= inner && r <= outer;
    };
}

Shape Polygon(std::vector<std::pair<double, double>> points) {
    return [points = std::move(points)](double x, double y) {
        bool inside = false;
        // j trails i and starts at the last point, so the closing edge is tested without repeating
        // the first point.
        for (size_t i = 0, j = points.size() - 1; i < points.size(); j = i++) {
            const auto [xi, yi] = points[i];
            const auto [xj, yj] = points[j];
            // Comparing both ends with the same strict test counts a shared corner once and skips
            // level edges, which would divide by zero.
            if ((yi > y) != (yj > y) && x < (xj - xi) * (y - yi) / (yj - yi) + xi) inside = !inside;
        }
        return inside;
    };
}

Shape Stroke(std::vector<std::pair<double, double>> points, double thickness) {
    // Points beyond the path's box widened by the half thickness are rejected before any segment is tried.
    double left = 1e300, top = 1e300, right = -1e300, bottom = -1e300;
    for (const auto& [px, py] : points) {
        left = std::min(left, px), top = std::min(top, py);
        right = std::max(right, px), bottom = std::max(bottom, py);
    }
    const double half = thickness / 2;
    left -= half, top -= half, right += half, bottom += half;
    return [points = std::move(points), thickness, left, top, right, bottom](double x, double y) {
        if (x < left || x > right || y < top || y > bottom) return false;
        for (size_t k = 0; k + 1 < points.size(); ++k) {
            const auto [ax, ay] = points[k];
            const auto [bx, by] = points[k + 1];
            const double dx = bx - ax, dy = by - ay;
            // The nearest place on the segment, held between its ends; this rounds the path's ends
            // and joints.
            const double t = std::clamp(((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy), 0.0, 1.0);
            const double ex = x - (ax + t * dx), ey = y - (ay + t * dy);
            if (ex * ex + ey * ey <= thickness * thickness / 4) return true;
        }
        return false;
    };
}

uint32_t LatticeHash(int x, int y, int seed) {
    // Unsigned arithmetic, so overflow and negative coordinates wrap in a defined way.
    uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u +
                 static_cast<uint32_t>(seed) * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    h ^= h >> 16;
    return h;
}

Shape Union(std::vector<Shape> shapes) {
    return [shapes](double x, double y) {
        for (const Shape& shape : shapes)
            if (shape(x, y)) return true;
        return false;
    };
}

// A shape turned by `degrees` about (cx, cy).
Shape Turned(const Shape& shape, double cx, double cy, double degrees) {
    // The sample is turned back by the opposite angle and put to the unturned shape. As y grows
    // downward, positive degrees turn the shape clockwise on the picture.
    const double a = -degrees * 3.14159265358979 / 180.0, c = std::cos(a), s = std::sin(a);
    return [=](double x, double y) {
        const double dx = x - cx, dy = y - cy;
        return shape(cx + dx * c - dy * s, cy + dx * s + dy * c);
    };
}

void StoneButton(Canvas& canvas, int width, int height, double radius, bool pressed) {
    const Rgb top = pressed ? Rgb{170, 152, 112} : Rgb{214, 200, 160};
    const Rgb bottom = pressed ? Rgb{196, 180, 138} : Rgb{164, 144, 102};
    canvas.Fill(RoundedBox(0, 0, width, height, radius), Solid(kOutline));
    // Each fill leaves one pixel of the last in sight: this one survives along the top and left,
    // the next along the right and bottom, once the face covers the rest. Changing the order loses
    // the bevel.
    canvas.Fill(RoundedBox(1, 1, width - 1, height - 1, radius - 1), Solid(pressed ? kDark : kLight));
    canvas.Fill(RoundedBox(2, 2, width - 1, height - 1, radius - 1), Solid(pressed ? kLight : kDark));
    canvas.Fill(RoundedBox(2, 2, width - 2, height - 2, radius - 2),
                [=](double, double y) { return Mix(top, bottom, (y - 2) / (height - 4)); });
}

}  // namespace vxart
