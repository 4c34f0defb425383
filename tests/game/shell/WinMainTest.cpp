// The program entry: one copy at a time across processes, a start that cannot go on, and the out-of-memory
// box with its reserve.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>

#include "game/shell/WinMain.h"
#include "platform/core/win32/sync.h"
#include "tests/game/shell/ShellData.h"

namespace {

// Each test process keeps its named mutexes in a runtime folder of its own, so that tests running side by
// side do not see each other's game.
class WinMainTest : public ::testing::Test {
  protected:
    WinMainTest() {
        std::filesystem::create_directories(folder);
        const char* old = std::getenv("XDG_RUNTIME_DIR");
        if (old != nullptr) previous = old;
        setenv("XDG_RUNTIME_DIR", folder.c_str(), 1);
    }
    ~WinMainTest() override {
        if (previous) {
            setenv("XDG_RUNTIME_DIR", previous->c_str(), 1);
        } else {
            unsetenv("XDG_RUNTIME_DIR");
        }
        std::filesystem::remove_all(folder);
    }

    const std::string folder =
        (std::filesystem::temp_directory_path() / ("vxrun-" + std::to_string(::getpid()))).string();
    std::optional<std::string> previous;
};

TEST_F(WinMainTest, ASecondCopyReturnsOneAtOnceWhileTheFirstRuns) {
    // The child is forked before this process takes the mutex, so it is a second program as far as the
    // mutex goes.
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t child = fork();
    if (child == 0) {
        char go = 0;
        if (read(ready[0], &go, 1) != 1) _exit(99);
        _exit(WinMain(nullptr, nullptr, nullptr, 0));
    }
    HANDLE first = CreateMutex(nullptr, TRUE, kSingleInstanceMutex);
    ASSERT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS));
    ASSERT_EQ(write(ready[1], "x", 1), 1);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
    ReleaseMutex(first);
    CloseHandle(first);
    close(ready[0]);
    close(ready[1]);
}

TEST_F(WinMainTest, AStartThatCannotGoOnShowsWhyAndReturnsTwo) {
    platform::TestPlatform platform;
    shelltest::DataFolder data;  // no descriptions file
    platform.ScriptMessageBox(IDOK);
    EXPECT_EQ(WinMain(nullptr, nullptr, nullptr, 0), 2);
    ASSERT_EQ(platform.MessageBoxes().size(), 1u);
    EXPECT_NE(platform.MessageBoxes()[0].text.find("Can't find "), std::string::npos);
    EXPECT_NE(platform.MessageBoxes()[0].text.find("tesselfile.hed"), std::string::npos);
    EXPECT_FALSE(MemoryReserveHeld()) << "the hook and its reserve are given back";
    HANDLE again = CreateMutex(nullptr, TRUE, kSingleInstanceMutex);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS)) << "the mutex is released";
    CloseHandle(again);
}

TEST_F(WinMainTest, AbortingAtAFailureBoxEndsTheProgramInOrder) {
    platform::TestPlatform platform;
    shelltest::DataFolder data;
    data.WriteStandard();
    HKEY key = nullptr;
    DWORD disposition = 0;
    const DWORD install = 7;
    RegCreateKeyEx(HKEY_LOCAL_MACHINE, "SOFTWARE\\Kestrow\\VXLR", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                   &key, &disposition);
    RegSetValueEx(key, "Install", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&install), sizeof install);
    RegCloseKey(key);
    platform.ScriptMessageBox(IDYES);  // "Error in the registry ...  Abort?"
    EXPECT_EQ(WinMain(nullptr, nullptr, nullptr, 0), 3);
    EXPECT_FALSE(MemoryReserveHeld());
    HANDLE again = CreateMutex(nullptr, TRUE, kSingleInstanceMutex);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS)) << "the mutex is released";
    CloseHandle(again);
}

TEST(MemoryErrorTest, RetryTakesANewReserveAndOtherAnswersAndCodesGoToTheDefault) {
    platform::TestPlatform platform;
    InstallMemoryErrorHandler();
    EXPECT_EQ(HandleMemoryError(MemoryErrorRecord{1}), 0);
    EXPECT_TRUE(MemoryReserveHeld()) << "another code leaves the reserve alone";
    platform.ScriptMessageBox(IDRETRY);
    EXPECT_EQ(HandleMemoryError(MemoryErrorRecord{kOutOfMemory}), 1);
    EXPECT_TRUE(MemoryReserveHeld());
    ASSERT_EQ(platform.MessageBoxes().size(), 1u);
    EXPECT_EQ(platform.MessageBoxes()[0].caption, "Vexillor");
    EXPECT_EQ(platform.MessageBoxes()[0].flags, static_cast<UINT>(MB_RETRYCANCEL));
    EXPECT_EQ(platform.MessageBoxes()[0].text,
              "You have run out of memory.  Please close any\nopen applications and click on Retry or click\n"
              "on Cancel to close VXLR");
    RemoveMemoryErrorHandler();
}

TEST(MemoryErrorDeathTest, CancelEndsTheProgramWithCodeZero) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            platform::TestPlatform platform;
            InstallMemoryErrorHandler();
            platform.ScriptMessageBox(IDCANCEL);
            HandleMemoryError(MemoryErrorRecord{kOutOfMemory});
        },
        ::testing::ExitedWithCode(0), "");
}

}  // namespace
