// The editor program under a window manager, as a player's desktop has one: vxedit on a real X server of
// 1280 x 1024 under each of openbox, icewm and xfwm4, a battle of the game open. File > Open's chooser stays
// above the frame and keeps the keyboard when the frame is clicked, and when the frame is minimised through
// the manager and shown again as a task bar does; a tool tip and an open menu add no window to the manager's
// list and leave the keyboard where it was, while they show and after; and the editor's windows carry its
// class and its frame an icon. The screens of each case, and what the manager knew of the windows, are kept
// in the build's artefacts folder.
#include <fstream>
#include <string>

#include "tests/game/shell/program/ManagedOnScreen.h"

namespace {

using namespace program_on_screen;
namespace fs = std::filesystem;

constexpr SIZE kEditorScreen{1280, 1024};
// The frame's Save button, the File menu's title, and the frame's status bar.
constexpr POINT kSaveButton{68, 55};
constexpr POINT kFileMenu{20, 31};
constexpr POINT kStatusBar{300, kEditorScreen.cy - 10};
// The Unit Filter's first list, and the row where its dropped list shows its choice in the selection's
// colour.
constexpr POINT kUnitFilter{1196, 85};
constexpr RECT kUnitFilterChoice{1132, 97, 1240, 103};
constexpr uint32_t kSelection = 0x000080;

class EditorUnderWindowManager : public ManagedOnScreen<ProgramOnScreen> {
  protected:
    explicit EditorUnderWindowManager(fixtures::WindowManager manager)
        : ManagedOnScreen<ProgramOnScreen>(kEditorScreen, manager) {}

    // The editor's installation (its data copied, as it writes there) and one of the game's battles beside
    // it; whether the editor started with the battle open.
    bool StartWithBattle() {
        fs::create_directories(home / "install");
        fs::copy(fs::path(VX_EDITOR_DATA) / "vxedit", home / "install" / "vxedit",
                 fs::copy_options::recursive);
        fs::create_directories(home / "battles");
        for (const std::string& suffix : {".SCN", ".MAP", "_H1.AI", "_V1.AI"})
            fs::copy_file(fs::path(VX_GAME_DATA) / ("SABIS" + suffix), home / "battles" / ("SABIS" + suffix));
        const fs::path registry = home / "machine.registry";
        std::ofstream(registry) << "vexillor registry 1\n"
                                << "key \"SOFTWARE\" \"Kestrow\" \"VXLR\"\n"
                                << "  value \"Path\" sz \"" << (home / "install").string() << "\"\n";
        return Start({"VX_MACHINE_REGISTRY=" + registry.string()},
                     {(home / "battles" / "SABIS.SCN").string()});
    }

