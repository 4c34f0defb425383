// The scenario's information, its file, and saving and opening it.
//
// Scenario file, little-endian, strings without terminator: versions 0 and 2 (4 bytes each), an identifier
// (16), title and author (8-bit length each), description (32-bit length), map file (8-bit length); home
// and visitor nation, home and visitor rout edge (1 byte each); both withdrawal levels (signed 16); the
// alliance count and its (side nation, ally) byte pairs, home pairs first; the home and the visitor AI file
// lists (a count byte, then names with 8-bit lengths); use turn limit (1), turn limit minus one (signed 16),
// turn limit side (1); the groups (signed 16-bit count, then records); the units (32-bit count, records).
#include "editor/document/CScenario.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "editor/document/CAIFileGenerator.h"
#include "editor/package/CPackage.h"
#include "editor/package/PackageFile.h"
#include "platform/core/codepage.h"
#include "platform/core/files.h"
#include "platform/core/win32/guid.h"
#include "platform/mfc/afx.h"

// Keeps a scenario together with its map, units and groups, and moves it between the dialogs, the
// scenario file and the AI scripts. A save settles the questions and file names first, checks and
// builds the scenario's bytes in memory, then writes the map, the scenario and the scripts in that
// order, and only then clears the modified flag. Opening parses the file into separate objects and
// changes the scenario only once all of it has been read. Edits through the dialogs are bracketed
// by Edit, which compares the saved form before and after. SaveScenario and SaveScenarioAs call
// each other and share checkFlag, so that one save does not repeat its questions.
bool CScenario::skipFirstNew = true;
// SaveScenario calls through this pointer, so another source of identifiers can be set; it must
// return S_OK on success, as any other value stops the save.
HRESULT (*CScenario::createGuid)(GUID* guid) = &CoCreateGuid;

