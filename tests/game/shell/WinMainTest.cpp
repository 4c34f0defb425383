// The program entry: one copy at a time across processes, a start that cannot go on, and the out-of-memory
// box with its reserve.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>

#include "game/shell/WinMain.h"
#include "platform/core/win32/modules.h"
#include "platform/core/win32/sync.h"
#include "platform/core/win32/timers.h"
#include "platform/display/screen.h"
#include "resources/game/GameResources.h"
#include "tests/fixtures/TestApp.h"
#include "tests/game/shell/ShellData.h"
#include "tests/platform/display/DialogDriver.h"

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
    EXPECT_EQ(WinMain(GameResources, nullptr, nullptr, 0), 2);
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
    EXPECT_EQ(WinMain(GameResources, nullptr, nullptr, 0), 3);
    EXPECT_FALSE(MemoryReserveHeld());
    HANDLE again = CreateMutex(nullptr, TRUE, kSingleInstanceMutex);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS)) << "the mutex is released";
    CloseHandle(again);
}

// What a look at the frame found while the main menu showed: the main window with its caption, and its child
// windows with their places in its client area. Then the main window hands the menu's idle steps to the
// dialog driver, which answers Exit.
struct FrameSeen {
    HWND main = nullptr;
    std::string caption;
    RECT client{};
    std::vector<HWND> children;
    std::vector<RECT> places;
    // Whether every child window had its object bound then.
    bool bound = true;
    WNDPROC frameProc = nullptr;
    platform::testing::DialogDriver* driver = nullptr;
};
FrameSeen seen;

LRESULT HandFrameIdleToTheDriver(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_ENTERIDLE) return SendMessage(seen.driver->owner, message, wParam, lParam);
    return CallWindowProc(seen.frameProc, window, message, wParam, lParam);
}

void LookAtTheFrame(HWND, UINT, UINT_PTR id, DWORD) {
    KillTimer(nullptr, id);
    seen.main = MainWindowHandle;
    if (seen.main == nullptr) return;
    char caption[64] = {};
    GetWindowText(seen.main, caption, sizeof caption);
    seen.caption = caption;
    GetClientRect(seen.main, &seen.client);
    EnumChildWindows(
        seen.main,
        [](HWND child, LPARAM) -> BOOL {
            if (GetParent(child) != seen.main) return TRUE;
            RECT place{};
            GetWindowRect(child, &place);
            POINT corners[2] = {{place.left, place.top}, {place.right, place.bottom}};
            ScreenToClient(seen.main, &corners[0]);
            ScreenToClient(seen.main, &corners[1]);
            seen.children.push_back(child);
            seen.bound = seen.bound && GetWindowLongPtr(child, 0) != 0;
            seen.places.push_back({corners[0].x, corners[0].y, corners[1].x, corners[1].y});
            return TRUE;
        },
        0);
    seen.frameProc = reinterpret_cast<WNDPROC>(
        SetWindowLongPtr(seen.main, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&HandFrameIdleToTheDriver)));
}

// The whole program on the data the build makes, its main menu answered with Exit.
TEST_F(WinMainTest, TheFrameHasItsToolbarAndStatusBarDuringTheRunAndIsGoneAfterIt) {
    platform::TestPlatform platform;
    platform::TestDisplay display;
    platform::testing::DialogDriver driver{platform};
    ClearMessageRegistry();
    fixtures::SetInstallationValue("Kestrow", "VXLR", "Path", VX_GAME_DATA);
    fixtures::SetInstallationValue("Kestrow", "VXLR", "Palette", "palette.pal");
    fixtures::SetInstallationValue("Kestrow", "VXLR", "CDDataPath", "vxlr");
    seen = FrameSeen{};
    seen.driver = &driver;
    driver.Click(IDCANCEL);  // Exit of the main menu
    ASSERT_NE(SetTimer(nullptr, 0, 50, &LookAtTheFrame), 0u);
    EXPECT_EQ(WinMain(GameResources, nullptr, nullptr, 0), 0);

    ASSERT_NE(seen.main, nullptr) << "the main window was made before the run";
    EXPECT_EQ(seen.caption, "Vexillor");
    // The frame's objects are bound to their windows while they live; the windows themselves are the
    // platform's and may outlast them.
    const auto bound = [](HWND window) { return GetWindowLongPtr(window, 0) != 0; };
    HWND toolbar = nullptr;
    HWND statusBar = nullptr;
    std::string places;
    for (size_t i = 0; i < seen.places.size(); ++i) {
        const RECT& place = seen.places[i];
        places += " (" + std::to_string(place.left) + "," + std::to_string(place.top) + ")-(" +
                  std::to_string(place.right) + "," + std::to_string(place.bottom) + ")";
        if (place.left > seen.client.left || place.right < seen.client.right) continue;
        if (place.top == seen.client.top && place.bottom < seen.client.bottom / 2) toolbar = seen.children[i];
        if (place.bottom == seen.client.bottom && place.top > seen.client.bottom / 2)
            statusBar = seen.children[i];
    }
    ASSERT_NE(toolbar, nullptr) << "a bar across the top of the main window; its children:" << places;
    ASSERT_NE(statusBar, nullptr) << "a bar across its bottom; its children:" << places;
    EXPECT_TRUE(seen.bound) << "the frame's objects lived through the run";
    for (HWND window : {seen.main, toolbar, statusBar})
        EXPECT_FALSE(bound(window)) << "the frame's objects are deleted after the run";
    EXPECT_EQ(MainWindowHandle, nullptr);
    EXPECT_FALSE(MemoryReserveHeld());
    EXPECT_TRUE(platform.MessageBoxes().empty()) << platform.MessageBoxes().front().text;
    AppInstance = nullptr;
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
