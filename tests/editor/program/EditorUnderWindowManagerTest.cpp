// The editor program under a window manager, as a player's desktop has one: vxedit on a real X server of
// 1280 x 1024 with openbox on it, a battle of the game open. File > Open's chooser stays above the frame and
// keeps the keyboard when the frame is clicked, and when the frame is minimised through the manager and shown
// again as a task bar does; a tool tip and an open menu add no window to the manager's list and leave the
// keyboard where it was, while they show and after; and the editor's windows carry its class and its frame an
// icon. The screens of each case, and what the manager knew of the windows, are kept in the build's
// artefacts folder.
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

class EditorUnderWindowManager : public ManagedOnScreen<ProgramOnScreen> {
  protected:
    EditorUnderWindowManager() : ManagedOnScreen<ProgramOnScreen>(kEditorScreen) {}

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
};

TEST_F(EditorUnderWindowManager, TheOpenChooserStaysAboveTheFrameAndPopupsLeaveTheKeyboard) {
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
    std::this_thread::sleep_for(std::chrono::seconds(1));
    shown = Screen();
    // The menu's grey lies over the map's green below the bars.
    const RECT menuBox{20, 150, 280, 225};
    PopupCase(
        "editor-menu", [&] { Click(kFileMenu); },
        [&](const Picture& now) { return Changed(Part(now, menuBox), Part(shown, menuBox)) > 0.3; },
        [&] {
            Keys({"Escape"});
            Keys({"Escape"});
        });
    std::this_thread::sleep_for(std::chrono::seconds(1));

    // File > Open by its keys, given to the frame once it has been clicked.
    ModalCase("editor-open", frame,
              [&] {
                  Click(kStatusBar);
                  Keys({"Control_L", "o"});
              },
              kStatusBar, {"Escape"});
}

}  // namespace