namespace {

constexpr const char* kDamaged = "This scenario is damaged or is in a unsupported format.";
// The scenario and its file hold the edge codes, the dialog the positions in this table: position
// 2 is edge 5. Changing the order changes what the dialog's choices mean.
constexpr int kEdges[4] = {1, 3, 5, 7};

void Tell(const std::string& text) {
    ::MessageBox(nullptr, text.c_str(), EditorTitle, MB_OK);
}

// Takes an int so that negative codes are seen and refused; the count itself is already one past
// the last nation.
bool IsNation(int code) {
    return code >= 0 && code < editor::kNationCount;
}

bool IsEdge(int edge) {
    return std::find(std::begin(kEdges), std::end(kEdges), edge) != std::end(kEdges);
}

// Both separators count, whichever comes last: "maps/east\\a.map" gives "a.map". A path that ends
// in a separator gives an empty name.
std::string LastComponent(const std::string& path) {
    const std::size_t separator = path.find_last_of("\\/");
    return separator == std::string::npos ? path : path.substr(separator + 1);
}

// The path without the extension of its file name (a folder's name may hold a "." too).
std::string WithoutExtension(const std::string& path) {
    // In "C:\\a.b\\war" the last dot is at 4 and the file name starts at 7, so the dot belongs to
    // the folder and the path stays whole. In "C:\\a.b\\war.scn" the dot is at 10 and the path is
    // cut there.
    const std::size_t dot = path.find_last_of('.');
    const std::size_t name = path.size() - LastComponent(path).size();
    return dot == std::string::npos || dot < name ? path : path.substr(0, dot);
}

// The file of the same name in the scenario's folder.
std::string Beside(const std::string& scenarioPath, const std::string& file) {
    // The folder part keeps its closing separator, so none is added; a scenario path without a
    // folder gives the bare file name.
    return scenarioPath.substr(0, scenarioPath.size() - LastComponent(scenarioPath).size()) +
           LastComponent(file);
}

// The file a scenario names for its map or a script, taken as a plain name beside the scenario: a scenario
// names its files where they were saved, it travels in packages, and it may come from anyone, so only the
// last part of the name counts. None, after telling the user, when that part is no file name here (a
// device, a reserved character, nothing at all).
std::optional<std::string> NamedBeside(const std::string& scenarioPath, const std::string& file,
                                       const std::string& what) {
    if (!editor::IsPackageFileName(LastComponent(file))) {
        Tell("The scenario's " + what + " file name " + file + " cannot be used here and is left out.");
        return std::nullopt;
    }
    return Beside(scenarioPath, file);
}

// The length byte limits the text to 255 characters, and Chars is not tried when that byte could
// not be read.
bool ReadShortText(editor::ByteReader& in, std::string& text) {
    uint8_t length = 0;
    return in.Read(length) && in.Chars(length, text);
}

// The start of a scenario file, up to the map file name.
struct Header {
    std::string title;
    std::string author;
    std::string description;
    std::string mapFile;
};

bool ReadHeader(editor::ByteReader& in, Header& header) {
    uint32_t first = 1;
    uint32_t second = 0;
    uint32_t descriptionLength = 0;
    // The && chain reads in file order and stops at the first failure. The identifier is skipped
    // because nothing here uses it after a save. ScenariosSharingMap calls this alone to learn a
    // neighbour's title and map without reading its body.
    return in.Read(first) && in.Read(second) && first == 0 && second == 2 && in.Skip(16) &&
           ReadShortText(in, header.title) && ReadShortText(in, header.author) &&
           in.Read(descriptionLength) && in.Chars(descriptionLength, header.description) &&
           ReadShortText(in, header.mapFile);
}

// Everything of a scenario file after the header, read before the scenario takes any of it.
struct Body {
    // In the two-element arrays of this struct index 0 is the home side and index 1 the visitor's.
    uint8_t nations[2] = {};
    uint8_t edges[2] = {};
    int16_t withdrawal[2] = {};
    std::vector<std::pair<uint8_t, uint8_t>> alliances;
    std::vector<std::string> aiFiles[2];
    uint8_t useTurnLimit = 0;
    int16_t turnLimit = 0;
    uint8_t turnLimitSide = 0;
    // The groups are owned here until OpenScenario moves them out, so a body given up after a
    // failed read frees them.
    std::vector<std::unique_ptr<CGroup>> groups;
};

bool ReadFileList(editor::ByteReader& in, std::vector<std::string>& files) {
    uint8_t count = 0;
    if (!in.Read(count)) return false;
    // One byte holds the count, so at most 255 names are made room for before they are read.
    files.resize(count);
    for (std::string& file : files)
        if (!ReadShortText(in, file)) return false;
    return true;
}

bool ReadBody(editor::ByteReader& in, Body& body) {
    uint8_t allianceCount = 0;
    int16_t groupCount = -1;
    if (!in.Read(body.nations[0]) || !in.Read(body.nations[1]) || !in.Read(body.edges[0]) ||
        !in.Read(body.edges[1]) || !in.Read(body.withdrawal[0]) || !in.Read(body.withdrawal[1]) ||
        !in.Read(allianceCount))
        return false;
    // An edge outside kEdges would leave EditScenarioInfo without a position to show, and a nation
    // outside the table has no meaning to the editor, so either one makes the file count as
    // damaged.
    if (!IsNation(body.nations[0]) || !IsNation(body.nations[1]) || !IsEdge(body.edges[0]) ||
        !IsEdge(body.edges[1]))
        return false;
    body.alliances.resize(allianceCount);
    // Only the ally is kept, so only it must be a known nation; OpenScenario merely compares the
    // side with the home nation.
    for (auto& [side, ally] : body.alliances)
        if (!in.Read(side) || !in.Read(ally) || !IsNation(ally)) return false;
    if (!ReadFileList(in, body.aiFiles[0]) || !ReadFileList(in, body.aiFiles[1]) ||
        !in.Read(body.useTurnLimit) || !in.Read(body.turnLimit) || !in.Read(body.turnLimitSide) ||
        !in.Read(groupCount))
        return false;
    // The two flags must be 0 or 1. A negative group count is refused because the loop below would
    // otherwise take it for no groups at all.
    if (body.useTurnLimit > 1 || body.turnLimitSide > 1 || groupCount < 0) return false;
    for (int16_t i = 0; i < groupCount; ++i) {
        auto group = std::make_unique<CGroup>();
        if (!group->Read(in)) return false;
        body.groups.push_back(std::move(group));
    }
    return true;
}

// The text must fit a one-byte length: 300 bytes would be announced as 44 and the rest read as the
// following fields. WriteScenarioFile therefore checks lengths before a save; the bytes Edit
// compares are never read back.
void WriteShortText(editor::ByteWriter& out, const std::string& text) {
    out.Write(static_cast<uint8_t>(text.size()));
    out.Chars(text);
}

}  // namespace

