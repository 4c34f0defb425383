// The horse, the horseman on its back, and the fallen: a dead man, and his horse, lying on the ground.
#include <algorithm>
#include <cmath>

#include "tools/vxfigures/ModelParts.h"

namespace vxfigures {

// The horse in its own frame: its hooves on z = 0, head towards +y. `gait` is the leg pitch of each leg
// (front left, front right, hind left, hind right).
void Horse(const Painter& p, Colour coat, bool barded, const double gait[4]) {
    p.scene.NewFigure();
    const Colour mane = Darker(coat, 0.5);
    const Colour hoof{45, 40, 35};
    p.Ellipsoid({0, 0, 21}, {5.0, 0, 0}, {0, 12.0, 0}, {0, 0, 6.3}, coat);
    p.Capsule({0, 8.5, 23.5}, {0, 13.5, 31.5}, 3.4, coat);
    const Frame headFrame = p.f.Child({0, 15.8, 32.0}, 0, -0.9);
    const Painter h{p.scene, headFrame};
    h.Ellipsoid({0, 2.8, 0}, {2.2, 0, 0}, {0, 4.8, 0}, {0, 0, 2.4}, coat);
    h.Capsule({-1.2, -0.5, 2.2}, {-1.4, -0.8, 4.2}, 0.6, coat);
    h.Capsule({1.2, -0.5, 2.2}, {1.4, -0.8, 4.2}, 0.6, coat);
    p.Capsule({0, 8.0, 28.0}, {0, 14.0, 35.0}, 1.2, mane);
    p.Capsule({0, -11.5, 23.0}, {0, -15.5, 12.0}, 1.3, mane);
    const Vec hips[4] = {{-2.8, 8.0, 18.5}, {2.8, 8.0, 18.5}, {-2.8, -8.0, 19.0}, {2.8, -8.0, 19.0}};
    for (int leg = 0; leg < 4; ++leg) {
        const double pitch = gait[leg];
        const double knee = leg < 2 ? std::max(0.0, pitch) * 1.4 : -std::max(0.0, -pitch) * 1.2;
        const Vec kneeAt = hips[leg] + Swing(pitch) * 9.0;
        const Vec foot = kneeAt + Swing(pitch - knee) * 9.0;
        p.Capsule(hips[leg], kneeAt, 1.9, coat);
        p.Capsule(kneeAt, foot, 1.25, coat);
        p.Sphere(foot, 1.35, hoof);
    }
    if (barded) {
        p.Ellipsoid({0, 0.5, 21.5}, {5.6, 0, 0}, {0, 11.5, 0}, {0, 0, 6.4}, kSteel, true);
        p.Capsule({0, 9.0, 24.5}, {0, 13.0, 31.0}, 3.7, kSteel, true);
    }
    // The breast cloth across the chest, under the neck, which shows the side's colour from the front.
    p.Ellipsoid({0, 9.8, 22.8}, {barded ? 6.0 : 5.3, 0, 0}, {0, 2.5, 0}, {0, 0, barded ? 5.6 : 5.2},
                kSideColour);
    // Saddle cloth, hanging down the flanks.
    p.Box({0, -1.0, barded ? 25.0 : 24.6}, {barded ? 6.6 : 5.6, 0, 0}, {0, barded ? 5.4 : 4.6, 0},
          {0, 0, barded ? 3.3 : 3.0}, kSideColour);
}

void Gait(double phase, double amplitude, double out[4]) {
    const double s = std::sin(2 * kPi * phase);
    out[0] = amplitude * s;
    out[1] = -amplitude * s;
    out[2] = -amplitude * s;
    out[3] = amplitude * s;
}

// The rider's arms for a mounted action (the man's own pose on foot, seated).
ManPose RiderPose(const Kit& kit, Action action, int frame, int frames) {
    Action upper = action;
    if (action == Action::kWalk || action == Action::kRear || action == Action::kTrample)
        upper = Action::kStand;
    if (action == Action::kWalkWounded) upper = Action::kStandWounded;
    ManPose m = FootPose(kit, upper, frame, frames);
    if (action == Action::kRun) {
        m = FootPose(kit, Action::kStandBare, 0, 1);
        m.lean = 0.4;
    }
    if (kit.weapon == Weapon::kLance && (upper == Action::kStand || upper == Action::kStandWounded)) {
        m.hold = Hold::kSloped;
        m.weaponPitch = 0.35;
    }
    m.mounted = true;
    m.leftLeg = m.rightLeg = 0;
    return m;
}

// A horse and its rider (a leader, a horseman): `pose` frames of the rider on the horse's back.
void Mounted(Scene& scene, const Frame& f, const Kit& kit, Action action, int frame, int frames, Colour coat,
             bool barded, const Aim& aim) {
    const double phase = frames > 0 ? static_cast<double>(frame) / frames : 0;
    double gait[4] = {0.08, -0.05, -0.06, 0.07};
    double rear = 0;
    if (action == Action::kWalk || action == Action::kWalkWounded) Gait(phase, 0.4, gait);
    if (action == Action::kRun) Gait(phase, 0.65, gait);
    if (action == Action::kFight || action == Action::kShoot) {
        gait[0] = 0.25;
        gait[3] = -0.2;
    }
    if (action == Action::kRear) {
        static const double kRear[5] = {0.2, 0.45, 0.7, 0.5, 0.25};
        rear = kRear[std::clamp(frame, 0, 4)];
        gait[0] = 0.9;
        gait[1] = 1.3;
        gait[2] = -0.3 + rear * 0.4;
        gait[3] = -0.2 + rear * 0.4;
    }
    // A rearing horse turns about its hind hooves.
    const Frame horse = f.Child({0, -9, 0}, 0, rear).Child({0, 9, 0});
    Horse({scene, horse}, coat, barded, gait);
    const Frame seat = horse.Child({0, -1.5, 27.2});
    ManPose rider = RiderPose(kit, action, frame, frames);
    aim.On(rider);
    Man({scene, seat}, kit, rider, true);
}

// A dead man (and his horse) lying in one of four ways.
void Fallen(Scene& scene, const Frame& f, const Kit& kit, Body body, int frame, Colour coat, bool barded,
            Death death) {
    const double yaw = frame * kPi * 0.5 + 0.4;
    // Shot men lie on their backs with the shafts standing up; trodden men lie face down.
    const bool onBack = death == Death::kArrows || (death == Death::kGeneral && frame % 2 == 0);
    if (body == Body::kMounted || body == Body::kHorse) {
        const double legs[4] = {0.5, 0.2, -0.4, -0.1};
        const Frame horse = f.Child({0, 0, 6.0}, yaw, 0, onBack ? kPi / 2 : -kPi / 2).Child({0, 0, -21});
        Horse({scene, horse}, coat, barded, legs);
        if (body == Body::kHorse) return;
    }
    ManPose m = FootPose(kit, Action::kStandBare, 0, 1);
    m.rightArm = 2.4;
    m.leftArm = 0.9;
    m.leftLeg = 0.3;
    m.shield = frame != 1 && death == Death::kGeneral;
    if (death == Death::kTrampled) {
        m.rightArm = m.leftArm = 2.0;
        m.rightOut = 1.2;
        m.leftOut = -1.2;
        m.leftLeg = 0.5;
        m.rightLeg = -0.4;
    }
    const double offset = body == Body::kFoot ? 0.0 : 12.0;
    const Frame man =
        f.Child({offset, -offset * 0.5, 2.8}, yaw + 1.2, onBack ? kPi / 2 : -kPi / 2).Child({0, 0, -17});
    Man({scene, man}, kit, m, frame == 2 && death == Death::kGeneral);
    if (death != Death::kArrows) return;
    const Painter p{scene, man};
    const Vec hits[3] = {{1.2, 2.5, 22.5}, {-1.8, 2.5, 19.5}, {0.4, 2.5, 25.0}};
    for (int k = 0; k <= frame % 2 + 1; ++k) {
        const Vec dir = Unit({0.3 * (k - 1), 1, 0.4 - 0.3 * k});
        p.Capsule(hits[k], hits[k] + dir * 7, 0.35, kWood);
        p.Box(hits[k] + dir * 6.5, dir * 0.9, Unit(Cross(dir, {0, 0, 1})) * 0.15,
              Unit(Cross(dir, Cross(dir, {0, 0, 1}))) * 0.7, kPlumeWhite);
    }
}

}  // namespace vxfigures
