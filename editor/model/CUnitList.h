// The units of one document: the master templates ("OriginalUnits.unt"), the main templates
// ("MainUnits.unt") and the units placed in the scenario, with the template files and the factory that
// rebuilds a unit from its record.
#pragma once

#include <cstdint>
#include <string>

#include "editor/model/EditorFiles.h"
#include "editor/model/Units.h"
#include "platform/mfc/afxcoll.h"

class CUnitList {
  public:
    // Empty lists, the master-add flag false, the template stamp -1.
    CUnitList();
    // Deletes the units of all three lists.
    ~CUnitList();
    CUnitList(const CUnitList&) = delete;
    CUnitList& operator=(const CUnitList&) = delete;

    // Keeps the two paths, then loads both template files.
    void SetFilesAndLoad(const std::string& masterFile, const std::string& mainFile);
    // Appends the units of the file to the list. A file that cannot be opened leaves the list as it is,
    // silently; a damaged one (a unit-type code no class has, a record cut short or out of range, a count
    // the file cannot hold) is reported and leaves the list as it is: no unit of it is kept.
    void LoadMasterUnits();
    void LoadMainUnits();
    // Writes the list to its file, replacing the file only when the whole list is written; false (and the
    // old file untouched) otherwise. Nothing is reported.
    bool SaveMasterUnits() const;
    bool SaveMainUnits() const;

    // The factory: reads a unit-type code and the record of its class. Null when the code has no class
    // ("Unrecognized unit type in CUnitList::loadUnit" is shown) or the record is damaged; no partial unit
    // is ever answered.
    static CBaseUnit* loadUnit(editor::ByteReader& in);

    // The scenario units in the scenario file's form: a 32-bit count, then the records. Reading appends
    // all of them or, for a damaged part, none (false).
    bool ReadScenarioUnits(editor::ByteReader& in);
    void WriteScenarioUnits(editor::ByteWriter& out) const;

    // The lists own what is added; removing only unlinks.
    void AddScenarioUnit(CBaseUnit* unit);
    void RemoveScenarioUnit(CBaseUnit* unit);
    void AddMainTemplate(CBaseUnit* unit);
    void RemoveMainTemplate(CBaseUnit* unit);
    // Adds only while the master-add flag is set (nothing in the editor sets it), with the template stamp
    // as the unit's template id; false when the unit was not taken.
    bool AddMasterTemplate(CBaseUnit* unit);
    void RemoveMasterTemplate(CBaseUnit* unit);

    CPtrList& GetMasterTemplates() { return masterTemplates_; }
    CPtrList& GetMainTemplates() { return mainTemplates_; }
    CPtrList& GetScenarioUnits() { return scenarioUnits_; }
    const CPtrList& GetScenarioUnits() const { return scenarioUnits_; }
    const std::string& GetMasterFile() const { return masterFile_; }
    const std::string& GetMainFile() const { return mainFile_; }

  private:
    void LoadFile(const std::string& path, CPtrList& list);
    bool SaveFile(const std::string& path, const CPtrList& list) const;

    std::string masterFile_;
    std::string mainFile_;
    bool masterAdd_ = false;
    int32_t templateStamp_ = -1;
    CPtrList masterTemplates_{10};
    CPtrList mainTemplates_{10};
    CPtrList scenarioUnits_{10};
};
