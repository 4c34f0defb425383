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
    CVxeditApp app(EditorResources);
    for (int i = 1; i < argc; ++i) app.m_arguments.emplace_back(argv[i]);
    if (!app.InitInstance()) return 1;
    return app.Run();
}
