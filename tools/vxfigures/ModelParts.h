// What the figure tool's models share: the frames that place a model and the painter that draws solids
// through one, the colours, the man with his pose and his kit, and each family of models (men on foot,
// horses and horsemen, chariots, elephants, the engine) for the others and the frames that pose them.
#pragma once

#include <cmath>
#include <cstdint>

#include "tools/vxfigures/Models.h"

namespace vxfigures {

constexpr double kPi = 3.14159265358979323846;
// From the hand to the stone in the sling's pouch.
constexpr double kSlingLength = 9;
// The two bones of an arm.
constexpr double kUpperArm = 6.5, kForearm = 6.0;
// The line of sight: the map is seen from the south, 30 degrees above the ground; a point `h` above the
// ground shows `h` times its cosine up the screen.
constexpr double kSightCos = 0.86602540378443865;
constexpr Vec kSight{0, kSightCos, -0.5};

inline Colour C(Rgb rgb) {
    return {static_cast<double>(rgb.r), static_cast<double>(rgb.g), static_cast<double>(rgb.b)};
}
inline Colour Darker(Colour c, double k) {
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
inline Vec Swing(double pitch, double out = 0) {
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

inline double Heading(int direction) {
    return (direction & 7) * kPi / 4;
}

// A man, his kit and his pose on foot.
Kit KitOf(const Look& look);
void HelmetAt(const Painter& t, const Kit& kit, Helmet helmet, Vec head);
void Man(const Painter& p, const Kit& kit, const ManPose& m, bool withWeapon);
ManPose FootPose(const Kit& kit, Action action, int frame, int frames);

// Horses, horsemen and the fallen.
void Horse(const Painter& p, Colour coat, bool barded, const double gait[4]);
void Gait(double phase, double amplitude, double out[4]);
ManPose RiderPose(const Kit& kit, Action action, int frame, int frames);
void Mounted(Scene& scene, const Frame& f, const Kit& kit, Action action, int frame, int frames, Colour coat,
             bool barded, const Aim& aim = {});
// How a man died: in the press, shot, or trodden down.
enum class Death : uint8_t { kGeneral, kArrows, kTrampled };
void Fallen(Scene& scene, const Frame& f, const Kit& kit, Body body, int frame, Colour coat, bool barded,
            Death death = Death::kGeneral);

// Chariots.
void Chariot(Scene& scene, const Frame& f, const Kit* kit, Action action, int frame, int frames, bool wrecked,
             const Aim& aim = {});

// Elephants.
// How an elephant holds itself: the pitch of each leg from hanging (front left, front right, hind left, hind
// right) and how far each leg leans out to the beast's right; its trunk from hanging (0) to raised (1);
// and, for a beast lying on its right side, the limbs laid on the ground.
struct ElephantPose {
    double legs[4] = {0, 0, 0, 0};
    double out[4] = {0, 0, 0, 0};
    double trunk = 0;
    bool lying = false;
};
void ElephantBeast(const Painter& p, const ElephantPose& pose, const Colour* caparison);
void Elephant(Scene& scene, const Frame& f, const Kit& kit, Action action, int frame, int frames,
              const Aim& aim = {});

// The bolt-thrower.
void Engine(Scene& scene, const Frame& f, const Kit& kit, Action action, int frame, int frames,
            int direction);

}  // namespace vxfigures
