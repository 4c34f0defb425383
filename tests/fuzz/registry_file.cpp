// Fuzz target: the registry file of the installation, read as the platform reads it at start. What it
// accepts must survive being written back: a change makes the platform save it, and the saved file must read
// again.
#include <cstddef>
#include <cstdint>
#include <filesystem>

#include "platform/core/registry.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Sandbox();
    static fuzz::ScratchFile file("registry");
    const std::string damaged = file.Path() + ".damaged";
    std::error_code ignored;
    std::filesystem::remove(damaged, ignored);
    platform::SetMachineRegistryFile(file.Write(data, size));
    if (std::filesystem::exists(damaged)) return 0;

    HKEY key = nullptr;
    DWORD disposition = 0;
    const DWORD value = 7;
    fuzz::Require(RegCreateKeyEx(HKEY_LOCAL_MACHINE, "SOFTWARE\\Fuzz", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                                 &key, &disposition) == ERROR_SUCCESS,
                  "a key can be added to an accepted file");
    RegSetValueEx(key, "Value", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
    RegCloseKey(key);
    platform::SetMachineRegistryFile(file.Path());
    fuzz::Require(!std::filesystem::exists(damaged), "a file the platform wrote reads back");
    return 0;
}
