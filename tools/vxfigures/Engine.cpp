// The bolt-thrower and its crew, placed so that its loaded bolt lies on the launch point of its shots.
#include <algorithm>
#include <cmath>

#include "game/figures/LaunchPoints.h"
#include "tools/vxfigures/ModelParts.h"

namespace vxfigures {

namespace {

// Where the engine's bolt lies in its groove, loaded, in the engine's own units: the engine is drawn at a
// scale and place that put this point on the launch point of its shots.
constexpr Vec kEngineBolt{0, 4.7509, 19.2454};

// The engine's scale and the place of its origin in the frame of a screen direction 0..7, so that its
// loaded bolt's middle stands on the launch point of a shot in that direction (the game's launch offsets,
// screen pixels at full size from the engine's rest point); -1 gives the engine at its usual size where it
// stands, for the wrecked engine.
void EnginePlace(int direction, double& scale, Vec& origin) {
    constexpr double kHeight = 55;  // the bolt's height when it is shot up or down the screen
    if (direction < 0 || direction > 7) {
        scale = kHeight / kEngineBolt.z;
        origin = {0, 0, 0};
        return;
    }
    const Point launch = launches::kEngine[static_cast<size_t>(direction + 1)];
    const double heading = direction * kPi / 4, sine = std::sin(heading), cosine = std::cos(heading);
    // A point `ahead` units in front of the rest point and `side` to its right, at height h, shows on the
    // screen at x = ahead sin + side cos, y = -(ahead cos - side sin) / 2 - h cos 30.
    double ahead = 0, side = 0, height = kHeight;
    if (std::fabs(sine) > 0.3) {
        ahead = launch.x / sine;
        height = (-launch.y - ahead * cosine / 2) / 0.86602540378443865;
    } else {
        side = launch.x / cosine;
        ahead = (-launch.y - height * 0.86602540378443865) * 2 / cosine;
    }
    scale = height / kEngineBolt.z;
    origin = {side - scale * kEngineBolt.x, ahead - scale * kEngineBolt.y, 0};
}

}  // namespace

// The bolt-thrower: a great crossbow on its trestle, drawn at the scale its launch points ask for, with
// its loader and its aimer on the ground beside it.
void Engine(Scene& scene, const Frame& f, const Kit& kit, Action action, int frame, int frames,
            int direction) {
    double k = 1;
    Vec at;
    EnginePlace(direction, k, at);
    scene.NewFigure();
    // The engine's place and scale are its own; its crew are men of the figures' scale.
    const Frame ground = f.Scaled(1 / kFigureScale);
    const Frame engine = ground.Child(at).Scaled(k);
    const Painter p{scene, engine};
    if (action == Action::kShoot) scene.MarkRelease(engine.At(kEngineBolt));
    const Frame stock = engine.Child({0, 2, 17}, 0, 0.12);
    const Painter s{scene, stock};
    for (double a : {0.0, 2.1, 4.2}) {
        const Vec foot{std::sin(a) * 8, std::cos(a) * 8 - 2, 0};
        p.Capsule({0, 2, 15}, foot, 0.9, kDarkWood);
    }
    s.Box({0, 0, 0}, {1.6, 0, 0}, {0, 13, 0}, {0, 0, 1.4}, kWood);
    double pull = 4;  // how far back the string is drawn
    if (action == Action::kShoot) {
        static const double kPull[4] = {9, 9, 1, 3};
        pull = kPull[std::clamp(frame, 0, 3)];
    }
    for (double x : {-1.0, 1.0}) {
        s.Box({x * 2.6, 9, 0.5}, {1.0, 0, 0}, {0, 1.0, 0}, {0, 0, 3.2}, kDarkWood);
        const Vec tip{x * 11, 9 - 3 - pull * 0.3, 1};
        s.Capsule({x * 2.6, 9, 1}, tip, 0.8, kWood);
        s.Capsule(tip, {0, 9 - pull, 1.6}, 0.22, kPlumeWhite);
    }
    if (!(action == Action::kShoot && frame >= 2))
        s.Capsule({0, 9 - pull, 1.9}, {0, 15 - pull, 1.9}, 0.5, kDarkWood);
    s.Box({0, 14, 0.5}, {2.4, 0, 0}, {0, 0.8, 0}, {0, 0, 2.6}, kBronze, true);
    // The loader stands at the engine's left rear, winding and loading; the aimer at its right.
    Kit loader = kit;
    loader.weapon = action == Action::kFight ? Weapon::kSword : Weapon::kNone;
    ManPose m = FootPose(loader, action == Action::kShoot ? Action::kStand : action, frame, frames);
    if (action == Action::kShoot) {
        m.rightArm = m.leftArm = frame < 2 ? 1.2 : 0.6;
        m.rightElbow = m.leftElbow = 0.6;
        m.lean = frame < 2 ? 0.25 : 0.05;
    }
    Man({scene, ground.Child(at + Vec{-8 * k, -4 * k, 0}).Scaled(kFigureScale)}, loader, m, true);
    Kit aimer = kit;
    aimer.weapon = Weapon::kNone;
    ManPose pointing = FootPose(aimer, Action::kStand, 0, 1);
    pointing.rightArm = 1.5;
    pointing.rightElbow = 0.1;
    Man({scene, ground.Child(at + Vec{8 * k, -3 * k, 0}).Scaled(kFigureScale)}, aimer, pointing, false);
}

}  // namespace vxfigures
