// What the figure tool draws: every image-set container the unit figures load by name, the groups in each
// with their frame counts, and the look of each artwork. The groups a figure class asks for are the
// contract its container keeps; the tests walk it over every unit type.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "framework/bus/Utils.h"

namespace vxfigures {

// What a group's frames show.
enum class Action : uint8_t {
    kStand,         // one frame per screen direction
    kWalk,          // a step cycle
    kFight,         // a blow at the enemy in front
    kShoot,         // a shot or throw, in four phases
    kFall,          // the dead, lying in different ways
    kFallArrows,    // the dead of a volley, shafts standing in them
    kFallTrampled,  // the dead trodden down by elephants
    kFallWreck,     // a chariot's dead with its team and wreck
    kStandBare,     // standing without weapon and shield, about to run
    kRun,           // running away
    kRear,          // a horse or elephant rearing
    kTrample,       // an elephant stamping
    kWave,          // a leader waving his men on
    kStandWounded,  // a wounded leader
    kWalkWounded,   // his walk
    kWaveWounded,   // his wave
    kAboutFace,     // pike raised, one frame per direction
    kDrop,          // the pike lowered to the ground
    kHelmetThrow,   // a routing man throwing off his helmet
    kHelmet,        // a helmet lying on the ground
    kMissileRest,   // a missile between shots
    kMissileFly,    // a missile in flight: rising, then falling
    kSpear,         // a dropped spear
    kShield,        // a dropped shield, face down
    kShieldUp,      // a dropped shield, face up
    kBow,           // a dropped bow
    kFlagStem,      // flag poles: normal ones, then tall ones
    kFlagShadow,    // the cloth's shadow on the ground
    kFlagCloth,     // a cloth waving
};

// One group, or eight consecutive groups for the screen directions N, NE, E, SE, S, SW, W and NW, named
// prefix + direction + suffix; the figures look up the first.
struct GroupRun {
    std::string prefix;
    bool eight = false;
    int frames = 1;
    Action action = Action::kStand;
    std::string suffix;
    // A cloth's colour scheme (flag art) or 0.
    int variant = 0;
    std::string Name(int direction) const;
};

inline constexpr const char* kCompass[8] = {"N", "NE", "E", "SE", "S", "SW", "W", "NW"};

enum class Body : uint8_t { kFoot, kMounted, kChariot, kElephant, kEngine, kHorse, kRunningChariot };
enum class Weapon : uint8_t { kNone, kSpear, kPike, kJavelin, kBow, kSling, kAxe, kSword, kLance, kPilum };
enum class Shield : uint8_t { kNone, kRound, kSmall, kOval, kOblong };
enum class Helmet : uint8_t { kNone, kCap, kCrest, kPlume, kHood };

struct Rgb {
    uint8_t r, g, b;
};

// An artwork: the body and the kit of its figures.
struct Look {
    const char* name;
    const char* file;  // at most 7 characters: the size letter and ".vxs" follow
    Body body;
    Weapon weapon;
    Shield shield;
    Helmet helmet;
    Rgb tunic;
    bool armour;  // a bronze cuirass
    bool barded;  // the horse's armour
    bool leader;  // a cloak and a plume
};

// The artworks in the order of the table; `LookFor` gives a unit type's.
const std::vector<Look>& Looks();

enum class Drawing : uint8_t { kFigures, kMissile, kDebris, kFlags };

// A container at one size: its name (what the figures open), its file, its groups and what draws them.
struct Container {
    std::string name;
    std::string file;
    std::vector<GroupRun> runs;
    Drawing drawing = Drawing::kFigures;
    int look = -1;                     // index into Looks() for figure art
    int missile = 0;                   // missile kind 0..7 for missile art
    int size = 0;                      // 0 full, 1 half, 2 quarter
    std::vector<std::string> aliases;  // further names the index gives the same file
};

// The suffixes of the three sizes: "", " (Half size)", " (Quarter size)".
const char* SizeSuffix(int size);

// The groups a figure class asks of its artwork (the class names of the unit-type table, "PHorse" for
// the loose horses and chariots); empty for a class nobody draws.
std::vector<GroupRun> RunsOf(const std::string& figureClass);

// The artwork of a unit type (its name and figure class), -1 when none fits.
int LookFor(const std::string& unitName, const std::string& figureClass, int16_t category);

// Every container, at every size, with the unit types' names as aliases of their artworks.
std::vector<Container> Containers();

// The flag cloths: each frame set of "Activation Unit Flags" that a colour scheme shows.
struct Cloth {
    std::string name;
    Rgb colour;
    bool banner;    // a square banner rather than a pennant
    bool reversed;  // drawn for the reversed view: the cloth flies the other way
};
const std::vector<Cloth>& Cloths();

// How an artwork's figures shoot: the game's launch points of their missiles by direction 1..8 (full-size
// pixels from where the shooter stands), the frame of the shot the missile leaves in (for the engine, its
// loaded frame), and the missile kind it looses.
struct Shot {
    const std::array<Point, 9>* launches = nullptr;
    int frame = 2;
    int missile = 0;
    // A thrower on foot steps by the javelin flight's release offset as he throws a volley.
    bool steps = false;
};
// The shot of an artwork; `launches` is null for one that does not shoot.
Shot ShotOf(const Look& look);

// The missile kinds' container names, 0..7.
inline constexpr const char* kMissileSets[8] = {
    "Arrows", "Bolt", "Javelins", "Axes", "Mounted Javelins", "Light Javelins", "Pilum Javelins", "Stone"};

}  // namespace vxfigures