CScenario::CScenario(ScenarioQuestions& questions, ScenarioViews* views)
    : questions_(questions), views_(views) {
    fightingFor.fill(-1);
    // Both unit files are looked up under InstallPath, so it has to be set before a scenario is
    // constructed.
    unitList.SetFilesAndLoad(InstallPath + "\\vxedit\\OriginalUnits.unt",
                             InstallPath + "\\vxedit\\MainUnits.unt");
}

CScenario::~CScenario() = default;

bool CScenario::GroupNameExists(const std::string& name) const {
    return std::any_of(groups.begin(), groups.end(), [&](const auto& group) { return group->name == name; });
}

bool CScenario::OnNewDocument() {
    // While the flag is set the call is refused before any dialog opens, and the flag is cleared
    // so that the next call goes through. It is static, hence shared by the scenarios.
    if (skipFirstNew) {
        skipFirstNew = false;
        return false;
    }
    // Cleared before the dialog runs, because EditScenarioInfo passes scenarioInfoEntered on as
    // the lock on the nations, and a new scenario's nations must still be open to choice.
    scenarioInfoEntered = false;
    mapInfoEntered = false;
    checkFlag = true;
    EditScenarioInfo();
    if (scenarioInfoEntered) EditMapInfo();
    // A new scenario has everything still to save.
    SetModifiedFlag();
    // Only the scenario information decides the result: a cancelled map dialog still leaves a new
    // scenario, and CheckComplete asks for the map information at the save.
    return scenarioInfoEntered;
}

void CScenario::EditScenarioInfo() {
    // Takes the saved form now and compares it when the function ends, so it has to stand before
    // the first change. Accepting the dialog without changing anything does not mark the scenario
    // as modified.
    const Edit edit(*this);
    ScenarioInfo info;
    info.title = title;
    info.author = author;
    info.description = description;
    info.useTurnLimit = useTurnLimit != 0;
    // The scenario holds the limit minus one: a stored 9 is shown as 10, and an accepted 10 is
    // stored as 9 again below.
    info.turnLimit = turnLimit + 1;
    info.turnLimitSide = turnLimitSide;
    info.homeNation = homeNation;
    info.visitorNation = visitorNation;
    info.homeWithdrawal = homeWithdrawal;
    info.visitorWithdrawal = visitorWithdrawal;
    // Gives the position in kEdges, 0 to 3. An unknown edge would give 4, so IsEdge is asked
    // before each use.
    const auto index = [](DIRECTION edge) {
        return static_cast<int>(std::find(std::begin(kEdges), std::end(kEdges), edge) - std::begin(kEdges));
    };
    if (IsEdge(homeRoutEdge))
        info.homeEdgeIndex = index(homeRoutEdge);
    else
        Tell("Illegal value home rout edge");
    if (IsEdge(visitorRoutEdge))
        info.visitorEdgeIndex = index(visitorRoutEdge);
    else
        Tell("Illegal value visitor rout edge");

    // Once the information has been entered the third argument locks the nations. The fields are
    // taken over only from an accepted dialog.
    if (questions_.RunScenarioInfo(*this, info, scenarioInfoEntered)) {
        title = info.title;
        author = info.author;
        description = info.description;
        useTurnLimit = info.useTurnLimit ? 1 : 0;
        turnLimit = static_cast<int16_t>(info.turnLimit - 1);
        turnLimitSide = static_cast<uint8_t>(info.turnLimitSide);
        homeNation = info.homeNation;
        visitorNation = info.visitorNation;
        homeWithdrawal = static_cast<int16_t>(info.homeWithdrawal);
        visitorWithdrawal = static_cast<int16_t>(info.visitorWithdrawal);
        // A position outside the table is reported and the former edge stays, while the other
        // fields are still taken.
        if (info.homeEdgeIndex >= 0 && info.homeEdgeIndex < 4)
            homeRoutEdge = kEdges[info.homeEdgeIndex];
        else
            Tell("Illegal home rout edge from the dialog");
        if (info.visitorEdgeIndex >= 0 && info.visitorEdgeIndex < 4)
            visitorRoutEdge = kEdges[info.visitorEdgeIndex];
        else
            Tell("Illegal visitor rout edge from the dialog");
    }
}

