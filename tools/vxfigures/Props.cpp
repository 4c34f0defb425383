// The figure art's props: the missiles in flight, the rout debris and the flags.
#include <cmath>

#include "tools/vxfigures/ModelParts.h"

namespace vxfigures {

// The missile is built about the origin, with its shaft along y, the way it flies. Fit puts the
// origin at the picture's hot spot, so heading and pitch turn the missile without moving it off
// that point.
Scene MissileFrame(int kind, Action action, int direction, int frame) {
    Scene scene;
    // An empty scene still makes a picture: Fit counts the origin and adds a margin, which gives 2
    // by 2 transparent pixels with the hot spot at (1, 1).
    if (action == Action::kMissileRest) return scene;
    if (kind == 7) {
        // A ball looks the same at every heading, so it goes straight into the scene, with its
        // radius scaled by hand: 1.3 * 2.0 = 2.6.
        scene.Sphere({0, 0, 0}, 1.3 * kFigureScale, kStone);
        return scene;
    }
    // Rising, level, falling (arrows); rising twice and falling (axes); rising, falling (javelins); flat
    // (the bolt).
    double pitch = 0;
    if (kind == 0) pitch = 0.45 * (1 - frame);
    if (kind >= 2) pitch = frame == 0 || (kind == 3 && frame == 1) ? 0.4 : -0.4;
    // The men's missiles are of their scale; the bolt is the engine's.
    const Frame f = Frame{}.Child({0, 0, 0}, Heading(direction), pitch).Scaled(kind == 1 ? 1 : kFigureScale);
    const Painter p{scene, f};
    switch (kind) {
        case 0:
            p.Capsule({0, -5, 0}, {0, 4, 0}, 0.35, kWood);
            p.Capsule({0, 4, 0}, {0, 5.5, 0}, 0.6, kSteel);
            p.Box({0, -4.5, 0}, {0.15, 0, 0}, {0, 1.0, 0}, {0, 0, 0.8}, kPlumeWhite);
            break;
        case 1:
            // The great engine's bolt.
            p.Capsule({0, -16, 0}, {0, 11, 0}, 1.1, kWood);
            p.Box({0, -14.5, 0}, {0.2, 0, 0}, {0, 2.2, 0}, {0, 0, 1.8}, kPlumeWhite);
            p.Capsule({0, 11, 0}, {0, 16, 0}, 1.6, kSteel, true);
            break;
        case 3: {
            // The tumble is a second pitch inside the flight's own frame, a quarter turn further
            // each frame, so it adds to the rise or fall.
            const Frame spin = f.Child({0, 0, 0}, 0, frame * kPi / 2 + 0.6);
            const Painter s{scene, spin};
            s.Capsule({0, -4, 0}, {0, 4, 0}, 0.5, kWood);
            s.Box({0, 3.5, 1.8}, {0.3, 0, 0}, {0, 1.4, 0}, {0, 0, 2.0}, kSteel, true);
            break;
        }
        default: {
            // This is half the shaft, since it runs from -length to length: 18 units in all for
            // kinds 2 and 6.
            const double length = kind == 5 ? 7 : kind == 4 ? 8 : 9;
            p.Capsule({0, -length, 0}, {0, length, 0}, 0.45, kWood);
            if (kind == 6)
                p.Capsule({0, length - 1, 0}, {0, length + 5, 0}, 0.35, kSteel);
            else
                p.Capsule({0, length, 0}, {0, length + 2, 0}, 0.6, kSteel);
            break;
        }
    }
    return scene;
}

Scene DebrisFrame(Action action, int direction, int frame) {
    Scene scene;
    // Frames 0, 1 and 2 lie at -0.35, 0 and 0.35 radians from the heading, so pieces dropped in
    // one direction don't all lie parallel.
    const Frame f = Frame{}.Child({0, 0, 0}, Heading(direction) + (frame - 1) * 0.35).Scaled(kFigureScale);
    const Painter p{scene, f};
    switch (action) {
        case Action::kSpear:
            p.Capsule({0, -16.0 + frame * 2, 0.6}, {0, 18, 0.6}, 0.55, kWood);
            p.Capsule({0, 18, 0.6}, {0, 21.5, 0.6}, 0.8, kSteel, true);
            break;
        case Action::kShield:
            // Centre height and upright half-axis are both 1.0, so the shield just touches z = 0.
            // It widens with the frame: 5.5, 6, 6.5.
            p.Ellipsoid({0, 0, 1.0}, {5.5 + frame * 0.5, 0, 0}, {0, 5.5, 0}, {0, 0, 1.0}, kDarkWood);
            break;
        case Action::kShieldUp:
            p.Ellipsoid({0, 0, 1.0}, {5.5 + frame * 0.5, 0, 0}, {0, 5.5, 0}, {0, 0, 1.0}, kBronze, true);
            p.Sphere({0, 0, 1.8}, 1.2, kBronze, true);
            break;
        case Action::kBow: {
            const Vec pts[5] = {
                {-1.5, -9, 0.5}, {0.5, -5, 0.5}, {1.2, 0, 0.5}, {0.5, 5, 0.5}, {-1.5, 9, 0.5}};
            for (int k = 0; k < 4; ++k) p.Capsule(pts[k], pts[k + 1], 0.5, kDarkWood);
            // The string is under half a pixel in radius at full size, so Render draws it as an
            // unbroken line.
            p.Capsule(pts[0], pts[4], 0.2, kPlumeWhite);
            break;
        }
        default:
            break;
    }
    return scene;
}

// `cloth` is read only for the cloth frames, where it must be a valid index, as it isn't checked
// here.
Scene FlagFrame(Action action, int cloth, int frame) {
    Scene scene;
    // The quarter step keeps four frames distinct (about 0.38, 0.92, -0.38, -0.92); without it
    // frames 0 and 2 would both give 0.
    const double wave = std::sin((frame + 0.25) * kPi / 2);
    switch (action) {
        case Action::kFlagStem: {
            // Poles by frame: pennant, banner, tall banner, the Celtic pole, the tall red banner.
            const bool tall = frame == 2 || frame == 4;
            // Heights are meant in screen pixels. An upright unit shows as only 0.866 of one, so
            // 94 becomes about 108.5 units.
            const double height = (tall ? 161.0 : 94.0) / 0.8660254;
            scene.Capsule({0, 0, 0}, {0, 0, height + 3}, 0.9, kWood);
            if (frame == 1 || frame == 2 || frame == 4)
                scene.Capsule({-9, 0, height}, {9, 0, height}, 0.7, kWood);
            scene.Sphere({0, 0, height + 4}, frame == 3 ? 2.2 : 1.5, frame == 3 ? kSteel : kBronze, true);
            break;
        }
        case Action::kFlagShadow: {
            const Vec along{11 + wave, -3, 0};
            // Solids need half-axes that are nonzero and at right angles, because Local projects
            // on each one separately; the cross product gives the level one.
            scene.Ellipsoid({12, -4, 0}, along, Unit(Cross({0, 0, 1}, along)) * 4.5, {0, 0, 0.2}, {0, 0, 0});
        } break;
        case Action::kFlagCloth: {
            const Cloth& c = Cloths()[static_cast<size_t>(cloth)];
            const double side = c.reversed ? -1 : 1;
            const Colour colour = C(c.colour);
            // A cloth of strips that ripple along their length.
            const int strips = 8;
            const double length = c.banner ? 18 : 24;
            for (int k = 0; k < strips; ++k) {
                const double a = static_cast<double>(k) / strips, b = static_cast<double>(k + 1) / strips;
                // The ripple grows from nothing at a = 0 to 2.2 at the far end. Each strip's `yb`
                // is the next one's `ya`, so the edges meet.
                const double ya = std::sin(a * 5 + frame * kPi / 2) * 2.2 * a;
                const double yb = std::sin(b * 5 + frame * kPi / 2) * 2.2 * b;
                // A pennant narrows by strips, from 12 down to about 4.1 at the last; a banner
                // stays 20 deep.
                const double top = c.banner ? 0 : -1, depth = c.banner ? 20 : 12 * (1 - a * 0.75);
                const Vec p{side * (c.banner ? -9 + length * (a + b) / 2 : length * (a + b) / 2),
                            (ya + yb) / 2, top - depth / 2};
                const Colour shade = k % 2 ? colour : Darker(colour, 0.93);
                // The extra 0.2 makes neighbouring strips overlap, which covers the cracks where
                // they meet at an angle.
                const Vec along{side * length / strips / 2 + side * 0.2, (yb - ya) / 2, 0};
                scene.Box(p, along, Unit(Cross({0, 0, 1}, along)) * 0.3, {0, 0, depth / 2}, shade);
            }
            break;
        }
        default:
            break;
    }
    return scene;
}

}  // namespace vxfigures
