// Ray casting of the figure tool's solids: three samples a side per pixel, strokes thinner than a pixel
// drawn as lines, a ground shadow, and outlines on the silhouette and where a nearer figure stands in front
// of a farther one, drawn plainer the smaller the size.
#include "tools/vxfigures/Scene.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace vxfigures {

namespace {

// The map is seen from the south, 30 degrees above the ground: a unit up the screen is 2 units north on
// the ground or 1.15 units up in the air.
constexpr double kSin = 0.5;
constexpr double kCos = 0.86602540378443865;
constexpr Vec kRight{1, 0, 0};
constexpr Vec kDown{0, -kSin, -kCos};
constexpr Vec kLook{0, kCos, -kSin};
constexpr int kSamples = 3;
constexpr double kNone = std::numeric_limits<double>::infinity();

// Towards the light that shades the solids (upper left, in front), and towards the one that casts their
// shadows down and to the right, as the flags' shadows fall.
const Vec kShade = Unit({-0.55, -0.45, 0.72});
const Vec kSun = Unit({-34, 46, 108.5});

struct Ray {
    Vec origin, direction;
};

// The solid's own coordinates (its half-axes of length 1) of a point or a direction.
Vec Local(const Solid& s, Vec p) {
    return {Dot(p, s.u) / Dot(s.u, s.u), Dot(p, s.v) / Dot(s.v, s.v), Dot(p, s.w) / Dot(s.w, s.w)};
}

double HitSphere(Vec oc, Vec d, double radius) {
    const double b = Dot(d, oc), c = Dot(oc, oc) - radius * radius;
    const double h = b * b - c;
    if (h < 0) return kNone;
    const double t = -b - std::sqrt(h);
    return t > 0 ? t : kNone;
}

double HitCapsule(const Solid& s, const Ray& ray) {
    const Vec ba = s.b - s.a, oa = ray.origin - s.a;
    const double baba = Dot(ba, ba);
    if (baba < 1e-12) return HitSphere(oa, ray.direction, s.radius);
    const double bard = Dot(ba, ray.direction), baoa = Dot(ba, oa), rdoa = Dot(ray.direction, oa),
                 oaoa = Dot(oa, oa);
    const double a = baba - bard * bard;
    if (a > 1e-12) {
        const double b = baba * rdoa - baoa * bard;
        const double c = baba * oaoa - baoa * baoa - s.radius * s.radius * baba;
        const double h = b * b - a * c;
        if (h < 0) return kNone;
        const double t = (-b - std::sqrt(h)) / a;
        const double y = baoa + t * bard;
        if (y > 0 && y < baba) return t > 0 ? t : kNone;
    }
    return std::min(HitSphere(oa, ray.direction, s.radius),
                    HitSphere(ray.origin - s.b, ray.direction, s.radius));
}

double HitEllipsoid(const Solid& s, const Ray& ray) {
    const Vec o = Local(s, ray.origin - s.a), d = Local(s, ray.direction);
    const double a = Dot(d, d), b = Dot(o, d), c = Dot(o, o) - 1;
    const double h = b * b - a * c;
    if (h < 0 || a < 1e-18) return kNone;
    const double t = (-b - std::sqrt(h)) / a;
    return t > 0 ? t : kNone;
}

double HitBox(const Solid& s, const Ray& ray) {
    const Vec o = Local(s, ray.origin - s.a), d = Local(s, ray.direction);
    double near = -kNone, far = kNone;
    const double os[3] = {o.x, o.y, o.z}, ds[3] = {d.x, d.y, d.z};
    for (int k = 0; k < 3; ++k) {
        if (std::fabs(ds[k]) < 1e-15) {
            if (std::fabs(os[k]) > 1) return kNone;
            continue;
        }
        double t1 = (-1 - os[k]) / ds[k], t2 = (1 - os[k]) / ds[k];
        if (t1 > t2) std::swap(t1, t2);
        near = std::max(near, t1);
        far = std::min(far, t2);
    }
    if (near > far || far <= 0) return kNone;
    return near > 0 ? near : kNone;
}

double Hit(const Solid& s, const Ray& ray) {
    switch (s.kind) {
        case Solid::kCapsule:
            return HitCapsule(s, ray);
        case Solid::kEllipsoid:
            return HitEllipsoid(s, ray);
        case Solid::kBox:
            return HitBox(s, ray);
    }
    return kNone;
}

Vec Normal(const Solid& s, Vec p) {
    switch (s.kind) {
        case Solid::kCapsule: {
            const Vec ba = s.b - s.a, pa = p - s.a;
            const double baba = Dot(ba, ba);
            const double h = baba < 1e-12 ? 0 : std::clamp(Dot(pa, ba) / baba, 0.0, 1.0);
            return Unit(pa - ba * h);
        }
        case Solid::kEllipsoid: {
            const Vec q = Local(s, p - s.a);
            return Unit(s.u * (q.x / Dot(s.u, s.u)) + s.v * (q.y / Dot(s.v, s.v)) +
                        s.w * (q.z / Dot(s.w, s.w)));
        }
        case Solid::kBox: {
            const Vec q = Local(s, p - s.a);
            const double ax = std::fabs(q.x), ay = std::fabs(q.y), az = std::fabs(q.z);
            if (ax >= ay && ax >= az) return Unit(s.u * (q.x < 0 ? -1 : 1));
            if (ay >= az) return Unit(s.v * (q.y < 0 ? -1 : 1));
            return Unit(s.w * (q.z < 0 ? -1 : 1));
        }
    }
    return {0, 0, 1};
}

// The corners of a box that holds the solid.
void Bounds(const Solid& s, Vec& low, Vec& high) {
    auto reach = [](Vec u, Vec v, Vec w, double k) {
        return Vec{std::fabs(u.x) + std::fabs(v.x) + std::fabs(w.x) + k,
                   std::fabs(u.y) + std::fabs(v.y) + std::fabs(w.y) + k,
                   std::fabs(u.z) + std::fabs(v.z) + std::fabs(w.z) + k};
    };
    if (s.kind == Solid::kCapsule) {
        const Vec r{s.radius, s.radius, s.radius};
        low = Vec{std::min(s.a.x, s.b.x), std::min(s.a.y, s.b.y), std::min(s.a.z, s.b.z)} - r;
        high = Vec{std::max(s.a.x, s.b.x), std::max(s.a.y, s.b.y), std::max(s.a.z, s.b.z)} + r;
        return;
    }
    const Vec r = reach(s.u, s.v, s.w, 0);
    low = s.a - r;
    high = s.a + r;
}

struct Rect {
    double left = kNone, top = kNone, right = -kNone, bottom = -kNone;
    void Add(double x, double y) {
        left = std::min(left, x);
        right = std::max(right, x);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
    }
    bool Holds(double x, double y) const { return x >= left && x <= right && y >= top && y <= bottom; }
};

// How plainly a size is drawn: how much limbs and shafts thicken, how dark the silhouette's and a nearer
// figure's outline are (1 draws none), how much stronger the colours are and how far the shading flattens.
struct Plainness {
    double thicken, silhouette, between, saturate, flatten;
};

Plainness PlainnessAt(double scale) {
    if (scale >= 0.75) return {1.0, 0.42, 0.62, 1.0, 0.0};
    if (scale >= 0.375) return {1.0, 0.66, 0.8, 1.1, 0.15};
    return {1.0, 0.8, 1.0, 1.15, 0.2};
}

Colour Shade(const Solid& s, Vec n, const Plainness& plain) {
    const double lit = std::max(0.0, Dot(n, kShade));
    // Faces turned from the viewer darken a little, so rounded solids read as round.
    const double facing = std::max(0.0, -Dot(n, kLook));
    double k = 0.48 + 0.56 * lit + 0.1 * facing;
    k += (0.7 - k) * plain.flatten;
    double spark = 0;
    if (s.shiny) {
        const Vec half = Unit(kShade - kLook);
        spark = std::pow(std::max(0.0, Dot(n, half)), 18) * 0.55 * (1 - plain.flatten);
    }
    k = std::min(k, 1.25);
    // Stronger colour: each channel moved away from the grey of the same brightness.
    const double grey = (s.colour.r + s.colour.g + s.colour.b) / 3;
    const auto strong = [&](double c) { return std::clamp(grey + (c - grey) * plain.saturate, 0.0, 255.0); };
    return {std::min(255.0, strong(s.colour.r) * k + 255 * spark),
            std::min(255.0, strong(s.colour.g) * k + 255 * spark),
            std::min(255.0, strong(s.colour.b) * k + 255 * spark)};
}

}  // namespace