void CScenario::EditMapInfo() {
    const Edit edit(*this);
    // Only an accepted dialog enters the information and locks the map's file name: a cancelled first one
    // leaves the name to be given later.
    if (questions_.RunMapInfo(map, mapInfoEntered, GetScenarioUnits())) mapInfoEntered = true;
    // Units whose hex is still on the map are placed again; the others are gathered first and
    // removed after the walk, so that the unit list does not change while it is being walked.
    std::vector<CBaseUnit*> lost;
    for (POSITION at = GetScenarioUnits().GetHeadPosition(); at != nullptr;) {
        auto* unit = static_cast<CBaseUnit*>(GetScenarioUnits().GetNext(at));
        if (map.IsOnMap(unit->hex))
            map.PlaceUnit(unit, unit->hex);
        else
            lost.push_back(unit);
    }
    // In the loop the erase stands left of the ||, so it runs for each lost unit even when the
    // flag is already true. Put the other way round, the groups of later leaders would stay behind
    // with deleted leaders.
    bool groupsGone = false;
    for (CBaseUnit* unit : lost) {
        // Groups come and go with their leaders: a lost leader's group goes with him.
        groupsGone =
            std::erase_if(groups, [&](const auto& group) { return group->leader == unit; }) > 0 || groupsGone;
        // The list lets go of the unit before it is deleted, and its group is gone by then, so
        // neither keeps a pointer to freed memory.
        unitList.RemoveScenarioUnit(unit);
        delete unit;
    }
    // The group bar lists the groups by address: it lets go of the gone ones before anything reads them.
    if (groupsGone) {
        questions_.RefreshGroups();
        // The first group left becomes the active one, or none when the last has gone, so the
        // active group is not one of those just erased.
        SetActiveGroup(groups.empty() ? nullptr : groups.front().get());
        questions_.SelectGroupOfLeader(groups.empty() ? nullptr : groups.front()->leader);
    }
    UpdateAllViews(kHintAll, 0);
    if (!lost.empty()) Tell("Some units were lost off the edge when map was resized.");
}

// True means that the save must stop, not that the scenario is complete: the user cancelled, or
// answered Yes and was taken to a screen. False means go on, because nothing is missing, each
// question was answered No, or checkFlag is off.
bool CScenario::CheckComplete() {
    if (!checkFlag) return false;
    const struct {
        bool entered;
        const char* screen;
        const char* shortName;
        void (CScenario::*edit)();
    } screens[] = {
        {scenarioInfoEntered, "Scenario Information", "Scenario Info", &CScenario::EditScenarioInfo},
        {mapInfoEntered, "Map Information", "Map Info", &CScenario::EditMapInfo}};
    for (const auto& screen : screens) {
        if (screen.entered) continue;
        const std::string text = std::string("You have not entered all fields on the ") + screen.screen +
                                 " screen.  The scenario will not function correctly.  Enter " +
                                 screen.shortName + " now?";
        const int answer = ::MessageBox(nullptr, text.c_str(), EditorTitle, MB_YESNOCANCEL);
        if (answer == IDCANCEL) return true;
        // Yes opens just this one screen and ends the check, so a second missing screen is asked
        // about at the next save. No moves on to the next row.
        if (answer == IDYES) {
            (this->*screen.edit)();
            return true;
        }
    }
    return false;
}

bool CScenario::SaveScenario() {
    // Turned off once the questions are settled, so that SaveScenarioAs, called below for a
    // scenario without a path, and the SaveScenario it calls in turn do not ask them again.
    if (checkFlag) {
        if (CheckComplete()) return false;
        checkFlag = false;
    }
    // The two methods do not call each other endlessly: SaveScenarioAs comes back here only after
    // it has set a path that is not empty.
    if (path.empty()) return SaveScenarioAs();
    GUID guid{};
    // Every save gets a new identifier, so two saves of an unchanged scenario still differ in
    // those 16 bytes.
    if (createGuid(&guid) != S_OK) {
        Tell("System failed to create a GUID for this map");
        return false;
    }
    const std::optional<std::string> mapFile = SettleMapFileName();
    if (!mapFile) return false;
    // The map goes where opening the scenario reads it: beside the scenario, whatever folder was named.
    map.SetFileName(Beside(path, *mapFile));

    editor::ByteWriter bytes;
    std::array<uint8_t, 16> identifier{};
    // The GUID goes through the writer field by field, 4 + 2 + 2 + 8 bytes, which fill the 16 of
    // the identifier exactly.
    editor::ByteWriter guidBytes;
    guidBytes.Write(guid.Data1);
    guidBytes.Write(guid.Data2);
    guidBytes.Write(guid.Data3);
    for (BYTE b : guid.Data4) guidBytes.Write(b);
    std::copy(guidBytes.Bytes().begin(), guidBytes.Bytes().end(), identifier.begin());
    // Builds the bytes in memory only. It comes after the map's file name is set, since that name
    // is one of the fields, and before map.Write, so that a refused field leaves the files on disk
    // as they were.
    if (!WriteScenarioFile(bytes, identifier)) return false;
    if (!map.Write()) return false;
    if (!editor::ReplaceFile(path, bytes.Bytes())) {
        Tell("Can't write the scenario file: " + platform::PageFromUtf8(path));
        return false;
    }
    if (!WriteAIScripts()) return false;
    // Reached only when the map, the scenario and the scripts have all been written;
    // PackageScenario relies on this flag before it packs the files.
    SetModifiedFlag(false);
    documentTitle_ = platform::PageFromUtf8(LastComponent(path));
    checkFlag = true;
    return true;
}

