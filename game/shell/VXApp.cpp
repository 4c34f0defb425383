// The game application's start-up, shut-down, data folders, image-set descriptions and message box.
#include "game/shell/VXApp.h"

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>

#include "framework/bus/MessageRegistry.h"
#include "framework/bus/SuperString.h"
#include "framework/display/Dialog.h"
#include "framework/display/PaletteAnimator.h"
#include "framework/display/WindowsPalette.h"
#include "framework/net/InformationDialogs.h"
#include "game/ai/ComputerOpponentMaker.h"
#include "game/control/GameControl.h"
#include "game/control/payloads/GameMessages.h"
#include "game/figures/FigurePrototypes.h"
#include "game/figures/VXPhysicalObject.h"
#include "game/model/Leader.h"
#include "game/model/ResultTables.h"
#include "game/presentation/VXPhysicalLayer.h"
#include "game/presentation/VXSoundManager.h"
#include "game/presentation/VXSprite.h"
#include "game/rules/RulesMessages.h"
#include "game/rules/UnitTypeRegistry.h"
#include "game/rules/VXLogicalLayer.h"
#include "game/shell/BattleDialogs.h"
#include "game/shell/CommentaryDlg.h"
#include "game/shell/LoadSaveDlg.h"
#include "game/shell/LoadingDlg.h"
#include "game/shell/PreferenceDlg.h"
#include "game/shell/ShellMessages.h"
#include "platform/core/codepage.h"
#include "platform/core/files.h"
#include "platform/core/random.h"
#include "platform/core/win32/sync.h"
#include "platform/display/cursors.h"
#include "platform/display/mci.h"
#include "platform/display/window.h"

namespace {

// Size of the name field that starts a record of the image-set descriptions, terminating zero
// included, so a name has at most 63 characters.
constexpr int kHeaderNameSize = 64;
// The file name field that LoadTesselFromRecord reads; with its terminating zero it holds up to 12
// characters.
constexpr int kRecordFileNameSize = 13;
constexpr DWORD kFolderValueSize = 256;

struct CommandBinding {
    MessageId id;
    const char* name;
};

// Ties fixed command ids to message names. The names must match those in the message declarations
// letter for letter: 226 reaches SaveGame because msg::GameSaveMenu is declared with the same
// text.
constexpr CommandBinding kCommandBindings[] = {
    {211, "GameClose"},
    {256, "GameEnded"},
    {226, "GameSaveMenu"},
    {227, "GameSaveAsMenu"},
    {229, "GameOverview"},
    {230, "GamePreferences"},
    {209, "LeaderCenterOnLeader"},
    {212, "LeaderGroupMove"},
    {248, "LeaderGroupRetreat"},
    {259, "LeaderGroupAttack"},
    {260, "LeaderGroupRestoreCohesion"},
    {247, "LeaderMLE"},
    {224, "LeaderFinishLeader"},
    {222, "UnitCenterOnUnit"},
    {225, "UnitViewDetails"},
    {255, "UnitUndo"},
    {213, "RallyUnit"},
    {214, "UnitRestoreCohesion"},
    {219, "MissleVolley"},
    {220, "RotateLeft"},
    {221, "RotateRight"},
    {235, "UnitAboutFace"},
    {246, "UnitBackwardMovement"},
    {253, "RemoveDeadSprites"},
    {254, "MapOpen"},
    {223, "MapReverseView"},
    {257, "ToggleHexGridOn"},
    {258, "ToggleHexGridOff"},
    {239, "WindowShowCommentary"},
    {241, "WindowShowChat"},
    {102, "HelpAbout"},
    {236, "HelpAboutThisBattle"},
    {238, "HelpHelp"},
};

// PC_RESERVED marks an entry as one that palette animation may change; AnimatePalette leaves
// entries without it alone.
constexpr PALETTEENTRY Colour(BYTE red, BYTE green, BYTE blue) {
    return PALETTEENTRY{red, green, blue, PC_RESERVED};
}
constexpr PALETTEENTRY kA = Colour(150, 190, 235), kB = Colour(145, 175, 215), kC = Colour(140, 160, 195),
                       kD = Colour(85, 115, 145), kE = Colour(70, 100, 130), kF = Colour(75, 105, 135),
                       kG = Colour(80, 110, 140);

// The text of a fixed-size name field; false when the field holds no terminating zero.
bool FieldText(const uint8_t* field, size_t size, std::string& text) {
    const void* zero = std::memchr(field, 0, size);
    if (zero == nullptr) return false;
    text.assign(reinterpret_cast<const char*>(field), static_cast<const uint8_t*>(zero) - field);
    return true;
}

// Gives HFILE_ERROR on failure; an open handle belongs to the caller, who closes it with _lclose.
HFILE OpenForReading(const std::string& path) {
    OFSTRUCT info{};
    return OpenFile(path.c_str(), &info, OF_READ);
}

// The folder that holds `path`; the path itself when it names no folder.
std::string ParentFolder(const std::string& path) {
    const size_t slash = path.find_last_of("/\\");
    // "C:\game\data" gives "C:\game". A path whose only slash is its first character, such as
    // "/data", comes back whole instead of empty.
    return slash == std::string::npos || slash == 0 ? path : path.substr(0, slash);
}

// A leading slash of either kind or a colon in second place counts, so "d:data" is taken as
// absolute too.
bool IsAbsolute(const std::string& path) {
    return (!path.empty() && (path[0] == '/' || path[0] == '\\')) || (path.size() > 1 && path[1] == ':');
}

}  // namespace

