// The multiple-document interface: children made and destroyed through the client, activation,
// minimising to icons and restoring by command, the menu swap, and golden pictures of three children
// cascaded and tiled.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/core/testing.h"
#include "platform/display/mdi.h"
#include "platform/display/menus.h"
#include "platform/display/screen.h"
#include "platform/display/window.h"
#include "tests/fixtures/GoldenPicture.h"

namespace {

HWND client = nullptr;
std::vector<std::pair<HWND, LPARAM>> activations;  // a child told of a change, and the child activated

LRESULT FrameProc(HWND frame, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_CREATE) {
        CLIENTCREATESTRUCT settings{nullptr, 3000};
        client = CreateWindow("MDICLIENT", "", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, 0, 0, frame,
                              reinterpret_cast<HMENU>(static_cast<uintptr_t>(0xCAC)), nullptr, &settings);
        return client != nullptr ? 0 : -1;
    }
    return DefFrameProc(frame, client, message, wParam, lParam);
}

LRESULT ChildProc(HWND child, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_MDIACTIVATE) activations.emplace_back(child, lParam);
    return DefMDIChildProc(child, message, wParam, lParam);
}

class MdiTest : public ::testing::Test {
  protected:
    MdiTest() {
        activations.clear();
        WNDCLASS frameClass{};
        frameClass.lpfnWndProc = FrameProc;
        frameClass.lpszClassName = "MdiFrame";
        RegisterClass(&frameClass);
        WNDCLASS childClass{};
        childClass.lpfnWndProc = ChildProc;
        childClass.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<uintptr_t>(COLOR_WINDOW + 1));
        childClass.lpszClassName = "MdiChild";
        RegisterClass(&childClass);
        frame =
            CreateWindow("MdiFrame", "Battle of Cannae", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN | WS_VISIBLE,
                         0, 0, 320, 240, nullptr, nullptr, nullptr, nullptr);
        for (const char* title : {"North", "Centre", "South"}) {
            MDICREATESTRUCT create{"MdiChild", title,      nullptr, CW_USEDEFAULT, CW_USEDEFAULT, 160,
                                   100,        WS_VISIBLE, 0};
            children.push_back(reinterpret_cast<HWND>(
                SendMessage(client, WM_MDICREATE, 0, reinterpret_cast<LPARAM>(&create))));
        }
        test.DispatchPending();
    }
    ~MdiTest() override { DestroyWindow(frame); }

    HWND Active() { return reinterpret_cast<HWND>(SendMessage(client, WM_MDIGETACTIVE, 0, 0)); }

    std::vector<uint32_t> Picture(int* width, int* height) {
        test.DispatchPending();
        std::optional<platform::SurfaceView> view = platform::WindowSurface(frame, true);
        *width = view->width;
        *height = view->height;
        std::vector<uint32_t> rgb(static_cast<std::size_t>(view->width * view->height));
        platform::ComposeRgb(*view, platform::SystemPalette(), rgb.data());
        return rgb;
    }

    platform::TestPlatform test;
    platform::TestDisplay display;
    HWND frame = nullptr;
    std::vector<HWND> children;
};

TEST_F(MdiTest, TheLastChildMadeIsActiveAndDestroyingItActivatesTheNextOne) {
    ASSERT_NE(nullptr, client);
    ASSERT_EQ(3u, children.size());
    RECT area{};
    GetClientRect(client, &area);
    RECT frameClient{};
    GetClientRect(frame, &frameClient);
    EXPECT_EQ(frameClient.right, area.right);
    EXPECT_EQ(children[2], Active());
    EXPECT_EQ(3002, GetDlgCtrlID(children[2]));
    activations.clear();
    SendMessage(client, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(children[0]), 0);
    EXPECT_EQ(children[0], Active());
    EXPECT_EQ(children[0], GetWindow(client, GW_CHILD));
    EXPECT_EQ((std::vector<std::pair<HWND, LPARAM>>{{children[2], reinterpret_cast<LPARAM>(children[0])},
                                                    {children[0], reinterpret_cast<LPARAM>(children[0])}}),
              activations);
    SendMessage(children[0], WM_CLOSE, 0, 0);
    EXPECT_FALSE(IsWindow(children[0]));
    EXPECT_EQ(children[2], Active());
}

