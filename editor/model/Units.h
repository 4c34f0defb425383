// The editor's units, templates and placed units alike: the class of each unit-type code, the unit record
// each class writes and reads (the scenario file and the template files hold these records), comparison,
// copying, the picture column in the unit sheet and a double-size unit's second hex.
#pragma once

#include <cstdint>
#include <string>

#include "editor/model/EditorFiles.h"
#include "editor/model/EditorTables.h"

// Unit-type codes: the row of UnitTypeNames.
enum UNIT_TYPE : int32_t {
    UNIT_LEADER = 0,
    UNIT_ARTILLERY = 1,
    UNIT_HEAVY_CAVALRY = 2,
    UNIT_LIGHT_CAVALRY = 3,
    UNIT_CHARIOT = 4,
    UNIT_ELEPHANT = 5,
    UNIT_HEAVY_INFANTRY = 6,
    UNIT_LIGHT_INFANTRY = 7,
    UNIT_MEDIUM_INFANTRY = 8,
    UNIT_LANCER = 9,
    UNIT_SKIRMISHER = 10,
    UNIT_OXYBELE = 11,
    UNIT_PHALANX = 12,
    UNIT_LEGIONNAIRE = 13,
    UNIT_ROMAN_CAVALRY = 14,
    UNIT_BARBARIAN_INFANTRY = 15,
    UNIT_BARBARIAN_CAVALRY = 16,
    UNIT_COHORT = 17,
};

class CUnitEditorDlg;

// The fields every unit has. Only the concrete classes below are ever made; each sets its unit-type code.
class CBaseUnit {
  public:
    virtual ~CBaseUnit() = default;

    // Copies every field of `other`, which must be of this unit's class; answers this unit.
    virtual CBaseUnit& CopyFrom(const CBaseUnit& other);
    // Same name (case-sensitive), nation and unit-type code; missile units also need the same missile.
    virtual bool IsSame(const CBaseUnit& other) const;
    virtual bool IsLeader() const = 0;
    virtual bool IsCombat() const = 0;
    virtual bool IsMissileCapable() const = 0;
    // The unit record, unit-type code first. A name longer than 255 characters is cut to 255 (its length
    // travels in one byte).
    virtual void Write(editor::ByteWriter& out) const;
    // The record after its unit-type code. False, with this unit to be thrown away, when the record ends
    // early or holds a nation, artwork, facing or missile no unit can have.
    virtual bool Read(editor::ByteReader& in);
    // The x offset of the unit's picture in its row of the unit sheet.
    virtual int IconOffset() const;
    // Takes the unit's fields from the Unit Editor's values (`toUnit`) or puts them there, those of its
    // class included; the hex, facing, group, template id, reserved field and a leader's third rating stay.
    // Defined with the Unit Editor (editor/dialogs), which programs and tests that call it link.
    void Exchange(CUnitEditorDlg& dialog, bool toUnit);

    std::string name;
    int16_t hex = -1;
    DIRECTION facing = 0;
    int16_t movementRange = -1;
    NATION nation = -1;
    int32_t unitType = -1;
    // Never set by the editor; kept as read.
    int32_t reserved = -1;
    int16_t groupId = -1;
    SCENARIO_ARTWORK artwork = -1;
    // Links a unit to its template in the other template list.
    int32_t templateId = -1;

  protected:
    explicit CBaseUnit(int32_t code) : unitType(code) {}
    CBaseUnit(const CBaseUnit&) = default;
    CBaseUnit& operator=(const CBaseUnit&) = default;
};

class CLeader : public CBaseUnit {
  public:
    CLeader() : CBaseUnit(UNIT_LEADER) {}
    CLeader(const CLeader&) = default;
    CBaseUnit& CopyFrom(const CBaseUnit& other) override;
    bool IsLeader() const override { return true; }
    bool IsCombat() const override { return false; }
    bool IsMissileCapable() const override { return false; }
    void Write(editor::ByteWriter& out) const override;
    bool Read(editor::ByteReader& in) override;
    // By artwork: the commanders' own pictures, then the common leader.
    int IconOffset() const override;

    int16_t initiative = -1;
    int16_t commandRange = -1;
    // Not shown by the unit editor; kept as read.
    int16_t thirdRating = -1;
    uint8_t elite = 0;
};

class CCombat : public CBaseUnit {
  public:
    CBaseUnit& CopyFrom(const CBaseUnit& other) override;
    bool IsLeader() const override { return false; }
    bool IsCombat() const override { return true; }
    bool IsMissileCapable() const override { return false; }
    void Write(editor::ByteWriter& out) const override;
    bool Read(editor::ByteReader& in) override;
    // -1 unless double size; else the neighbour of the unit's hex in its facing turned clockwise by two: the
    // hex behind it.
    virtual int SecondHex() const;

    int16_t troopQuality = 0;
    int16_t size = 0;
    uint8_t doubleSize = 0;

  protected:
    using CBaseUnit::CBaseUnit;
    CCombat(const CCombat&) = default;
};

class CHeavyInfantry : public CCombat {
  public:
    CHeavyInfantry() : CCombat(UNIT_HEAVY_INFANTRY) {}
    CHeavyInfantry(const CHeavyInfantry&) = default;