// One row for each cycled palette index, one column for each frame. The last four rows hold the
// same four colours, each row starting at a different one, so in any frame those indices show four
// different colours and the shades seem to move.
const PALETTEENTRY VXApp::kPaletteCycle[kCycleLastIndex - kCycleFirstIndex + 1][kCycleFrames] = {
    {kA, kB, kC, kB}, {kD, kE, kF, kG}, {kE, kF, kG, kD}, {kG, kD, kE, kF}, {kF, kG, kD, kE},
};

namespace {
// The static is built on first use, so a maker can be set even before the other globals of the
// program are constructed.
VXApp::NetComponentMaker& NetMaker() {
    static VXApp::NetComponentMaker maker;
    return maker;
}
}  // namespace

// Has to be called before the application is constructed, as the constructor asks for the maker
// once; without one there is no network component.
void VXApp::SetNetComponentMaker(NetComponentMaker maker) {
    NetMaker() = std::move(maker);
}

// Start-up in dependent steps. The installation values come before anything that uses DataPath or
// installType, the owned parts are made next, and only then do they join the bus and load
// prototypes and art. Throws StartupError when the image-set descriptions cannot be used.
VXApp::VXApp() : WinApp("VXLR", "Kestrow", kIndexFileName) {
    // The application's palette, from the file the installation names: every window realises it when it
    // paints and the palette cycle animates it.
    if (!PaletteSetting().empty()) {
        palette = std::make_unique<WindowsPalette>(PaletteSetting());
        SetPalette(palette.get());
    }
    BindCommandNames();
    ReadInstallationValues();
    // The loading page stays up until the main menu first comes up, and deletes itself when it closes.
    auto* loading = new LoadingDlg();
    loading->AttachToBus(this);
    loading->Run(LoadingDlg::kTemplate, Dialog::kModeless, 1);
    loading->ShowFirstLogo();
    LoadTesselHeader();

    logicalLayer = std::make_unique<VXLogicalLayer>();
    unitTypes = std::make_unique<rules::UnitTypeRegistry>();
    // Each battle's turn control, made when the scenario is loaded.
    logicalLayer->SetTurnControlMaker([] { return std::make_unique<GameControl>(); });
    ai::InstallComputerOpponent(*logicalLayer);
    battleDialogs = std::make_unique<BattleDialogs>(this);
    logicalLayer->SetShell(battleDialogs.get());
    physicalLayer0 = std::make_unique<VXPhysicalLayer>(0);
    physicalLayer1 = std::make_unique<VXPhysicalLayer>(VXPhysicalLayer::kReversed);
    // The disc's tracks lie in the folder of its data.
    platform::SetDiscFolder(DataPath(4));
    // Takes installType as it stands now, so both the registry values and the image-set records,
    // which can change it, have to be read first.
    soundManager = std::make_unique<VXSoundManager>(installType, static_cast<int16_t>(cdTrackOffset));
    if (NetMaker()) netComponent = NetMaker()();
    InitSpriteSoundEvents(soundManager.get());
    paletteAnimator =
        std::make_unique<PaletteAnimator>(Palette(), kCycleFrames, kCycleFirstIndex, kCycleLastIndex);

    crt::srand(platform::StartingSeed());
    LoadWaitCursor();
    BeginWait();
    // The thread calls soundManager at once, so it may start only after the manager has been made.
    StartSoundService();
    // A failure the player aborts at must not leave the thread running behind a half-made application.
    try {
        VXPhysicalLayer::RegisterByNumber(physicalLayer0.get(), 0);
        VXPhysicalLayer::RegisterByNumber(physicalLayer1.get(), 1);
        logicalLayer->AttachToBus(this);
        battleDialogs->AttachToBus(logicalLayer.get());
        physicalLayer0->AttachToBus(this);
        physicalLayer1->AttachToBus(this);
        if (netComponent) netComponent->AttachToBus(this);
        paletteAnimator->AttachToBus(this);
        FillPaletteCycle();
        // The unit types by name, and the rules' prototype of every one, which the battles' units are
        // built from.
        unitTypes->RegisterTable();
        unitTypes->AttachToBus(this);
        for (int32_t row = 0; row < rules::kUnitTypeCount; ++row) {
            // The prototype is filed under the table's prototypeIndex, which need not equal the
            // row.
            logicalLayer->SetPrototype(rules::kUnitTypeTable[static_cast<size_t>(row)].prototypeIndex,
                                       rules::MakeUnitPrototype(row));
            if (row == kSecondLogoAfter)
                if (LoadingDlg* shown = LoadingDlg::Current()) shown->ShowSecondLogo();
        }
        // The figure of every unit type whose artwork the data holds, and the flags, rout debris and
        // missiles all figure groups share.
        const std::set<std::string> art =
            figures::IndexedArtwork(std::string(DataPath(1)) + "\\" + kIndexFileName);
        // Only figures whose artwork name is in the index are registered, so a data folder with
        // part of the art still starts.
        figures::RegisterFigurePrototypes([&art](const std::string& name) { return art.count(name) != 0; });
        if (art.count("Activation Unit Flags") != 0) sharedBitmaps = VXPhysicalObject::LoadSharedBitmaps();
        // Each layer's landscapes at the three zooms, when the data holds their art.
        if (art.count("Landscape Blocks") != 0) {
            physicalLayer0->CreateLandscapes();
            physicalLayer1->CreateLandscapes();
        }
        LoadPreferences(preferences);
    } catch (...) {
        // The destructor does not run for an object whose constructor throws, and destroying a
        // std::thread that is still joinable ends the process. So the thread is stopped here and
        // the registered layers are withdrawn before the exception goes on.
        if (netComponent) netComponent->DetachFromBus();
        unitTypes->DetachFromBus();
        if (sharedBitmaps) VXPhysicalObject::FreeSharedBitmaps();
        StopSoundService();
        VXPhysicalLayer::RegisterByNumber(nullptr, 0);
        VXPhysicalLayer::RegisterByNumber(nullptr, 1);
        throw;
    }
    // The sets read by LoadTesselHeader are kept through the loading above and released once it
    // has succeeded.
    headerImages.clear();
    headerImageCount = 0;
}