double Dot(Vec a, Vec b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
Vec Cross(Vec a, Vec b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
Vec Unit(Vec a) {
    const double length = std::sqrt(Dot(a, a));
    return length > 1e-12 ? a * (1 / length) : Vec{0, 0, 1};
}

void Project(Vec p, double& x, double& y) {
    x = p.x;
    y = Dot(p, kDown);
}

Vec ShadowOnGround(Vec p, double ground) {
    return p - kSun * (std::max(0.0, p.z - ground) / kSun.z);
}

void Scene::Capsule(Vec a, Vec b, double radius, Colour colour, bool shiny) {
    solids.push_back({Solid::kCapsule, a, b, radius, {}, {}, {}, colour, shiny, figure});
}
void Scene::Sphere(Vec centre, double radius, Colour colour, bool shiny) {
    Capsule(centre, centre, radius, colour, shiny);
}
void Scene::Ellipsoid(Vec centre, Vec u, Vec v, Vec w, Colour colour, bool shiny) {
    solids.push_back({Solid::kEllipsoid, centre, {}, 0, u, v, w, colour, shiny, figure});
}
void Scene::Box(Vec centre, Vec u, Vec v, Vec w, Colour colour, bool shiny) {
    Ellipsoid(centre, u, v, w, colour, shiny);
    solids.back().kind = Solid::kBox;
}

namespace {

// Where each solid and its shadow can show, in world units of the screen.
void Reach(const std::vector<Solid>& solids, double floor, std::vector<Rect>& body,
           std::vector<Rect>& shade) {
    body.assign(solids.size(), Rect{});
    shade.assign(solids.size(), Rect{});
    for (size_t i = 0; i < solids.size(); ++i) {
        Vec low, high;
        Bounds(solids[i], low, high);
        for (int corner = 0; corner < 8; ++corner) {
            const Vec p{corner & 1 ? high.x : low.x, corner & 2 ? high.y : low.y,
                        corner & 4 ? high.z : low.z};
            double x, y;
            Project(p, x, y);
            body[i].Add(x, y);
            Project(ShadowOnGround(p, floor), x, y);
            shade[i].Add(x, y);
        }
    }
}

}  // namespace

View Fit(const Scene& scene, double scale, bool shadow) {
    std::vector<Rect> body, shade;
    Reach(scene.Solids(), scene.Ground(), body, shade);
    Rect all;
    all.Add(0, 0);
    for (size_t i = 0; i < body.size(); ++i) {
        all.Add(body[i].left, body[i].top);
        all.Add(body[i].right, body[i].bottom);
        if (shadow) {
            all.Add(shade[i].left, shade[i].top);
            all.Add(shade[i].right, shade[i].bottom);
        }
    }
    View view;
    view.scale = scale;
    view.shadow = shadow;
    const int left = static_cast<int>(std::floor(all.left * scale)) - 1;
    const int top = static_cast<int>(std::floor(all.top * scale)) - 1;
    const int right = static_cast<int>(std::ceil(all.right * scale)) + 1;
    const int bottom = static_cast<int>(std::ceil(all.bottom * scale)) + 1;
    view.width = right - left;
    view.height = bottom - top;
    view.hotX = -left;
    view.hotY = -top;
    return view;
}

namespace {

// The screen point a world point shows at, in pixels of the view.
void ToPixels(const View& view, Vec p, double& x, double& y) {
    Project(p, x, y);
    x = view.hotX + x * view.scale;
    y = view.hotY + y * view.scale;
}

// The ray through a point of the screen, in world units.
Ray RayAt(double x, double y) {
    return {kRight * x + kDown * y - kLook * 1000, kLook};
}

// The nearest solid a ray meets among those whose reach holds (x, y), and how far along it; kNone when none.
double Nearest(const std::vector<Solid>& solids, const std::vector<Rect>& body, const Ray& ray, double x,
               double y, size_t& which) {
    double nearest = kNone;
    for (size_t i = 0; i < solids.size(); ++i) {
        if (!body[i].Holds(x, y)) continue;
        const double t = Hit(solids[i], ray);
        if (t < nearest) {
            nearest = t;
            which = i;
        }
    }
    return nearest;
}

// Walks a segment of the world as the view shows it, a step for each row of a segment nearer upright than
// level on the screen or each column of one nearer level: `visit(x, y, px, py)` with the screen point
// (world units) of the segment's middle at the step's centre and the pixel it falls in, when in the view.
template <typename Visit>
void WalkSegment(const View& view, Vec a, Vec b, Visit visit) {
    double ax, ay, bx, by;
    ToPixels(view, a, ax, ay);
    ToPixels(view, b, bx, by);
    const bool upright = std::fabs(by - ay) >= std::fabs(bx - ax);
    const double from = upright ? ay : ax, to = upright ? by : bx;
    const int first = static_cast<int>(std::floor(std::min(from, to)));
    const int last = static_cast<int>(std::floor(std::max(from, to)));
    for (int step = first; step <= last; ++step) {
        const double along = to == from ? 0 : std::clamp((step + 0.5 - from) / (to - from), 0.0, 1.0);
        double x, y;
        Project(a + (b - a) * along, x, y);
        const int px = static_cast<int>(std::floor(view.hotX + x * view.scale + 1e-9));
        const int py = static_cast<int>(std::floor(view.hotY + y * view.scale + 1e-9));
        if (px >= 0 && py >= 0 && px < view.width && py < view.height) visit(x, y, px, py);
    }
}

}  // namespace

vximageset::Picture Render(const Scene& scene, const View& view) {
    // A pole, shaft or string thinner than a pixel is drawn as a line of single pixels along its middle,
    // wherever nothing stands in front of it, rather than by how much of each pixel it covers: a stroke a
    // pixel wide or less covers too little of the pixels it crosses to show in all of them, and breaks into
    // dots. What it hides is reckoned at a pixel's width. Its shadow lies on the ground seen aslant, up to
    // half as wide on the screen: the shadow of a stroke thinner than two pixels is drawn as a line too.
    const Plainness plain = PlainnessAt(view.scale);
    std::vector<Solid> solids = scene.Solids();
    std::vector<bool> thin(solids.size(), false), thinShadow(solids.size(), false);
    for (size_t i = 0; i < solids.size(); ++i) {
        Solid& s = solids[i];
        if (s.kind != Solid::kCapsule) continue;
        s.radius *= plain.thicken;
        thin[i] = s.radius * view.scale < 0.5;
        thinShadow[i] = s.radius * view.scale < 1;
        if (thin[i]) s.radius = 0.5 / view.scale;
    }
    std::vector<Rect> body, shade;
    Reach(solids, scene.Ground(), body, shade);
    // What the samples see: every solid but the thin strokes.
    std::vector<Rect> sampled = body;
    for (size_t i = 0; i < solids.size(); ++i)
        if (thin[i]) sampled[i] = Rect{};
    const int w = view.width, h = view.height;
    std::vector<double> depth(static_cast<size_t>(w) * static_cast<size_t>(h), kNone);
    std::vector<Colour> colour(depth.size());
    std::vector<int> covered(depth.size(), 0), shadowed(depth.size(), 0), figure(depth.size(), 0),
        sided(depth.size(), 0);
    for (int py = 0; py < h; ++py)
        for (int px = 0; px < w; ++px) {
            const size_t at = static_cast<size_t>(py) * static_cast<size_t>(w) + static_cast<size_t>(px);
            Colour sum;
            for (int sy = 0; sy < kSamples; ++sy)
                for (int sx = 0; sx < kSamples; ++sx) {
                    const double x = (px + (sx + 0.5) / kSamples - view.hotX) / view.scale;
                    const double y = (py + (sy + 0.5) / kSamples - view.hotY) / view.scale;
                    const Ray ray = RayAt(x, y);
                    size_t which = 0;
                    const double nearest = Nearest(solids, sampled, ray, x, y, which);
                    if (nearest < kNone) {
                        const Vec p = ray.origin + ray.direction * nearest;
                        const Colour c = Shade(solids[which], Normal(solids[which], p), plain);
                        sum.r += c.r;
                        sum.g += c.g;
                        sum.b += c.b;
                        ++covered[at];
                        if (solids[which].colour.side) ++sided[at];
                        if (nearest < depth[at]) {
                            depth[at] = nearest;
                            figure[at] = solids[which].figure;
                        }
                        continue;
                    }
                    if (!view.shadow) continue;
                    // The ground under this sample, and whether a solid stands between it and the sun.
                    const double t = (ray.origin.z - scene.Ground()) / kSin;
                    const Ray sun{ray.origin + ray.direction * t, kSun};
                    for (size_t i = 0; i < solids.size(); ++i)
                        if (shade[i].Holds(x, y) && Hit(solids[i], sun) < kNone) {
                            ++shadowed[at];
                            break;
                        }
                }
            if (covered[at] > 0) colour[at] = {sum.r / covered[at], sum.g / covered[at], sum.b / covered[at]};
        }
    constexpr int kAll = kSamples * kSamples;
    // The thin strokes and shadows: a pixel for each row of a line nearer upright than level, or each
    // column of one nearer level, the one its middle passes through; a stroke shaded as its front across
    // its width.
    const auto index = [w](int x, int y) {
        return static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x);
    };
    std::vector<double> stroked(depth.size(), kNone);
    for (size_t i = 0; i < solids.size(); ++i) {
        const Solid& s = solids[i];
        if (view.shadow && thinShadow[i])
            WalkSegment(view, ShadowOnGround(s.a, scene.Ground()), ShadowOnGround(s.b, scene.Ground()),
                        [&](double, double, int px, int py) { shadowed[index(px, py)] = kAll; });
        if (!thin[i]) continue;
        // Across the stroke on the screen: where its front is shaded from.
        double ax, ay, bx, by;
        Project(s.a, ax, ay);
        Project(s.b, bx, by);
        const double length = std::hypot(bx - ax, by - ay);
        const double acrossX = length > 1e-12 ? -(by - ay) / length : 1,
                     acrossY = length > 1e-12 ? (bx - ax) / length : 0;
        WalkSegment(view, s.a, s.b, [&](double mx, double my, int px, int py) {
            const size_t at = index(px, py);
            const Ray ray = RayAt(mx, my);
            size_t which = i;
            const double nearest = Nearest(solids, body, ray, mx, my, which);
            if (nearest >= stroked[at]) return;
            Colour shown;
            if (which == i) {
                int hits = 0;
                for (const double side : {-0.6, 0.0, 0.6}) {
                    const Ray across = RayAt(mx + acrossX * side * s.radius, my + acrossY * side * s.radius);
                    const double t = Hit(s, across);
                    if (t >= kNone) continue;
                    const Colour c = Shade(s, Normal(s, across.origin + across.direction * t), plain);
                    shown = {shown.r + c.r, shown.g + c.g, shown.b + c.b};
                    ++hits;
                }
                shown = {shown.r / hits, shown.g / hits, shown.b / hits};
            } else {
                // What stands in front of the stroke here shows in its place, where the samples left the
                // pixel empty, so that the line runs on behind it.
                if (2 * covered[at] >= kAll) return;
                const Solid& front = solids[which];
                shown = Shade(front, Normal(front, ray.origin + ray.direction * nearest), plain);
            }
            stroked[at] = nearest;
            colour[at] = shown;
            covered[at] = kAll;
            sided[at] = solids[which].colour.side ? kAll : 0;
            depth[at] = nearest;
            figure[at] = solids[which].figure;
        });
    }
    auto solid = [&](int x, int y) {
        return x >= 0 && y >= 0 && x < w && y < h &&
               2 * covered[static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)] >= kAll;
    };
    // Outlines: the silhouette's own edge, and the farther side of a step in depth to another figure,
    // darkened.
    const double step = 4.0;
    vximageset::Picture picture;
    picture.width = w;
    picture.height = h;
    picture.rgba.assign(static_cast<size_t>(w) * static_cast<size_t>(h) * 4, 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const size_t at = static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x);
            uint8_t* out = picture.rgba.data() + at * 4;
            if (!solid(x, y)) {
                if (2 * (shadowed[at] + covered[at]) >= kAll && shadowed[at] > 0) out[3] = 128;
                continue;
            }
            double k = 1;
            const int dx[4] = {1, -1, 0, 0}, dy[4] = {0, 0, 1, -1};
            for (int n = 0; n < 4; ++n) {
                const int nx = x + dx[n], ny = y + dy[n];
                if (!solid(nx, ny)) {
                    k = std::min(k, plain.silhouette);
                } else {
                    const size_t next =
                        static_cast<size_t>(ny) * static_cast<size_t>(w) + static_cast<size_t>(nx);
                    if (figure[next] != figure[at] && depth[at] - depth[next] > step)
                        k = std::min(k, plain.between);
                }
            }
            const Colour c = colour[at];
            out[0] = static_cast<uint8_t>(std::lround(std::clamp(c.r * k, 0.0, 255.0)));
            out[1] = static_cast<uint8_t>(std::lround(std::clamp(c.g * k, 0.0, 255.0)));
            out[2] = static_cast<uint8_t>(std::lround(std::clamp(c.b * k, 0.0, 255.0)));
            out[3] = 2 * sided[at] > covered[at] ? vximageset::kRampAlpha : 255;
        }
    return picture;
}

}  // namespace vxfigures
