// The game application's start-up against a data folder: installation values, data folders, the image-set
// descriptions, command bindings, preferences, the sound service thread and the version hash.
#include <gtest/gtest.h>

#include <optional>

#include "framework/bus/MessageRegistry.h"
#include "framework/display/PaletteAnimator.h"
#include "framework/display/WindowsPalette.h"
#include "game/rules/RulesMessages.h"
#include "game/rules/UnitTypeTable.h"
#include "game/rules/VXLogicalLayer.h"
#include "game/shell/ShellMessages.h"
#include "game/shell/VXApp.h"
#include "resources/game/GameResources.h"
#include "tests/fixtures/CaseNames.h"
#include "tests/game/shell/ShellData.h"

namespace {

// Gives `missing` when the key can't be opened or the value can't be read. The default is an
// unlikely number, so a test that expects a stored 0 can't pass on a value that was never written.
DWORD ReadDword(HKEY root, const std::string& keyName, const char* value, DWORD missing = 0xDEADBEEF) {
    HKEY key = nullptr;
    if (RegOpenKeyEx(root, keyName.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return missing;
    DWORD result = missing;
    DWORD type = 0;
    DWORD size = sizeof result;
    if (RegQueryValueEx(key, value, nullptr, &type, reinterpret_cast<LPBYTE>(&result), &size) !=
        ERROR_SUCCESS)
        result = missing;
    RegCloseKey(key);
    return result;
}

void WriteDword(HKEY root, const std::string& keyName, const char* value, DWORD data) {
    HKEY key = nullptr;
    DWORD disposition = 0;
    // Opens the key or creates it if it isn't there yet, so a test can store a value before the
    // application has first started.
    RegCreateKeyEx(root, keyName.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, &disposition);
    RegSetValueEx(key, value, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&data), sizeof data);
    RegCloseKey(key);
}

// The application is held in an optional because its constructor is the start-up under test: a
// test writes its files and registry values first and then calls emplace. The constructor of
// `data` clears the message registry for the first start; a test that starts again has to clear it
// itself.
class VXAppTest : public ::testing::Test {
  protected:
    VXAppTest() { AppInstance = GameResources; }
    ~VXAppTest() override {
        // The application goes first, while AppInstance, the folder and the platform still exist.
        // Members are destroyed from the last up, so their order below keeps to the same rule.
        app.reset();
        AppInstance = nullptr;
    }
    platform::TestPlatform platform;
    shelltest::DataFolder data;
    std::optional<VXApp> app;
};

TEST_F(VXAppTest, AFirstStartWritesThePreferenceDefaultsAndALaterStartReadsTheStoredValues) {
    data.WriteStandard();
    app.emplace();
    VXPreferences& p = app->Preferences();
    for (auto field : {VXPreferences::MovementAnimation, VXPreferences::CombatAnimation, VXPreferences::Sound,
                       VXPreferences::Ambient, VXPreferences::Music, VXPreferences::FinishLeader,
                       VXPreferences::GroupMoveConfirm, VXPreferences::OverallCombatResults,
                       VXPreferences::ShowIntroVideo, VXPreferences::AutoSave})
        EXPECT_EQ(p[field], 1) << "field " << field;
    EXPECT_EQ(p[VXPreferences::Volume], 5000);
    EXPECT_EQ(p[VXPreferences::MusicVolume], 5000);
    EXPECT_EQ(p[VXPreferences::SparseTrees], 0);
    // ReadDword would give 0xDEADBEEF for an absent value, so 0 here proves that the first start
    // stored it.
    EXPECT_EQ(ReadDword(HKEY_CURRENT_USER, kPreferencesKey, "Last A/I Type"), 0u);
    app.reset();

    // 0x10000 + 1234 is 66770, which doesn't fit in 16 bits; dropping the upper half leaves 1234.
    // The value differs from the default of 5000, so the second start can't pass by writing its
    // defaults again.
    WriteDword(HKEY_CURRENT_USER, kPreferencesKey, "Volume", 0x10000 + 1234);
    WriteDword(HKEY_CURRENT_USER, kPreferencesKey, "Last A/I Type", 3);
    // The names bound by the first start would otherwise still be registered when the second one
    // binds its own.
    ClearMessageRegistry();
    app.emplace();
    EXPECT_EQ(app->Preferences()[VXPreferences::Volume], 1234) << "the low 16 bits are kept";
    EXPECT_EQ(ReadDword(HKEY_CURRENT_USER, kPreferencesKey, "Last A/I Type"), 3u)
        << "written at first start only";
}

// Every window realises the application's palette when it paints, and the palette cycle animates it:
// without it the game's art showed in the system's twenty colours, mostly black.
TEST_F(VXAppTest, TheApplicationsPaletteIsReadFromTheFileTheInstallationNames) {
    data.WriteStandard();
    app.emplace();
    ASSERT_NE(app->Palette(), nullptr);
    EXPECT_NE(app->Palette()->Handle(), nullptr);
    ASSERT_NE(app->Palette()->RemapTable1(), nullptr) << "the file's remap tables";
    EXPECT_EQ((*app->Palette()->RemapTable1())[77], 77);
    EXPECT_TRUE(platform.MessageBoxes().empty());
    app.reset();
}

// A battle's units are built from the rules' prototypes of their types, looked up by name: without them
// every scenario was refused as missing or damaged.
TEST_F(VXAppTest, StartUpGivesTheRulesEveryUnitTypeByNameAndItsPrototype) {
    data.WriteStandard();
    app.emplace();
    VXLogicalLayer& layer = *app->LogicalLayer();
    EXPECT_EQ(layer.GetPrototypeCount(), rules::kUnitTypeCount);
    // The sample takes in both ends of the table, where a loop that starts or stops one row off
    // would show.
    for (int32_t row : {0, 8, 60, rules::kUnitTypeCount - 1}) {
        const rules::UnitTypeRow& type = rules::kUnitTypeTable[static_cast<size_t>(row)];
        // An empty optional means that nobody answered the query, while -1 means that the name
        // isn't known, so the two are checked apart. The prototype is then fetched by the row's
        // own prototypeIndex, not by the index this query returns.
        const std::optional<short> index = app->DirectQuery(msg::GetIndexOfUnitType, std::string(type.name));
        ASSERT_TRUE(index.has_value()) << type.name;
        EXPECT_NE(*index, -1) << type.name;
        EXPECT_NE(layer.GetPrototype(type.prototypeIndex), nullptr) << type.name;
    }
    app.reset();
}

TEST_F(VXAppTest, StartUpBindsTheCommandNumbersLeavingAnIdAlreadyBound) {
    data.WriteStandard();
    // This has to come after the fixture has cleared the registry and before the start, which then
    // finds 102 in use and must leave it alone.
    RegisterMessageNameWithId(102, "Something Else");
    app.emplace();
    EXPECT_EQ(MessageNameOf(211), "GameClose");
    EXPECT_EQ(MessageNameOf(219), "MissleVolley");
    EXPECT_EQ(MessageNameOf(238), "HelpHelp");
    EXPECT_EQ(MessageNameOf(102), "Something Else");
}

// "Secondary" is the disc folder; the two flags say whether a kind is looked up there under
// install type 2 and under type 1. Where a flag is false the primary folder is expected.
struct PathCase {
    const char* what;
    int16_t kind;
    bool secondaryWithInstall2;
    bool secondaryWithInstall1;
};

class DataPathTest : public VXAppTest, public ::testing::WithParamInterface<PathCase> {};

TEST_P(DataPathTest, EachKindHasItsFolderForBothInstallTypes) {
    data.WriteStandard();
    // The installation value holds just "disc", and the expected folder lies beside the primary
    // one, not inside it: for a primary of ".../vxlr" it is ".../disc".
    const std::string discFolder = data.primary().substr(0, data.primary().rfind('/')) + "/disc";
    app.emplace();
    // No "Install" value has been stored and the image-set file lies in the primary folder, which
    // together give type 2.
    EXPECT_EQ(app->InstallType(), 2);
    EXPECT_EQ(app->DataPath(GetParam().kind), GetParam().secondaryWithInstall2 ? discFolder : data.primary());
    app.reset();
    WriteDword(HKEY_LOCAL_MACHINE, VXApp::kInstallationKey, "Install", 1);
    ClearMessageRegistry();
    app.emplace();
    EXPECT_EQ(app->InstallType(), 1);
    EXPECT_EQ(app->DataPath(GetParam().kind), GetParam().secondaryWithInstall1 ? discFolder : data.primary());
}

// Help is the one kind here that moves with the install type. The disc test and the credits come
// from the disc under both types, and an unknown kind such as 42 falls back to the primary folder.
INSTANTIATE_TEST_SUITE_P(
    Kinds, DataPathTest,
    ::testing::Values(PathCase{"Media", 0, false, false}, PathCase{"ImageSets", 1, false, false},
                      PathCase{"Help", 2, false, true}, PathCase{"Free", 3, false, false},
                      PathCase{"DiscTest", 4, true, true}, PathCase{"Palette", 5, false, false},
                      PathCase{"Descriptions", 6, false, false}, PathCase{"Credits", 7, true, true},
                      PathCase{"Saves", 8, false, false}, PathCase{"Scenarios", 9, false, false},
                      PathCase{"Other", 42, false, false}),
    fixtures::NameFromWhat());

TEST_F(VXAppTest, AnInstallValueOtherThanZeroOrOneIsReportedAndTheInstallTypeStaysTwo) {
    data.WriteStandard();
    WriteDword(HKEY_LOCAL_MACHINE, VXApp::kInstallationKey, "Install", 7);
    // The answer has to be lined up before the start, because the box is shown while the
    // constructor runs.
    platform.ScriptMessageBox(IDNO);
    app.emplace();
    ASSERT_EQ(platform.MessageBoxes().size(), 1u);
    EXPECT_NE(platform.MessageBoxes()[0].text.find("Error in the registry -- Kestrow:VXLR:Install"),
              std::string::npos);
    EXPECT_EQ(app->InstallType(), 2);
}

TEST_F(VXAppTest, TheDescriptionsFileGivesTheContainersOfTheStart) {
    // The records follow one another with nothing between them, and both named files must exist.
    // Their content of a single "x" is enough for this start.
    data.Write(data.primary(), "tesselfile.hed",
               shelltest::HeaderRecord("Dialog Bitmaps", "dialogs.vxs") +
                   shelltest::HeaderRecord("Status Bar", "sbar.vxs"));
    data.Write(data.primary(), "dialogs.vxs", "x");
    data.Write(data.primary(), "sbar.vxs", "x");
    app.emplace();
    EXPECT_EQ(app->LoadedTesselCount(), 3) << "the loading page's background, logos and font";
    app->DirectQuery(msg::CloseSplashScreen);
    // The splash screen's containers are let go after a delay and not within the query itself, so
    // the platform's clock has to run on before they are counted again.
    platform.RunFor(Dialog::kDeleteDelayMs);
    EXPECT_EQ(app->LoadedTesselCount(), 0) << "the start's own containers are let go at its end";
    EXPECT_EQ(app->InstallType(), 2);
}

// The standard files are not written here: the record names a file that the primary folder lacks.
// Finding it in the disc folder changes the type from 2 to 1, and the registry value lets a later
// start know it at once.
TEST_F(VXAppTest, AnImageSetFileFoundOnlyOnTheDiscMakesTheInstallTypeOneAndStoresIt) {
    data.Write(data.primary(), "tesselfile.hed", shelltest::HeaderRecord("Dialog Bitmaps", "dialogs.vxs"));
    data.Write(data.disc(), "dialogs.vxs", "x");
    app.emplace();
    EXPECT_EQ(app->InstallType(), 1);
    EXPECT_EQ(ReadDword(HKEY_LOCAL_MACHINE, VXApp::kInstallationKey, "Install"), 1u);
}

// A text of 70 bytes ends six bytes into the file name, after the 64 of the container's name. The
// 64 "x" fill the container's field to its last byte and leave no room for a closing zero. An
// empty `hed` means that no descriptions file is written at all.
TEST_F(VXAppTest, AMissingOrDamagedDescriptionOrImageSetFileStopsTheStartWithItsName) {
    const std::string header = data.primary() + "/tesselfile.hed";
    struct Case {
        std::string hed;
        bool imageSetFile;
        std::string message;
    } cases[] = {
        {"", false, "Can't find " + header},
        {shelltest::HeaderRecord("Dialog Bitmaps", "dialogs.vxs"), false, "Can't find dialogs.vxs"},
        {shelltest::HeaderRecord("Dialog Bitmaps", "dialogs.vxs").substr(0, 70), true, "names no file"},
        {shelltest::HeaderRecord("Dialog Bitmaps", "../dialogs.vxs"), true, "names no file"},
        {std::string(64, 'x'), true, "a record has no name"},
    };
    for (const Case& c : cases) {
        // The cases share one folder, so what the case before wrote is removed first; otherwise
        // its image-set file could satisfy a case that needs it missing.
        std::filesystem::remove(data.primary() + "/tesselfile.hed");
        std::filesystem::remove(data.primary() + "/dialogs.vxs");
        if (!c.hed.empty()) data.Write(data.primary(), "tesselfile.hed", c.hed);
        if (c.imageSetFile) data.Write(data.primary(), "dialogs.vxs", "x");
        ClearMessageRegistry();
        try {
            // A local object is used because the constructor is expected to throw. Reaching the
            // next line means that the start went through, which is the failure.
            VXApp started;
            ADD_FAILURE() << "started with " << c.message;
        } catch (const StartupError& error) {
            EXPECT_NE(std::string(error.what()).find(c.message), std::string::npos) << error.what();
        }
    }
}

TEST_F(VXAppTest, TheSoundServiceThreadStopsOnItsFlagAndIsJoined) {
    data.WriteStandard();
    app.emplace();
    EXPECT_TRUE(app->SoundServiceRunning());
    while (app->SoundServiceSteps() == 0) std::this_thread::yield();
    app->StopSoundService();
    EXPECT_FALSE(app->SoundServiceRunning());
    // The count is read after the stop has joined the thread, so it is final. The wait below is
    // longer than one period, time enough for a thread still running to take another step and be
    // noticed.
    const uint32_t steps = app->SoundServiceSteps();
    std::this_thread::sleep_for(std::chrono::milliseconds(VXApp::kSoundServicePeriodMs + 50));
    EXPECT_EQ(app->SoundServiceSteps(), steps) << "no step after the stop";
}

// Four bytes at a time are taken as a word with the low byte first, and a shorter rest is filled
// up with zeros: "efg" gives 0x00676665. For "1.2" the rest is 0x00322E31, and the length 3 turns
// it into 0x00322E32. The application's saves carry that same number as their version, so a
// changed hash would make existing saves read as another version's.
TEST(VersionHashTest, TheLengthXorTheWordsXorTheRest) {
    EXPECT_EQ(VXApp::VersionHash("1.2"), 0x00322E32u);
    EXPECT_EQ(VXApp::VersionHash(""), 0u);
    EXPECT_EQ(VXApp::VersionHash("abcd"), 4u ^ 0x64636261u);
    EXPECT_EQ(VXApp::VersionHash("abcdefg"), 7u ^ 0x64636261u ^ 0x00676665u);
}

}  // namespace