// Takes things down users first: the sound thread stops before its manager goes, the logical layer
// lets go of its shell before the battle dialogs are deleted, the sprites drop the sound manager
// before it is reset, and the palette is withdrawn from the application before it is freed.
VXApp::~VXApp() {
    if (sundialCursor != nullptr) {
        waitCursor = LoadCursor(nullptr, IDC_WAIT);
        // A cursor must not be destroyed while it is the current one, so the arrow takes its place
        // first.
        if (GetCursor() == sundialCursor) SetCursor(LoadCursor(nullptr, IDC_ARROW));
        DestroyCursor(sundialCursor);
    }
    StopSoundService();
    VXPhysicalLayer::RegisterByNumber(nullptr, 0);
    VXPhysicalLayer::RegisterByNumber(nullptr, 1);
    commentary.reset();
    if (netComponent) netComponent->DetachFromBus();
    netComponent.reset();
    unitTypes->DetachFromBus();
    logicalLayer->SetShell(nullptr);
    battleDialogs.reset();
    logicalLayer.reset();
    physicalLayer0.reset();
    physicalLayer1.reset();
    if (sharedBitmaps) VXPhysicalObject::FreeSharedBitmaps();
    InitSpriteSoundEvents(nullptr);
    soundManager.reset();
    paletteAnimator.reset();
    SetPalette(nullptr);
    palette.reset();
}

// Picks the cursor file by the screen's colour depth: more than 8 bits a pixel takes the full one.
// If it cannot be loaded, waitCursor stays as it was and the destructor has nothing to destroy.
void VXApp::LoadWaitCursor() {
    HWND active = GetActiveWindow();
    HDC dc = GetDC(active);
    const bool manyColours = GetDeviceCaps(dc, BITSPIXEL) > 8;
    ReleaseDC(active, dc);
    const std::string path = dataPath + "\\" + (manyColours ? kWaitCursor : kWaitCursorFewColours);
    sundialCursor = LoadCursorFromFileA(path.c_str());
    if (sundialCursor != nullptr) waitCursor = sundialCursor;
}