// Returns the first problem as a text for the user, or nothing when the unit can be saved.
// WriteScenarioFile shows it and gives up at the first such unit.
std::optional<std::string> CScenario::UnitSaveProblem(const CBaseUnit& unit) {
    if (unit.name.size() > kMaxUnitName)
        return "The name of the unit in hex " + std::to_string(unit.hex) + " is too long to be saved.";
    // The game refuses a fighting unit without troops or quality, and any unit without artwork.
    const auto* combat = dynamic_cast<const CCombat*>(&unit);
    // The cast gives null for a unit that is not a CCombat, which then skips this check; the
    // artwork check below applies to units of every kind.
    if (combat != nullptr && (combat->troopQuality < 1 || combat->size < 1))
        return "The troop quality and size of " + unit.name + " must both be at least 1.";
    if (unit.artwork < 0) return unit.name + " has no scenario artwork associated.";
    const auto* shooter = dynamic_cast<const CMissileCapable*>(&unit);
    if (shooter != nullptr && shooter->missileRange > kMaxMissileRange)
        return "The missile range of " + unit.name + " is more than " + std::to_string(kMaxMissileRange) +
               " hexes.";
    // A missile of 0 counts as no weapon and is accepted as long as missileMaximum is 0 too.
    if (shooter != nullptr && shooter->missile == 0 && shooter->missileMaximum > 0)
        return unit.name + " carries missiles but has no missile weapon.";
    return std::nullopt;
}

// All checks come before WriteFields, so a false leaves nothing in the writer. They keep the names
// within their length bytes and refuse what could not be opened again.
bool CScenario::WriteScenarioFile(editor::ByteWriter& out, const std::array<uint8_t, 16>& identifier) const {
    const auto tooLong = [](const std::string& what) {
        Tell(what + " is too long to be saved.");
        return false;
    };
    if (title.size() > kMaxText) return tooLong("The scenario's title");
    if (author.size() > kMaxText) return tooLong("The scenario's author");
    const std::string& mapFile = map.GetFileName();
    // Two limits apply: the whole path is what the file stores, while its last part is the name
    // that opening looks for beside the scenario.
    if (mapFile.size() > kMaxText || LastComponent(mapFile).size() > kMaxMapFileName)
        return tooLong("The map's file name");
    for (const auto* files : {&homeAIFiles, &visitorAIFiles})
        for (const std::string& file : *files)
            if (file.size() > kMaxText || LastComponent(file).size() > kMaxScriptFileName)
                return tooLong("The A/I script's file name " + file);
    // ReadBody refuses a file whose nations are not in the table, so a scenario without both could
    // be saved but not opened.
    if (!IsNation(homeNation) || !IsNation(visitorNation)) {
        Tell("Choose both nations on the Scenario Information screen before saving.");
        return false;
    }
    for (POSITION at = unitList.GetScenarioUnits().GetHeadPosition(); at != nullptr;) {
        const auto* unit = static_cast<const CBaseUnit*>(unitList.GetScenarioUnits().GetNext(at));
        if (const std::optional<std::string> problem = UnitSaveProblem(*unit)) {
            Tell(*problem);
            return false;
        }
    }
    WriteFields(out, identifier);
    return true;
}