TEST_F(MdiTest, MinimisedChildrenBecomeIconsAlongTheBottomAndACommandRestoresThem) {
    SendMessage(children[1], WM_SYSCOMMAND, SC_MINIMIZE, 0);
    SendMessage(children[0], WM_SYSCOMMAND, SC_MINIMIZE, 0);
    EXPECT_TRUE(IsIconic(children[1]));
    RECT area{};
    GetClientRect(client, &area);
    // The two icons take the first two places along the bottom of the client.
    std::vector<LONG> lefts;
    for (HWND child : {children[0], children[1]}) {
        RECT icon{};
        GetWindowRect(child, &icon);
        POINT corner{icon.left, icon.top};
        ScreenToClient(client, &corner);
        EXPECT_EQ(GetSystemMetrics(SM_CXICON), icon.right - icon.left);
        EXPECT_GT(corner.y, area.bottom - GetSystemMetrics(SM_CYICONSPACING));
        lefts.push_back(corner.x);
    }
    std::sort(lefts.begin(), lefts.end());
    EXPECT_LT(lefts[0], GetSystemMetrics(SM_CXICONSPACING));
    EXPECT_EQ(GetSystemMetrics(SM_CXICONSPACING), lefts[1] - lefts[0]);
    // The window menu's command for a child restores and activates it.
    SendMessage(frame, WM_COMMAND, 3001, 0);
    EXPECT_FALSE(IsIconic(children[1]));
    EXPECT_EQ(children[1], Active());
    SendMessage(children[1], WM_SYSCOMMAND, SC_MAXIMIZE, 0);
    BOOL maximised = FALSE;
    EXPECT_EQ(children[1], reinterpret_cast<HWND>(SendMessage(client, WM_MDIGETACTIVE, 0,
                                                              reinterpret_cast<LPARAM>(&maximised))));
    EXPECT_TRUE(maximised);
    SendMessage(client, WM_MDIRESTORE, reinterpret_cast<WPARAM>(children[1]), 0);
    EXPECT_FALSE(IsZoomed(children[1]));
}

TEST_F(MdiTest, SettingTheMenuGivesTheFrameItsBarAndAnswersTheOldOne) {
    HMENU bar = CreateMenu();
    AppendMenu(bar, MF_STRING, 1, "&File");
    EXPECT_EQ(nullptr,
              reinterpret_cast<HMENU>(SendMessage(client, WM_MDISETMENU, reinterpret_cast<WPARAM>(bar), 0)));
    EXPECT_EQ(bar, GetMenu(frame));
    HMENU other = CreateMenu();
    AppendMenu(other, MF_STRING, 2, "&Map");
    EXPECT_EQ(
        bar, reinterpret_cast<HMENU>(SendMessage(client, WM_MDISETMENU, reinterpret_cast<WPARAM>(other), 0)));
    DestroyMenu(bar);
}

TEST_F(MdiTest, ThreeChildrenCascadedAndTiledLookAsTheirGoldenPictures) {
    int width = 0;
    int height = 0;
    SendMessage(client, WM_MDICASCADE, MDITILE_SKIPDISABLED, 0);
    std::vector<uint32_t> cascaded = Picture(&width, &height);
    EXPECT_TRUE(fixtures::MatchesGoldenPicture("mdi_cascaded", width, height, cascaded));
    SendMessage(client, WM_MDITILE, MDITILE_SKIPDISABLED | MDITILE_VERTICAL, 0);
    std::vector<uint32_t> tiled = Picture(&width, &height);
    EXPECT_TRUE(fixtures::MatchesGoldenPicture("mdi_tiled", width, height, tiled));
}

}  // namespace
