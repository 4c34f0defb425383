// The elephant, its howdah, its mahout and its fighting crew.
#include <algorithm>
#include <cmath>

#include "tools/vxfigures/ModelParts.h"

namespace vxfigures {

// An elephant in its own frame, its feet on z = 0 and its head towards +y: a long barrel of a body, a
// domed head on a short neck, large ears laid back and flaring out behind, a rounded rump over the
// haunches, a trunk that hangs and curls at its tip, ivory tusks curving forward and up, legs that taper
// to broad round feet, and a tail; on its back a cloth in the side's colour down over the upper flanks,
// or a leader's caparison of his own colour down to the belly.
void ElephantBeast(const Painter& p, const ElephantPose& pose, const Colour* caparison) {
    const Colour grey = kElephantGrey;
    const Colour ear{108, 100, 99};
    const Colour foot{88, 82, 80};
    p.scene.NewFigure();
    p.Ellipsoid({0, -1, 31}, {11.5, 0, 0}, {0, 17.5, 0}, {0, 0, 13}, grey);
    p.Ellipsoid({0, 12, 37}, {9, 0, 0}, {0, 7, 0}, {0, 0, 7.5}, grey);
    p.Ellipsoid({0, 19.5, 37.5}, {7.6, 0, 0}, {0, 7.0, 0}, {0, 0, 9.0}, grey);
    for (const double x : {-2.6, 2.6}) p.Sphere({x, 20.0, 43.5}, 4.6, grey);
    for (const double x : {-1.0, 1.0}) {
        // An ear laid back from the head and flaring out at its rear edge, so that seen from behind it
        // stands out on each side of the head beyond the shoulders.
        const Vec along = Unit({-x * 0.8, 1, 0});
        p.Ellipsoid({x * 9.0, 15.0, 38.0}, Unit({x, 0.8, 0}) * 0.9, along * 7.0, {0, 0, 9.0}, ear);
        p.Sphere({x * 6.3, 23.3, 40.0}, 0.75, kEyeShadow);
    }
    // The trunk: hanging to the ground with its tip curled forward, or raised before the face.
    const Vec hanging[8] = {{0, 25.8, 35},  {0, 27.6, 27},  {0, 28.4, 19},  {0, 28.7, 12},
                            {0, 29.5, 7.0}, {0, 31.3, 4.6}, {0, 33.3, 5.2}, {0, 34.4, 7.3}};
    const Vec raised[8] = {{0, 25.8, 35},   {0, 29.5, 30},   {0, 33.0, 30},   {0, 35.5, 33},
                           {0, 36.5, 37.5}, {0, 36.0, 41.5}, {0, 34.3, 44.0}, {0, 32.5, 44.5}};
    // Lying, the trunk sprawls on the ground before the head.
    const Vec sprawled[8] = {{0, 25.8, 35},    {2.5, 28.5, 29},    {5.5, 31.0, 24},    {8.5, 33.5, 20},
                             {10.2, 36.0, 16}, {10.5, 38.5, 13.5}, {10.3, 40.5, 14.5}, {9.8, 41.5, 16.5}};
    const double radii[8] = {3.4, 3.0, 2.6, 2.3, 2.0, 1.75, 1.5, 1.3};
    for (int k = 0; k < 7; ++k) {
        const auto at = [&](int i) {
            return pose.lying ? sprawled[i] : hanging[i] + (raised[i] - hanging[i]) * pose.trunk;
        };
        p.Capsule(at(k), at(k + 1), radii[k + 1], grey);
    }
    for (const double x : {-1.0, 1.0}) {
        const Vec root{x * 3.6, 25.0, 31.0}, bend{x * 4.5, 30.5, 28.4}, tip{x * 5.0, 34.8, 31.4};
        p.Capsule(root, bend, 1.25, kIvory);
        p.Capsule(bend, tip, 1.0, kIvory);
    }
    // The rump rounds off over the haunches; the tail hangs down it, with its dark tuft.
    for (const double x : {-1.0, 1.0})
        p.Ellipsoid({x * 5.2, -10.5, 29}, {6.2, 0, 0}, {0, 8.0, 0}, {0, 0, 10.5}, grey);
    const Vec tail{pose.lying ? 5.0 : 0.0, -20.3, 22.5};
    p.Capsule({0, -18.0, 36}, tail, 1.0, grey);
    p.Sphere(tail + Vec{0, -0.2, -1.4}, 1.5, kHair);
    const Vec hips[4] = {{-6.8, 9.5, 24}, {6.8, 9.5, 24}, {-6.8, -11, 25}, {6.8, -11, 25}};
    for (int leg = 0; leg < 4; ++leg) {
        const double pitch = pose.legs[leg];
        const double below = leg < 2 ? pitch * 0.2 : pitch * 1.4;
        const Vec knee = hips[leg] + Swing(pitch, pose.out[leg]) * 11.5;
        const Vec ankle = knee + Swing(below, pose.out[leg]) * (hips[leg].z - 13.7);
        // Thick at the top, narrowing to the ankle.
        const Vec shin = knee + (ankle - knee) * 0.5;
        p.Capsule(hips[leg], knee, 4.7, grey);
        p.Capsule(knee, shin, 3.9, grey);
        p.Capsule(shin, ankle, 3.3, grey);
        // A broad round foot, flat to the ground.
        const Vec down = Swing(below, pose.out[leg]);
        const Vec along = Unit(Cross(down, {1, 0, 0}));
        p.Ellipsoid(ankle + down * 0.5, Unit(Cross(along, down)) * 4.5, along * 4.7, down * 2.2, foot);
    }
    if (caparison != nullptr)
        p.Ellipsoid({0, -1.5, 35}, {12.2, 0, 0}, {0, 16.8, 0}, {0, 0, 11.4}, *caparison);
    else
        p.Ellipsoid({0, -2, 37.5}, {12.0, 0, 0}, {0, 12.5, 0}, {0, 0, 8.2}, kSideColour);
}

// An elephant with its howdah, mahout and fighting crew.
void Elephant(Scene& scene, const Frame& f, const Kit& kit, Action action, int frame, int frames,
              const Aim& aim) {
    const double phase = frames > 0 ? static_cast<double>(frame) / frames : 0;
    ElephantPose pose;
    double rear = 0;
    if (action == Action::kWalk || action == Action::kWalkWounded || action == Action::kRun) {
        const double a = action == Action::kRun ? 0.4 : 0.28;
        Gait(phase, a, pose.legs);
    }
    if (action == Action::kRear) {
        static const double kRear[5] = {0.1, 0.22, 0.32, 0.22, 0.1};
        rear = kRear[std::clamp(frame, 0, 4)];
        pose.legs[0] = pose.legs[1] = 0.5 + rear;
    }
    if (action == Action::kTrample) {
        static const double kLift[3] = {0.7, 1.0, -0.05};
        pose.legs[0] = kLift[std::clamp(frame, 0, 2)];
    }
    if (action == Action::kFight || action == Action::kTrample || action == Action::kRear) pose.trunk = 1;
    const Frame body = f.Child({0, -11, 0}, 0, rear).Child({0, 11, 0});
    const Painter p{scene, body};
    // A leader's elephant wears a caparison in his colour.
    ElephantBeast(p, pose, kit.leader ? &kit.tunic : nullptr);
    // The howdah on the cloth, the mahout on the neck.
    p.Box({0, -3, 50}, {7, 0, 0}, {0, 7, 0}, {0, 0, 4}, kWood);
    Kit mahout = kit;
    mahout.weapon = Weapon::kNone;
    mahout.helmet = Helmet::kNone;
    mahout.armour = false;
    mahout.leader = false;
    ManPose seated = FootPose(mahout, Action::kStandBare, 0, 1);
    seated.mounted = true;
    seated.rightArm = seated.leftArm = 1.0;
    Man({scene, body.Child({0, 12.5, 44.5}).Scaled(0.9)}, mahout, seated, false);
    // The crew in their own colour above the howdah's cloth in the side's.
    Kit fighter = kit;
    fighter.shirt = kit.tunic;
    ManPose crew = RiderPose(kit, action == Action::kTrample ? Action::kStand : action, frame, frames);
    if (action == Action::kRun) crew.lean = 0.1;
    aim.On(crew);
    // A low throw he makes leaning out over the howdah's side, the javelin held low.
    crew.maxLean = 1.0;
    crew.maxRoll = 0.8;
    Man({scene, body.Child({0, -4, 51.0})}, fighter, crew, true);
}

}  // namespace vxfigures
