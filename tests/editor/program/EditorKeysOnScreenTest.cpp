// The editor program by real keys: vxedit on a real X server of the test's own, in an installation of its
// own with two of the game's battles copied beside it, given keys as a person types them. Each key of the
// editor's accelerator table gives its command (New asks for the new scenario's information, Open opens the
// file named in its chooser, Save writes the scenario, Print writes its picture to the file named, and the
// editing keys, which no command answers, change nothing); a scenario title typed with every printable
// character is saved whole. Told to end from outside, the editor closes as Exit does. On the 640 x 480
// screen the unit filter stands below the top bars, and Hex Properties shows its hex picture.
#include <signal.h>

#include <fstream>
#include <iterator>
#include <map>

#include "platform/core/resources.h"
#include "resources/editor/EditorResources.h"
#include "tests/game/shell/program/ProgramOnScreen.h"

namespace {

using namespace program_on_screen;
namespace fs = std::filesystem;

// The whole file, or nothing when it cannot be read.
std::string EditorFileBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The title (0) or the author (1) of a scenario file's bytes: after two 4-byte versions and a 16-byte
// identifier, each as its 8-bit length and its characters.
std::string SavedText(const std::string& bytes, int which) {
    std::size_t at = 24;
    for (int text = 0; at < bytes.size(); ++text) {
        const std::size_t length = static_cast<uint8_t>(bytes[at]);
        if (at + 1 + length > bytes.size()) break;
        if (text == which) return bytes.substr(at + 1, length);
        at += 1 + length;
    }
    return "(no scenario)";
}

// The frame but for the unit filter at its right.
constexpr RECT kFrameLeft{0, 0, 478, 480};
// The active caption's colour, a painter bar's too.
constexpr uint32_t kCaption = 0x000080;

class EditorKeysOnScreen : public ProgramOnScreen {
  protected:
    // The editor's installation (its data copied, as it writes there) and two battles in a folder.
    bool MakeInstallation() {
        fs::create_directories(home / "install");
        fs::copy(fs::path(VX_EDITOR_DATA) / "vxedit", home / "install" / "vxedit",
                 fs::copy_options::recursive);
        fs::create_directories(battles);
        for (const char* battle : {"SABIS", "RUSPINA"})
            for (const std::string& suffix : {".SCN", ".MAP", "_H1.AI", "_V1.AI"})
                fs::copy_file(fs::path(VX_GAME_DATA) / (battle + suffix), battles / (battle + suffix));
        std::ofstream(registry) << "vexillor registry 1\n"
                                << "key \"SOFTWARE\" \"Kestrow\" \"VXLR\"\n"
                                << "  value \"Path\" sz \"" << (home / "install").string() << "\"\n";
        return fs::exists(battles / "RUSPINA_V1.AI");
    }

    bool StartEditor(const fs::path& scenario) {
        return Start({"VX_MACHINE_REGISTRY=" + registry.string()}, {scenario.string()});
    }

    void Press(const std::vector<std::string>& keys) { fixtures::XPressKeys(server.Connection(), keys); }

    // Types into the field that has the keyboard in place of its text.
    void TypeAfresh(const std::string& text, int erase = 80) {
        Press({"End"});
        for (int i = 0; i < erase; ++i) Press({"BackSpace"});
        fixtures::XType(server.Connection(), text);
    }

    // The screen once it differs from `before` and has settled; empty when it never did.
    Picture ChangedFrom(const Picture& before) {
        if (Await([&before](const Picture& now) { return now != before; }).empty()) return {};
        return Settled();
    }

    // Scene, its first item Information...: the screen once the scenario information shows over `before`,
    // empty when it never did.
    Picture OpenInformation(const Picture& before) {
        Press({"Alt_L", "s"});
        Settled();
        Press({"Return"});
        return ChangedFrom(before);
    }

    // Leaves the program by its File menu's Exit: whether it ended by itself, asking nothing.
    bool ExitByMenu() {
        Press({"Alt_L", "f"});
        Settled();
        Press({"x"});
        for (auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
             std::chrono::steady_clock::now() < end && Running();)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        return !Running() && ended && WIFEXITED(*ended) && WEXITSTATUS(*ended) == 0;
    }

