// The unit lists, the factory and the template files.
#include "editor/model/CUnitList.h"

#include <memory>
#include <vector>

#include "platform/core/codepage.h"
#include "platform/mfc/afx.h"

namespace {

// The shortest record of any class: a combat unit's with an empty name.
constexpr std::size_t kShortestRecord = 32;

// The lists hold untyped pointers and free nothing themselves. GetNext moves p on before the
// delete runs, and RemoveAll then drops the dangling pointers so that the list can be used again.
void DeleteUnits(CPtrList& list) {
    for (POSITION p = list.GetHeadPosition(); p != nullptr;) delete static_cast<CBaseUnit*>(list.GetNext(p));
    list.RemoveAll();
}

// Reads a count and that many records; all of them, or none and false.
bool ReadUnits(editor::ByteReader& in, std::vector<std::unique_ptr<CBaseUnit>>& units) {
    int32_t count = 0;
    // Dividing what remains, instead of multiplying the count, cannot overflow. With 100 bytes
    // left at most 3 records fit, so a count of 4 is refused before any unit is made.
    if (!in.Read(count) || count < 0 || static_cast<std::size_t>(count) > in.Remaining() / kShortestRecord)
        return false;
    for (int32_t i = 0; i < count; ++i) {
        // Units gathered so far belong to the vector, so a failure at a later record frees them
        // and no list has been touched.
        std::unique_ptr<CBaseUnit> unit(CUnitList::loadUnit(in));
        if (!unit) return false;
        units.push_back(std::move(unit));
    }
    return true;
}

// Ownership passes from the smart pointers to the list here. Callers do this only after the whole
// read has succeeded.
void AppendAll(std::vector<std::unique_ptr<CBaseUnit>>& units, CPtrList& list) {
    for (auto& unit : units) list.AddTail(unit.release());
}

void WriteUnits(editor::ByteWriter& out, const CPtrList& list) {
    out.Write(static_cast<int32_t>(list.GetCount()));
    for (POSITION p = list.GetHeadPosition(); p != nullptr;)
        static_cast<CBaseUnit*>(list.GetNext(p))->Write(out);
}

}  // namespace

CUnitList::CUnitList() = default;

CUnitList::~CUnitList() {
    DeleteUnits(masterTemplates_);
    DeleteUnits(mainTemplates_);
    DeleteUnits(scenarioUnits_);
}

// Loading appends and clears nothing, so a second call adds to the units already listed.
void CUnitList::SetFilesAndLoad(const std::string& masterFile, const std::string& mainFile) {
    masterFile_ = masterFile;
    mainFile_ = mainFile;
    LoadMasterUnits();
    LoadMainUnits();
}

void CUnitList::LoadMasterUnits() {
    LoadFile(masterFile_, masterTemplates_);
}

void CUnitList::LoadMainUnits() {
    LoadFile(mainFile_, mainTemplates_);
}

void CUnitList::LoadFile(const std::string& path, CPtrList& list) {
    std::vector<uint8_t> bytes;
    if (!editor::ReadWholeFile(path, bytes)) return;
    editor::ByteReader in(bytes);
    std::vector<std::unique_ptr<CBaseUnit>> units;
    if (!ReadUnits(in, units)) {
        // For an unknown unit-type code loadUnit has already shown its own message, so the user
        // sees two.
        const std::string text =
            "The unit file " + platform::PageFromUtf8(path) + " is damaged: none of its units were loaded.";
        ::MessageBox(nullptr, text.c_str(), EditorTitle, MB_OK);
        return;
    }
    AppendAll(units, list);
}

bool CUnitList::SaveMasterUnits() const {
    return SaveFile(masterFile_, masterTemplates_);
}

bool CUnitList::SaveMainUnits() const {
    return SaveFile(mainFile_, mainTemplates_);
}

bool CUnitList::SaveFile(const std::string& path, const CPtrList& list) const {
    editor::ByteWriter out;
    // The whole list is built in memory before the disk is touched. An empty list still writes its
    // four-byte count of 0, which reads back as no units.
    WriteUnits(out, list);
    return editor::ReplaceFile(path, out.Bytes());
}

CBaseUnit* CUnitList::loadUnit(editor::ByteReader& in) {
    int32_t code = -1;
    if (!in.Read(code)) return nullptr;
    std::unique_ptr<CBaseUnit> unit(editor::MakeUnit(code));
    if (!unit) {
        AfxMessageBox("Unrecognized unit type in CUnitList::loadUnit", MB_OK);
        return nullptr;
    }
    // The code is already consumed, so Read starts at the name length. The unit's own code comes
    // from its constructor.
    if (!unit->Read(in)) return nullptr;
    return unit.release();
}

bool CUnitList::ReadScenarioUnits(editor::ByteReader& in) {
    std::vector<std::unique_ptr<CBaseUnit>> units;
    if (!ReadUnits(in, units)) return false;
    AppendAll(units, scenarioUnits_);
    return true;
}

void CUnitList::WriteScenarioUnits(editor::ByteWriter& out) const {
    WriteUnits(out, scenarioUnits_);
}

// The unit must come from new and be in no list yet, because the destructor deletes each entry.
void CUnitList::AddScenarioUnit(CBaseUnit* unit) {
    scenarioUnits_.AddTail(unit);
}

void CUnitList::RemoveScenarioUnit(CBaseUnit* unit) {
    // A unit that is not listed is ignored. One that is unlinked belongs to the caller from here
    // on.
    if (POSITION p = scenarioUnits_.Find(unit)) scenarioUnits_.RemoveAt(p);
}

void CUnitList::AddMainTemplate(CBaseUnit* unit) {
    mainTemplates_.AddTail(unit);
}

void CUnitList::RemoveMainTemplate(CBaseUnit* unit) {
    if (POSITION p = mainTemplates_.Find(unit)) mainTemplates_.RemoveAt(p);
}

bool CUnitList::AddMasterTemplate(CBaseUnit* unit) {
    // A refusal comes before the unit is changed, and the caller still owns it.
    if (!masterAdd_) return false;
    unit->templateId = templateStamp_;
    masterTemplates_.AddTail(unit);
    return true;
}

void CUnitList::RemoveMasterTemplate(CBaseUnit* unit) {
    if (POSITION p = masterTemplates_.Find(unit)) masterTemplates_.RemoveAt(p);
}