void VXApp::BindCommandNames() {
    for (const CommandBinding& binding : kCommandBindings)
        RegisterMessageNameWithId(binding.id, binding.name);
}

// Starts from the length and folds in the text as 32-bit words, lowest byte first. For "abcde": 5
// ^ 0x64636261 = 0x64636264, then the leftover 'e' (0x65) gives 0x64636201. The saved games carry
// this value, so any change to the calculation makes existing ones read as another version.
uint32_t VXApp::VersionHash(const std::string& text) {
    uint32_t hash = static_cast<uint32_t>(text.size());
    size_t i = 0;
    for (; i + 4 <= text.size(); i += 4) {
        uint32_t word = 0;
        for (int b = 0; b < 4; ++b)
            word |= static_cast<uint32_t>(static_cast<uint8_t>(text[i + b])) << (8 * b);
        hash ^= word;
    }
    // Holds the one to three bytes after the last full word; it stays 0 when the length is a
    // multiple of four, and the hash is then unchanged.
    uint32_t rest = 0;
    for (int b = 0; i < text.size(); ++i, ++b)
        rest |= static_cast<uint32_t>(static_cast<uint8_t>(text[i])) << (8 * b);
    return hash ^ rest;
}

// Without the registry key the defaults stand. Install 1 selects installType 1, 0 leaves the type
// alone and any other value is reported. A relative disc folder is put beside the primary one:
// "data" with a dataPath of "C:\game\data" gives "C:\game/data".
void VXApp::ReadInstallationValues() {
    HKEY key = nullptr;
    std::string discFolder = "data";
    if (RegOpenKeyEx(HKEY_LOCAL_MACHINE, kInstallationKey, 0, KEY_READ, &key) == ERROR_SUCCESS) {
        DWORD value = 0;
        if (shell::ReadDword(key, "Install", value)) {
            if (value == 1) {
                installType = 1;
            } else if (value != 0) {
                ReportFailure("Error in the registry -- Kestrow:VXLR:Install", kSourceName, 0);
            }
        }
        char buffer[kFolderValueSize] = {};
        DWORD size = kFolderValueSize;
        DWORD type = 0;
        // A value longer than the buffer fails with ERROR_MORE_DATA, and one of another type is
        // refused; both leave the default folder name.
        if (RegQueryValueEx(key, "CDDataPath", nullptr, &type, reinterpret_cast<LPBYTE>(buffer), &size) ==
                ERROR_SUCCESS &&
            type == REG_SZ)
            discFolder.assign(buffer, strnlen(buffer, sizeof buffer));
        if (shell::ReadDword(key, "CDTrackOffset", value)) cdTrackOffset = value;
        RegCloseKey(key);
    }
    // There is no disc: the installation's root (the primary folder's parent) stands for its root.
    secondaryFolder = IsAbsolute(discFolder) ? discFolder : ParentFolder(dataPath) + "/" + discFolder;
}

// Kind 2 follows installType, 4 and 7 are the secondary folder and every other number is the
// primary one. OpenInEitherFolder can change installType, so ask again instead of keeping the
// answer; the pointer lasts only while the folder string is unchanged.
const char* VXApp::DataPath(int16_t kind) {
    switch (kind) {
        case 2:
            return installType == 1 ? secondaryFolder.c_str() : dataPath.c_str();
        case 4:
        case 7:
            return secondaryFolder.c_str();
        default:
            return dataPath.c_str();
    }
}

// Runs the game's own dialog in place of the system's; the style flags that callers pass are
// ignored.
int VXApp::MessageBox(const std::string& caption, const std::string& text, unsigned) {
    InformationDlg dialog(caption, text, 0);
    return dialog.Run("MessageBox", TemplateDialog::MODAL);
}

// Tries the primary folder, then the secondary. A file found only in the secondary one switches
// installType to 1, for this run and in the registry, so that DataPath(2) answers the secondary
// folder from then on. `path` is left at the last place tried, and the caller closes the handle.
HFILE VXApp::OpenInEitherFolder(const std::string& fileName, std::string& path) {
    path = std::string(DataPath(1)) + "/" + fileName;
    HFILE file = OpenForReading(path);
    if (file != HFILE_ERROR || secondaryFolder.empty()) return file;
    path = secondaryFolder + "/" + fileName;
    file = OpenForReading(path);
    if (file == HFILE_ERROR) return file;
    HKEY key = nullptr;
    // If the key cannot be opened for writing, only the lasting record is skipped; the switch
    // still holds for this run.
    if (RegOpenKeyEx(HKEY_LOCAL_MACHINE, kInstallationKey, 0, KEY_WRITE, &key) == ERROR_SUCCESS) {
        shell::WriteDword(key, "Install", 1);
        RegCloseKey(key);
    }
    installType = 1;
    return file;
}