    fs::path registry = home / "machine.registry";
    fs::path battles = home / "battles";
};

TEST_F(EditorKeysOnScreen, EachAcceleratorOfTheEditorGivesItsCommandByRealKeys) {
    ASSERT_TRUE(MakeInstallation());
    ASSERT_TRUE(StartEditor(battles / "SABIS.SCN"));
    Picture shown = Settled();
    ASSERT_FALSE(shown.empty()) << "the editor never settled";
    WritePng("editor-keys-start", shown);

    const HACCEL table = LoadAccelerators(EditorResources, MAKEINTRESOURCE(128));
    ASSERT_NE(nullptr, table);
    std::map<fs::path, std::string> files;
    const auto folderAsIs = [&] {
        std::map<fs::path, std::string> now;
        for (const fs::directory_entry& file : fs::directory_iterator(battles))
            now[file.path()] = EditorFileBytes(file.path());
        return now;
    };
    for (std::size_t i = 0; i < table->count; ++i) {
        const ACCEL& entry = table->entries[i];
        const std::vector<std::string> keys = fixtures::XAcceleratorKeys(entry);
        ASSERT_FALSE(keys.empty()) << "no keys named for entry " << i;
        std::string named;
        for (const std::string& key : keys) named += (named.empty() ? "" : "+") + key;
        SCOPED_TRACE(named + " (command " + std::to_string(entry.cmd) + ")");
        // Each step ends with the screen settled, as the next one starts from it.
        const Picture before = shown;
        ASSERT_FALSE(before.empty()) << "the editor ended or did not settle";
        files = folderAsIs();
        // Save writes the active scenario again: it is taken away first, so that its coming back is the save.
        const fs::path saved = battles / "RUSPINA.SCN";
        if (entry.cmd == 57603) fs::remove(saved);
        Press(keys);
        switch (entry.cmd) {
            case 57600: {
                // New: the new scenario's information is asked for over the frame; Escape cancels it and
                // the frame is left as it was, the unit filter's list too.
                const Picture asked = ChangedFrom(before);
                ASSERT_FALSE(asked.empty()) << "nothing was asked for a new scenario";
                WritePng("editor-keys-new", asked);
                EXPECT_GT(Changed(Part(asked, kFrameLeft), Part(before, kFrameLeft)), 0.3)
                    << "no dialog over the frame";
                Press({"Escape"});
                shown = ChangedFrom(asked);
                if (shown != before) {
                    WritePng("editor-keys-new-cancelled", shown);
                    ADD_FAILURE() << "the frame is not as it was before New";
                }
                break;
            }
            case 57601: {
                // Open: the file chooser, given the other battle's path, opens it over the first.
                const Picture chooser = ChangedFrom(before);
                ASSERT_FALSE(chooser.empty()) << "no file chooser opened";
                WritePng("editor-keys-open", chooser);
                TypeAfresh((battles / "RUSPINA.SCN").string());
                Press({"Return"});
                shown = ChangedFrom(chooser);
                EXPECT_GT(Changed(shown, before), 0.05) << "no second scenario shown";
                WritePng("editor-keys-opened", shown);
                break;
            }
            case 57603: {
                // Save: the active scenario, the one opened last, is written again where it came from.
                for (auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
                     !fs::exists(saved) && std::chrono::steady_clock::now() < end;)
                    std::this_thread::sleep_for(std::chrono::milliseconds(100));
                shown = Settled();
                EXPECT_EQ(SavedText(files[saved], 0), SavedText(EditorFileBytes(saved), 0))
                    << "the scenario was not saved";
                EXPECT_EQ(before, shown) << "saving asked something";
                break;
            }
            case 57607: {
                // Print: the picture written to the file named in the chooser.
                const Picture chooser = ChangedFrom(before);
                ASSERT_FALSE(chooser.empty()) << "no file chooser opened";
                const fs::path printed = home / "printed.bmp";
                TypeAfresh(printed.string());
                Press({"Return"});
                for (auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
                     SizeOf(printed) < 54 && std::chrono::steady_clock::now() < end;)
                    std::this_thread::sleep_for(std::chrono::milliseconds(100));
                shown = Settled();
                EXPECT_EQ("BM", EditorFileBytes(printed).substr(0, 2)) << "no picture printed";
                EXPECT_EQ(before, shown) << "the chooser did not close";
                fs::remove(printed);
                break;
            }
            case 57643:
            case 57635:
            case 57634:
            case 57637:
            case 57680:
            case 57681:
                // Undo, cut, copy, paste and the panes: no command answers them; nothing changes.
                std::this_thread::sleep_for(std::chrono::milliseconds(300));
                shown = Settled();
                if (shown != before) {
                    WritePng("editor-keys-changed-" + std::to_string(i), shown);
                    ADD_FAILURE() << "the screen changed";
                }
                break;
            default:
                ADD_FAILURE() << "nothing is known of what the command does";
                break;
        }
        if (entry.cmd != 57603) EXPECT_EQ(files, folderAsIs()) << "the battles' files changed";
    }

    // Nothing was modified: Exit asks nothing, and the recent files name the battle opened.
    ASSERT_TRUE(ExitByMenu()) << "the editor did not end by itself on Exit";
    const std::string preferences = EditorFileBytes(home / "config" / "vexillor" / "registry");
    EXPECT_NE(std::string::npos, preferences.find((battles / "RUSPINA.SCN").string()))
        << "the battle opened is not among the recent files:\n"
        << preferences;
}

TEST_F(EditorKeysOnScreen, AScenarioTitleTypedWithEveryPrintableCharacterIsSavedWhole) {
    ASSERT_TRUE(MakeInstallation());
    const fs::path scenario = battles / "SABIS.SCN";
    const std::string author = SavedText(EditorFileBytes(scenario), 1);
    ASSERT_TRUE(StartEditor(scenario));
    const Picture before = Settled();
    ASSERT_FALSE(before.empty()) << "the editor never settled";

    // The scenario information, the title typed in place of the one there, and OK by Return.
    const Picture information = OpenInformation(before);
    ASSERT_FALSE(information.empty()) << "the scenario information did not open";
    std::string printable;
    for (char c = ' '; c <= '~'; ++c) printable += c;
    TypeAfresh(printable);
    const Picture typed = Settled();
    WritePng("editor-title-typed", typed);
    Press({"Return"});
    ASSERT_FALSE(ChangedFrom(typed).empty());
    EXPECT_EQ(before, Screen()) << "the scenario information did not close on Return";

    Press({"Control_L", "s"});
    for (auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
         SavedText(EditorFileBytes(scenario), 0) != printable && std::chrono::steady_clock::now() < end;)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(printable, SavedText(EditorFileBytes(scenario), 0));
    EXPECT_EQ(author, SavedText(EditorFileBytes(scenario), 1));
    EXPECT_TRUE(ExitByMenu()) << "the editor did not end by itself on Exit once saved";
}

TEST_F(EditorKeysOnScreen, OnTheSmallScreenTheUnitFilterStandsBelowTheTopBarsAndHexPropertiesShowsItsHex) {
    ASSERT_TRUE(MakeInstallation());
    ASSERT_TRUE(StartEditor(battles / "SABIS.SCN"));
    const Picture shown = Settled();
    ASSERT_FALSE(shown.empty()) << "the editor never settled";
    WritePng("editor-small-screen", shown);
    // The unit filter's caption, the first row of the caption's colour down its column under the menu
    // bar, lies below the group painter's row of buttons.
    LONG caption = kMenuBarBottom;
    while (caption < kScreen.bottom && Pixel(shown, {600, caption}) != kCaption) ++caption;
    EXPECT_GT(caption, 140) << "the unit filter stands beside the group painter, over its last button";
    EXPECT_LT(caption, 200);

    // A hex of the map clicked, then Map, Hex Properties by keys.
    Click({200, 300});
    Settled();
    Press({"Alt_L", "m"});
    Settled();
    Press({"h"});
    const Picture dialog = ChangedFrom(shown);
    ASSERT_FALSE(dialog.empty()) << "Hex Properties never showed";
    WritePng("editor-hex-properties", dialog);
    // The dialog's box under its caption, the only one in the caption's colour left of the unit filter
    // now that the frame's is inactive; in it the green of the hex picture.
    RECT box{kScreen.right, kScreen.bottom, 0, 0};
    for (LONG y = 0; y < kScreen.bottom; ++y)
        for (LONG x = 0; x < kFrameLeft.right; ++x)
            if (Pixel(dialog, {x, y}) == kCaption)
                box = RECT{std::min(box.left, x), std::min(box.top, y), std::max(box.right, x),
                           std::max(box.bottom, y)};
    ASSERT_LT(box.left, box.right) << "no active caption";
    int green = 0;
    for (LONG y = box.bottom; y < std::min<LONG>(kScreen.bottom, box.bottom + 260); ++y)
        for (LONG x = box.left; x <= box.right; ++x) green += Pixel(dialog, {x, y}) == 0x008000 ? 1 : 0;
    EXPECT_GT(green, 200) << "no hex drawn in Hex Properties";
}

TEST_F(EditorKeysOnScreen, ToldToEndFromOutsideTheEditorClosesAsExitDoesAskingForAModifiedScenario) {
    ASSERT_TRUE(MakeInstallation());
    const fs::path scenario = battles / "SABIS.SCN";
    const std::string saved = EditorFileBytes(scenario);
    // Nothing modified: it ends at once.
    ASSERT_TRUE(StartEditor(scenario));
    ASSERT_FALSE(Settled().empty()) << "the editor never settled";
    std::optional<int> status = EndBy(SIGTERM);
    ASSERT_TRUE(status.has_value()) << "the editor did not end on SIGTERM";
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << "wait status " << *status;

    // The title changed: it asks whether to save, and No ends it with the file as it was.
    ASSERT_TRUE(StartEditor(scenario));
    const Picture before = Settled();
    ASSERT_FALSE(before.empty()) << "the editor never settled";
    const Picture information = OpenInformation(before);
    ASSERT_FALSE(information.empty()) << "the scenario information did not open";
    TypeAfresh("Changed");
    Press({"Return"});
    const Picture modified = ChangedFrom(information);
    ASSERT_FALSE(modified.empty());
    kill(program, SIGTERM);
    const Picture asked = ChangedFrom(modified);
    ASSERT_FALSE(asked.empty()) << "nothing was asked on SIGTERM";
    WritePng("editor-ended-asks", asked);
    EXPECT_TRUE(Running()) << "the modified scenario was not asked for";
    Press({"n"});
    status = EndBy(0);
    ASSERT_TRUE(status.has_value()) << "the editor did not end on No";
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << "wait status " << *status;
    EXPECT_EQ(saved, EditorFileBytes(scenario));
}

}  // namespace
