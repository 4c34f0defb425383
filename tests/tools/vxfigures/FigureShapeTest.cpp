// The shapes a player reads a figure by: an elephant shows its trunk, curled at the tip, and its tusks at
// full and half size, and its ears beside its head from behind; a fallen elephant's legs lie on the ground
// instead of standing up the screen; and a man's face shows under his helmet when he faces the viewer and not
// when he faces away, so that which way he faces reads.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>

#include "tools/vxfigures/Catalogue.h"
#include "tools/vxfigures/Models.h"
#include "tools/vxfigures/Scene.h"
#include "tools/vxfigures/Sets.h"

namespace {

using vxfigures::Action;
using vxfigures::Body;
using vxfigures::Look;
using vxfigures::Solid;
using vximageset::Picture;

struct Drawn {
    Picture picture;
    vxfigures::View view;
    const uint8_t* At(int x, int y) const {
        return picture.rgba.data() +
               (static_cast<size_t>(y) * static_cast<size_t>(picture.width) + static_cast<size_t>(x)) * 4;
    }
};

Drawn Draw(const vxfigures::Scene& scene, int size) {
    const vxfigures::View view = vxfigures::Fit(scene, vxfigures::SizeScale(size), false);
    return {vxfigures::Render(scene, view), view};
}

// A pixel of the figure itself (not its shadow) in the elephant's grey: a colour without hue, neither as
// light as steel nor as dark as an outline.
bool Grey(const uint8_t* p) {
    const int high = std::max({p[0], p[1], p[2]}), low = std::min({p[0], p[1], p[2]});
    const int mean = (p[0] + p[1] + p[2]) / 3;
    return p[3] == 255 && high - low <= 30 && mean >= 50 && mean <= 170;
}

// Ivory: near white, a little warm.
bool NearWhite(const uint8_t* p) {
    return p[3] == 255 && std::min({p[0], p[1], p[2]}) >= 170 && p[0] - p[2] <= 60;
}

// Flesh: a warm colour whose green and blue stand in a face's proportion to its red; not bronze (nor its
// highlights, which whiten it), wood, leather or hair.
bool Skin(const uint8_t* p) {
    if (p[3] != 255 || p[0] < 100) return false;
    const double g = static_cast<double>(p[1]) / p[0], b = static_cast<double>(p[2]) / p[0];
    return g >= 0.62 && g <= 0.78 && b >= 0.47 && b <= 0.66;
}

// The shadow of the eyes under the brow: dark and warm.
bool Eye(const uint8_t* p) {
    return p[3] == 255 && std::max({p[0], p[1], p[2]}) < 110 && p[0] >= p[1] && p[1] >= p[2];
}

std::vector<const Look*> LooksOf(Body body) {
    std::vector<const Look*> looks;
    for (const Look& look : vxfigures::Looks())
        if (look.body == body) looks.push_back(&look);
    return looks;
}

// Seen side-on, standing facing E or W, an elephant's trunk hangs ahead of it nearly to the ground: among
// the front fifth of its grey pixels, the lowest lies in the lowest sixth of the grey; and it curls forward
// and up at its tip: the grey pixel furthest ahead in the lowest quarter stands above that lowest one.
// Seen from every side but from behind, its tusks show as near-white pixels below the crew's seat.
TEST(FigureShapeTest, AnElephantShowsItsTrunkCurledAtTheTipAndItsTusks) {
    std::ostringstream faults;
    for (const Look* look : LooksOf(Body::kElephant))
        for (int size = 0; size < 2; ++size)
            for (int direction = 1; direction < 8; ++direction) {
                const Drawn d =
                    Draw(vxfigures::FigureFrame(*look, Action::kStand, direction, direction, 8), size);
                const std::string name = std::string(look->name) + vxfigures::SizeSuffix(size) + " " +
                                         vxfigures::kCompass[direction];
                int tusk = 0;
                for (int y = d.view.hotY; y < d.picture.height; ++y)
                    for (int x = 0; x < d.picture.width; ++x) tusk += NearWhite(d.At(x, y)) ? 1 : 0;
                if (tusk < (size == 0 ? 4 : 2)) faults << name << ": " << tusk << " tusk pixels\n";
                if (direction != 2 && direction != 6) continue;
                // Columns counted from the back of the beast towards its front.
                const auto column = [&](int k) { return direction == 2 ? k : d.picture.width - 1 - k; };
                int back = d.picture.width, front = -1, top = d.picture.height, bottom = -1;
                for (int y = 0; y < d.picture.height; ++y)
                    for (int k = 0; k < d.picture.width; ++k)
                        if (Grey(d.At(column(k), y))) {
                            back = std::min(back, k);
                            front = std::max(front, k);
                            top = std::min(top, y);
                            bottom = std::max(bottom, y);
                        }
                ASSERT_GE(front, 0) << name;
                const int height = bottom - top;
                int lowY = -1, lowK = -1;
                for (int k = front - (front - back) / 5; k <= front; ++k)
                    for (int y = 0; y < d.picture.height; ++y)
                        if (Grey(d.At(column(k), y)) && y > lowY) {
                            lowY = y;
                            lowK = k;
                        }
                int tipY = -1, tipK = -1;
                for (int y = bottom - height / 4; y <= bottom; ++y)
                    for (int k = 0; k < d.picture.width; ++k)
                        if (Grey(d.At(column(k), y)) && k > tipK) {
                            tipK = k;
                            tipY = y;
                        }
                if (lowY < bottom - height / 6)
                    faults << name << ": the trunk ends " << bottom - lowY << " pixels above the feet\n";
                if (!(tipK > lowK && tipY < lowY))
                    faults << name << ": no curl: lowest at (" << lowK << ", " << lowY
                           << "), furthest ahead at (" << tipK << ", " << tipY << ")\n";
            }
    EXPECT_TRUE(faults.str().empty()) << faults.str();
}

// Seen from behind (facing N), an elephant's ears stand out on each side of its head beyond its flanks: the
// grey pixels furthest left and furthest right both lie in the upper third of the grey's rows, at full and
// half size. Laid back within the width of the body, they left the widest grey at the middle of the
// barrel, a grey block on its legs.
TEST(FigureShapeTest, AnElephantSeenFromBehindShowsItsEarsBesideItsHead) {
    std::ostringstream faults;
    for (const Look* look : LooksOf(Body::kElephant))
        for (int size = 0; size < 2; ++size) {
            const Drawn d = Draw(vxfigures::FigureFrame(*look, Action::kStand, 0, 0, 8), size);
            int top = d.picture.height, bottom = -1, left = d.picture.width, right = -1, leftY = 0,
                rightY = 0;
            for (int y = 0; y < d.picture.height; ++y)
                for (int x = 0; x < d.picture.width; ++x) {
                    if (!Grey(d.At(x, y))) continue;
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                    if (x < left) {
                        left = x;
                        leftY = y;
                    }
                    if (x > right) {
                        right = x;
                        rightY = y;
                    }
                }
            ASSERT_GE(bottom, 0) << look->name;
            const int third = top + (bottom - top) / 3;
            if (leftY > third || rightY > third)
                faults << look->name << vxfigures::SizeSuffix(size) << ": widest on the left at row " << leftY
                       << ", on the right at row " << rightY << ", grey from row " << top << " to " << bottom
                       << "\n";
        }
    EXPECT_TRUE(faults.str().empty()) << faults.str();
}

// A fallen elephant lies on its side with its legs on the ground: none of its legs (its thick grey limbs)
// runs up the screen from the body, by more than a quarter of its length, as legs standing in the air do.
TEST(FigureShapeTest, AFallenElephantsLegsDoNotPointUpTheScreen) {
    const auto grey = [](const vxfigures::Colour& c) {
        return std::max({c.r, c.g, c.b}) - std::min({c.r, c.g, c.b}) <= 20 && c.r >= 90 && c.r <= 160;
    };
    std::ostringstream faults;
    for (const Look* look : LooksOf(Body::kElephant))
        for (const Action action : {Action::kFall, Action::kFallArrows})
            for (int frame = 0; frame < 4; ++frame) {
                const vxfigures::Scene scene = vxfigures::FigureFrame(*look, action, 0, frame, 4);
                // The body: the largest grey solid that is not a limb.
                vxfigures::Vec body;
                double largest = 0;
                for (const Solid& s : scene.Solids())
                    if (s.kind == Solid::kEllipsoid && grey(s.colour)) {
                        const double volume = std::sqrt(vxfigures::Dot(s.u, s.u) * vxfigures::Dot(s.v, s.v) *
                                                        vxfigures::Dot(s.w, s.w));
                        if (volume > largest) {
                            largest = volume;
                            body = s.a;
                        }
                    }
                ASSERT_GT(largest, 0) << look->name;
                int legs = 0;
                for (const Solid& s : scene.Solids()) {
                    if (s.kind != Solid::kCapsule || !grey(s.colour) ||
                        s.radius < 3.5 * vxfigures::kFigureScale)
                        continue;
                    ++legs;
                    const vxfigures::Vec near = s.a, far = s.b;
                    const bool swapped =
                        vxfigures::Dot(s.a - body, s.a - body) > vxfigures::Dot(s.b - body, s.b - body);
                    double nx, ny, fx, fy;
                    vxfigures::Project(swapped ? far : near, nx, ny);
                    vxfigures::Project(swapped ? near : far, fx, fy);
                    const double length = std::sqrt(vxfigures::Dot(s.b - s.a, s.b - s.a));
                    if (ny - fy > length / 4)
                        faults << look->name << " " << static_cast<int>(action) << " frame " << frame
                               << ": a leg rises " << std::lround(ny - fy) << " of " << std::lround(length)
                               << " up the screen\n";
                }
                EXPECT_GE(legs, 4) << look->name << " frame " << frame;
            }
    EXPECT_TRUE(faults.str().empty()) << faults.str();
}

// Every man on foot standing facing the viewer (S) shows skin in his head, his face under the helmet, hood
// or hair, at full and half size, and at full size the dark line of his eyes across it, skin below it
// (a line, since two eyes of a pixel each are lost in the face); facing away (N) none: the back of his
// helmet, hood or hair covers the head and the nape.
TEST(FigureShapeTest, AManShowsHisFaceFacingTheViewerAndNoneFacingAway) {
    std::ostringstream faults;
    for (const Look* look : LooksOf(Body::kFoot))
        for (int size = 0; size < 2; ++size)
            for (const int direction : {4, 0}) {
                const vxfigures::Scene scene =
                    vxfigures::FigureFrame(*look, Action::kStand, direction, direction, 8);
                // The head: the man's one large sphere.
                const Solid* head = nullptr;
                for (const Solid& s : scene.Solids())
                    if (s.kind == Solid::kCapsule && vxfigures::Dot(s.b - s.a, s.b - s.a) < 1e-9 &&
                        s.radius >= 2.5 * vxfigures::kFigureScale)
                        head = &s;
                ASSERT_NE(head, nullptr) << look->name;
                const Drawn d = Draw(scene, size);
                double hx, hy;
                vxfigures::Project(head->a, hx, hy);
                const double scale = vxfigures::SizeScale(size), r = head->radius * scale;
                hx = d.view.hotX + hx * scale;
                hy = d.view.hotY + hy * scale;
                const auto inside = [&](int x, int y) {
                    return x >= 0 && y >= 0 && x < d.picture.width && y < d.picture.height;
                };
                int skin = 0, eyes = 0;
                for (int y = static_cast<int>(hy - 1.4 * r); y <= static_cast<int>(hy + r); ++y)
                    for (int x = static_cast<int>(hx - 1.2 * r); x <= static_cast<int>(hx + 1.2 * r); ++x) {
                        if (!inside(x, y)) continue;
                        skin += Skin(d.At(x, y)) ? 1 : 0;
                        eyes += Eye(d.At(x, y)) && inside(x, y + 2) &&
                                        (Skin(d.At(x, y + 1)) || Skin(d.At(x, y + 2)))
                                    ? 1
                                    : 0;
                    }
                const int least = size == 0 ? 12 : 3;
                const std::string name = std::string(look->name) + vxfigures::SizeSuffix(size);
                if (direction == 4 && skin < least)
                    faults << name << " facing the viewer: " << skin << " skin pixels\n";
                if (direction == 4 && size == 0 && eyes < 5)
                    faults << name << " facing the viewer: " << eyes << " eye pixels\n";
                if (direction == 0 && skin > 0)
                    faults << name << " facing away: " << skin << " skin pixels\n";
            }
    EXPECT_TRUE(faults.str().empty()) << faults.str();
}

}  // namespace
