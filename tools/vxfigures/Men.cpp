// The man of the figure tool's models: his kit (weapon, shield, helmet and clothes), his body posed
// and reaching for the launch point of his shot, and his poses on foot for each action.
#include <algorithm>
#include <cmath>

#include "tools/vxfigures/ModelParts.h"

namespace vxfigures {

namespace {

// `drawn`: a bow's string drawn back, a sling's stone in its pouch. `carried`: the weapon is carried at
// rest, an axe's blade turned to the man's front, so that on his shoulder it stands up over his head.
void Weapon3D(const Painter& p, const Kit& kit, Weapon weapon, Vec hand, Vec dir, bool drawn,
              bool carried = false) {
    // Hafted weapons: the shaft behind and ahead of the hand, its thickness, and the iron head.
    struct Haft {
        Weapon weapon;
        double back, front, radius, head, headRadius;
    };
    static const Haft kHafts[] = {{Weapon::kSpear, 9, 26, 0.55, 4, 0.8},
                                  {Weapon::kPike, 14, 50, 0.55, 4, 0.8},
                                  {Weapon::kLance, 12, 34, 0.6, 4, 0.85},
                                  {Weapon::kJavelin, 6, 12, 0.45, 2.5, 0.6},
                                  {Weapon::kPilum, 6, 8, 0.55, 8, 0.4}};
    for (const Haft& haft : kHafts)
        if (haft.weapon == weapon) {
            p.Capsule(hand - dir * haft.back, hand + dir * haft.front, haft.radius, kWood);
            p.Capsule(hand + dir * haft.front, hand + dir * (haft.front + haft.head), haft.headRadius, kSteel,
                      true);
            return;
        }
    switch (weapon) {
        case Weapon::kSword:
            p.Capsule(hand - dir * 1.5, hand + dir * 1, 0.7, kLeather);
            p.Capsule(hand + dir * 1.5, hand + dir * 11, 0.6, kSteel, true);
            break;
        case Weapon::kAxe: {
            p.Capsule(hand - dir * 2, hand + dir * 13, 0.6, kWood);
            Vec side = Unit(Cross(dir, {0, 0, 1}));
            Vec blade = Unit(Cross(side, dir));
            if (carried) {
                blade = Unit(Vec{0, 1, 0} - dir * dir.y);
                side = Unit(Cross(dir, blade));
            }
            p.Box(hand + dir * 11.5 + blade * 2.8, dir * 2.6, blade * 3.0, side * 0.4, kSteel, true);
            break;
        }
        case Weapon::kBow: {
            // Held upright in the left hand: its limbs bend back towards the string.
            const Vec up{0, 0, 1};
            const Vec back = Unit({dir.x, dir.y, 0}) * -1;
            const double bend = drawn ? 4.5 : 2.0;
            const Vec top = hand + up * 9 + back * bend, bottom = hand - up * 9 + back * bend;
            p.Capsule(hand, hand + up * 5 + back * (bend * 0.5), 0.55, kDarkWood);
            p.Capsule(hand + up * 5 + back * (bend * 0.5), top, 0.45, kDarkWood);
            p.Capsule(hand, hand - up * 5 + back * (bend * 0.5), 0.55, kDarkWood);
            p.Capsule(hand - up * 5 + back * (bend * 0.5), bottom, 0.45, kDarkWood);
            const Vec nock = hand + back * (drawn ? 10.0 : bend);
            p.Capsule(top, nock, 0.2, kPlumeWhite);
            p.Capsule(bottom, nock, 0.2, kPlumeWhite);
            if (drawn) p.Capsule(nock, hand + back * -2, 0.3, kWood);
            break;
        }
        case Weapon::kSling:
            // The stone lies in the pouch until it is let go.
            p.Capsule(hand, hand + dir * (kSlingLength - 0.5), 0.3, kLeather);
            if (drawn) p.Sphere(hand + dir * kSlingLength, 0.9, kStone);
            break;
        default:
            break;
    }
    (void)kit;
}

void ShieldOn(const Painter& p, const Kit& kit, Vec centre, Vec facing) {
    const Vec n = Unit(facing);
    const Vec side = Unit(Cross({0, 0, 1}, n));
    const Vec up = Unit(Cross(n, side));
    // The shield's face shows the side's colour.
    const Colour face = kSideColour;
    switch (kit.shield) {
        case Shield::kRound:
            p.Ellipsoid(centre, side * 6.5, up * 6.5, n * 1.0, face, true);
            p.Sphere(centre + n * 0.9, 1.2, kBronze, true);
            break;
        case Shield::kSmall:
            p.Ellipsoid(centre, side * 4.3, up * 4.3, n * 0.8, face, true);
            break;
        case Shield::kOval:
            p.Ellipsoid(centre, side * 4.8, up * 8.0, n * 0.9, face);
            p.Capsule(centre - up * 6 + n * 0.8, centre + up * 6 + n * 0.8, 0.5, Darker(face, 0.7));
            break;
        case Shield::kOblong:
            p.Box(centre, side * 4.8, up * 8.5, n * 0.9, face);
            p.Sphere(centre + n * 0.9, 1.3, kBronze, true);
            break;
        case Shield::kNone:
            break;
    }
}

// How far the aim of `m` lies beyond the reach of the arm from `shoulder` (torso coordinates) of the torso
// placed by `torso`, and the point of the line of sight through the aim nearest to the shoulder (world).
double Beyond(const Frame& torso, Vec shoulder, double longest, const ManPose& m, Vec& nearest) {
    const Vec s = torso.At(shoulder);
    const double k = std::sqrt(Dot(torso.ax, torso.ax));
    const Vec q0{m.aimX, 0, -m.aimY / kSightCos};
    nearest = q0 + kSight * Dot(s - q0, kSight);
    return std::max(0.0, std::sqrt(Dot(nearest - s, nearest - s)) - longest * k);
}

}  // namespace

Kit KitOf(const Look& look) {
    // A man without a large shield to show the side's colour wears it on his body; a man in a red tunic,
    // which would read as a red side's colour on any other side, on all of his tunic; an armoured horseman,
    // whose cloak shows only behind him, on the tunic under his cuirass, its skirt over his thighs and its
    // sleeves, which show from the front.
    const bool red = look.tunic.r > 140 && look.tunic.g < 70 && look.tunic.b < 70;
    const bool armouredRider = look.armour && look.body == Body::kMounted;
    const Colour tunic = red || armouredRider ? kSideColour : C(look.tunic);
    const Colour shirt = look.shield == Shield::kNone || look.shield == Shield::kSmall ? kSideColour : tunic;
    Kit kit{&look, look.weapon, look.shield, look.helmet, tunic, shirt, look.armour, look.leader};
    // A slinger wears a short tunic without sleeves: his bare arms and legs set him apart from the javelin
    // men, whose sleeves and thighs are clothed, when the side's colour on their bodies is all that shows.
    kit.bare = look.weapon == Weapon::kSling;
    return kit;
}

// The helmet of a head centred at `head` (the point it sits round): a bowl over the crown and the back of
// the head, open at the face; the bronze and iron helmets come down at the back over the neck and at the
// sides over the cheeks, so that a man seen from behind shows metal (or his hood) where one seen from the
// front shows his face.
void HelmetAt(const Painter& t, const Kit& kit, Helmet helmet, Vec head) {
    const auto bowl = [&](Colour metal) {
        t.Ellipsoid(head + Vec{0, -0.55, 1.3}, {3.55, 0, 0}, {0, 3.4, 0}, {0, 0, 2.6}, metal, true);
        t.Ellipsoid(head + Vec{0, -1.6, -1.0}, {3.2, 0, 0}, {0, 2.1, 0}, {0, 0, 3.3}, metal, true);
        for (const double x : {-2.75, 2.75})
            t.Ellipsoid(head + Vec{x, 0.7, -0.9}, {0.65, 0, 0}, {0, 1.9, 0}, {0, 0, 2.3}, metal, true);
    };
    switch (helmet) {
        case Helmet::kCap:
            bowl(kBronze);
            break;
        case Helmet::kCrest:
            bowl(kBronze);
            // A hoplite's crest stands high from brow to nape, so that it reads above the heads of the
            // lighter men at a distance.
            if (kit.shield == Shield::kRound)
                t.Ellipsoid(head + Vec{0, -0.9, 5.0}, {1.0, 0, 0}, {0, 4.4, 0}, {0, 0, 2.6}, kSideColour);
            else
                t.Capsule(head + Vec{0, 2.0, 3.9}, head + Vec{0, -3.0, 3.7}, 1.1, kSideColour);
            break;
        case Helmet::kPlume:
            bowl(kSteel);
            t.Capsule(head + Vec{0, 0, 3.5}, head + Vec{0, -2.5, 9.5}, 1.5, kSideColour);
            break;
        case Helmet::kHood:
            t.Ellipsoid(head + Vec{0, -0.9, 0.9}, {3.4, 0, 0}, {0, 3.3, 0}, {0, 0, 2.9},
                        Darker(kit.tunic, 0.7));
            t.Ellipsoid(head + Vec{0, -1.5, -1.0}, {3.3, 0, 0}, {0, 2.2, 0}, {0, 0, 3.0},
                        Darker(kit.tunic, 0.7));
            t.Capsule(head + Vec{0, -0.9, 3.0}, head + Vec{0, 0.4, 4.6}, 1.0, Darker(kit.tunic, 0.7));
            break;
        case Helmet::kNone:
            break;
    }
}

// A man in pose `m`, his feet at the frame's origin (his seat, when mounted).
void Man(const Painter& p, const Kit& kit, const ManPose& m, bool withWeapon) {
    p.scene.NewFigure();
    const Colour tunic = kit.tunic;
    // Legionaries and cataphracts wear iron, the other armoured men bronze; an armoured horseman's tunic
    // shows its sleeves on his upper arms.
    const bool iron = kit.weapon == Weapon::kPilum || kit.look->barded;
    const Colour body = !kit.armour ? kit.shirt : iron ? kSteel : kBronze;
    const Colour sleeve = kit.bare ? kSkin : kit.armour && m.mounted ? tunic : body;
    const double hipZ = m.mounted ? 0.0 : 16.5;
    // Legs.
    auto leg = [&](double x, double pitch, double knee) {
        const Vec hip{x, 0, hipZ};
        Vec kneeAt, foot;
        if (m.mounted) {
            kneeAt = hip + Vec{x * 1.6, 0, 0} + Swing(1.2) * 7.5;
            foot = kneeAt + Swing(0.15) * 7.5;
        } else {
            kneeAt = hip + Swing(pitch) * 8.2;
            foot = kneeAt + Swing(pitch - knee) * 8.2;
        }
        p.Capsule(hip, kneeAt, 1.9, kit.bare ? kSkin : Darker(tunic, 0.85));
        p.Capsule(kneeAt, foot, 1.55, kSkin);
        p.Capsule(foot, foot + Vec{0, 1.8, 0}, 1.2, kLeather);
    };
    leg(-2.2, m.leftLeg, m.leftKnee);
    leg(2.2, m.rightLeg, m.rightKnee);
    // The body turns forward about the hips; reaching for an aim beyond his arm, he leans towards it.
    const bool sling = kit.weapon == Weapon::kSling, bowHand = kit.weapon == Weapon::kBow;
    const Vec aimShoulder{bowHand ? -4.8 : 4.8, 0, 11.0};
    const double longest = (kUpperArm + kForearm) * 0.995 + (sling ? kSlingLength : 0);
    double lean = m.lean, roll = 0, twist = 0;
    if (m.aimed) {
        Vec unused;
        double best = Beyond(p.f.Child({0, 0, hipZ}, 0, -lean), aimShoulder, longest, m, unused);
        // No further than a man leans and turns into a throw: 0.6 radians forward, 0.3 sideways (a crewman
        // leaning out over the side of his car or howdah 1.0 and 0.8) and 0.8 round; each tenth of a radian
        // is worth reaching a third of a pixel further.
        for (double l = -0.1; l <= m.maxLean + 0.01 && best > 0; l += 0.05)
            for (double r = -m.maxRoll; r <= m.maxRoll + 0.01; r += 0.05)
                for (double w = -0.8; w <= 0.81; w += 0.1) {
                    const double cost =
                        Beyond(p.f.Child({0, 0, hipZ}, w, -l, r), aimShoulder, longest, m, unused) +
                        3 * (std::fabs(l - m.lean) + std::fabs(r) + std::fabs(w));
                    if (cost < best) {
                        best = cost;
                        lean = l;
                        roll = r;
                        twist = w;
                    }
                }
    }
    const Frame torsoFrame = p.f.Child({0, 0, hipZ}, twist, -lean, roll);
    const Painter t{p.scene, torsoFrame};
    t.Ellipsoid({0, 0, -0.5}, {4.4, 0, 0}, {0, 3.4, 0}, {0, 0, 3.6}, tunic);
    t.Ellipsoid({0, 0, 6.2}, {4.6, 0, 0}, {0, 3.1, 0}, {0, 0, 6.0}, body, kit.armour);
    // A leader's cloak, and an armoured horseman's, in the side's colour.
    if (kit.leader || (kit.armour && m.mounted))
        t.Ellipsoid({0, -3.2, 5.0}, {6.6, 0, 0}, {0, 1.7, 0}, {0, 0, 9.4}, kSideColour);
    // The horseman's cloak is thrown over both shoulders, so that it covers the top of his cuirass in front.
    if (kit.armour && m.mounted)
        t.Ellipsoid({0, -0.3, 10.6}, {5.7, 0, 0}, {0, 3.6, 0}, {0, 0, 2.6}, kSideColour);
    // An axeman wears a dark fur over his shoulders and down his back: a hunched dark back where other men
    // on foot show their tunic or the side's colour.
    if (kit.weapon == Weapon::kAxe) {
        t.Ellipsoid({0, -1.2, 10.6}, {6.2, 0, 0}, {0, 3.6, 0}, {0, 0, 3.0}, kFur);
        t.Ellipsoid({0, -3.4, 6.5}, {5.8, 0, 0}, {0, 2.2, 0}, {0, 0, 7.0}, kFur);
    }
    // Head and helmet.
    const Vec head{0, 0.3, 15.2};
    t.Capsule({0, 0, 11}, head, 1.4, kSkin);
    t.Sphere(head, 3.0, kSkin);
    // The face: the eyes in the shadow of the brow, a dark line across it, and the nose.
    t.Ellipsoid(head + Vec{0, 2.45, 0.5}, {1.9, 0, 0}, {0, 0.6, 0}, {0, 0, 0.5}, kEyeShadow);
    t.Sphere(head + Vec{0, 3.05, -0.35}, 0.65, kSkin);
    // A helmet taken off leaves the hair showing, down over the back of the head and the nape.
    const Helmet worn = m.helmetOff ? Helmet::kNone : kit.helmet;
    if (worn == Helmet::kNone) {
        t.Ellipsoid(head + Vec{0, -0.6, 0.9}, {3.15, 0, 0}, {0, 3.1, 0}, {0, 0, 2.5}, kHair);
        t.Ellipsoid(head + Vec{0, -1.5, -0.8}, {3.1, 0, 0}, {0, 2.0, 0}, {0, 0, 3.0}, kHair);
    }
    HelmetAt(t, kit, worn, head);
    // Arms.
    auto arm = [&](double x, double pitch, double elbow, double out) {
        const Vec shoulder{x, 0, 11.0};
        const Vec elbowAt = shoulder + Swing(pitch, out) * 6.5;
        const Vec hand = elbowAt + Swing(pitch + elbow, out * 0.5) * 6.0;
        t.Capsule(shoulder, elbowAt, 1.45, sleeve);
        t.Capsule(elbowAt, hand, 1.25, kSkin);
        return hand;
    };
    // An arm stretched towards the aim: its hand (for a sling, the pouch at the end of the straight arm
    // and sling) goes to the point of the line of sight through the aim nearest to the shoulder, or as far
    // towards it as the arm reaches; the elbow bends out and down.
    Vec slingDir{0, 0, -1};
    auto reach = [&](double x) {
        constexpr double kUpper = kUpperArm, kFore = kForearm, kSling = kSlingLength;
        const Vec shoulder{x, 0, 11.0};
        const Vec s = torsoFrame.At(shoulder);
        const double k = std::sqrt(Dot(torsoFrame.ax, torsoFrame.ax));
        Vec q;
        Beyond(torsoFrame, shoulder, longest, m, q);
        const double far = std::sqrt(Dot(q - s, q - s));
        if (far > longest * k) q = s + (q - s) * (longest * k / far);
        Vec target = torsoFrame.Local(q);
        if (sling) {
            // The pouch on the target: the cord straight out from the hand along the arm, or, for a target
            // nearer the shoulder than the cord is long, from a hand raised out to his side across it.
            const Vec toward = target - shoulder;
            const double near = std::sqrt(Dot(toward, toward));
            if (near >= kSling) {
                slingDir = Unit(toward);
            } else {
                const Vec side{x > 0 ? 0.6 : -0.6, 0, 1};
                const Vec across =
                    near > 0.01 ? Unit(side - toward * (Dot(side, toward) / (near * near))) : Unit(side);
                const Vec hand = shoulder + across * std::sqrt(kSling * kSling - near * near);
                slingDir = Unit(target - hand);
            }
            target = target - slingDir * kSling;
        }
        const Vec u = Unit(target - shoulder);
        const double d =
            std::clamp(std::sqrt(Dot(target - shoulder, target - shoulder)), 0.6, (kUpper + kFore) * 0.995);
        const Vec bend =
            Unit(Vec{x > 0 ? 0.5 : -0.5, -0.3, -1} - u * Dot(Vec{x > 0 ? 0.5 : -0.5, -0.3, -1}, u));
        const double cosA =
            std::clamp((kUpper * kUpper + d * d - kFore * kFore) / (2 * kUpper * d), -1.0, 1.0);
        const Vec elbowAt = shoulder + u * (kUpper * cosA) + bend * (kUpper * std::sqrt(1 - cosA * cosA));
        const Vec hand = shoulder + u * d;
        t.Capsule(shoulder, elbowAt, 1.45, sleeve);
        t.Capsule(elbowAt, hand, 1.25, kSkin);
        return hand;
    };
    const bool aimRight = m.aimed && !bowHand, aimLeft = m.aimed && bowHand;
    const Vec rightHand = aimRight ? reach(4.8) : arm(4.8, m.rightArm, m.rightElbow, m.rightOut);
    const Vec leftHand = aimLeft ? reach(-4.8) : arm(-4.8, m.leftArm, m.leftElbow, m.leftOut);
    if (m.helmetInHand) HelmetAt(t, kit, kit.helmet, rightHand + Vec{0, 0.5, -0.5});
    if (withWeapon && m.shooting) {
        // The arrow leaves from the bow hand, the stone from the sling's pouch, the rest from the throwing
        // hand.
        const Vec pouch = m.aimed ? slingDir : Swing(m.weaponPitch);
        const Vec release = bowHand ? leftHand : sling ? rightHand + pouch * kSlingLength : rightHand;
        p.scene.MarkRelease(torsoFrame.At(release));
    }
    if (withWeapon && m.hold != Hold::kNone) {
        const Weapon weapon = kit.weapon;
        if (weapon == Weapon::kBow) {
            const Vec toward = m.hold == Hold::kDrawn ? Vec{0, 1, 0} : Vec{0, 1, 0.3};
            Weapon3D(t, kit, weapon, m.hold == Hold::kBowDown ? leftHand + Vec{0, 0, 1} : leftHand, toward,
                     m.stringDrawn);
        } else {
            Vec dir{0, 0, 1};
            switch (m.hold) {
                case Hold::kUpright:
                    dir = Unit({0.0, 0.12, 1});
                    break;
                case Hold::kSloped:
                case Hold::kLevel:
                case Hold::kRaised:
                case Hold::kLowered:
                    dir = Swing(kPi - m.weaponPitch);
                    break;
                case Hold::kWhirl:
                    dir = m.aimed ? slingDir : Swing(m.weaponPitch);
                    break;
                case Hold::kDown:
                    dir = Unit({0.1, 0.3, -1});
                    break;
                default:
                    break;
            }
            Weapon3D(t, kit, weapon, rightHand, dir, !m.loosed, m.hold == Hold::kSloped);
        }
    }
    // A skirmisher on foot carries his spare javelins upright in his shield hand.
    if (withWeapon && kit.weapon == Weapon::kJavelin && kit.look->body == Body::kFoot &&
        m.hold == Hold::kUpright && m.shield)
        for (const Vec dir : {Vec{-0.1, 0.45, 1}, Vec{0.05, 0.7, 1}})
            Weapon3D(t, kit, Weapon::kJavelin, leftHand, Unit(dir), true);
    if (m.shield && kit.shield != Shield::kNone) {
        // Carried on the left arm, facing ahead and a little outward.
        const Vec centre = leftHand + Vec{-0.8, 1.6, 1.0};
        ShieldOn(t, kit, centre, {-0.35, 1, 0});
    }
}

// The pose of a man on foot for a frame.
ManPose FootPose(const Kit& kit, Action action, int frame, int frames) {
    ManPose m;
    const double phase = frames > 0 ? static_cast<double>(frame) / frames : 0;
    const double s = std::sin(2 * kPi * phase);
    const bool bow = kit.weapon == Weapon::kBow, sling = kit.weapon == Weapon::kSling;
    const bool thrown =
        kit.weapon == Weapon::kJavelin || kit.weapon == Weapon::kPilum || kit.weapon == Weapon::kAxe;
    auto carry = [&] {
        if (bow) {
            m.hold = Hold::kBowDown;
            m.leftArm = 0.25;
            m.leftElbow = 0.2;
        } else if (sling) {
            m.hold = Hold::kDown;
        } else if (kit.weapon == Weapon::kSword || kit.weapon == Weapon::kAxe) {
            m.hold = Hold::kSloped;
            m.rightArm = 0.5;
            // An axe rests on the shoulder, its head behind and above it; a sword leans forward.
            m.rightElbow = kit.weapon == Weapon::kAxe ? 1.5 : 0.9;
            m.weaponPitch = kit.weapon == Weapon::kAxe ? -0.8 : 0.6;
        } else {
            m.hold = Hold::kUpright;
            m.rightArm = 0.45;
            m.rightElbow = 0.75;
        }
        m.leftArm = std::max(m.leftArm, 0.55);
        m.leftElbow = 0.9;
    };
    switch (action) {
        case Action::kStand:
        case Action::kAboutFace:
        case Action::kStandWounded:
            carry();
            if (action == Action::kAboutFace) m.rightArm = 0.3;
            if (action == Action::kStandWounded) m.lean = 0.2;
            break;
        case Action::kWalk:
        case Action::kWalkWounded:
            carry();
            m.leftLeg = 0.42 * s;
            m.rightLeg = -0.42 * s;
            m.leftKnee = 0.15 + 0.55 * std::max(0.0, -s);
            m.rightKnee = 0.15 + 0.55 * std::max(0.0, s);
            m.lean = action == Action::kWalkWounded ? 0.25 : 0.05;
            break;
        case Action::kRun: {
            m.shield = false;
            m.leftLeg = 0.7 * s;
            m.rightLeg = -0.7 * s;
            m.leftKnee = 0.3 + 0.9 * std::max(0.0, -s);
            m.rightKnee = 0.3 + 0.9 * std::max(0.0, s);
            m.lean = 0.32;
            m.rightArm = 0.9 * s + 0.2;
            m.leftArm = -0.9 * s + 0.2;
            m.rightElbow = m.leftElbow = 1.3;
            break;
        }
        case Action::kStandBare:
            m.shield = false;
            m.lean = 0.12;
            m.rightArm = 0.35;
            m.leftArm = 0.35;
            m.rightElbow = m.leftElbow = 0.6;
            break;
        case Action::kFight: {
            static const double kThrust[6] = {0.0, 0.35, 0.8, 1.0, 0.6, 0.25};
            const double k = kThrust[std::clamp(frame, 0, 5)];
            m.leftLeg = 0.35;
            m.rightLeg = -0.3;
            m.leftKnee = 0.35;
            m.lean = 0.08 + 0.2 * k;
            m.leftArm = 0.9;
            m.leftElbow = 0.8;
            if (kit.weapon == Weapon::kSword || kit.weapon == Weapon::kAxe || bow || sling) {
                // A cut from above.
                m.rightArm = 2.9 - 1.9 * k;
                m.rightElbow = 0.4;
                m.hold = Hold::kRaised;
                m.weaponPitch = kPi - (m.rightArm + 0.6);
            } else {
                // An overhand thrust.
                m.rightArm = 1.9 - 0.2 * k;
                m.rightElbow = 1.4 - 1.3 * k;
                m.hold = Hold::kLevel;
                m.weaponPitch = kPi / 2 - 0.12;
            }
            break;
        }
        case Action::kShoot: {
            m.shooting = true;
            m.leftLeg = 0.3;
            m.rightLeg = -0.3;
            if (bow) {
                m.hold = Hold::kDrawn;
                m.leftArm = 1.55;
                m.leftElbow = 0;
                m.leftOut = 0.05;
                m.rightArm = 1.6;
                m.rightElbow = frame == 1 ? 2.5 : frame == 0 ? 1.4 : 0.6;
                m.rightOut = -0.1;
                m.stringDrawn = frame == 1;
                if (frame == 3) m.leftArm = 1.1;
            } else if (sling) {
                static const double kArm[4] = {2.9, 3.6, 1.8, 0.9};
                m.hold = Hold::kWhirl;
                m.rightArm = kArm[std::clamp(frame, 0, 3)];
                m.rightElbow = 0.1;
                m.weaponPitch = m.rightArm + 0.6;
                m.lean = frame >= 2 ? 0.2 : 0.0;
                m.loosed = frame == 3;
            } else {
                // Raised, drawn back, released, thrown, and (an axe's fifth) followed through.
                static const double kArm[5] = {2.6, 3.2, 1.9, 1.0, 0.7};
                m.rightArm = kArm[std::clamp(frame, 0, 4)];
                m.rightElbow = frame < 2 ? 0.9 : 0.2;
                m.lean = frame >= 2 ? 0.22 : -0.08;
                m.hold = frame < 2 ? Hold::kRaised : Hold::kNone;
                m.weaponPitch = kPi / 2 - 0.35;
                m.leftArm = 1.1;
                (void)thrown;
            }
            break;
        }
        case Action::kHelmetThrow: {
            // Running, he lifts his helmet off with his right hand and throws it aside.
            m = FootPose(kit, Action::kRun, frame, frames);
            static const double kArm[8] = {1.2, 2.2, 2.9, 3.0, 3.2, 3.3, 2.0, 1.0};
            static const double kElbow[8] = {1.4, 1.8, 2.0, 1.9, 1.0, 0.5, 0.3, 0.4};
            const int k = std::clamp(frame, 0, 7);
            m.rightArm = kArm[k];
            m.rightElbow = kElbow[k];
            m.rightOut = 0.45;
            m.helmetOff = k >= 3;
            m.helmetInHand = k >= 3 && k < 6;
            break;
        }
        case Action::kWave:
        case Action::kWaveWounded:
            m.hold = Hold::kRaised;
            m.rightArm = 2.7 + 0.3 * s;
            m.rightElbow = 0.2;
            m.weaponPitch = kPi - (m.rightArm + 0.2);
            if (action == Action::kWaveWounded) m.lean = 0.2;
            break;
        case Action::kDrop: {
            const double k = frames > 1 ? static_cast<double>(frame) / (frames - 1) : 1;
            m.hold = Hold::kLowered;
            m.rightArm = 0.45 + 0.9 * k;
            m.rightElbow = 0.7 - 0.4 * k;
            m.weaponPitch = 0.2 + 1.4 * k;
            m.lean = 0.1 * k;
            break;
        }
        default:
            carry();
            break;
    }
    return m;
}

}  // namespace vxfigures
