// The game program vxlr: runs from the build tree with the build's data, on the SDL2 screen unless started
// with --headless, and hands over to the program entry.
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "framework/bus/WinApp.h"
#include "game/net/VXNetComponent.h"
#include "game/presentation/VXMainWindow.h"
#include "game/shell/VXApp.h"
#include "game/shell/WinMain.h"
#include "platform/core/registry.h"
#include "platform/core/win32.h"
#include "platform/display/sdl.h"
#include "platform/display/sdlaudio.h"
#include "resources/game/GameResources.h"

namespace {

// Writes a text value of the installation key unless it is there already.
void Default(HKEY key, const char* name, const std::string& value) {
    char buffer[512] = {};
    DWORD type = 0;
    DWORD size = sizeof buffer;
    const LSTATUS status =
        RegQueryValueEx(key, name, nullptr, &type, reinterpret_cast<LPBYTE>(buffer), &size);
    if (status == ERROR_SUCCESS || status == ERROR_MORE_DATA) return;
    RegSetValueEx(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                  static_cast<DWORD>(value.size() + 1));
}

// Without an installation of its own (VX_MACHINE_REGISTRY) the program uses the build's: the local
// machine's values live beside the build's data folder and point at it, the disc folder being that folder
// too.
void UseBuildInstallation() {
    if (std::getenv("VX_MACHINE_REGISTRY") != nullptr) return;
    const std::string data = VX_GAME_DATA;
    platform::SetMachineRegistryFile(data + "/../vxlr.registry");
    HKEY key = nullptr;
    DWORD disposition = 0;
    if (RegCreateKeyEx(HKEY_LOCAL_MACHINE, "SOFTWARE\\Kestrow\\VXLR", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                       &key, &disposition) != ERROR_SUCCESS)
        return;
    Default(key, "Path", data);
    Default(key, "Palette", "palette.pal");
    Default(key, "CDDataPath", "vxlr");
    RegCloseKey(key);
}

}  // namespace

int main(int argc, char** argv) {
    const bool headless = argc > 1 && std::strcmp(argv[1], "--headless") == 0;
    // A second copy ends before it opens the screen or the sound the first one holds.
    HANDLE mutex = ClaimSingleInstance();
    if (mutex == nullptr) return 1;
    UseBuildInstallation();
    VXApp::SetNetComponentMaker([] { return std::make_unique<VXNetComponent>(); });
    std::unique_ptr<platform::SdlScreen> screen;
    if (!headless) screen = platform::SdlScreen::Open();
    if (screen) screen->SetDesktopName("Vexillor");
    // On the screen the sounds go to the speakers (SDL's own choice of driver, the dummy one where none
    // opens) until the program ends, when the output closes before the screen; headless they stay on the
    // headless device.
    std::unique_ptr<platform::SdlAudio> audio;
    if (screen) audio = platform::SdlAudio::Open();
    // Told to end from outside (the session ends, Ctrl+C in a terminal), the program ends as closing its
    // frame does, without asking; before the frame is made the request waits for it.
    if (screen)
        screen->SetQuitHandler([] {
            if (MainWindowHandle == nullptr) return false;
            return PostMessage(MainWindowHandle, WM_CLOSE, 0, VXMainWindow::kCloseUnasked) != FALSE;
        });
    return RunGame(GameResources, mutex);
}
