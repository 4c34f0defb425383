// The unit classes' records, copies, comparisons, pictures and second hexes.
#include "editor/model/Units.h"

#include "editor/model/HexDirections.h"

namespace {

// The distance between picture columns in the unit sheet. The IconOffset overrides written in the
// header repeat it as 33, so both must change together.
constexpr int kIconWidth = 33;

// Reads a 16-bit field into a wider one, sign-extended.
bool ReadShortInto(editor::ByteReader& in, int32_t& value) {
    int16_t field = 0;
    if (!in.Read(field)) return false;
    // The sign matters because -1 is the default of the fields read this way: the bytes FF FF must
    // come back as -1, not 65535.
    value = field;
    return true;
}

// Reads a one-byte field into a wider one, widened to 0 to 255.
bool ReadByteInto(editor::ByteReader& in, int32_t& value) {
    uint8_t field = 0;
    if (!in.Read(field)) return false;
    value = field;
    return true;
}

// Both ends count as inside.
bool InRange(int32_t value, int32_t low, int32_t high) {
    return value >= low && value <= high;
}

}  // namespace

CBaseUnit& CBaseUnit::CopyFrom(const CBaseUnit& other) {
    // The assignment overwrites the unit-type code too, so this unit's own is saved and put back.
    // Only the base fields are copied here; each override calls its parent first and then adds its
    // own.
    const int32_t code = unitType;
    *this = other;
    unitType = code;
    return *this;
}

bool CBaseUnit::IsSame(const CBaseUnit& other) const {
    return name == other.name && nation == other.nation && unitType == other.unitType;
}

// The order and widths here are the file format, and Read must mirror them. Most fields are
// written at the width of their member, so changing a member's type changes the record. Without
// the name this part takes 27 bytes.
void CBaseUnit::Write(editor::ByteWriter& out) const {
    // Without the cut, a 300-character name would store its length as 44, and the reader would
    // take the rest of the name for the fields that follow.
    const std::string shown = name.size() > 255 ? name.substr(0, 255) : name;
    out.Write(unitType);
    out.Write(static_cast<uint8_t>(shown.size()));
    out.Chars(shown);
    out.Write(facing);
    out.Write(movementRange);
    out.Write(nation);
    out.Write(hex);
    // This field and the artwork are 32 bits wide in memory but 16 in the record.
    out.Write(static_cast<int16_t>(reserved));
    out.Write(static_cast<int16_t>(artwork));
    out.Write(templateId);
    out.Write(groupId);
}

// Nation and artwork may be -1, their default, and facing may be 0. The ranges are checked only
// after the whole base part is read. Hex, movement range and the ids are taken as they come.
bool CBaseUnit::Read(editor::ByteReader& in) {
    uint8_t length = 0;
    if (!in.Read(length) || !in.Chars(length, name)) return false;
    if (!in.Read(facing) || !in.Read(movementRange) || !in.Read(nation) || !in.Read(hex) ||
        !ReadShortInto(in, reserved) || !ReadShortInto(in, artwork) || !in.Read(templateId) ||
        !in.Read(groupId))
        return false;
    // Codes that index the editor's tables or turn the unit.
    return InRange(facing, 0, 8) && InRange(nation, -1, editor::kNationCount - 1) &&
           InRange(artwork, -1, editor::kArtworkCount - 1);
}

// The first column, used by the classes that have no override.
int CBaseUnit::IconOffset() const {
    return 0;
}

CBaseUnit& CLeader::CopyFrom(const CBaseUnit& other) {
    CBaseUnit::CopyFrom(other);
    // When the other unit is no leader, only the base fields are copied and these ratings stay as
    // they were.
    if (const auto* leader = dynamic_cast<const CLeader*>(&other)) {
        initiative = leader->initiative;
        commandRange = leader->commandRange;
        thirdRating = leader->thirdRating;
        elite = leader->elite;
    }
    return *this;
}

void CLeader::Write(editor::ByteWriter& out) const {
    CBaseUnit::Write(out);
    out.Write(initiative);
    out.Write(commandRange);
    out.Write(thirdRating);
    out.Write(elite);
}

