// The editor program vxedit: runs from the build tree with the build's data, on the SDL2 screen, and opens
// the scenario its first argument names.
#include <cstdlib>
#include <memory>
#include <string>

#include "editor/app/CVxeditApp.h"
#include "platform/core/registry.h"
#include "platform/core/win32.h"
#include "platform/display/sdl.h"
#include "resources/editor/EditorResources.h"

namespace {

// Without an installation of its own (VX_MACHINE_REGISTRY) the editor uses the build's: the local machine's
// values live beside the build's data folder and name that folder as the installation.
void UseBuildInstallation() {
    if (std::getenv("VX_MACHINE_REGISTRY") != nullptr) return;
    const std::string data = VX_BUILD_DATA;
    platform::SetMachineRegistryFile(data + "/vxedit.registry");
    HKEY key = nullptr;
    DWORD disposition = 0;
    if (RegCreateKeyEx(HKEY_LOCAL_MACHINE, "SOFTWARE\\Kestrow\\VXLR", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                       &key, &disposition) != ERROR_SUCCESS)
        return;
    RegSetValueEx(key, "Path", 0, REG_SZ, reinterpret_cast<const BYTE*>(data.c_str()),
                  static_cast<DWORD>(data.size() + 1));
    RegCloseKey(key);
}

}  // namespace

int main(int argc, char** argv) {
    UseBuildInstallation();
    std::unique_ptr<platform::SdlScreen> screen = platform::SdlScreen::Open();
    if (screen) screen->SetDesktopName("vxedit");
    CVxeditApp app(EditorResources);
    // Told to end from outside (the session ends, Ctrl+C in a terminal), the editor closes its frame as Exit
    // does, each modified scenario asking first; while a dialog holds the frame, or before the frame is
    // made, the request waits.
    if (screen)
        screen->SetQuitHandler([&app] {
            const HWND frame = app.m_pMainWnd != nullptr ? app.m_pMainWnd->m_hWnd : nullptr;
            if (frame == nullptr || !IsWindowEnabled(frame)) return false;
            return PostMessage(frame, WM_CLOSE, 0, 0) != FALSE;
        });
    for (int i = 1; i < argc; ++i) app.m_arguments.emplace_back(argv[i]);
    if (!app.InitInstance()) return 1;
    return app.Run();
}