// Reads a file name field and lets `master` read the rest of the record, moving the cursor on. Any
// failure puts the cursor at the end and leaves a text in startProblem, which stops the loop of
// LoadTesselHeader; an earlier text is kept, so the first problem is the one reported.
void VXApp::LoadTesselFromRecord(TesselBase& master, const uint8_t*& cursor, const uint8_t* end) {
    std::string fileName;
    if (end - cursor < kRecordFileNameSize || !FieldText(cursor, kRecordFileNameSize, fileName) ||
        !platform::IsPlainFileName(fileName)) {
        if (startProblem.empty())
            startProblem = "The image-set descriptions file " + std::string(kHeaderFileName) +
                           " is damaged: the record of " + master.Name() + " names no file.";
        cursor = end;
        return;
    }
    cursor += kRecordFileNameSize;
    std::string path;
    const HFILE file = OpenInEitherFolder(fileName, path);
    if (file == HFILE_ERROR) {
        if (startProblem.empty()) startProblem = "Can't find " + fileName;
        cursor = end;  // the rest of the record cannot be trusted to be skipped
        return;
    }
    // The file was opened only to learn which folder holds it; the image set is given the path,
    // not the handle.
    _lclose(file);
    master.ReadFromMemory(path, cursor, end);
    // Only bitmap sets are asked for a problem; for any other kind the cast gives null and the
    // check is passed over.
    auto* images = dynamic_cast<Tessel<Bitmap>*>(&master);
    if (images != nullptr && !images->Problem().empty()) {
        if (startProblem.empty())
            startProblem = "The image-set descriptions file " + std::string(kHeaderFileName) +
                           " is damaged: " + images->Problem();
        cursor = end;
    }
}

// A missing file is reported and leaves the container untouched; otherwise the handle is closed
// here after the container has read from it.
void VXApp::OpenDataFile(const std::string& fileName, TesselBase* container) {
    std::string path;
    const HFILE file = OpenInEitherFolder(fileName, path);
    if (file == HFILE_ERROR) {
        ReportFailure("Can't find " + fileName, kSourceName, 0);
        return;
    }
    container->ReadFromFile(path, file);
    _lclose(file);
}

// Reads the whole file into memory and walks it record by record: 64 bytes of name, then whatever
// the image set's constructor consumes by moving the cursor. The first problem ends the walk,
// drops the sets made so far and is thrown as a StartupError.
void VXApp::LoadTesselHeader() {
    const std::string path = std::string(DataPath(6)) + "/" + kHeaderFileName;
    const HFILE file = OpenForReading(path);
    if (file == HFILE_ERROR) throw StartupError("Can't find " + path);
    std::vector<uint8_t> bytes;
    uint8_t chunk[65536];
    // _lread reports an error as the largest UINT, which is above 0, so the second test is what
    // keeps a failed read from being taken for a huge chunk.
    for (UINT got; (got = _lread(file, chunk, sizeof chunk)) > 0 && got <= sizeof chunk;)
        bytes.insert(bytes.end(), chunk, chunk + got);
    _lclose(file);
    const uint8_t* cursor = bytes.data();
    const uint8_t* end = cursor + bytes.size();
    while (cursor < end && startProblem.empty()) {
        std::string name;
        // The length is tested first, so FieldText looks at 64 bytes only when that many are left.
        if (end - cursor < kHeaderNameSize || !FieldText(cursor, kHeaderNameSize, name) || name.empty()) {
            startProblem = "The image-set descriptions file " + path + " is damaged: a record has no name.";
            break;
        }
        cursor += kHeaderNameSize;
        headerImages.push_back(std::make_unique<Tessel<Bitmap>>(name, cursor, end));
        ++headerImageCount;
    }
    if (!startProblem.empty()) {
        headerImages.clear();
        throw StartupError(startProblem);
    }
}

// Turns the table's rows into palette indices: index kCycleFirstIndex + 2 in frame 3 gets
// kPaletteCycle[2][3], which is kD.
void VXApp::FillPaletteCycle() {
    for (int index = kCycleFirstIndex; index <= kCycleLastIndex; ++index)
        for (int frame = 0; frame < kCycleFrames; ++frame)
            paletteAnimator->SetEntry(static_cast<int16_t>(frame), static_cast<int16_t>(index),
                                      kPaletteCycle[index - kCycleFirstIndex][frame]);
}

void VXApp::StartSoundService() {
    // Cleared before the thread exists, so no lock is needed here and a service that was stopped
    // can be started again.
    soundStop = false;
    soundThread = std::thread([this] {
        SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_TIME_CRITICAL);
        SoundServiceThread();
    });
}

