// The multiple-document interface: children made and destroyed through the client, activation by
// command and by a press, minimising to icons with their titles and restoring by command, the menu
// swap and the window menu's list of children, a maximised child's items on the frame's menu bar and
// its name in the frame's title, and golden pictures of three children cascaded, tiled, minimised and
// maximised; and a client class copied from the system's with a procedure of its own.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/backend.h"
#include "platform/core/testing.h"
#include "platform/display/controls.h"
#include "platform/display/dialogs.h"
#include "platform/display/icons.h"
#include "platform/display/mdi.h"
#include "platform/display/menus.h"
#include "platform/display/screen.h"
#include "platform/display/window.h"
#include "tests/fixtures/GoldenPicture.h"
#include "tests/platform/display/Pointer.h"

extern const HINSTANCE DisplayTestResources;

namespace {

HWND client = nullptr;
std::vector<std::pair<HWND, LPARAM>> activations;  // a child told of a change, and the child activated
std::function<void()> whenMenuWaits;               // run once when a menu loop waits for input
// The frame lays out its client itself below a bar of its own at every size, as a frame with tool bars does,
// instead of leaving it to DefFrameProc.
bool framePlacesClient = false;
constexpr int kBarHeight = 24;

LRESULT MdiFrameProc(HWND frame, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_CREATE) {
        CLIENTCREATESTRUCT settings{nullptr, 3000};
        client = CreateWindow("MDICLIENT", "", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, 0, 0, frame,
                              reinterpret_cast<HMENU>(static_cast<uintptr_t>(0xCAC)), nullptr, &settings);
        return client != nullptr ? 0 : -1;
    }
    if (message == WM_ENTERIDLE && whenMenuWaits) {
        std::function<void()> step = std::move(whenMenuWaits);
        whenMenuWaits = nullptr;
        step();
        PostMessage(frame, WM_NULL, 0, 0);
        return 0;
    }
    if (message == WM_SIZE && framePlacesClient) {
        MoveWindow(client, 0, kBarHeight, LOWORD(lParam), std::max(0, HIWORD(lParam) - kBarHeight), TRUE);
        return 0;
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
        frameClass.lpfnWndProc = MdiFrameProc;
        frameClass.lpszClassName = "MdiFrame";
        RegisterClass(&frameClass);
        WNDCLASS childClass{};
        childClass.lpfnWndProc = ChildProc;
        childClass.hIcon = LoadIcon(DisplayTestResources, "shield");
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
    ~MdiTest() override {
        DestroyWindow(frame);
        framePlacesClient = false;
    }

    HWND Active() { return reinterpret_cast<HWND>(SendMessage(client, WM_MDIGETACTIVE, 0, 0)); }

    // The items of a menu: "-" for a separator, "*" before a checked one.
    static std::vector<std::string> Entries(HMENU menu) {
        std::vector<std::string> entries;
        for (int i = 0; i < GetMenuItemCount(menu); ++i) {
            UINT state = GetMenuState(menu, static_cast<UINT>(i), MF_BYPOSITION);
            char text[64] = {};
            GetMenuString(menu, static_cast<UINT>(i), text, sizeof text, MF_BYPOSITION);
            entries.push_back((state & MF_SEPARATOR) != 0
                                  ? "-"
                                  : ((state & MF_CHECKED) != 0 ? "*" : "") + std::string(text));
        }
        return entries;
    }

    // A menu bar whose second-last pop-up is the window menu, holding one command of its own.
    static HMENU BarWithWindowMenu(HMENU* windowMenu, const char* command) {
        HMENU bar = CreateMenu();
        HMENU game = CreatePopupMenu();
        AppendMenu(game, MF_STRING, 201, "&Open");
        *windowMenu = CreatePopupMenu();
        AppendMenu(*windowMenu, MF_STRING, 104, command);
        HMENU help = CreatePopupMenu();
        AppendMenu(help, MF_STRING, 9, "&About");
        AppendMenu(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(game), "&Game");
        AppendMenu(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(*windowMenu), "&Window");
        AppendMenu(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(help), "&Help");
        return bar;
    }

    static void PressAt(POINT screen) {
        platform::SendMouseInput(WM_LBUTTONDOWN, screen, MK_LBUTTON);
        platform::SendMouseInput(WM_LBUTTONUP, screen, 0);
    }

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

TEST_F(MdiTest, TheWindowMenuListsTheChildrenAndChoosingOneActivatesIt) {
    HMENU window = nullptr;
    HMENU bar = BarWithWindowMenu(&window, "&Cascade");
    SendMessage(client, WM_MDISETMENU, reinterpret_cast<WPARAM>(bar), reinterpret_cast<LPARAM>(window));
    EXPECT_EQ((std::vector<std::string>{"&Cascade", "-", "&1 North", "&2 Centre", "*&3 South"}),
              Entries(window));
    // The frame's command for an entry activates its child, and the check follows.
    SendMessage(frame, WM_COMMAND, 3000, 0);
    EXPECT_EQ(children[0], Active());
    EXPECT_EQ((std::vector<std::string>{"&Cascade", "-", "*&1 North", "&2 Centre", "&3 South"}),
              Entries(window));
    // A new title shows in the list; a child that goes gives its id to the last one, so that no entry
    // is left without its child.
    SetWindowText(children[0], "Left Wing");
    SendMessage(children[1], WM_CLOSE, 0, 0);
    EXPECT_EQ(3001, GetDlgCtrlID(children[2]));
    EXPECT_EQ((std::vector<std::string>{"&Cascade", "-", "*&1 Left Wing", "&2 South"}), Entries(window));
    SendMessage(frame, WM_COMMAND, 3001, 0);
    EXPECT_EQ(children[2], Active());
    // Another bar takes the list into its own window menu and leaves the first one as it was.
    HMENU other = nullptr;
    HMENU otherBar = BarWithWindowMenu(&other, "&Tile");
    SendMessage(client, WM_MDISETMENU, reinterpret_cast<WPARAM>(otherBar), reinterpret_cast<LPARAM>(other));
    EXPECT_EQ(std::vector<std::string>{"&Cascade"}, Entries(window));
    EXPECT_EQ((std::vector<std::string>{"&Tile", "-", "&1 Left Wing", "*&2 South"}), Entries(other));
    DestroyMenu(bar);
}

TEST_F(MdiTest, APressOnAnInactiveChildOrOnAControlInItActivatesTheChild) {
    HWND button = CreateWindowEx(WS_EX_NOPARENTNOTIFY, WC_BUTTON, "Halt",
                                 WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, 4, 4, 60, 20, children[1],
                                 reinterpret_cast<HMENU>(static_cast<uintptr_t>(7)), nullptr, nullptr);
    SendMessage(client, WM_MDICASCADE, 0, 0);
    test.DispatchPending();
    activations.clear();
    // The caption of the first child still shows above the others.
    RECT north{};
    GetWindowRect(children[0], &north);
    PressAt(POINT{north.left + 40, north.top + 8});
    test.DispatchPending();
    EXPECT_EQ(children[0], Active());
    EXPECT_EQ((std::vector<std::pair<HWND, LPARAM>>{{children[2], reinterpret_cast<LPARAM>(children[0])},
                                                    {children[0], reinterpret_cast<LPARAM>(children[0])}}),
              activations);
    // The second child lies under the first now; a press on its button, where the first does not
    // cover it, makes it the active child.
    SendMessage(client, WM_MDITILE, MDITILE_VERTICAL, 0);
    test.DispatchPending();
    RECT halt{};
    GetWindowRect(button, &halt);
    PressAt(POINT{halt.left + 5, halt.top + 5});
    test.DispatchPending();
    EXPECT_EQ(children[1], Active());
    // A press on the active child changes nothing.
    activations.clear();
    PressAt(POINT{halt.left + 5, halt.top + 5});
    test.DispatchPending();
    EXPECT_TRUE(activations.empty());
}

TEST_F(MdiTest, TheCaptionBoxesOfAChildMinimiseCloseAndMaximiseIt) {
    SendMessage(client, WM_MDICASCADE, 0, 0);
    test.DispatchPending();
    using platform::testing::CaptionBoxCentre;
    PressAt(CaptionBoxCentre(children[2], HTMINBUTTON));
    test.DispatchPending();
    EXPECT_TRUE(IsIconic(children[2]));
    // The first child's boxes still show above the others; a click on one works on the inactive child.
    test.AdvanceTime(1000);
    PressAt(CaptionBoxCentre(children[0], HTCLOSE));
    test.DispatchPending();
    EXPECT_FALSE(IsWindow(children[0]));
    test.AdvanceTime(1000);
    PressAt(CaptionBoxCentre(children[1], HTMAXBUTTON));
    test.DispatchPending();
    EXPECT_TRUE(IsZoomed(children[1]));
}

TEST_F(MdiTest, AMinimisedChildShowsItsTitleUnderItsIconUntilItIsRestored) {
    SendMessage(children[0], WM_SYSCOMMAND, SC_MINIMIZE, 0);
    SendMessage(children[1], WM_SYSCOMMAND, SC_MINIMIZE, 0);
    std::vector<HWND> titles;
    for (HWND child = GetWindow(client, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT))
        if (GetWindow(child, GW_OWNER) != nullptr) titles.push_back(child);
    ASSERT_EQ(2u, titles.size());
    for (HWND title : titles) {
        HWND owner = GetWindow(title, GW_OWNER);
        RECT icon{};
        GetWindowRect(owner, &icon);
        RECT box{};
        GetWindowRect(title, &box);
        EXPECT_TRUE(IsIconic(owner));
        EXPECT_TRUE(IsWindowVisible(title));
        EXPECT_GT(box.top, icon.bottom - 1);
        EXPECT_LE(box.left, icon.left + 16);
        EXPECT_GE(box.right, icon.left + 16);
    }
    // A press on a title activates its child.
    HWND centreTitle = GetWindow(titles[0], GW_OWNER) == children[1] ? titles[0] : titles[1];
    RECT box{};
    GetWindowRect(centreTitle, &box);
    PressAt(POINT{box.left + 2, box.top + 2});
    test.DispatchPending();
    EXPECT_EQ(children[1], Active());
    int width = 0;
    int height = 0;
    std::vector<uint32_t> picture = Picture(&width, &height);
    EXPECT_TRUE(fixtures::MatchesGoldenPicture("mdi_minimised", width, height, picture));
    // A double click on the icon restores its child, which takes its title away; a minimised child
    // that goes takes its own with it.
    RECT icon{};
    GetWindowRect(children[1], &icon);
    PressAt(POINT{icon.left + 8, icon.top + 8});
    PressAt(POINT{icon.left + 8, icon.top + 8});
    test.DispatchPending();
    EXPECT_FALSE(IsIconic(children[1]));
    EXPECT_FALSE(IsWindow(centreTitle));
    HWND northTitle = centreTitle == titles[0] ? titles[1] : titles[0];
    SendMessage(client, WM_MDIDESTROY, reinterpret_cast<WPARAM>(children[0]), 0);
    EXPECT_FALSE(IsWindow(northTitle));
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

// The active child maximised puts its system menu and its buttons on the frame's bar and its title in
// the frame's; the state passes to a child activated or left active by a close, and the restore button
// takes it all away again.
TEST_F(MdiTest, AMaximisedChildLendsTheFrameItsButtonsAndTitleUntilItIsRestored) {
    HMENU windowMenu = nullptr;
    HMENU bar = BarWithWindowMenu(&windowMenu, "&Cascade");
    SendMessage(client, WM_MDISETMENU, reinterpret_cast<WPARAM>(bar), reinterpret_cast<LPARAM>(windowMenu));
    const std::vector<std::string> ownItems{"&Game", "&Window", "&Help"};
    auto title = [&] {
        char text[128] = {};
        GetWindowText(frame, text, sizeof text);
        return std::string(text);
    };
    auto buttons = [&] {
        std::vector<UINT> ids;
        for (int i = GetMenuItemCount(bar) - 3; i >= 0 && i < GetMenuItemCount(bar); ++i)
            ids.push_back(GetMenuItemID(bar, i));
        return ids;
    };
    const std::vector<UINT> systemButtons{SC_MINIMIZE, SC_RESTORE, SC_CLOSE};

    SendMessage(children[2], WM_SYSCOMMAND, SC_MAXIMIZE, 0);
    EXPECT_EQ("Battle of Cannae - [South]", title());
    ASSERT_EQ(7, GetMenuItemCount(bar));
    EXPECT_NE(nullptr, GetSubMenu(bar, 0));
    EXPECT_EQ(systemButtons, buttons());
    int width = 0;
    int height = 0;
    std::vector<uint32_t> picture = Picture(&width, &height);
    EXPECT_TRUE(fixtures::MatchesGoldenPicture("mdi_maximised", width, height, picture));

    // Another child activated takes the maximised state over; its new title shows in the frame's.
    SendMessage(client, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(children[0]), 0);
    EXPECT_TRUE(IsZoomed(children[0]));
    EXPECT_FALSE(IsZoomed(children[2]));
    SetWindowText(children[0], "Left");
    EXPECT_EQ("Battle of Cannae - [Left]", title());
    EXPECT_EQ(7, GetMenuItemCount(bar));

    // Closing it leaves the next child active and maximised.
    SendMessage(client, WM_MDIDESTROY, reinterpret_cast<WPARAM>(children[0]), 0);
    HWND next = Active();
    ASSERT_NE(nullptr, next);
    EXPECT_TRUE(IsZoomed(next));
    EXPECT_EQ("Battle of Cannae - [" + std::string(next == children[1] ? "Centre" : "South") + "]", title());

    // A click on the restore button at the right of the bar restores the child.
    RECT rect{};
    GetWindowRect(frame, &rect);
    POINT restore{-1, -1};
    for (int y = rect.top; y < rect.bottom && restore.x < 0; ++y)
        for (int x = rect.left; x < rect.right && restore.x < 0; ++x)
            if (platform::MenuBarItemAt(frame, POINT{x, y}) == 5) restore = POINT{x + 2, y + 2};
    ASSERT_GE(restore.x, 0);
    EXPECT_GT(restore.x, (rect.left + rect.right) / 2);
    platform::SendMouseInput(WM_LBUTTONDOWN, restore, MK_LBUTTON);
    whenMenuWaits = [&] { platform::SendMouseInput(WM_LBUTTONUP, restore, 0); };
    test.DispatchPending();
    EXPECT_FALSE(IsZoomed(next));
    EXPECT_EQ("Battle of Cannae", title());
    EXPECT_EQ(ownItems, Entries(bar));
    EXPECT_EQ(ownItems.size(), static_cast<std::size_t>(GetMenuItemCount(bar)));

    // The last child closed while maximised gives the frame back its own bar and title.
    SendMessage(client, WM_MDIMAXIMIZE, reinterpret_cast<WPARAM>(next), 0);
    EXPECT_EQ(7, GetMenuItemCount(bar));
    for (HWND child : {children[1], children[2]})
        SendMessage(client, WM_MDIDESTROY, reinterpret_cast<WPARAM>(child), 0);
    EXPECT_EQ("Battle of Cannae", title());
    EXPECT_EQ(ownItems, Entries(bar));
}

// A child that keeps its own account of its place and answers WM_WINDOWPOSCHANGING itself, never
// passing it on: it still takes the maximised place, which the client gives in WM_GETMINMAXINFO.
LRESULT OwnPlaceChildProc(HWND child, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_WINDOWPOSCHANGING) return 0;
    return DefMDIChildProc(child, message, wParam, lParam);
}

TEST_F(MdiTest, AMaximisedChildFillsTheClientWithItsCaptionOutsideUntilItIsRestored) {
    WNDCLASS ownPlaceClass{};
    ownPlaceClass.lpfnWndProc = OwnPlaceChildProc;
    ownPlaceClass.lpszClassName = "MdiOwnPlaceChild";
    RegisterClass(&ownPlaceClass);
    MDICREATESTRUCT create{
        "MdiOwnPlaceChild",
        "Landscape",
        nullptr,
        10,
        10,
        160,
        100,
        WS_VISIBLE | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX,
        0};
    HWND own =
        reinterpret_cast<HWND>(SendMessage(client, WM_MDICREATE, 0, reinterpret_cast<LPARAM>(&create)));
    ASSERT_NE(nullptr, own);
    test.DispatchPending();
    RECT restored{};
    GetWindowRect(own, &restored);

    auto screenClient = [](HWND window) {
        RECT area{};
        GetClientRect(window, &area);
        MapWindowPoints(window, nullptr, reinterpret_cast<POINT*>(&area), 2);
        return area;
    };
    // The maximised child's client area is the client's whole area, and every point of it is the
    // child's client: nothing of its caption or frame is drawn or answers there.
    auto expectFills = [&](HWND child) {
        test.DispatchPending();
        const RECT area = screenClient(client);
        const RECT inside = screenClient(child);
        EXPECT_EQ(area.left, inside.left);
        EXPECT_EQ(area.top, inside.top);
        EXPECT_EQ(area.right, inside.right);
        EXPECT_EQ(area.bottom, inside.bottom);
        for (LONG y = area.top; y < area.bottom; y += 3)
            for (POINT at :
                 {POINT{area.left, y}, POINT{(area.left + area.right) / 2, y}, POINT{area.right - 1, y}}) {
                ASSERT_EQ(child, WindowFromPoint(at)) << at.x << ", " << at.y;
                ASSERT_EQ(HTCLIENT, SendMessage(child, WM_NCHITTEST, 0, MAKELPARAM(at.x, at.y)))
                    << at.x << ", " << at.y;
            }
        int width = 0;
        int height = 0;
        std::vector<uint32_t> picture = Picture(&width, &height);
        RECT frameRect{};
        GetWindowRect(frame, &frameRect);
        const uint32_t captionColour = [] {
            COLORREF c = GetSysColor(COLOR_ACTIVECAPTION);
            return (static_cast<uint32_t>(GetRValue(c)) << 16) | (static_cast<uint32_t>(GetGValue(c)) << 8) |
                   GetBValue(c);
        }();
        for (LONG y = area.top; y < area.bottom; ++y)
            for (LONG x = area.left; x < area.right; ++x)
                ASSERT_NE(
                    captionColour,
                    picture[static_cast<std::size_t>((y - frameRect.top) * width + (x - frameRect.left))])
                    << x << ", " << y;
    };

    // Maximised by its command, or taking the maximised state over when activated.
    SendMessage(children[0], WM_SYSCOMMAND, SC_MAXIMIZE, 0);
    ASSERT_TRUE(IsZoomed(children[0]));
    expectFills(children[0]);
    SendMessage(client, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(own), 0);
    ASSERT_TRUE(IsZoomed(own));
    expectFills(own);
    // The frame made larger, the maximised child follows the client.
    MoveWindow(frame, 0, 0, 400, 300, TRUE);
    expectFills(own);

    // Restored, the child has its caption and place back.
    SendMessage(own, WM_SYSCOMMAND, SC_RESTORE, 0);
    test.DispatchPending();
    EXPECT_FALSE(IsZoomed(own));
    RECT rect{};
    GetWindowRect(own, &rect);
    EXPECT_EQ(restored.left, rect.left);
    EXPECT_EQ(restored.top, rect.top);
    EXPECT_EQ(restored.right, rect.right);
    EXPECT_EQ(restored.bottom, rect.bottom);
    EXPECT_EQ(HTCAPTION,
              SendMessage(own, WM_NCHITTEST, 0, MAKELPARAM((rect.left + rect.right) / 2, rect.top + 8)));
}

WNDPROC systemClientProc = nullptr;
HWND superClient = nullptr;

// A client class copied from the system's, whose procedure gives the client its own settings and passes
// everything on to the system's procedure.
LRESULT SuperClientProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_CREATE) {
        CREATESTRUCT create = *reinterpret_cast<CREATESTRUCT*>(lParam);
        CLIENTCREATESTRUCT settings{nullptr, 3000};
        create.lpCreateParams = &settings;
        return systemClientProc(window, message, wParam, reinterpret_cast<LPARAM>(&create));
    }
    return systemClientProc(window, message, wParam, lParam);
}