// Both parts get a fixed identifier instead of a new GUID, so equal contents give equal bytes. The
// map's bytes are included, which makes a change to the map alone count as a change. No limits are
// checked, since a scenario may be edited while it could not yet be saved.
std::string CScenario::SavedForm() const {
    editor::ByteWriter out;
    WriteFields(out, {});
    return out.Bytes() + map.FileBytes(GUID{});
}

CScenario::Edit::Edit(CScenario& scenario) : scenario_(scenario), before_(scenario.SavedForm()) {}

CScenario::Edit::~Edit() {
    // The flag is only ever set here, not cleared: an edit that restores an earlier state still
    // leaves the scenario modified until it is saved.
    if (scenario_.SavedForm() != before_) scenario_.SetModifiedFlag();
}

// Writes without checking. The order of the fields must match ReadHeader, ReadBody and the reading
// of the units, because the format has no marks by which a reader could find its place again.
void CScenario::WriteFields(editor::ByteWriter& out, const std::array<uint8_t, 16>& identifier) const {
    const std::string& mapFile = map.GetFileName();
    out.Write(uint32_t{0});
    out.Write(uint32_t{2});
    for (uint8_t b : identifier) out.Write(b);
    WriteShortText(out, title);
    WriteShortText(out, author);
    out.Write(static_cast<uint32_t>(description.size()));
    out.Chars(description);
    WriteShortText(out, mapFile);
    out.Write(static_cast<uint8_t>(homeNation));
    out.Write(static_cast<uint8_t>(visitorNation));
    out.Write(static_cast<uint8_t>(homeRoutEdge));
    out.Write(static_cast<uint8_t>(visitorRoutEdge));
    out.Write(homeWithdrawal);
    out.Write(visitorWithdrawal);
    // The count is that of the pairs written, so that the file always reads back whole.
    out.Write(static_cast<uint8_t>(homeAllies.size() + visitorAllies.size()));
    for (NATION ally : homeAllies) {
        out.Write(static_cast<uint8_t>(homeNation));
        out.Write(static_cast<uint8_t>(ally));
    }
    for (NATION ally : visitorAllies) {
        out.Write(static_cast<uint8_t>(visitorNation));
        out.Write(static_cast<uint8_t>(ally));
    }
    for (const auto* files : {&homeAIFiles, &visitorAIFiles}) {
        out.Write(static_cast<uint8_t>(files->size()));
        for (const std::string& file : *files) WriteShortText(out, file);
    }
    out.Write(useTurnLimit);
    out.Write(turnLimit);
    out.Write(turnLimitSide);
    out.Write(static_cast<int16_t>(groups.size()));
    for (const auto& group : groups) group->Write(out);
    unitList.WriteScenarioUnits(out);
}

// Only returns the name; the caller gives it to the map. Nothing comes back only when the map has
// no name and the user cancels the choice.
std::optional<std::string> CScenario::SettleMapFileName() {
    std::string name = map.GetFileName();
    // Captures the name by reference, so each call offers the name as it stands at that moment.
    const auto choose = [&] { return questions_.SaveFileDialog("map", name, "Map Files (*.map)|*.map||"); };
    while (name.empty()) {
        Tell("You must choose a file name to save your map.");
        const std::optional<std::string> chosen = choose();
        if (!chosen) {
            Tell("Aborting scenario save...");
            return std::nullopt;
        }
        name = *chosen;
    }
    const std::vector<std::string> titles = ScenariosSharingMap(name);
    // A true answer leads to choosing another name. A false one, or a cancelled file dialog
    // afterwards, keeps the shared name.
    if (!titles.empty() && questions_.AskOverwriteMapFile(titles)) {
        if (const std::optional<std::string> chosen = choose(); chosen && !chosen->empty()) name = *chosen;
    }
    return name;
}