// The lock is released while the manager works, so StopSoundService can set the flag without
// waiting for that step. Between steps the thread sleeps for the period, but a stop wakes it at
// once.
void VXApp::SoundServiceThread() {
    std::unique_lock lock(soundStopMutex);
    while (!soundStop) {
        lock.unlock();
        soundManager->Service();
        soundSteps.fetch_add(1);
        lock.lock();
        soundStopSignal.wait_for(lock, std::chrono::milliseconds(kSoundServicePeriodMs),
                                 [this] { return soundStop; });
    }
}

// Does nothing when no thread runs, so the constructor's clean-up and the destructor can both call
// it. On return the thread has ended and soundManager may be deleted.
void VXApp::StopSoundService() {
    if (!soundThread.joinable()) return;
    {
        std::lock_guard lock(soundStopMutex);
        // Set under the mutex, so the change cannot fall between the thread's test of the flag and
        // its wait and go unnoticed until the period is over.
        soundStop = true;
    }
    soundStopSignal.notify_all();
    soundThread.join();
}

// The application's handlers and the sound manager have to be on the bus before the preferences
// are broadcast, or the first settings would pass them by.
int16_t VXApp::Run() {
    PostEmpty(SYSTEM_START);
    EndWait();
    SubscribeHandlers();
    soundManager->AttachToBus(this);
    BroadcastPreferences();
    // The first main menu comes before the message loop: it takes the hover ticks the loop gives every
    // later one, so that each main menu finds the application as the first did.
    AddTimerCallback(this, &Application::HoverTickCallback, 2);
    Post(msg::ShowMainDlg);
    RemoveTimerCallback(this, &Application::HoverTickCallback);
    return WinApp::Run();
}

// Called from Run and not from the constructor, so these handlers hear nothing during loading. The
// two help messages without a page of their own share one handler.
void VXApp::SubscribeHandlers() {
    Subscribe<&VXApp::SaveGame>(msg::GameSaveMenu);
    Subscribe<&VXApp::SaveGameAs>(msg::GameSaveAsMenu);
    Subscribe<&VXApp::EditPreferences>(msg::GamePreferences);
    Subscribe<&VXApp::NoteNetworkRole>(msg::IsServer);
    Subscribe<&VXApp::ConfirmCloseBattle>(msg::GameClose);
    Subscribe<&VXApp::EndBattle>(msg::GameEnded);
    Subscribe<&VXApp::NoteBattleEnd>(msg::EndOfGame);
    Subscribe<&VXApp::RequestExit>(msg::ExitGame);
    Subscribe<&VXApp::OnHelpNothing>(msg::HelpHelp);
    Subscribe<&VXApp::OnHelpNothing>(msg::HelpAboutThisBattle);
    Subscribe<&VXApp::ShowAbout>(msg::HelpAbout);
    Subscribe<&VXApp::SetShowFinishLeader>(msg::ShowFinishLeader);
    Subscribe<&VXApp::SetShowGroupMoveConfirm>(msg::ShowGroupMoveConfirm);
    Subscribe<&VXApp::AutoSaveGame>(msg::AutoSaveGame);
    Subscribe<&VXApp::OpenGame>(msg::OpenGame);
    Subscribe<&VXApp::ShowMainDialog>(msg::ShowMainDlg);
    Subscribe<&VXApp::ChooseScenario>(msg::GameStart);
    Subscribe<&VXApp::OpenDisplayWindows>(msg::OpenDisplayWindows);
    Subscribe<&VXApp::StartBattlePresentation>(msg::BeginGame);
    Subscribe<&VXApp::PreloadArt>(msg::PreloadArt);
    Subscribe<&VXApp::OnStartCampaign>(msg::StartCampaign);
    Subscribe<&VXApp::EndDamagedGame>(msg::SaveBlockFailed);
}

// The parameter hides the member unitTypes: here the name means the list of types to load. The
// modeless dialog stays up during the loading, and the layer is given it to work with.
void VXApp::PreloadArt(const List<short>& unitTypes) {
    // With every file on the hard disk the art is read as the figures first need it.
    if (installType == 2) return;
    Dialog wait("Dialog Bitmaps", "Intro");
    static_cast<void>(wait.Run("PreloadDlg", Dialog::kModeless));
    soundManager->StopMusic();
    physicalLayer0->PreloadArt(unitTypes, wait);
    wait.End(0);
}

// Used at start-up, when nothing has changed yet: it sends the stored values out but neither saves
// them nor posts the leader order, which ApplyPreferences does.
void VXApp::BroadcastPreferences() {
    PostSwitches();
    PostLevels();
    PostDialogSwitches();
    SetCheatSwitches();
}