LRESULT SuperFrameProc(HWND frame, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefFrameProc(frame, superClient, message, wParam, lParam);
}

TEST(MdiSuperclass, ACopyOfTheClientClassWithItsOwnProcedureAndExtraBytesServesAsTheClient) {
    platform::TestPlatform test;
    platform::TestDisplay display;
    WNDCLASS copy{};
    ASSERT_TRUE(GetClassInfo(nullptr, "MDICLIENT", &copy));
    systemClientProc = copy.lpfnWndProc;
    const int slot = copy.cbWndExtra;
    copy.lpfnWndProc = SuperClientProc;
    copy.cbWndExtra += sizeof(LONG_PTR);
    copy.style |= CS_DBLCLKS;
    copy.hbrBackground = nullptr;
    copy.lpszClassName = "SUPERMDI";
    ASSERT_NE(0, RegisterClass(&copy));
    WNDCLASS frameClass{};
    frameClass.lpfnWndProc = SuperFrameProc;
    frameClass.lpszClassName = "SuperFrame";
    ASSERT_NE(0, RegisterClass(&frameClass));
    WNDCLASS childClass{};
    childClass.lpfnWndProc = DefMDIChildProc;
    childClass.lpszClassName = "SuperChild";
    ASSERT_NE(0, RegisterClass(&childClass));
    HWND frame = CreateWindow("SuperFrame", "Frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 320, 240,
                              nullptr, nullptr, nullptr, nullptr);
    superClient = CreateWindow("SUPERMDI", "", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | MDIS_ALLCHILDSTYLES,
                               0, 0, 0, 0, frame, nullptr, nullptr, nullptr);
    ASSERT_NE(nullptr, superClient);
    int owner = 0;
    SetWindowLongPtr(superClient, slot, reinterpret_cast<LONG_PTR>(&owner));
    EXPECT_EQ(reinterpret_cast<LONG_PTR>(&owner), GetWindowLongPtr(superClient, slot));

    std::vector<HWND> made;
    for (const char* title : {"North", "South"}) {
        MDICREATESTRUCT create{"SuperChild", title,      nullptr, CW_USEDEFAULT, CW_USEDEFAULT, 100,
                               60,           WS_VISIBLE, 0};
        made.push_back(reinterpret_cast<HWND>(
            SendMessage(superClient, WM_MDICREATE, 0, reinterpret_cast<LPARAM>(&create))));
        ASSERT_NE(nullptr, made.back());
        EXPECT_EQ(superClient, GetParent(made.back()));
    }
    EXPECT_EQ(3000, GetDlgCtrlID(made[0]));
    EXPECT_EQ(3001, GetDlgCtrlID(made[1]));
    EXPECT_EQ(made[1], reinterpret_cast<HWND>(SendMessage(superClient, WM_MDIGETACTIVE, 0, 0)));
    SendMessage(superClient, WM_MDIDESTROY, reinterpret_cast<WPARAM>(made[1]), 0);
    EXPECT_EQ(made[0], reinterpret_cast<HWND>(SendMessage(superClient, WM_MDIGETACTIVE, 0, 0)));
    DestroyWindow(frame);
    superClient = nullptr;
}