bool CLeader::Read(editor::ByteReader& in) {
    const bool base = CBaseUnit::Read(in);
    // The base result is tested last, so a nation or artwork out of range still lets the leader's
    // own fields be read before the record is refused.
    return in.Read(initiative) && in.Read(commandRange) && in.Read(thirdRating) && in.Read(elite) && base;
}

int CLeader::IconOffset() const {
    // Indexed by artwork: 3 gives column 5, an offset of 165. Column 6 serves artworks 2 and 4 and
    // those outside 0 to 7, -1 included.
    static constexpr int kColumns[8] = {0, 1, 6, 5, 6, 2, 3, 4};
    return kIconWidth * (InRange(artwork, 0, 7) ? kColumns[artwork] : 6);
}

CBaseUnit& CCombat::CopyFrom(const CBaseUnit& other) {
    CBaseUnit::CopyFrom(other);
    if (const auto* combat = dynamic_cast<const CCombat*>(&other)) {
        troopQuality = combat->troopQuality;
        size = combat->size;
        doubleSize = combat->doubleSize;
    }
    return *this;
}

// These five bytes bring a nameless combat record to 32, the figure ReadUnits divides by. A
// shorter record would make that check refuse good files.
void CCombat::Write(editor::ByteWriter& out) const {
    CBaseUnit::Write(out);
    out.Write(troopQuality);
    out.Write(size);
    out.Write(doubleSize);
}

bool CCombat::Read(editor::ByteReader& in) {
    const bool base = CBaseUnit::Read(in);
    return in.Read(troopQuality) && in.Read(size) && in.Read(doubleSize) && base;
}

int CCombat::SecondHex() const {
    if (!doubleSize) return -1;
    // A unit at 1205 facing 3 turns to 5 and gets 1206. Facings 1 and 5 turn to 3 and 7, which are
    // no hex sides, and give -1. Facing 0 also gives -1, after one message for each of the two
    // steps.
    return HexNeighbour(hex, Clockwise(facing, 2));
}

CBaseUnit& CHeavyCav::CopyFrom(const CBaseUnit& other) {
    CCombat::CopyFrom(other);
    // The flag changes only when the source is heavy cavalry or a class derived from it.
    if (const auto* cavalry = dynamic_cast<const CHeavyCav*>(&other)) cataphract = cavalry->cataphract;
    return *this;
}

void CHeavyCav::Write(editor::ByteWriter& out) const {
    CCombat::Write(out);
    out.Write(cataphract);
}

bool CHeavyCav::Read(editor::ByteReader& in) {
    // The combat part comes first in the record, so it must be read before the flag.
    const bool combat = CCombat::Read(in);
    return in.Read(cataphract) && combat;
}

CBaseUnit& CMissileCapable::CopyFrom(const CBaseUnit& other) {
    CCombat::CopyFrom(other);
    if (const auto* shooter = dynamic_cast<const CMissileCapable*>(&other)) {
        missile = shooter->missile;
        missileRange = shooter->missileRange;
        missileMaximum = shooter->missileMaximum;
    }
    return *this;
}

bool CMissileCapable::IsSame(const CBaseUnit& other) const {
    const auto* shooter = dynamic_cast<const CMissileCapable*>(&other);
    // A unit without missiles never matches. The base comparison is called by its class name,
    // since a virtual call would come back to this method. Missile range and maximum are not
    // compared.
    return shooter != nullptr && shooter->missile == missile && CBaseUnit::IsSame(other);
}

void CMissileCapable::Write(editor::ByteWriter& out) const {
    CCombat::Write(out);
    out.Write(missile);
    out.Write(missileRange);
    out.Write(missileMaximum);
}

bool CMissileCapable::Read(editor::ByteReader& in) {
    const bool combat = CCombat::Read(in);
    // Unlike nation and artwork, the missile has no -1: it must be 0 to 5, the rows of
    // MissileNames.
    return in.Read(missile) && in.Read(missileRange) && in.Read(missileMaximum) && combat &&
           InRange(missile, 0, editor::kMissileCount - 1);
}