void VXApp::PostSwitches() {
    const VXPreferences& p = preferences;
    Post(msg::ToggleWalkingAnimation, p[VXPreferences::MovementAnimation]);
    Post(msg::ToggleCombatAnimation, p[VXPreferences::CombatAnimation]);
    Post(msg::ToggleMusic, p[VXPreferences::Music]);
    Post(msg::SoundOn, p[VXPreferences::Sound]);
    Post(msg::AmbientSoundOn, p[VXPreferences::Ambient]);
}

void VXApp::PostLevels() {
    const VXPreferences& p = preferences;
    Post(msg::SoundVolume, p[VXPreferences::Volume]);
    Post(msg::MusicVolume, p[VXPreferences::MusicVolume]);
    Post(msg::ToggleSparseLandscape, p[VXPreferences::SparseTrees]);
}

// The first two come back to this class through SetShowFinishLeader and SetShowGroupMoveConfirm,
// which hand the value on to Leader; without these posts Leader would keep its earlier settings.
void VXApp::PostDialogSwitches() {
    const VXPreferences& p = preferences;
    Post(msg::ShowFinishLeader, p[VXPreferences::FinishLeader]);
    Post(msg::ShowGroupMoveConfirm, p[VXPreferences::GroupMoveConfirm]);
    Post(msg::ShowOCR, p[VXPreferences::OverallCombatResults]);
}

// These go straight to static setters and not over the bus. Zeros are passed on too, so a switch
// that was turned off is really cleared.
void VXApp::SetCheatSwitches() {
    SetDebugAlwaysHit(preferences[VXPreferences::MissilesAlwaysHit]);
    Leader::SetDebugMissileWound(preferences[VXPreferences::AlwaysWoundLeader]);
    Leader::SetDebugMissileKill(preferences[VXPreferences::AlwaysKillLeader]);
}

// The dialog works on a copy, so cancelling leaves the settings in force untouched. automaticEnd
// is false only for a network client that has no game control. The dialog is taken off the bus
// before it goes out of scope.
void VXApp::EditPreferences() {
    VXPreferences edited = preferences;
    const bool automaticEnd = !networkClient || (logicalLayer && logicalLayer->GetGameControl());
    PreferenceDlg dialog(edited, automaticEnd);
    dialog.AttachToBus(this);
    const bool confirmed = dialog.Run(PreferenceDlg::kTemplate) == 1;
    dialog.AttachToBus(nullptr);
    ApplyPreferences(confirmed, edited);
}

// Puts the edited values in force, sends them out and stores them. The automatic win and loss are
// orders for this one moment: win is looked at first, so with both set only short 1 is posted.
void VXApp::ApplyPreferences(bool confirmed, const VXPreferences& edited) {
    if (!confirmed) return;
    preferences = edited;
    PostSwitches();
    PostDialogSwitches();
    PostLevels();
    SetCheatSwitches();
    const VXPreferences& p = preferences;
    Post(msg::SetLeaderOrder, p[VXPreferences::ChooseLeaderOrder]);
    if (p[VXPreferences::AutomaticWin] != 0) {
        Post(msg::AutomaticWin, short{1});
    } else if (p[VXPreferences::AutomaticLoss] != 0) {
        Post(msg::AutomaticWin, short{0});
    }
    // Cleared before storing, so that neither order is still set when the preferences are next
    // loaded or edited.
    preferences[VXPreferences::AutomaticWin] = 0;
    preferences[VXPreferences::AutomaticLoss] = 0;
    StorePreferences(preferences);
}

// Updates the preferences in memory as well as Leader, so the preferences dialog shows a setting
// that was changed by message; nothing is stored here.
void VXApp::SetShowFinishLeader(short value) {
    preferences[VXPreferences::FinishLeader] = value;
    Leader::SetShowLeaderAlmostDone(value);
}

void VXApp::SetShowGroupMoveConfirm(short value) {
    preferences[VXPreferences::GroupMoveConfirm] = value;
    Leader::SetConfirmGroupCommands(value);
}

// Derived from the version text in the resources, so a save whose word comes from a text with a
// different hash is refused as another version.
uint32_t VXApp::SaveVersion() {
    return VersionHash(LoadString(kVersionString));
}