TEST_F(MdiTest, ATitleTheFrameTakesWhileAChildIsMaximisedOutlivesTheRestore) {
    auto title = [&] {
        char text[128] = {};
        GetWindowText(frame, text, sizeof text);
        return std::string(text);
    };
    SendMessage(client, WM_MDIMAXIMIZE, reinterpret_cast<WPARAM>(children[2]), 0);
    SetWindowText(frame, "Battle of Zama");
    EXPECT_EQ("Battle of Zama - [South]", title());
    SendMessage(client, WM_MDIRESTORE, reinterpret_cast<WPARAM>(children[2]), 0);
    EXPECT_EQ("Battle of Zama", title());
    SendMessage(client, WM_MDIMAXIMIZE, reinterpret_cast<WPARAM>(children[2]), 0);
    EXPECT_EQ("Battle of Zama - [South]", title());
}

// The frame minimised through its system menu (as the window manager's task bar does) and restored gives
// every child back its place, size and state, whether the frame was maximised or not and whoever lays out
// the client: a minimised frame is no small client that its children must fit into.
TEST_F(MdiTest, AFrameMinimisedAndRestoredGivesItsChildrenBackAsTheyWere) {
    struct Seen {
        RECT rect;
        bool iconic, zoomed;
        bool operator==(const Seen& other) const {
            return rect.left == other.rect.left && rect.top == other.rect.top &&
                   rect.right == other.rect.right && rect.bottom == other.rect.bottom &&
                   iconic == other.iconic && zoomed == other.zoomed;
        }
    };
    const auto seen = [&] {
        std::vector<Seen> all;
        for (HWND child : children) {
            RECT rect{};
            GetWindowRect(child, &rect);
            MapWindowPoints(nullptr, client, reinterpret_cast<POINT*>(&rect), 2);
            all.push_back(Seen{rect, IsIconic(child) != FALSE, IsZoomed(child) != FALSE});
        }
        return all;
    };
    for (bool placesClient : {false, true})
        for (bool frameMaximised : {false, true})
            for (bool childMaximised : {false, true}) {
                SCOPED_TRACE(::testing::Message()
                             << "frame places its client " << placesClient << ", frame maximised "
                             << frameMaximised << ", a child maximised " << childMaximised);
                framePlacesClient = placesClient;
                ShowWindow(frame, SW_RESTORE);
                ShowWindow(frame, frameMaximised ? SW_SHOWMAXIMIZED : SW_SHOWNORMAL);
                for (HWND child : children)
                    SendMessage(client, WM_MDIRESTORE, reinterpret_cast<WPARAM>(child), 0);
                SetWindowPos(children[0], nullptr, 150, 70, 140, 90, SWP_NOZORDER | SWP_NOACTIVATE);
                SetWindowPos(children[1], nullptr, 12, 8, 200, 120, SWP_NOZORDER | SWP_NOACTIVATE);
                SendMessage(children[2], WM_SYSCOMMAND, SC_MINIMIZE, 0);
                if (childMaximised)
                    SendMessage(client, WM_MDIMAXIMIZE, reinterpret_cast<WPARAM>(children[1]), 0);
                test.DispatchPending();
                const std::vector<Seen> before = seen();
                SendMessage(frame, WM_SYSCOMMAND, SC_MINIMIZE, 0);
                ASSERT_TRUE(IsIconic(frame));
                test.DispatchPending();
                SendMessage(frame, WM_SYSCOMMAND, SC_RESTORE, 0);
                test.DispatchPending();
                EXPECT_EQ(frameMaximised, IsZoomed(frame) != FALSE);
                for (std::size_t i = 0; i < children.size(); ++i) {
                    const Seen now = seen()[i];
                    EXPECT_TRUE(before[i] == now)
                        << "child " << i << " now at " << now.rect.left << "," << now.rect.top << " "
                        << now.rect.right - now.rect.left << "x" << now.rect.bottom - now.rect.top;
                }
            }
}

}  // namespace
