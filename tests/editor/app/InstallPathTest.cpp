// The installation folder: read from the machine's registry as it stands and made the current directory,
// or left empty.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "editor/app/InstallPath.h"
#include "editor/model/EditorTables.h"
#include "platform/core/testing.h"

namespace {

namespace fs = std::filesystem;

// Checks LoadInstallPath against a registry value written by SetPath, with a scratch folder as the
// installation. The function changes two things shared by the whole process, InstallPath and the
// current directory, so the fixture notes the directory beforehand and puts both back.
class InstallFolder : public testing::Test {
  protected:
    InstallFolder() : folder(fs::temp_directory_path() / ("vxedit-install-" + std::to_string(::getpid()))) {
        fs::create_directories(folder);
        // A leftover value, so the tests can tell a path that was replaced or emptied from one
        // left alone.
        InstallPath = "old";
    }
    ~InstallFolder() override {
        // Leaves the scratch folder before deleting it, as LoadInstallPath may have made it the
        // current directory.
        fs::current_path(before);
        fs::remove_all(folder);
        InstallPath.clear();
    }

    static void SetPath(DWORD type, const std::string& value) {
        HKEY key = nullptr;
        ASSERT_EQ(ERROR_SUCCESS,
                  RegCreateKeyEx(HKEY_LOCAL_MACHINE, "SOFTWARE\\Kestrow\\VXLR", 0, nullptr,
                                 REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, &key, nullptr));
        ASSERT_EQ(ERROR_SUCCESS,
                  RegSetValueEx(key, "Path", 0, type, reinterpret_cast<const BYTE*>(value.c_str()),
                                static_cast<DWORD>(value.size() + 1)));
        RegCloseKey(key);
    }

    platform::TestPlatform platform;
    const fs::path before = fs::current_path();
    const fs::path folder;
};

TEST_F(InstallFolder, IsTheRegisteredFolderAsItStands) {
    SetPath(REG_SZ, folder.string());
    LoadInstallPath();
    EXPECT_EQ(folder.string(), InstallPath);
    // The temporary folder may be reached through a symbolic link, which the current directory
    // shows resolved.
    EXPECT_EQ(fs::canonical(folder), fs::current_path());
    // One separator between the folder and the editor's data folder.
    EXPECT_EQ(folder.string() + "\\vxedit\\hexes.dib", InstallPath + "\\vxedit\\hexes.dib");
}

TEST_F(InstallFolder, StaysEmptyWithoutAUsableValue) {
    // The case without a key must come first, because SetPath creates the key and nothing removes
    // it between rounds.
    const std::vector<std::pair<DWORD, std::string>> values = {
        {REG_NONE, ""},  // no key at all
        {REG_BINARY, folder.string()},
        {REG_SZ, std::string(128, 'a')},  // 129 bytes with its terminating zero
    };
    for (const auto& [type, value] : values) {
        if (type != REG_NONE) SetPath(type, value);
        LoadInstallPath();
        EXPECT_EQ("", InstallPath) << type;
        EXPECT_EQ(before, fs::current_path()) << type;
    }
    // One character shorter is accepted. No such folder exists, so the path is kept but the
    // current directory doesn't change.
    SetPath(REG_SZ, std::string(127, 'a'));
    LoadInstallPath();
    EXPECT_EQ(std::string(127, 'a'), InstallPath);
    EXPECT_EQ(before, fs::current_path());
}

}  // namespace