    void ChooserAndPopups();
};

void EditorUnderWindowManager::ChooserAndPopups() {
    ASSERT_TRUE(StartWithBattle());
    Picture shown = Settled();
    ASSERT_FALSE(shown.empty()) << "the editor never settled";
    Keep("editor");
    const XWindow frame = LargestManaged(server);
    ASSERT_NE(0u, frame) << "the manager lists no frame";
    ExpectClassAndIcon(server, frame, "vxedit", "the editor");

    // The tip of the Save button below it, and the File menu under its title.
    const RECT tipBand{0, kSaveButton.y + 8, 400, kSaveButton.y + 60};
    PopupCase(
        "editor-tool-tip", [&] { fixtures::XMovePointer(server.Connection(), kSaveButton); },
        [&](const Picture& now) { return Changed(Part(now, tipBand), Part(shown, tipBand)) > 0.01; },
        [&] {
            fixtures::XMovePointer(server.Connection(), {640, 600});
        });
    Heard();
    shown = Screen();
    // The menu's grey lies over the map's green below the bars.
    const RECT menuBox{20, 150, 280, 225};
    const auto menuShown = [&](const Picture& now) {
        return Changed(Part(now, menuBox), Part(shown, menuBox)) > 0.3;
    };
    PopupCase(
        "editor-menu", [&] { Click(kFileMenu); }, menuShown,
        [&] {
            Keys({"Escape"});
            Keys({"Escape"});
        });

    // The File menu ends when the other program's window is clicked, and the Unit Filter's dropped list
    // when that window is made active.
    const XWindow other = StartOther("160x120+600+880");
    ASSERT_NE(0u, other) << "the other program's window did not show";
    server.Activate(frame);
    Comes([&] { return server.Focus() == frame; });
    shown = Screen();
    PopupEndsCase(
        "editor-menu-other-clicked", frame, [&] { Click(kFileMenu); }, menuShown,
        [&] {
            Click({680, 960});
        });
    Heard();
    shown = Screen();
    PopupEndsCase(
        "editor-list-other-activated", frame, [&] { Click(kUnitFilter); },
        [&](const Picture& now) {
            const Picture row = Part(now, kUnitFilterChoice);
            return std::count(row.begin(), row.end(), kSelection) * 2 > static_cast<long>(row.size());
        },
        [&] { server.Activate(other); });

    // The frame minimised and restored with the battle's window open shows it as before.
    RestoredAsBefore("editor", frame);

    // File > Open by its keys, given to the frame once it has been clicked.
    ModalCase("editor-open", frame,
              [&] {
                  Click(kStatusBar);
                  Keys({"Control_L", "o"});
              },
              kStatusBar, {"Escape"});
}

class EditorUnderOpenbox : public EditorUnderWindowManager {
  protected:
    EditorUnderOpenbox() : EditorUnderWindowManager(fixtures::WindowManager::kOpenbox) {}
};
class EditorUnderIcewm : public EditorUnderWindowManager {
  protected:
    EditorUnderIcewm() : EditorUnderWindowManager(fixtures::WindowManager::kIcewm) {}
};
class EditorUnderXfwm4 : public EditorUnderWindowManager {
  protected:
    EditorUnderXfwm4() : EditorUnderWindowManager(fixtures::WindowManager::kXfwm4) {}
};

// The desktop's manager replaced again and again under the editor while File > Open's chooser is open, as a
// restart of the manager, a switch to another or a crash and restart does: the editor runs on, each new
// manager lists its frame, the editor answers it, and the chooser still closes by its key.
class EditorManagerReplaced : public EditorUnderWindowManager {
  protected:
    EditorManagerReplaced() : EditorUnderWindowManager(fixtures::WindowManager::kOpenbox) {}
};

TEST_F(EditorManagerReplaced, WithADialogOpenTheEditorRunsOnAndAnswersEachNewManager) {
    ASSERT_TRUE(StartWithBattle());
    ASSERT_FALSE(Settled().empty()) << "the editor never settled";
    const std::vector<XWindow> before = server.Managed();
    Click(kStatusBar);
    Keys({"Control_L", "o"});
    const XWindow chooser = AwaitNewManaged(server, before, std::chrono::seconds(20));
    ASSERT_NE(0u, chooser) << "File > Open did not show";
    ReplacedManyTimes("editor-open");
    ASSERT_TRUE(StillRunning("with the chooser open"));
    Click({(ShownWindow(server, chooser) ? ShownWindow(server, chooser)->box.left : 640) + 40,
           (ShownWindow(server, chooser) ? ShownWindow(server, chooser)->box.top : 400) + 8});
    Heard();
    Keys({"Escape"});
    EXPECT_TRUE(Within(std::chrono::seconds(10), [&] {
        const std::vector<XWindow> now = server.Managed();
        return std::find(now.begin(), now.end(), chooser) == now.end();
    })) << "the chooser did not close after the replacements";
    EXPECT_TRUE(StillRunning("after the chooser closed"));
}

TEST_F(EditorUnderOpenbox, TheOpenChooserStaysAboveTheFrameAndPopupsLeaveTheKeyboard) {
    ChooserAndPopups();
}
TEST_F(EditorUnderIcewm, TheOpenChooserStaysAboveTheFrameAndPopupsLeaveTheKeyboard) {
    ChooserAndPopups();
}
TEST_F(EditorUnderXfwm4, TheOpenChooserStaysAboveTheFrameAndPopupsLeaveTheKeyboard) {
    ChooserAndPopups();
}

}  // namespace
