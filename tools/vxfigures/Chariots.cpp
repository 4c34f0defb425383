// The chariot, its team and its crew, whole or wrecked.
#include "tools/vxfigures/ModelParts.h"

namespace vxfigures {

namespace {

// Builds a chariot scene from simple solids: a wreck, a crewless car or a crewed one. The horses
// come from Horse and the men from Man, while the car and its wheels are shaped here, all in
// frames derived from the one passed in. A wreck returns early and takes only the coat colour from
// the kit; without a kit the team and car stand alone.
void Wheel(const Painter& p, Vec centre, double radius) {
    p.Ellipsoid(centre, {0.9, 0, 0}, {0, radius, 0}, {0, 0, radius}, kDarkWood);
    p.Ellipsoid(centre + Vec{centre.x > 0 ? 0.6 : -0.6, 0, 0}, {0.5, 0, 0}, {0, radius * 0.35, 0},
                {0, 0, radius * 0.35}, kWood);
}

}  // namespace

// A chariot, its team and its crew; `wrecked` overturns the car and lays the team down.
void Chariot(Scene& scene, const Frame& f, const Kit* kit, Action action, int frame, int frames, bool wrecked,
             const Aim& aim) {
    const double phase = frames > 0 ? static_cast<double>(frame) / frames : 0;
    double gait[4] = {0.05, -0.05, -0.05, 0.05};
    if (action == Action::kWalk || action == Action::kRun)
        Gait(phase, action == Action::kRun ? 0.65 : 0.4, gait);
    // The javelin chariots' teams are greys, the archers' blacks.
    const Colour coat = kit != nullptr && kit->weapon == Weapon::kBow ? Colour{55, 48, 45}
                        : kit != nullptr                              ? Colour{205, 200, 190}
                                                                      : Colour{115, 72, 40};
    const Frame team = f.Scaled(0.82);
    const Painter car{scene, f};
    if (wrecked) {
        const double legs[4] = {0.5, 0.2, -0.4, -0.1};
        // Horse builds its body around height 21, so the inner shift of -21 brings the body to the
        // origin and the quarter roll turns it about itself, not about its hooves.
        Horse({scene, f.Child({-6, 18, 5.0}, 0.3 + frame, 0, kPi / 2).Scaled(0.82).Child({0, 0, -21})}, coat,
              false, legs);
        scene.NewFigure();
        const Frame tipped = f.Child({2, -4, 8}, 0.5 + frame * 0.7, 0, 1.3);
        const Painter t{scene, tipped};
        t.Box({0, 0, 0}, {7, 0, 0}, {0, 5, 0}, {0, 0, 3.5}, kWood);
        Wheel(t, {8.5, 0, 0}, 7.5);
        Wheel({scene, f}, {-4, 6, 1.0}, 1.0);
        return;
    }
    for (double x : {-5.5, 5.5}) {
        // Dividing by the team's scale cancels it: 5.5 / 0.82 is about 6.71, which scales back to
        // 5.5 in the car's units.
        const Frame horse = team.Child({x / 0.82, 20.0 / 0.82, 0});
        Horse({scene, horse}, coat, false, gait);
    }
    scene.NewFigure();
    car.Capsule({0, 0, 9}, {0, 19, 18}, 0.8, kDarkWood);
    car.Box({0, -4, 11}, {7, 0, 0}, {0, 5, 0}, {0, 0, 3.5}, kWood);
    car.Box({0, 0.5, 13.5}, {7, 0, 0}, {0, 0.8, 0}, {0, 0, 5.5},
            Darker(kit != nullptr ? kit->tunic : kWood, 0.8));
    // Height and radius are both 8, so the rim just meets the ground.
    Wheel(car, {8.6, -5, 8}, 8);
    Wheel(car, {-8.6, -5, 8}, 8);
    if (kit == nullptr) return;
    ManPose driver = FootPose(*kit, Action::kStandBare, 0, 1);
    driver.rightArm = driver.leftArm = 1.2;
    driver.rightElbow = driver.leftElbow = 0.4;
    if (action == Action::kRun) driver.lean = 0.4;
    Man({scene, f.Child({-3.0, -3.0, 7.5})}, *kit, driver, false);
    // The car carries him, so he stands while it walks and is unarmed while it flees.
    ManPose warrior = action == Action::kRun
                          ? FootPose(*kit, Action::kStandBare, 0, 1)
                          : FootPose(*kit, action == Action::kWalk ? Action::kStand : action, frame, frames);
    warrior.leftLeg = warrior.rightLeg = 0;
    warrior.leftKnee = warrior.rightKnee = 0;
    aim.On(warrior);
    // A low throw he makes leaning out over the car's side.
    warrior.maxLean = 1.0;
    warrior.maxRoll = 0.8;
    Man({scene, f.Child({3.0, -5.0, 7.5})}, *kit, warrior, true);
}

}  // namespace vxfigures