  protected:
    using CCombat::CCombat;
};

class CPhalanx : public CHeavyInfantry {
  public:
    CPhalanx() : CHeavyInfantry(UNIT_PHALANX) {}
    CPhalanx(const CPhalanx&) = default;
};

class CLancer : public CCombat {
  public:
    CLancer() : CCombat(UNIT_LANCER) {}
    CLancer(const CLancer&) = default;
};

class CHeavyCav : public CCombat {
  public:
    CHeavyCav() : CCombat(UNIT_HEAVY_CAVALRY) {}
    CHeavyCav(const CHeavyCav&) = default;
    CBaseUnit& CopyFrom(const CBaseUnit& other) override;
    void Write(editor::ByteWriter& out) const override;
    bool Read(editor::ByteReader& in) override;
    int IconOffset() const override { return 33 * (cataphract ? 1 : 0); }

    uint8_t cataphract = 0;

  protected:
    using CCombat::CCombat;
};

class CBarbarianCav : public CHeavyCav {
  public:
    CBarbarianCav() : CHeavyCav(UNIT_BARBARIAN_CAVALRY) {}
    CBarbarianCav(const CBarbarianCav&) = default;
};

class CRomanCav : public CHeavyCav {
  public:
    CRomanCav() : CHeavyCav(UNIT_ROMAN_CAVALRY) {}
    CRomanCav(const CRomanCav&) = default;
};

class CMissileCapable : public CCombat {
  public:
    CBaseUnit& CopyFrom(const CBaseUnit& other) override;
    bool IsSame(const CBaseUnit& other) const override;
    bool IsMissileCapable() const override { return true; }
    void Write(editor::ByteWriter& out) const override;
    bool Read(editor::ByteReader& in) override;

    // The editor's missile code, the row of MissileNames.
    int32_t missile = 0;
    int16_t missileRange = 0;
    int16_t missileMaximum = 0;

  protected:
    using CCombat::CCombat;
    CMissileCapable(const CMissileCapable&) = default;
};

class CArtillery : public CMissileCapable {
  public:
    CArtillery() : CMissileCapable(UNIT_ARTILLERY) {}
    CArtillery(const CArtillery&) = default;
};

class CBarbarianInfantry : public CMissileCapable {
  public:
    CBarbarianInfantry() : CMissileCapable(UNIT_BARBARIAN_INFANTRY) {}
    CBarbarianInfantry(const CBarbarianInfantry&) = default;
    int IconOffset() const override { return 33 * (missile == 5 ? 1 : 0); }
};

class CChariot : public CMissileCapable {
  public:
    CChariot() : CMissileCapable(UNIT_CHARIOT) {}
    CChariot(const CChariot&) = default;
};

class CElephant : public CMissileCapable {
  public:
    CElephant() : CMissileCapable(UNIT_ELEPHANT) {}
    CElephant(const CElephant&) = default;
};

class CLightCav : public CMissileCapable {
  public:
    CLightCav() : CMissileCapable(UNIT_LIGHT_CAVALRY) {}
    CLightCav(const CLightCav&) = default;
    int IconOffset() const override { return 33 * (missile == 3 ? 1 : 0); }
};

class CLightInfantry : public CMissileCapable {
  public:
    CLightInfantry() : CMissileCapable(UNIT_LIGHT_INFANTRY) {}
    CLightInfantry(const CLightInfantry&) = default;
};

class CMediumInfantry : public CMissileCapable {
  public:
    CMediumInfantry() : CMissileCapable(UNIT_MEDIUM_INFANTRY) {}
    CMediumInfantry(const CMediumInfantry&) = default;
    int IconOffset() const override { return 33 * (missile == 1 ? 1 : 0); }
};

class CSkirmisher : public CMissileCapable {
  public:
    CSkirmisher() : CMissileCapable(UNIT_SKIRMISHER) {}
    CSkirmisher(const CSkirmisher&) = default;
    int IconOffset() const override;
};

class CLegionnaire : public CMissileCapable {
  public:
    CLegionnaire() : CMissileCapable(UNIT_LEGIONNAIRE) {}
    CLegionnaire(const CLegionnaire&) = default;
    CBaseUnit& CopyFrom(const CBaseUnit& other) override;
    // The class travels as its low byte.
    void Write(editor::ByteWriter& out) const override;
    bool Read(editor::ByteReader& in) override;
    int IconOffset() const override;

    // 0 Hastati, 1 Principes, 2 Cohort (CohortClassNames).
    int32_t cohortClass = -1;
};

class CCohort : public CMissileCapable {
  public:
    CCohort() : CMissileCapable(UNIT_COHORT) {}
    CCohort(const CCohort&) = default;
    CBaseUnit& CopyFrom(const CBaseUnit& other) override;
    // The experience travels as its low byte.
    void Write(editor::ByteWriter& out) const override;
    bool Read(editor::ByteReader& in) override;
    int IconOffset() const override;

    // 0 Veteran, 1 Recruit, 2 Conscript (ExperienceNames).
    int32_t experience = -1;
};

namespace editor {
// A default unit of the class of `code` (code 11 makes artillery); null for a code no class has.
CBaseUnit* MakeUnit(int32_t code);
}  // namespace editor