int CSkirmisher::IconOffset() const {
    // Indexed by missile code: 2 gives column 2, an offset of 66, and 5 gives 99. Codes 0, 1 and 4
    // share the first picture.
    static constexpr int kColumns[6] = {0, 0, 2, 1, 0, 3};
    return kIconWidth * (InRange(missile, 0, 5) ? kColumns[missile] : 0);
}

CBaseUnit& CLegionnaire::CopyFrom(const CBaseUnit& other) {
    CMissileCapable::CopyFrom(other);
    if (const auto* legionnaire = dynamic_cast<const CLegionnaire*>(&other))
        cohortClass = legionnaire->cohortClass;
    return *this;
}

void CLegionnaire::Write(editor::ByteWriter& out) const {
    CMissileCapable::Write(out);
    // The class follows the missile fields as one byte. An unset class of -1 is stored as 255 and
    // reads back as 255.
    out.Write(static_cast<uint8_t>(cohortClass));
}

bool CLegionnaire::Read(editor::ByteReader& in) {
    const bool missileUnit = CMissileCapable::Read(in);
    return ReadByteInto(in, cohortClass) && missileUnit;
}

int CLegionnaire::IconOffset() const {
    // The class is itself the column, so 2 gives 66. Values outside 0 to 2, such as -1 or 255, use
    // the first picture.
    return kIconWidth * (InRange(cohortClass, 0, 2) ? cohortClass : 0);
}

CBaseUnit& CCohort::CopyFrom(const CBaseUnit& other) {
    CMissileCapable::CopyFrom(other);
    if (const auto* cohort = dynamic_cast<const CCohort*>(&other)) experience = cohort->experience;
    return *this;
}

void CCohort::Write(editor::ByteWriter& out) const {
    CMissileCapable::Write(out);
    out.Write(static_cast<uint8_t>(experience));
}

bool CCohort::Read(editor::ByteReader& in) {
    const bool missileUnit = CMissileCapable::Read(in);
    // The experience is not range-checked here; IconOffset copes with other values itself.
    return ReadByteInto(in, experience) && missileUnit;
}

int CCohort::IconOffset() const {
    // The sheet's order differs from the codes: experience 0 is at 33, 1 at 66 and 2 at 0. An
    // unknown experience shares the picture of 2.
    static constexpr int kColumns[3] = {1, 2, 0};
    return kIconWidth * (InRange(experience, 0, 2) ? kColumns[experience] : 0);
}

namespace editor {

// The caller owns the new unit. A new unit-type code needs a case here, or loadUnit rejects every
// record that carries it.
CBaseUnit* MakeUnit(int32_t code) {
    switch (code) {
        case UNIT_LEADER:
            return new CLeader;
        case UNIT_ARTILLERY:
        // The artillery constructor sets code 1, so a record read with code 11 is written back
        // with code 1.
        case UNIT_OXYBELE:
            return new CArtillery;
        case UNIT_HEAVY_CAVALRY:
            return new CHeavyCav;
        case UNIT_LIGHT_CAVALRY:
            return new CLightCav;
        case UNIT_CHARIOT:
            return new CChariot;
        case UNIT_ELEPHANT:
            return new CElephant;
        case UNIT_HEAVY_INFANTRY:
            return new CHeavyInfantry;
        case UNIT_LIGHT_INFANTRY:
            return new CLightInfantry;
        case UNIT_MEDIUM_INFANTRY:
            return new CMediumInfantry;
        case UNIT_LANCER:
            return new CLancer;
        case UNIT_SKIRMISHER:
            return new CSkirmisher;
        case UNIT_PHALANX:
            return new CPhalanx;
        case UNIT_LEGIONNAIRE:
            return new CLegionnaire;
        case UNIT_ROMAN_CAVALRY:
            return new CRomanCav;
        case UNIT_BARBARIAN_INFANTRY:
            return new CBarbarianInfantry;
        case UNIT_BARBARIAN_CAVALRY:
            return new CBarbarianCav;
        case UNIT_COHORT:
            return new CCohort;
        default:
            return nullptr;
    }
}

}  // namespace editor
