// The figure tool's catalogue: artworks, their unit types, the groups each figure class looks up, and the
// shared sets (missiles, rout debris, flags, loose horses).
#include "tools/vxfigures/Catalogue.h"

#include <algorithm>

#include "game/figures/Formations.h"
#include "game/figures/LaunchPoints.h"
#include "game/rules/UnitTypeTable.h"

namespace vxfigures {

namespace {

// Turns the rules' unit type table into a list of containers, each with a name, a file name, a
// size and frame groups. Containers drives the work: LookFor picks a look for a unit type, RunsOf
// names the groups its figure class needs, and Add merges them, so classes that share a look share
// one container. Loose horses, missiles, debris and flags join without a table row, and each
// container is made in three sizes. ShotOf stands apart from that path and gives a look its launch
// data. The values below index Looks() directly, so its first 21 rows must keep this order.
enum LookIndex : int {
    kLeader,
    kLeaderOnElephant,
    kEngine,
    kHeavyCavalry,
    kCataphract,
    kLancer,
    kBarbarianCavalry,
    kLightCavalry,
    kHorseArchers,
    kJavelinChariot,
    kArcherChariot,
    kElephant,
    kHoplite,
    kPhalanx,
    kMediumInfantry,
    kLightInfantry,
    kArchers,
    kSlingers,
    kAxemen,
    kLegionaries,
    kBarbarianInfantry,
    kFirstLooseHorse,
};

// The name is the whole group name: Name returns it unchanged whatever the direction. The variant
// matters to groups that share an action, such as the flag cloths.
GroupRun One(const std::string& name, int frames, Action action, int variant = 0) {
    GroupRun run;
    run.prefix = name;
    run.frames = frames;
    run.action = action;
    run.variant = variant;
    return run;
}

// The direction goes between prefix and suffix, so either may be empty: the walk has no prefix,
// and the wounded walk differs from it only by the suffix "WA". The frame count is for one
// direction.
GroupRun Eight(const std::string& prefix, int frames, Action action, const std::string& suffix = "") {
    GroupRun run;
    run.prefix = prefix;
    run.eight = true;
    run.frames = frames;
    run.action = action;
    run.suffix = suffix;
    return run;
}

// Frame counts: a step cycle of six (a routing figure that throws its helmet shows frames 3 and 4), six
// for a blow (the longest stroke list shows frame 5), four phases of a shot, five of a rearing horse.
constexpr int kWalkFrames = 6;
constexpr int kFightFrames = 6;
constexpr int kShotFrames = 4;
// Holds for the "General" group; the arrow, trample and wreck deaths pass their own count of 2.
constexpr int kDeathFrames = 4;

// The first run of a name wins, and a later one is dropped even if its frame count or action
// differs. Classes that share a look must therefore agree on the groups they have in common.
void Add(std::vector<GroupRun>& runs, const GroupRun& run) {
    // Comparing direction 0 is enough, as the other directions differ only in the compass part.
    for (const GroupRun& have : runs)
        if (have.Name(0) == run.Name(0)) return;
    runs.push_back(run);
}

}  // namespace

// The mask wraps the direction into 0 to 7, so 8 gives the same name as 0 and -1 the same as 7. A
// run without directions ignores the argument.
std::string GroupRun::Name(int direction) const {
    return eight ? prefix + kCompass[direction & 7] + suffix : prefix;
}

// Each suffix brings its own leading space, so callers append it directly: "Archers" becomes
// "Archers (Half size)". Sizes out of range are clamped: -1 gives the empty suffix, 5 the quarter
// size.
const char* SizeSuffix(int size) {
    static const char* const kSuffix[3] = {"", " (Half size)", " (Quarter size)"};
    return kSuffix[std::clamp(size, 0, 2)];
}

// A row's position is its identity: LookFor returns it and Containers stores it. A new unit look
// needs its enumerator at the same place before kFirstLooseHorse; a loose horse goes at the end.
// The second column is the file's base name, to which the smaller sizes add "h" or "q", so no base
// may equal another plus one of these letters: "horseh" would clash with the half size of "horse".
const std::vector<Look>& Looks() {
    // clang-format off
    static const std::vector<Look> looks{
        {"Leader", "leader", Body::kFoot, Weapon::kSword, Shield::kNone, Helmet::kPlume, {150, 25, 35}, true, false, true},
        {"Leader on Elephant", "ldrelep", Body::kElephant, Weapon::kSword, Shield::kNone, Helmet::kPlume, {245, 200, 20}, true, false, true},
        {"Bolt-thrower", "engine", Body::kEngine, Weapon::kNone, Shield::kNone, Helmet::kCap, {140, 100, 60}, false, false, false},
        {"Heavy Cavalry", "heavcav", Body::kMounted, Weapon::kSpear, Shield::kNone, Helmet::kCrest, {200, 160, 50}, true, false, false},
        {"Cataphract", "cataph", Body::kMounted, Weapon::kLance, Shield::kNone, Helmet::kCap, {110, 110, 120}, true, true, false},
        {"Lancer", "lancer", Body::kMounted, Weapon::kLance, Shield::kOval, Helmet::kCrest, {50, 80, 160}, false, false, false},
        {"Barbarian Cavalry", "barbcav", Body::kMounted, Weapon::kSpear, Shield::kOval, Helmet::kNone, {70, 110, 50}, false, false, false},
        {"Light Cavalry", "lightcv", Body::kMounted, Weapon::kJavelin, Shield::kSmall, Helmet::kNone, {215, 205, 170}, false, false, false},
        {"Horse Archers", "hsarch", Body::kMounted, Weapon::kBow, Shield::kNone, Helmet::kHood, {160, 60, 40}, false, false, false},
        {"Javelin Chariot", "chariot", Body::kChariot, Weapon::kJavelin, Shield::kSmall, Helmet::kCap, {180, 120, 50}, false, false, false},
        {"Archer Chariot", "charbow", Body::kChariot, Weapon::kBow, Shield::kNone, Helmet::kHood, {150, 50, 90}, false, false, false},
        {"Elephant", "elephnt", Body::kElephant, Weapon::kJavelin, Shield::kNone, Helmet::kNone, {190, 90, 40}, false, false, false},
        {"Heavy Infantry", "hoplite", Body::kFoot, Weapon::kSpear, Shield::kRound, Helmet::kCrest, {160, 30, 30}, true, false, false},
        {"Pikemen", "phalanx", Body::kFoot, Weapon::kPike, Shield::kSmall, Helmet::kCap, {125, 45, 140}, false, false, false},
        {"Medium Infantry", "medinf", Body::kFoot, Weapon::kSpear, Shield::kOval, Helmet::kCap, {40, 55, 110}, false, false, false},
        {"Light Infantry", "lightin", Body::kFoot, Weapon::kJavelin, Shield::kSmall, Helmet::kNone, {125, 145, 95}, false, false, false},
        {"Archers", "archers", Body::kFoot, Weapon::kBow, Shield::kNone, Helmet::kHood, {40, 135, 135}, false, false, false},
        {"Slingers", "slinger", Body::kFoot, Weapon::kSling, Shield::kNone, Helmet::kHood, {225, 170, 45}, false, false, false},
        {"Axemen", "axemen", Body::kFoot, Weapon::kAxe, Shield::kOval, Helmet::kNone, {135, 80, 25}, false, false, false},
        {"Legionaries", "legion", Body::kFoot, Weapon::kPilum, Shield::kOblong, Helmet::kCrest, {175, 30, 30}, true, false, false},
        {"Barbarian Infantry", "barbinf", Body::kFoot, Weapon::kSword, Shield::kOblong, Helmet::kNone, {45, 135, 60}, false, false, false},
        {"Horse", "horse", Body::kHorse, Weapon::kNone, Shield::kNone, Helmet::kNone, {120, 75, 40}, false, false, false},
        {"Cataphracted Horse", "cathors", Body::kHorse, Weapon::kNone, Shield::kNone, Helmet::kNone, {110, 110, 120}, false, true, false},
        {"Running Chariot", "runchar", Body::kRunningChariot, Weapon::kNone, Shield::kNone, Helmet::kNone, {120, 75, 40}, false, false, false},
        {"Horse A", "horsea", Body::kHorse, Weapon::kNone, Shield::kNone, Helmet::kNone, {60, 40, 25}, false, false, false},
        {"Horse B", "horseb", Body::kHorse, Weapon::kNone, Shield::kNone, Helmet::kNone, {200, 190, 170}, false, false, false},
        {"Horse D", "horsed", Body::kHorse, Weapon::kNone, Shield::kNone, Helmet::kNone, {150, 110, 60}, false, false, false},
    };
    // clang-format on
    return looks;
}

// Built once and then fixed. The order matters, because Containers passes a cloth's index on as
// the variant of its flag group; inserting a scheme shifts the index of every cloth after it.
const std::vector<Cloth>& Cloths() {
    static const std::vector<Cloth> cloths = [] {
        struct Scheme {
            const char* name;
            const char* grey;
            Rgb colour;
            bool banner;
        };
        // A null name means no coloured cloth, a null grey means no grey one. The first five
        // schemes thus make only coloured pairs, the last only a grey pair, and the three between
        // make both: 16 coloured and 8 grey cloths, 24 in all.
        const Scheme schemes[] = {
            {"Red Pennant", nullptr, {200, 30, 30}, false},
            {"Blue Pennant", nullptr, {40, 60, 200}, false},
            {"Green Pennant", nullptr, {40, 150, 50}, false},
            {"White Pennant", nullptr, {235, 232, 220}, false},
            {"Violet Pennant", nullptr, {130, 50, 170}, false},
            {"Celtic Blue Pennant", "Celtic Blue Pennant", {70, 150, 210}, false},
            {"Red Banner", "Red Banner", {190, 25, 25}, true},
            {"White Banner", "White Banner", {240, 236, 222}, true},
            {nullptr, "Pennant", {0, 0, 0}, false},
        };
        std::vector<Cloth> made;
        const Rgb grey{150, 150, 150};
        // One scheme yields its plain cloths before its reversed ones. "Celtic Blue Pennant" lands
        // at 10, its "Dis" at 11, its "Rev" at 12 and its "Rev Dis" at 13.
        for (const Scheme& scheme : schemes)
            for (bool reversed : {false, true}) {
                if (scheme.name != nullptr)
                    made.push_back({std::string(scheme.name) + (reversed ? " Rev" : ""), scheme.colour,
                                    scheme.banner, reversed});
                // "Rev" comes before "Dis" in the name, as in "Pennant Rev Dis". The scheme's own
                // colour is not used here.
                if (scheme.grey != nullptr)
                    made.push_back({std::string(scheme.grey) + (reversed ? " Rev" : "") + " Dis", grey,
                                    scheme.banner, reversed});
            }
        return made;
    }();
    return cloths;
}

// Class names are compared whole and case matters; an unknown class gets an empty list. Horses and
// leaders return early with lists of their own, so nothing further down applies to them: a leader
// has no fight, rout or shot group. A class added here also needs a branch in LookFor, or
// Containers skips its rows.
std::vector<GroupRun> RunsOf(const std::string& figureClass) {
    if (figureClass == "PHorse")
        return {One("Standing", 8, Action::kStand), Eight("", kWalkFrames, Action::kWalk),
                One("General", kDeathFrames, Action::kFall)};
    if (figureClass == "PLeader")
        return {One("Standing", 8, Action::kStand),
                Eight("", kWalkFrames, Action::kWalk),
                Eight("AS", kShotFrames, Action::kWave),
                One("StandingWA", 8, Action::kStandWounded),
                Eight("", kWalkFrames, Action::kWalkWounded, "WA"),
                Eight("AS", kShotFrames, Action::kWaveWounded, "WA"),
                One("General", kDeathFrames, Action::kFall)};
    // These classes get the "M" groups further down. The three known classes that do not shoot are
    // named in the next test.
    const bool missile =
        figureClass == "PArcher" || figureClass == "PSlinger" || figureClass == "POxybeles" ||
        figureClass == "PJavelinist" || figureClass == "PShockingJavelinist" || figureClass == "PAxeman" ||
        figureClass == "PMountedJavelinist" || figureClass == "PChariotJavelinist" ||
        figureClass == "PMountedArcher" || figureClass == "PChariotArcher" || figureClass == "PElephant" ||
        figureClass == "PLegionnaire" || figureClass == "PCohort";
    const bool known =
        missile || figureClass == "PInfantry" || figureClass == "PLancer" || figureClass == "PPhalanx";
    if (!known) return {};
    std::vector<GroupRun> runs{One("Standing", 8, Action::kStand), Eight("", kWalkFrames, Action::kWalk),
                               Eight("C", kFightFrames, Action::kFight),
                               One("General", kDeathFrames, Action::kFall)};
    // The engine cannot run away; it has no rout frames, and its crew's flight is not shown.
    if (figureClass != "POxybeles") {
        runs.push_back(One("StandingR", 8, Action::kStandBare));
        runs.push_back(Eight("Rout", kWalkFrames, Action::kRun));
    }
    // The axe's throw has a fifth phase, the follow-through after the release.
    if (missile)
        runs.push_back(Eight("M", figureClass == "PAxeman" ? kShotFrames + 1 : kShotFrames, Action::kShoot));
    // The chariot classes are left out here, though horses draw them; they get a wreck group
    // instead.
    if (figureClass == "PLancer" || figureClass == "PMountedJavelinist" || figureClass == "PMountedArcher" ||
        figureClass == "PElephant")
        runs.push_back(Eight("R", 5, Action::kRear));
    if (figureClass == "PElephant") runs.push_back(Eight("T", 3, Action::kTrample));
    // This comes on top of the four-frame "General" fall and does not replace it.
    if (figureClass == "PChariotJavelinist" || figureClass == "PChariotArcher")
        runs.push_back(One("General A", 2, Action::kFallWreck));
    if (figureClass == "PPhalanx") {
        runs.push_back(One("ABOUTFACE", 8, Action::kAboutFace));
        runs.push_back(Eight("Drop", 4, Action::kDrop));
    }
    return runs;
}

// The figure class decides first; name and category only split the classes that have several
// looks. Returns an index into Looks(), or -1 for a class without a look. "PHorse" also gives -1,
// although RunsOf knows it, because Containers fills the loose horses itself.
int LookFor(const std::string& name, const std::string& figureClass, int16_t category) {
    // Finds the word anywhere in the name, with case respected.
    auto has = [&](const char* word) { return name.find(word) != std::string::npos; };
    if (figureClass == "PLeader") return has("Indian") ? kLeaderOnElephant : kLeader;
    if (figureClass == "POxybeles") return kEngine;
    if (figureClass == "PLancer") {
        // The name is tested before the category, and this word before the next: a name holding
        // both "Cataphract" and "Barbarian" becomes a cataphract, whatever its category.
        if (has("Cataphract")) return kCataphract;
        if (has("Barbarian")) return kBarbarianCavalry;
        return category == 9 ? kLancer : kHeavyCavalry;
    }
    if (figureClass == "PMountedJavelinist") return kLightCavalry;
    if (figureClass == "PMountedArcher") return kHorseArchers;
    if (figureClass == "PChariotJavelinist") return kJavelinChariot;
    if (figureClass == "PChariotArcher") return kArcherChariot;
    if (figureClass == "PElephant") return kElephant;
    if (figureClass == "PInfantry") {
        // Category 6 gives the hoplite look and 15 the barbarian one; any other value falls back
        // to medium infantry.
        if (category == 6) return kHoplite;
        return category == 15 ? kBarbarianInfantry : kMediumInfantry;
    }
    if (figureClass == "PPhalanx") return kPhalanx;
    if (figureClass == "PJavelinist" || figureClass == "PShockingJavelinist") return kLightInfantry;
    if (figureClass == "PArcher") return kArchers;
    if (figureClass == "PSlinger") return kSlingers;
    if (figureClass == "PAxeman") return kAxemen;
    if (figureClass == "PLegionnaire" || figureClass == "PCohort") return kLegionaries;
    return -1;
}

// An empty Shot means that the look does not shoot. The second value is the frame of release,
// counted from 0 within the shot group, and the third is the missile kind, numbered as in the
// missile loop of Containers: 3 for the axe, 7 for the sling's stone. The launch points are
// referred to by address, not copied.
Shot ShotOf(const Look& look) {
    const bool bow = look.weapon == Weapon::kBow;
    switch (look.body) {
        case Body::kEngine:
            return {&launches::kEngine, 1, 1};
        case Body::kMounted:
            if (bow) return {&launches::kMountedBow, 2, 0};
            if (look.weapon == Weapon::kJavelin) return {&launches::kMountedJavelin, 2, 4};
            // Riders with spear or lance end here.
            return {};
        case Body::kChariot:
            // Any chariot weapon other than the bow counts as a javelin. Shot is spelled out
            // because the conditional operator takes no bare braces.
            return bow ? Shot{&launches::kChariotBow, 2, 0} : Shot{&launches::kChariotJavelin, 2, 2};
        case Body::kElephant:
            // The leader's elephant has the same body as the fighting one, so only the leader flag
            // keeps it from shooting.
            return look.leader ? Shot{} : Shot{&launches::kElephant, 2, 2};
        case Body::kFoot:
            switch (look.weapon) {
                case Weapon::kBow:
                    return {&launches::kFootBow, 2, 0};
                case Weapon::kSling:
                    // The stone leaves the pouch in the frame after the last whirl.
                    return {&launches::kSling, 3, 7};
                case Weapon::kJavelin:
                    return {&launches::kFootJavelin, 2, 5, true};
                case Weapon::kPilum:
                    return {&launches::kFootJavelin, 2, 6, true};
                case Weapon::kAxe:
                    return {&launches::kAxe, 2, 3};
                default:
                    return {};
            }
        default:
            return {};
    }
}

// Works in two stages: first it gathers groups and unit names for each look, then it makes the
// containers for each size from them. Any group added to a look must be in place before the size
// loop, which copies the lists. Each size gets 27 looks, 8 missile sets, the debris and the flags,
// 37 containers, so 111 in all.
std::vector<Container> Containers() {
    const std::vector<Look>& looks = Looks();
    std::vector<std::vector<GroupRun>> runs(looks.size());
    std::vector<std::vector<std::string>> names(looks.size());
    for (const rules::UnitTypeRow& row : rules::kUnitTypeTable) {
        const int look = LookFor(row.name, row.figureClass, row.category);
        // A negative look must not get past this point, since it is cast to an unsigned index
        // below.
        if (look < 0) continue;
        // Several rows may share a look, as PLegionnaire and PCohort do; Add keeps their common
        // groups from appearing twice.
        for (const GroupRun& run : RunsOf(row.figureClass)) Add(runs[static_cast<size_t>(look)], run);
        std::vector<std::string>& aliases = names[static_cast<size_t>(look)];
        if (std::find(aliases.begin(), aliases.end(), row.name) == aliases.end()) aliases.push_back(row.name);
    }
    // No unit type leads to these looks, so their lists are still empty here and are simply
    // assigned.
    for (size_t look = kFirstLooseHorse; look < looks.size(); ++look) runs[look] = RunsOf("PHorse");
    // Men shot die with the shafts in them, and men on foot may be trodden down by elephants; the figures
    // pick these dead for those ways of dying.
    for (size_t look = 0; look < kFirstLooseHorse; ++look) {
        const Body body = looks[look].body;
        if (body != Body::kFoot && body != Body::kMounted) continue;
        runs[look].push_back(One("Arrow", 2, Action::kFallArrows));
        if (body == Body::kFoot) runs[look].push_back(One("Trample", 2, Action::kFallTrampled));
    }
    // Helmeted men on foot throw their helmets off as they rout, and leave them lying.
    for (int look : {kHoplite, kPhalanx, kMediumInfantry, kLegionaries}) {
        // Both groups have the prefix "Helmet"; the compass part in the names of the first keeps
        // them apart.
        runs[static_cast<size_t>(look)].push_back(Eight("Helmet", 8, Action::kHelmetThrow));
        runs[static_cast<size_t>(look)].push_back(One("Helmet", 3, Action::kHelmet));
    }

    std::vector<Container> made;
    const char kSizeLetter[3] = {'\0', 'h', 'q'};
    // The full size takes its own branch because its letter is a null character, which would
    // otherwise end up inside the file name. "leader" gives "leader.vxs", "leaderh.vxs" and
    // "leaderq.vxs".
    auto file = [&](const std::string& base, int size) {
        return size == 0 ? base + ".vxs" : base + kSizeLetter[size] + ".vxs";
    };
    for (int size = 0; size < 3; ++size) {
        for (size_t look = 0; look < looks.size(); ++look) {
            Container c;
            c.name = std::string(looks[look].name) + SizeSuffix(size);
            c.file = file(looks[look].file, size);
            c.runs = runs[look];
            c.look = static_cast<int>(look);
            c.size = size;
            // Lets a container be known by the names of all unit types drawn with its look. A name
            // equal to the look's own is left out, as the container already bears it, and each
            // alias carries the size suffix too.
            for (const std::string& alias : names[look])
                if (alias != looks[look].name) c.aliases.push_back(alias + SizeSuffix(size));
            made.push_back(c);
        }
        // The reference returned points into the vector, and the next container added may move its
        // elements. Finish with it before calling this again or pushing to the list.
        auto shared = [&](const std::string& name, const std::string& base, Drawing drawing) -> Container& {
            Container c;
            c.name = name + SizeSuffix(size);
            c.file = file(base, size);
            c.drawing = drawing;
            c.size = size;
            return made.emplace_back(c);
        };
        for (int kind = 0; kind < 8; ++kind) {
            Container& c = shared(kMissileSets[kind], "missil" + std::to_string(kind), Drawing::kMissile);
            c.missile = kind;
            // Flight frames: arrows rise, level and fall; an axe turns over twice rising and falls; a bolt
            // flies flat; the others rise and fall.
            const int flight = kind == 0 || kind == 3 ? 3 : kind == 1 || kind == 7 ? 1 : 2;
            c.runs = {One("Default", 1, Action::kMissileRest), Eight("", flight, Action::kMissileFly)};
            // The stone set has this group besides the default and the flight ones, with the same
            // action as the flight but no direction.
            if (kind == 7) c.runs.push_back(One("Stone", 1, Action::kMissileFly));
        }
        shared("Generic Rout Debris", "routdeb", Drawing::kDebris).runs = {
            Eight("Spear", 3, Action::kSpear), One("Shield", 3, Action::kShield),
            One("Shield U", 3, Action::kShieldUp), One("Bow", 3, Action::kBow)};
        Container& flags = shared("Activation Unit Flags", "flags", Drawing::kFlags);
        flags.runs = {One("Stem", 5, Action::kFlagStem), One("Shadow", 4, Action::kFlagShadow)};
        const std::vector<Cloth>& cloths = Cloths();
        // The index doubles as the variant, which is how a cloth group finds its colour, shape and
        // direction in Cloths() again. With stem and shadow this makes 26 groups.
        for (size_t k = 0; k < cloths.size(); ++k)
            flags.runs.push_back(One(cloths[k].name, 4, Action::kFlagCloth, static_cast<int>(k)));
    }
    return made;
}

}  // namespace vxfigures
