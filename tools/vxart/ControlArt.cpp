// Drawing the controls' art: shapes sampled sixteen times a pixel and laid over one another.
#include "tools/vxart/ControlArt.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace vxart {

namespace {

struct Rgb {
    double r, g, b;
};

Rgb Mix(Rgb a, Rgb b, double t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

// A picture being painted: straight colour and coverage per pixel.
class Canvas {
  public:
    Canvas(int width, int height)
        : width(width),
          height(height),
          colour(static_cast<size_t>(width * height), Rgb{0, 0, 0}),
          alpha(static_cast<size_t>(width * height), 0) {}

    // Lays `paint` over the pixels where `inside` holds, in proportion to the samples inside.
    void Fill(const std::function<bool(double, double)>& inside,
              const std::function<Rgb(double, double)>& paint) {
        constexpr int kSamples = 4;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                int hits = 0;
                for (int sy = 0; sy < kSamples; ++sy)
                    for (int sx = 0; sx < kSamples; ++sx)
                        if (inside(x + (sx + 0.5) / kSamples, y + (sy + 0.5) / kSamples)) ++hits;
                if (hits == 0) continue;
                const double cover = static_cast<double>(hits) / (kSamples * kSamples);
                const size_t at = static_cast<size_t>(y * width + x);
                const double below = alpha[at] * (1 - cover);
                const double total = cover + below;
                colour[at] = Mix(colour[at], paint(x + 0.5, y + 0.5), total > 0 ? cover / total : 1);
                alpha[at] = total;
            }
    }

    vximageset::Picture Picture() const {
        vximageset::Picture picture{width, height, {}};
        for (size_t at = 0; at < colour.size(); ++at) {
            auto byte = [](double v) { return static_cast<uint8_t>(std::clamp(std::lround(v), 0L, 255L)); };
            picture.rgba.insert(picture.rgba.end(), {byte(colour[at].r), byte(colour[at].g),
                                                     byte(colour[at].b), byte(alpha[at] * 255)});
        }
        return picture;
    }

  private:
    int width, height;
    std::vector<Rgb> colour;
    std::vector<double> alpha;
};

std::function<Rgb(double, double)> Solid(Rgb colour) {
    return [colour](double, double) { return colour; };
}

// Inside the rectangle from (left, top) to (right, bottom) with corners rounded by `radius`.
std::function<bool(double, double)> RoundedBox(double left, double top, double right, double bottom,
                                               double radius) {
    return [=](double x, double y) {
        const double cx = std::clamp(x, left + radius, right - radius);
        const double cy = std::clamp(y, top + radius, bottom - radius);
        return x >= left && x <= right && y >= top && y <= bottom && std::hypot(x - cx, y - cy) <= radius;
    };
}

std::function<bool(double, double)> Disc(double cx, double cy, double radius) {
    return [=](double x, double y) { return std::hypot(x - cx, y - cy) <= radius; };
}

// Within half `thickness` of the path through the points.
std::function<bool(double, double)> Stroke(std::vector<std::pair<double, double>> points, double thickness) {
    return [points, thickness](double x, double y) {
        for (size_t k = 0; k + 1 < points.size(); ++k) {
            const auto [ax, ay] = points[k];
            const auto [bx, by] = points[k + 1];
            const double dx = bx - ax, dy = by - ay;
            const double t = std::clamp(((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy), 0.0, 1.0);
            if (std::hypot(x - (ax + t * dx), y - (ay + t * dy)) <= thickness / 2) return true;
        }
        return false;
    };
}

const Rgb kOutline{52, 38, 22};
const Rgb kLight{246, 236, 206};
const Rgb kDark{112, 90, 58};
const Rgb kMark{128, 24, 12};

// A stone push button: a face shaded from top to bottom, a bevel lit from the top left (from the bottom
// right when pressed) and a dark outline.
vximageset::Picture PushButton(bool pressed) {
    constexpr int kWidth = 80, kHeight = 24;
    Canvas canvas(kWidth, kHeight);
    const Rgb top = pressed ? Rgb{170, 152, 112} : Rgb{214, 200, 160};
    const Rgb bottom = pressed ? Rgb{196, 180, 138} : Rgb{164, 144, 102};
    canvas.Fill(RoundedBox(0, 0, kWidth, kHeight, 4), Solid(kOutline));
    canvas.Fill(RoundedBox(1, 1, kWidth - 1, kHeight - 1, 3), Solid(pressed ? kDark : kLight));
    canvas.Fill(RoundedBox(2, 2, kWidth - 1, kHeight - 1, 3), Solid(pressed ? kLight : kDark));
    canvas.Fill(RoundedBox(2, 2, kWidth - 2, kHeight - 2, 2),
                [&](double, double y) { return Mix(top, bottom, (y - 2) / (kHeight - 4)); });
    return canvas.Picture();
}

constexpr int kBox = 13;

// A square box (or round, for radio buttons) with a sunken light face, grey when pressed.
vximageset::Picture Box(bool round, bool pressed) {
    Canvas canvas(kBox, kBox);
    const Rgb face = pressed ? Rgb{196, 186, 158} : Rgb{240, 233, 212};
    const double c = kBox / 2.0;
    if (round) {
        canvas.Fill(Disc(c, c, c), Solid(kOutline));
        canvas.Fill(Disc(c, c, c - 1), Solid(kDark));
        canvas.Fill(Disc(c + 0.5, c + 0.5, c - 1.5), Solid(face));
    } else {
        canvas.Fill(RoundedBox(0, 0, kBox, kBox, 1), Solid(kOutline));
        canvas.Fill(RoundedBox(1, 1, kBox - 1, kBox - 1, 0), Solid(kDark));
        canvas.Fill(RoundedBox(2, 2, kBox - 1, kBox - 1, 0), Solid(face));
    }
    return canvas.Picture();
}

// The mark drawn over a checked box: a tick, or a dot for radio buttons.
vximageset::Picture Check(bool round) {
    Canvas canvas(kBox, kBox);
    if (round)
        canvas.Fill(Disc(kBox / 2.0 + 0.5, kBox / 2.0 + 0.5, 2.6), Solid(kMark));
    else
        canvas.Fill(Stroke({{3.5, 6.5}, {5.8, 9.2}, {10, 3.5}}, 2.2), Solid(kMark));
    return canvas.Picture();
}

}  // namespace

void DrawControlArt(vximageset::Manifest& manifest, std::vector<std::vector<vximageset::Picture>>& pictures) {
    auto item = [](const char* name) { return vximageset::ManifestItem{name, "", 2, 0, 0}; };
    manifest = vximageset::Manifest{"DialogButtons",
                                    {{"Pushbutton", {item("Up"), item("Down")}},
                                     {"CheckBox", {item("Up"), item("Down"), item("Check")}},
                                     {"Radio", {item("Up"), item("Down"), item("Check")}}}};
    pictures = {{PushButton(false), PushButton(true)},
                {Box(false, false), Box(false, true), Check(false)},
                {Box(true, false), Box(true, true), Check(true)}};
}

}  // namespace vxart