// Writes to a temporary file: first the header, then the blocks that their owners append, then a
// check of the whole. Only a file that passes takes the name saveFile, so a failure at any step
// leaves the previous save in place. On failure the temporary file is removed, the player is told
// and the answer is false.
bool VXApp::WriteSaveGame() {
    SetStatusText("Saving game \"" + saveDescription + "\"...", 1);
    const std::string temporary = savegame::TemporaryFileFor(saveFile);
    const uint32_t version = SaveVersion();
    bool written = false;
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        savegame::Header fields{saveDescription, scenarioIndex, scenarioFile, gameType,
                                commentary ? commentary->SavedText() : std::string()};
        if (physicalLayer0 && physicalLayer1) {
            // The map windows of both layers go into one buffer, the primary's first, which is the
            // order the header format expects.
            SuperString windows(static_cast<int32_t>(savegame::kMaxHeaderBytes));
            physicalLayer0->WriteMapWindows(windows);
            physicalLayer1->WriteMapWindows(windows);
            fields.mapWindows = windows.Bytes();
        }
        const std::string header = savegame::HeaderBytes(fields, version);
        out.write(header.data(), static_cast<std::streamsize>(header.size()));
        // Closed explicitly, because the last bytes may be written only now; fail() then covers
        // the flush as well. The file must also be closed before the block owners append to it.
        out.close();
        written = !out.fail();
    }
    if (written) {
        bool failed = false;
        // No answer at all counts as success, so a save without any block owner goes through; an
        // answer of 0 or the failed flag makes it fail.
        written = AskBlockOwners(msg::SaveGame, temporary, failed).value_or(1) != 0 && !failed;
    }
    std::error_code error;
    if (written) written = savegame::IsWholeSavedGame(temporary, version);
    if (written) {
        // The rename replaces an existing save of that name in one step. The error code keeps a
        // failure from throwing, so it ends in the message below.
        std::filesystem::rename(temporary, saveFile, error);
        written = !error;
    }
    if (!written) {
        // The outcome of the removal is not looked at; the file may not even exist if it could not
        // be opened.
        std::filesystem::remove(temporary, error);
        SetStatusText("The game \"" + saveDescription + "\" was not saved.", 1);
        MessageBox(LoadString(1), "The game could not be saved as " + platform::PageFromUtf8(saveFile) + ".",
                   MB_OK | MB_ICONSTOP);
        return false;
    }
    SetStatusText("Saved \"" + saveDescription + "\" successfully.", 1);
    return true;
}

// A battle that has no file yet is sent to the Save As dialog; otherwise the current file is
// written again without asking.
void VXApp::SaveGame() {
    if (saveFile.empty()) {
        SaveGameAs();
        return;
    }
    static_cast<void>(WriteSaveGame());
}

// Any result other than 1 leaves the current file and description as they are.
void VXApp::SaveGameAs() {
    LoadSaveDlg dialog(1, DataPath(8), SaveVersion());
    if (dialog.Run(LoadSaveDlg::kTemplate) != 1) return;
    SaveAs(dialog.FileName(), dialog.Description());
}

// `fileName` comes without a folder. File and description are set first because WriteSaveGame
// takes both from the members, and SaveGame goes on using them afterwards.
void VXApp::SaveAs(const std::string& fileName, const std::string& description) {
    saveFile = std::string(DataPath(8)) + "/" + fileName;
    saveDescription = description;
    static_cast<void>(WriteSaveGame());
    Post(msg::UpdateMainCaption);
}

// Borrows saveFile and saveDescription for the automatic save and puts the player's own back
// afterwards, whether or not the writing succeeded; otherwise the next Save would go into the
// automatic file. A game of type 2 is saved even with the preference off.
void VXApp::AutoSaveGame(const std::string& text) {
    if (preferences[VXPreferences::AutoSave] == 0 && gameType != 2) return;
    static constexpr struct {
        const char* file;
        uint32_t description;
    } kAutomatic[] = {{"Autosave.vx", 164}, {"Autocamp.vx", 165}, {"Autontwk.vx", 166}};
    // gameType indexes the table below, 0 for "Autosave.vx" up to 2 for "Autontwk.vx", so other
    // values must leave before it is used.
    if (gameType < 0 || gameType > 2) return;
    const std::string playerFile = saveFile;
    const std::string playerDescription = saveDescription;
    saveFile = std::string(DataPath(8)) + "/" + kAutomatic[gameType].file;
    saveDescription = LoadString(kAutomatic[gameType].description);
    // Only indices 0 to 8 add a title; 9, which stands for a file outside the scenario table, goes
    // without one. The description is then the resource text, the title with "; " and the text
    // passed in.
    if (scenarioIndex >= 0 && scenarioIndex < 9) saveDescription += ScenarioTitle() + "; ";
    saveDescription += text;
    static_cast<void>(WriteSaveGame());
    saveFile = playerFile;
    saveDescription = playerDescription;
}
