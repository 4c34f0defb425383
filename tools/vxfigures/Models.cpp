// Posed models of the figure tool. Each model is built in its own frame (x to its right, y ahead, z up,
// the feet on z = 0) and placed in the world by turning that frame to the screen direction it faces.
#include "tools/vxfigures/Models.h"

#include <algorithm>
#include <cmath>

#include "game/figures/JavelinFlight.h"
#include "game/figures/LaunchPoints.h"

namespace vxfigures {

namespace {

constexpr double kPi = 3.14159265358979323846;
// From the hand to the stone in the sling's pouch.
constexpr double kSlingLength = 9;
// The two bones of an arm.
constexpr double kUpperArm = 6.5, kForearm = 6.0;
// The line of sight: the map is seen from the south, 30 degrees above the ground; a point `h` above the
// ground shows `h` times its cosine up the screen.
constexpr double kSightCos = 0.86602540378443865;
constexpr Vec kSight{0, kSightCos, -0.5};

Colour C(Rgb rgb) {
    return {static_cast<double>(rgb.r), static_cast<double>(rgb.g), static_cast<double>(rgb.b)};
}
Colour Darker(Colour c, double k) {
    return {c.r * k, c.g * k, c.b * k, c.side};
}

const Colour kSkin{205, 150, 110};
const Colour kBronze{200, 150, 60};
const Colour kSteel{175, 180, 190};
const Colour kWood{120, 85, 45};
const Colour kDarkWood{80, 55, 30};
const Colour kLeather{95, 65, 38};
const Colour kHair{60, 40, 25};
const Colour kEyeShadow{55, 32, 24};
const Colour kIvory{235, 228, 205};
const Colour kElephantGrey{125, 120, 118};
const Colour kPlumeWhite{240, 238, 230};
const Colour kStone{130, 128, 120};
const Colour kFur{70, 55, 40};
// The side's colour: shields, crests and plumes, leaders' cloaks, saddle and breast cloths, howdah
// cloths, the bodies of unarmoured men, armoured horsemen's tunics and red tunics, drawn in the middle of the
// side ramp's shades (the palette's crimson) and worn in the side's colour in the game.
const Colour kSideColour{177, 69, 73, true};

// A placed frame: the world position of a point given in the model's own coordinates.
struct Frame {
    Vec origin{0, 0, 0};
    Vec ax{1, 0, 0}, ay{0, 1, 0}, az{0, 0, 1};
    Vec Dir(Vec d) const { return ax * d.x + ay * d.y + az * d.z; }
    Vec At(Vec p) const { return origin + Dir(p); }
    // The frame moved to `p` (own coordinates) and turned `yaw` clockwise seen from above, then pitched
    // nose up by `pitch` and rolled to the right by `roll`.
    Frame Child(Vec p, double yaw = 0, double pitch = 0, double roll = 0) const {
        Frame f;
        f.origin = At(p);
        const double cy = std::cos(yaw), sy = std::sin(yaw);
        Vec x = Dir({cy, -sy, 0}), y = Dir({sy, cy, 0}), z = az;
        const double cp = std::cos(pitch), sp = std::sin(pitch);
        const Vec y2 = y * cp + z * sp, z2 = z * cp - y * sp;
        const double cr = std::cos(roll), sr = std::sin(roll);
        f.ax = x * cr - z2 * sr;
        f.az = z2 * cr + x * sr;
        f.ay = y2;
        return f;
    }
    // The point of the model's own coordinates at world point `p`.
    Vec Local(Vec p) const {
        const Vec d = p - origin;
        return {Dot(d, ax) / Dot(ax, ax), Dot(d, ay) / Dot(ay, ay), Dot(d, az) / Dot(az, az)};
    }
    Frame Scaled(double k) const {
        Frame f = *this;
        f.ax = ax * k;
        f.ay = ay * k;
        f.az = az * k;
        return f;
    }
};

// Solids through a frame.
struct Painter {
    Scene& scene;
    Frame f;
    // The frame's scale, for radii.
    double K() const { return std::sqrt(Dot(f.ax, f.ax)); }
    void Capsule(Vec a, Vec b, double r, Colour c, bool shiny = false) const {
        scene.Capsule(f.At(a), f.At(b), r * K(), c, shiny);
    }
    void Sphere(Vec p, double r, Colour c, bool shiny = false) const {
        scene.Sphere(f.At(p), r * K(), c, shiny);
    }
    void Ellipsoid(Vec p, Vec u, Vec v, Vec w, Colour c, bool shiny = false) const {
        scene.Ellipsoid(f.At(p), f.Dir(u), f.Dir(v), f.Dir(w), c, shiny);
    }
    void Box(Vec p, Vec u, Vec v, Vec w, Colour c, bool shiny = false) const {
        scene.Box(f.At(p), f.Dir(u), f.Dir(v), f.Dir(w), c, shiny);
    }
};

// A direction in a model's own upright plane: pitch 0 points down, pi/2 ahead, pi up; `out` leans it
// sideways (positive to the model's right).
Vec Swing(double pitch, double out = 0) {
    return Unit({out, std::sin(pitch), -std::cos(pitch)});
}

// What a man holds and how.
enum class Hold : uint8_t {
    kNone,
    kUpright,
    kSloped,
    kLevel,
    kRaised,
    kDrawn,
    kBowDown,
    kWhirl,
    kDown,
    kLowered
};

struct ManPose {
    double leftLeg = 0, rightLeg = 0;    // leg pitch from hanging (positive ahead)
    double leftKnee = 0, rightKnee = 0;  // knee bend
    double lean = 0;                     // the body pitched forward from the hips
    double rightArm = 0.2, rightElbow = 0.3, rightOut = 0.25;
    double leftArm = 0.2, leftElbow = 0.3, leftOut = -0.25;
    Hold hold = Hold::kNone;
    double weaponPitch = 0;  // for kSloped, kLevel, kRaised and kLowered
    bool shield = true;
    bool mounted = false;  // legs astride a horse
    bool stringDrawn = false;
    bool helmetOff = false;     // his helmet is not on his head
    bool helmetInHand = false;  // but in his right hand
    bool shooting = false;      // a frame of a shot: his missile leaves from his hand
    bool loosed = false;        // his sling's stone has gone
    // Where the hand that lets the missile go (the bow hand, the sling's pouch, the throwing hand) reaches
    // for, as a point of the picture in full-size pixels from the figure's rest point; he stretches his arm
    // towards it as far as it goes.
    bool aimed = false;
    double aimX = 0, aimY = 0;
    // How far he may lean forward and to the side as he reaches for it: a crewman leans out over the side
    // of his car or howdah further than a man on foot leans into his throw.
    double maxLean = 0.6, maxRoll = 0.3;
};

// The screen point a shot reaches for: the game's launch point of the shot, from where the figure stands
// as it lets go.
struct Aim {
    bool on = false;
    double x = 0, y = 0;
    void On(ManPose& m) const {
        m.aimed = on;
        m.aimX = x;
        m.aimY = y;
    }
};

struct Kit {
    const Look* look;
    Weapon weapon;
    Shield shield;
    Helmet helmet;
    // The tunic (its skirt, the legs and a hood) and the shirt an unarmoured man shows on his body and
    // arms.
    Colour tunic, shirt;
    bool armour, leader;
    // A short, sleeveless tunic: bare arms and thighs.
    bool bare = false;
};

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

// How far the aim of `m` lies beyond the reach of the arm from `shoulder` (torso coordinates) of the torso
// placed by `torso`, and the point of the line of sight through the aim nearest to the shoulder (world).
double Beyond(const Frame& torso, Vec shoulder, double longest, const ManPose& m, Vec& nearest) {
    const Vec s = torso.At(shoulder);
    const double k = std::sqrt(Dot(torso.ax, torso.ax));
    const Vec q0{m.aimX, 0, -m.aimY / kSightCos};
    nearest = q0 + kSight * Dot(s - q0, kSight);
    return std::max(0.0, std::sqrt(Dot(nearest - s, nearest - s)) - longest * k);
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
             bool barded, const Aim& aim = {}) {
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
// How a man died: in the press, shot, or trodden down.
enum class Death : uint8_t { kGeneral, kArrows, kTrampled };

void Fallen(Scene& scene, const Frame& f, const Kit& kit, Body body, int frame, Colour coat, bool barded,
            Death death = Death::kGeneral) {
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

void Wheel(const Painter& p, Vec centre, double radius) {
    p.Ellipsoid(centre, {0.9, 0, 0}, {0, radius, 0}, {0, 0, radius}, kDarkWood);
    p.Ellipsoid(centre + Vec{centre.x > 0 ? 0.6 : -0.6, 0, 0}, {0.5, 0, 0}, {0, radius * 0.35, 0},
                {0, 0, radius * 0.35}, kWood);
}

// A chariot, its team and its crew; `wrecked` overturns the car and lays the team down.
void Chariot(Scene& scene, const Frame& f, const Kit* kit, Action action, int frame, int frames, bool wrecked,
             const Aim& aim = {}) {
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
        const Frame horse = team.Child({x / 0.82, 20.0 / 0.82, 0});
        Horse({scene, horse}, coat, false, gait);
    }
    scene.NewFigure();
    car.Capsule({0, 0, 9}, {0, 19, 18}, 0.8, kDarkWood);
    car.Box({0, -4, 11}, {7, 0, 0}, {0, 5, 0}, {0, 0, 3.5}, kWood);
    car.Box({0, 0.5, 13.5}, {7, 0, 0}, {0, 0.8, 0}, {0, 0, 5.5},
            Darker(kit != nullptr ? kit->tunic : kWood, 0.8));
    Wheel(car, {8.6, -5, 8}, 8);
    Wheel(car, {-8.6, -5, 8}, 8);
    if (kit == nullptr) return;
    ManPose driver = FootPose(*kit, Action::kStandBare, 0, 1);
    driver.rightArm = driver.leftArm = 1.2;
    driver.rightElbow = driver.leftElbow = 0.4;
    if (action == Action::kRun) driver.lean = 0.4;
    Man({scene, f.Child({-3.0, -3.0, 7.5})}, *kit, driver, false);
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

// How an elephant holds itself: the pitch of each leg from hanging (front left, front right, hind left, hind
// right) and how far each leg leans out to the beast's right; its trunk from hanging (0) to raised (1);
// and, for a beast lying on its right side, the limbs laid on the ground.
struct ElephantPose {
    double legs[4] = {0, 0, 0, 0};
    double out[4] = {0, 0, 0, 0};
    double trunk = 0;
    bool lying = false;
};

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
              const Aim& aim = {}) {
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

double Heading(int direction) {
    return (direction & 7) * kPi / 4;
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

Scene MissileFrame(int kind, Action action, int direction, int frame) {
    Scene scene;
    if (action == Action::kMissileRest) return scene;
    if (kind == 7) {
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
            const Frame spin = f.Child({0, 0, 0}, 0, frame * kPi / 2 + 0.6);
            const Painter s{scene, spin};
            s.Capsule({0, -4, 0}, {0, 4, 0}, 0.5, kWood);
            s.Box({0, 3.5, 1.8}, {0.3, 0, 0}, {0, 1.4, 0}, {0, 0, 2.0}, kSteel, true);
            break;
        }
        default: {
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
    const Frame f = Frame{}.Child({0, 0, 0}, Heading(direction) + (frame - 1) * 0.35).Scaled(kFigureScale);
    const Painter p{scene, f};
    switch (action) {
        case Action::kSpear:
            p.Capsule({0, -16.0 + frame * 2, 0.6}, {0, 18, 0.6}, 0.55, kWood);
            p.Capsule({0, 18, 0.6}, {0, 21.5, 0.6}, 0.8, kSteel, true);
            break;
        case Action::kShield:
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
            p.Capsule(pts[0], pts[4], 0.2, kPlumeWhite);
            break;
        }
        default:
            break;
    }
    return scene;
}

Scene FlagFrame(Action action, int cloth, int frame) {
    Scene scene;
    const double wave = std::sin((frame + 0.25) * kPi / 2);
    switch (action) {
        case Action::kFlagStem: {
            // Poles by frame: pennant, banner, tall banner, the Celtic pole, the tall red banner.
            const bool tall = frame == 2 || frame == 4;
            const double height = (tall ? 161.0 : 94.0) / 0.8660254;
            scene.Capsule({0, 0, 0}, {0, 0, height + 3}, 0.9, kWood);
            if (frame == 1 || frame == 2 || frame == 4)
                scene.Capsule({-9, 0, height}, {9, 0, height}, 0.7, kWood);
            scene.Sphere({0, 0, height + 4}, frame == 3 ? 2.2 : 1.5, frame == 3 ? kSteel : kBronze, true);
            break;
        }
        case Action::kFlagShadow: {
            const Vec along{11 + wave, -3, 0};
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
                const double ya = std::sin(a * 5 + frame * kPi / 2) * 2.2 * a;
                const double yb = std::sin(b * 5 + frame * kPi / 2) * 2.2 * b;
                const double top = c.banner ? 0 : -1, depth = c.banner ? 20 : 12 * (1 - a * 0.75);
                const Vec p{side * (c.banner ? -9 + length * (a + b) / 2 : length * (a + b) / 2),
                            (ya + yb) / 2, top - depth / 2};
                const Colour shade = k % 2 ? colour : Darker(colour, 0.93);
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
