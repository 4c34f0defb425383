// Posed models of the figure tool. Each model is built in its own frame (x to its right, y ahead, z up,
// the feet on z = 0) and placed in the world by turning that frame to the screen direction it faces.
// The figures' frames are put together here from the families of models.
#include "tools/vxfigures/Models.h"

#include <algorithm>
#include <cmath>

#include "game/figures/JavelinFlight.h"
#include "game/figures/LaunchPoints.h"
#include "tools/vxfigures/ModelParts.h"

namespace vxfigures {

namespace {

// The coat of the horses of an artwork: the loose horses show theirs; barded horses are dark, and each
// kind of horsemen rides horses of a colour of its own (slate blue-grey for the archers, chestnut for the
// javelin men, black for the lancers, dark bay for the barbarians, grey for the heavy cavalry), so that the
// kinds read apart when they are small.
Colour CoatOf(const Look& look) {
    if (look.body == Body::kHorse) return C(look.tunic);
    if (look.barded) return {90, 70, 50};
    switch (look.weapon) {
        case Weapon::kBow:
            return {75, 90, 125};
        case Weapon::kJavelin:
            return {185, 105, 50};
        case Weapon::kLance:
            return {50, 45, 42};
        default:
            return look.helmet == Helmet::kNone ? Colour{105, 62, 38} : Colour{215, 210, 200};
    }
}

// What a frame of a shot reaches for: the bow hand holds the bow at the launch point through the draw
// and the loose; the throwing hand and the sling's pouch are there in the frame that lets the missile go.
// A thrower on foot has stepped by the flight's release offset as he throws.
Aim AimOf(const Look& look, Action action, int direction, int frame) {
    const Shot shot = ShotOf(look);
    if (action != Action::kShoot || shot.launches == nullptr || look.body == Body::kEngine) return {};
    const bool bow = look.weapon == Weapon::kBow;
    if (bow ? frame > shot.frame : frame != shot.frame) return {};
    const auto d = static_cast<size_t>((direction & 7) + 1);
    const Point launch = (*shot.launches)[d];
    const Point step = shot.steps ? javelins::kFlights[d].release : Point();
    return {true, static_cast<double>(launch.x - step.x), static_cast<double>(launch.y - step.y)};
}

}  // namespace

double RestHeight(Body body) {
    // In model units, scaled and rounded to whole multiples of 4 pixels at full size, so that the pictures
    // keep their pixel grid at every size.
    double pixels = 0;
    switch (body) {
        case Body::kFoot:
        case Body::kHorse:
            pixels = 16;
            break;
        case Body::kMounted:
        case Body::kChariot:
            pixels = 24;
            break;
        case Body::kRunningChariot:
            pixels = 12;
            break;
        case Body::kElephant:
            pixels = 44;
            break;
        case Body::kEngine:
            break;
    }
    return 4 * std::round(pixels * kFigureScale / 4) / kSightCos;
}

Scene FigureFrame(const Look& look, Action action, int direction, int frame, int frames) {
    Scene scene;
    const Kit kit = KitOf(look);
    int facing = direction;
    // Groups of one frame per direction take the direction from the frame.
    if (action == Action::kStand || action == Action::kStandBare || action == Action::kStandWounded ||
        action == Action::kAboutFace)
        facing = frame;
    const Frame world = Frame{}.Child({0, 0, -RestHeight(look.body)}, Heading(facing)).Scaled(kFigureScale);
    scene.SetGround(-RestHeight(look.body));
    const Aim aim = AimOf(look, action, direction, frame);
    if (action == Action::kHelmet) {
        // A helmet lying on the ground, on its side or upturned, where it is thrown.
        scene.SetGround(0);
        const Frame lying = Frame{}
                                .Child({0, 0, 0}, Heading(facing))
                                .Scaled(kFigureScale)
                                .Child({0, 0, 3.3}, frame * 1.9, frame == 1 ? kPi : 0, frame == 1 ? 0 : 1.3);
        HelmetAt({scene, lying}, kit, kit.helmet, {0, 0, -1.0});
        return scene;
    }
    if (action == Action::kFall || action == Action::kFallWreck || action == Action::kFallArrows ||
        action == Action::kFallTrampled) {
        if (look.body == Body::kChariot || look.body == Body::kRunningChariot) {
            Chariot(scene, world, nullptr, action, frame, frames, true);
            if (look.body == Body::kChariot)
                Fallen(scene, world.Child({-6, -8, 0}), kit, Body::kFoot, frame, {}, false);
        } else if (look.body == Body::kElephant) {
            // Fallen on its side with its head towards the viewer and its legs stretched out on the
            // ground across the screen, a little towards the viewer: never up the screen, where they would
            // stand in the air, nor straight down it, where the beast would seem to stand. The upper pair
            // lie over the lower and the trunk sprawls before it. On its right side (the model as it is)
            // its legs point a quarter turn left of its head; on its left side (the model mirrored) right.
            static const double kYaw[4] = {190, 170, 210, 150};
            const int k = frame & 3;
            ElephantPose pose;
            pose.lying = true;
            const double legs[4] = {0.35, 0.15, -0.2, -0.35};
            for (int leg = 0; leg < 4; ++leg) {
                pose.legs[leg] = legs[leg];
                pose.out[leg] = leg % 2 == 0 ? 0.95 : 0.1;
            }
            const bool left = k % 2 == 1;
            Frame lying = world.Child({0, 0, 11.5}, kYaw[k] * kPi / 180, 0, left ? -kPi / 2 : kPi / 2)
                              .Child({0, 1, -31});
            if (left) lying.ax = lying.ax * -1;
            ElephantBeast({scene, lying}, pose, kit.leader ? &kit.tunic : nullptr);
            Fallen(scene, world.Child({14, -10, 0}), kit, Body::kFoot, frame, {}, false);
        } else if (look.body == Body::kEngine) {
            const Frame wreck = world.Child({0, 0, 3}, frame * 0.9, 0, 1.2).Child({0, 0, -14});
            Engine(scene, wreck, kit, Action::kStandBare, 0, 1, -1);
            Fallen(scene, world.Child({-10, -6, 0}), kit, Body::kFoot, frame, {}, false);
        } else {
            Fallen(scene, world, kit, look.body, frame, CoatOf(look), look.barded,
                   action == Action::kFallArrows     ? Death::kArrows
                   : action == Action::kFallTrampled ? Death::kTrampled
                                                     : Death::kGeneral);
        }
        return scene;
    }
    switch (look.body) {
        case Body::kFoot: {
            ManPose m = FootPose(kit, action, frame, frames);
            aim.On(m);
            if (m.aimed && m.aimY > 12) {
                // A shot let go low, below the middle of the body: he drops to his right knee.
                m.leftLeg = 1.2;
                m.leftKnee = 1.9;
                m.rightLeg = -0.2;
                m.rightKnee = 1.37;
            }
            // Feet on the ground: lift the man by what his lower foot lacks.
            const double drop =
                std::max(8.2 * std::cos(m.leftLeg) + 8.2 * std::cos(m.leftLeg - m.leftKnee),
                         8.2 * std::cos(m.rightLeg) + 8.2 * std::cos(m.rightLeg - m.rightKnee));
            Man({scene, world.Child({0, 0, drop - 16.5 + 1.2})}, kit, m, true);
            break;
        }
        case Body::kMounted:
            Mounted(scene, world, kit, action, frame, frames, CoatOf(look), look.barded, aim);
            break;
        case Body::kHorse: {
            double gait[4] = {0.08, -0.05, -0.06, 0.07};
            if (action == Action::kWalk)
                Gait(frames > 0 ? static_cast<double>(frame) / frames : 0, 0.6, gait);
            Horse({scene, world}, C(look.tunic), look.barded, gait);
            break;
        }
        case Body::kChariot:
            Chariot(scene, world, &kit, action, frame, frames, false, aim);
            break;
        case Body::kRunningChariot:
            Chariot(scene, world, nullptr, action == Action::kWalk ? Action::kRun : action, frame, frames,
                    false);
            break;
        case Body::kElephant:
            Elephant(scene, world, kit, action, frame, frames, aim);
            break;
        case Body::kEngine:
            Engine(scene, world, kit, action, frame, frames, facing);
            break;
    }
    return scene;
}

}  // namespace vxfigures