std::vector<std::string> CScenario::ScenariosSharingMap(const std::string& mapFile) const {
    // The scenario's own folder: the file dialogs may have moved the current directory anywhere.
    const std::filesystem::path own = platform::MapPath(path);
    std::vector<std::string> titles;
    std::error_code error;
    // With the error code a folder that cannot be opened gives an empty walk, hence no titles,
    // instead of an exception.
    for (const auto& entry : std::filesystem::directory_iterator(own.parent_path(), error)) {
        std::string extension = entry.path().extension().string();
        std::transform(extension.begin(), extension.end(), extension.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        // The scenario's own file is left out, or every save over an existing file would report
        // the map as shared with itself.
        if (extension != ".scn" || entry.path().filename() == own.filename()) continue;
        std::vector<uint8_t> bytes;
        // Neighbours that cannot be read, or whose header does not parse, are passed over
        // silently, so one damaged file does not stop the save.
        if (!editor::ReadWholeFile(entry.path().string(), bytes)) continue;
        editor::ByteReader in(bytes);
        Header header;
        // Maps are read beside their scenarios: the same file name is the same map.
        if (ReadHeader(in, header) && LastComponent(header.mapFile) == LastComponent(mapFile))
            titles.push_back(header.title);
    }
    // A directory is walked in no fixed order; sorting gives the question the same list each time.
    std::sort(titles.begin(), titles.end());
    return titles;
}

bool CScenario::WriteAIScripts() const {
    CAIFileGenerator generator;
    generator.SetOffset(map.GetStartNumber());
    generator.SetTitle(title);
    const std::pair<const std::vector<std::string>*, NATION> sides[] = {{&homeAIFiles, homeNation},
                                                                        {&visitorAIFiles, visitorNation}};
    for (const auto& [files, nation] : sides) {
        // A side without script names gets no script, and of several names only the first is
        // written.
        if (files->empty()) continue;
        generator.SetFileName(files->front());
        generator.SetNation(nation);
        // One generator serves both sides, so without this the visitor's script would also carry
        // the home groups.
        generator.ClearGroups();
        // A group belongs to the side of its leader's nation. One without a leader, or led by a
        // third nation, goes into neither script.
        for (const auto& group : groups)
            if (group->leader != nullptr && group->leader->nation == nation) generator.AddGroup(group.get());
        if (!generator.generate()) return false;
    }
    return true;
}

bool CScenario::SaveScenarioAs() {
    if (checkFlag) {
        if (CheckComplete()) return false;
        checkFlag = false;
    }
    const std::optional<std::string> chosen =
        questions_.SaveFileDialog("scn", path, "Scenario Files|*.scn||");
    if (!chosen || chosen->empty()) return false;
    path = *chosen;
    const std::string base = WithoutExtension(path);
    // The script names follow the new scenario name: "C:\\s\\war.scn" gives "C:\\s\\war_H1.AI" and
    // "C:\\s\\war_V1.AI", so the scripts of the former name are not overwritten. The map keeps its
    // name, which SettleMapFileName then finds shared if the former scenario lies in the same
    // folder.
    homeAIFiles = {base + "_H1.AI"};
    visitorAIFiles = {base + "_V1.AI"};
    return SaveScenario();
}

bool CScenario::OnSaveDocument(const std::string& newPath) {
    // An empty path means saving under the present name; if there is none either, SaveScenario
    // turns to SaveScenarioAs.
    if (!newPath.empty()) path = newPath;
    return SaveScenario();
}

void CScenario::PackageScenario() {
    // The package is given file names, not contents, so the files on disk must first match the
    // scenario.
    if (!SaveScenario() || IsModified()) return;
    const std::optional<std::string> package =
        questions_.SaveFileDialog("psf", WithoutExtension(path), "Packed Scenario Files|*.psf||");
    if (!package || package->empty()) return;
    const std::string homeAI = homeAIFiles.empty() ? std::string() : homeAIFiles.front();
    const std::string visitorAI = visitorAIFiles.empty() ? std::string() : visitorAIFiles.front();
    // An opened scenario may lack a map name or a side's script, as unusable names are left out on
    // opening.
    if (path.empty() || map.GetFileName().empty() || homeAI.empty() || visitorAI.empty()) {
        Tell("Some Filenames not available, can not package scenario");
        return;
    }
    CPackage dialog;
    dialog.SetFiles(*package, path, map.GetFileName(), homeAI, visitorAI);
    dialog.SetMode(true);
    dialog.DoModal();
}

// Expects a scenario without groups, allies or units of its own: those read from the file are
// added to the lists, not put in their place.
bool CScenario::OpenScenario(const std::string& openedPath) {
    std::vector<uint8_t> bytes;
    if (!editor::ReadWholeFile(openedPath, bytes)) {
        Tell("Can't open the scenario file: " + platform::PageFromUtf8(openedPath));
        return false;
    }
    editor::ByteReader in(bytes);
    Header header;
    Body body;
    CUnitList units;
    // The three readers share one position in the bytes, so their order is that of the file. They
    // fill local objects only, and a damaged file leaves the scenario as it was.
    if (!ReadHeader(in, header) || !ReadBody(in, body) || !units.ReadScenarioUnits(in)) {
        Tell(kDamaged);
        return false;
    }

    path = openedPath;
    title = header.title;
    author = header.author;
    description = header.description;
    if (!header.mapFile.empty()) {
        if (const std::optional<std::string> mapFile = NamedBeside(openedPath, header.mapFile, "map")) {
            map.SetFileName(*mapFile);
            // The map reports its own failures; the scenario opens without it.
            (void)map.Read();
        }
    }
    homeNation = body.nations[0];
    visitorNation = body.nations[1];
    homeRoutEdge = body.edges[0];
    visitorRoutEdge = body.edges[1];
    homeWithdrawal = body.withdrawal[0];
    visitorWithdrawal = body.withdrawal[1];
    // A pair whose side is not the home nation counts as the visitor's.
    for (const auto& [side, ally] : body.alliances)
        (side == homeNation ? homeAllies : visitorAllies).push_back(ally);
    homeAIFiles = body.aiFiles[0];
    visitorAIFiles = body.aiFiles[1];
    // The scripts are written anew at every save, and a save writes them beside the scenario: one that came
    // in a package or was moved still names its old folder, where they would replace another scenario's.
    for (auto* files : {&homeAIFiles, &visitorAIFiles}) {
        // Unusable names are dropped after a message and empty ones stay, so the list may get
        // shorter. A side left with no names gets no script at the next save.
        std::vector<std::string> kept;
        for (const std::string& file : *files) {
            if (file.empty()) {
                kept.push_back(file);
            } else if (const std::optional<std::string> beside =
                           NamedBeside(openedPath, file, "A/I script")) {
                kept.push_back(*beside);
            }
        }
        *files = std::move(kept);
    }
    useTurnLimit = body.useTurnLimit;
    turnLimit = body.turnLimit;
    turnLimitSide = body.turnLimitSide;
    for (auto& group : body.groups) {
        // Different names may become equal as identifiers, and the file may repeat a name.
        // Underscores are put in front until the name is free among the groups already added: a
        // second "Left" becomes "_Left", a third "__Left".
        std::string name = MakeIdentifier(group->name);
        while (GroupNameExists(name)) name = "_" + name;
        group->name = name;
        groups.push_back(std::move(group));
    }
    // The pointers are copied out first, because the loop below removes the units from the very
    // list walked here.
    std::vector<CBaseUnit*> read;
    for (POSITION at = units.GetScenarioUnits().GetHeadPosition(); at != nullptr;)
        read.push_back(static_cast<CBaseUnit*>(units.GetScenarioUnits().GetNext(at)));

    // Group ids need not run from 0 without gaps, so new groups start above the largest id in use.
    nextGroupId = 0;
    for (const auto& group : groups) nextGroupId = std::max<int32_t>(nextGroupId, group->id + 1);
    for (CBaseUnit* unit : read) {
        // Each unit leaves the local list before it joins the scenario's, so it is in one list at
        // a time and no longer in the local one when that goes out of scope.
        units.RemoveScenarioUnit(unit);
        unitList.AddScenarioUnit(unit);
        // Needs the map read above. A unit whose hex is not on it stays in the unit list without
        // being placed.
        if (map.IsOnMap(unit->hex)) map.PlaceUnit(unit, unit->hex);
        if (!unit->IsLeader()) continue;
        // A leader may carry a group id that no group has; counting it too keeps a new group from
        // getting the same id.
        nextGroupId = std::max<int32_t>(nextGroupId, unit->groupId + 1);
        const auto led = std::find_if(groups.begin(), groups.end(),
                                      [&](const auto& group) { return group->id == unit->groupId; });
        // Leaders and groups are joined by id, so the groups have to be in place before this loop.
        // The cast relies on the IsLeader check above.
        if (led != groups.end()) (*led)->leader = static_cast<CLeader*>(unit);
    }
    documentTitle_ = platform::PageFromUtf8(LastComponent(path));
    // The views are told only now, when units, groups and leaders are linked, so they do not draw
    // a half-opened scenario.
    UpdateAllViews(kHintAll, 0);
    checkFlag = true;
    // An opened scenario counts as fully entered: CheckComplete asks nothing, and both information
    // dialogs are told to lock what may no longer change.
    scenarioInfoEntered = true;
    mapInfoEntered = true;
    return true;
}
