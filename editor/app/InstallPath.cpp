// The installation folder from the machine's registry.
#include "editor/app/InstallPath.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "editor/model/EditorTables.h"
#include "platform/core/files.h"
#include "platform/core/win32.h"

// Walks down the registry keys in a short-circuited chain, so the first failure skips the rest,
// then closes whichever keys were opened and, only when the whole chain held, stores the path and
// enters its folder.
void LoadInstallPath() {
    InstallPath.clear();
    HKEY software = nullptr;
    HKEY publisher = nullptr;
    HKEY product = nullptr;
    char buffer[128] = {};
    DWORD size = sizeof buffer;
    DWORD type = REG_NONE;
    const bool found =
        RegOpenKeyEx(HKEY_LOCAL_MACHINE, "SOFTWARE", 0, KEY_READ, &software) == ERROR_SUCCESS &&
        RegOpenKeyEx(software, "Kestrow", 0, KEY_READ, &publisher) == ERROR_SUCCESS &&
        RegOpenKeyEx(publisher, "VXLR", 0, KEY_READ, &product) == ERROR_SUCCESS &&
        RegQueryValueEx(product, "Path", nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size) ==
            ERROR_SUCCESS &&
        type == REG_SZ;
    for (HKEY key : {product, publisher, software})
        if (key != nullptr) RegCloseKey(key);
    if (!found) return;
    // The registry may hold a text without its terminating zero, so the length stops at the first
    // zero or at the bytes read.
    InstallPath.assign(buffer, strnlen(buffer, std::min<std::size_t>(size, sizeof buffer)));
    std::error_code error;
    // Passing an error code keeps a missing folder from throwing; InstallPath stays filled.
    std::filesystem::current_path(platform::MapPath(InstallPath), error);
}
