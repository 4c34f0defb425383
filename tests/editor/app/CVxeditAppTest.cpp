// The editor as a person starts it: the main frame with its bars and the program's icon, a scenario named
// on the command line shown in a child window under the scenario menu, a click with the map painter
// painting the hex under the pointer, on the headless screen and on a real one, and closing the window
// letting the scenario go.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "editor/model/HexDirections.h"
#include "platform/display/icons.h"
#include "platform/display/sdl.h"
#include "tests/editor/app/EditorFixture.h"
#include "tests/editor/bars/BarClicks.h"
#include "tests/fixtures/XServer.h"
#include "tests/platform/display/Canvas.h"
#include "tools/vxeditdata/DibBytes.h"
#include "tools/vxeditdata/ViewSheets.h"

namespace {

using editorapptest::Editor;

TEST_F(Editor, StartsWithoutAScenarioUnderTheFrameMenu) {
    ASSERT_TRUE(Start({}));
    EXPECT_EQ(nullptr, Frame().GetActiveChild());
    EXPECT_TRUE(ShowsMenu(57600));
    EXPECT_FALSE(ShowsMenu(32772)) << "no map menu without a scenario";
    EXPECT_TRUE(IsWindowVisible(Frame().m_wndMapBar.m_hWnd));
}

TEST_F(Editor, TheFramesWindowClassHasTheProgramsIconFromItsResources) {
    ASSERT_TRUE(Start({}));
    char name[32] = {};
    ASSERT_GT(GetClassName(Frame().m_hWnd, name, sizeof name), 0);
    WNDCLASS frameClass{};
    ASSERT_TRUE(GetClassInfo(nullptr, name, &frameClass));
    ASSERT_NE(nullptr, frameClass.hIcon);
    EXPECT_EQ(LoadIcon(EditorResources, MAKEINTRESOURCE(128)), frameClass.hIcon);
    // A picture with clear corners: the ground shows there, and the picture in the middle.
    platform::testing::Canvas canvas(32, 32, 100);
    EXPECT_TRUE(DrawIcon(canvas.dc, 0, 0, frameClass.hIcon));
    EXPECT_EQ(100, canvas.At(0, 0));
    EXPECT_EQ(100, canvas.At(31, 31));
    EXPECT_NE(100, canvas.At(16, 16));
}

TEST_F(Editor, AScenarioOnTheCommandLineIsShownAndAClickPaintsItsHex) {
    ASSERT_TRUE(Start({path}));
    CChildFrame* child = Frame().GetActiveChild();
    ASSERT_NE(nullptr, child);
    EXPECT_TRUE(ShowsMenu(32772));
    auto& document = *static_cast<CVxeditDoc*>(child->GetDocument());
    CGameMap& map = document.GetScenario().map;
    const int hex = map.GetStartNumber() + HexNumber(2, 3);
    ASSERT_EQ(1, map.GetHex(hex).GetAltitude());

    editortest::ClickBarControl(test, Frame().m_wndMapBar.m_hWnd, CMapPainterBar::kAltitude);
    SetDlgItemText(Frame().m_wndMapBar.m_hWnd, CMapPainterBar::kAltitudeBox, "2");
    test.DispatchPending();
    ASSERT_EQ(1, Frame().GetMapPaintMode());
    const POINT at = Centre(*child, 2, 3);
    test.AdvanceTime(1000);
    platform::SendMouseInput(WM_MOUSEMOVE, at, 0);
    platform::SendMouseInput(WM_LBUTTONDOWN, at, MK_LBUTTON);
    platform::SendMouseInput(WM_LBUTTONUP, at, 0);
    test.DispatchPending();
    EXPECT_EQ(2, map.GetHex(hex).GetAltitude());
    EXPECT_EQ(std::to_string(hex), Frame().GetStatusText(1));
    EXPECT_EQ(0u, Frame().m_wndStatusBar.GetPaneText(2).rfind("Alt:", 0));
    EXPECT_TRUE(document.IsModified());

    // An altitude out of range is refused in a box held over the frame, which takes no clicks meanwhile.
    SetDlgItemText(Frame().m_wndMapBar.m_hWnd, CMapPainterBar::kAltitudeBox, "12");
    test.DispatchPending();
    const std::size_t boxes = test.MessageBoxes().size();
    test.ScriptMessageBox(IDOK);
    const POINT next = Centre(*child, 2, 2);
    platform::SendMouseInput(WM_MOUSEMOVE, next, 0);
    platform::SendMouseInput(WM_LBUTTONDOWN, next, MK_LBUTTON);
    platform::SendMouseInput(WM_LBUTTONUP, next, 0);
    test.DispatchPending();
    ASSERT_EQ(boxes + 1, test.MessageBoxes().size());
    EXPECT_EQ("The altitude must be from 0 to 9.", test.MessageBoxes().back().text);
    EXPECT_EQ(Frame().m_hWnd, test.MessageBoxes().back().owner);
    EXPECT_EQ(1, map.GetHex(map.GetStartNumber() + HexNumber(2, 2)).GetAltitude());
    SetDlgItemText(Frame().m_wndMapBar.m_hWnd, CMapPainterBar::kAltitudeBox, "2");

    // Ctrl+S saves it.
    test.PressKey(VK_CONTROL);
    MSG key{Frame().m_hWnd, WM_KEYDOWN, 'S', 0, 0, {}};
    EXPECT_TRUE(app->PreTranslateMessage(&key));
    test.ReleaseKey(VK_CONTROL);
    test.DispatchPending();
    EXPECT_FALSE(document.IsModified());
    MSG plain{Frame().m_hWnd, WM_KEYDOWN, 'S', 0, 0, {}};
    EXPECT_FALSE(app->PreTranslateMessage(&plain)) << "S alone is no command";

    // So does the tool bar's Save button.
    document.SetModifiedFlag();
    editortest::ClickBarControl(test, Frame().m_wndToolBar.m_hWnd, CVxeditDoc::ID_FILE_SAVE);
    EXPECT_FALSE(document.IsModified());
}

TEST_F(Editor, ClosingTheScenarioWindowLetsTheScenarioGoAndBringsBackTheFrameMenu) {
    ASSERT_TRUE(Start({path}));
    CChildFrame* child = Frame().GetActiveChild();
    ASSERT_NE(nullptr, child);
    SendMessage(child->m_hWnd, WM_CLOSE, 0, 0);
    test.DispatchPending();
    EXPECT_EQ(0, app->GetDocTemplate(0)->GetDocumentCount());
    EXPECT_EQ(nullptr, Frame().GetActiveChild());
    EXPECT_FALSE(ShowsMenu(32772));
}

TEST_F(Editor, AMissingScenarioOnTheCommandLineIsReportedAndEndsTheStart) {
    test.ScriptMessageBox(IDOK);
    EXPECT_FALSE(Start({install.PathOf("none.scn")}));
}

// Pumps the backend's events and the queue until `done`, for at most `most`.
template <class Done>
bool Await(platform::TestPlatform& test, platform::SdlScreen& screen, Done done,
           std::chrono::milliseconds most = std::chrono::seconds(10)) {
    for (auto until = std::chrono::steady_clock::now() + most; std::chrono::steady_clock::now() < until;) {
        screen.PumpEvents();
        test.DispatchPending();
        screen.Present();
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

TEST_F(Editor, OnARealScreenAClickWithTheMapPainterPaintsTheHexUnderThePointer) {
    if (!fixtures::XServer::Installed())
        GTEST_SKIP() << "xvfb is not installed: the SDL2 backend is not tried";
    fixtures::XServer server;
    ASSERT_NE(nullptr, server.Connection()) << "Xvfb did not start";
    ASSERT_TRUE(Start({path}));
    CChildFrame* child = Frame().GetActiveChild();
    ASSERT_NE(nullptr, child);
    CGameMap& map = static_cast<CVxeditDoc*>(child->GetDocument())->GetScenario().map;
    const int hex = map.GetStartNumber() + HexNumber(2, 3);
    // Units of both sides on the map, one of them double size, drawn with the sprites the build draws.
    const auto write = [](const std::string& name, const CDIB& image) {
        std::ofstream(InstallPath + "/vxedit/" + name, std::ios::binary) << vxeditdata::DibBytes(image);
    };
    write("outline.dib", vxeditdata::DrawOutline());
    write("nation.dib", vxeditdata::DrawNationSheet());
    write("units.dib", vxeditdata::DrawUnitSheet());
    write("facing-e.dib", vxeditdata::DrawFacing(3));
    CVxeditView::LoadImages();
    CScenario& scenario = static_cast<CVxeditDoc*>(child->GetDocument())->GetScenario();
    const auto place = [&](CBaseUnit* unit, NATION nation, int column, int row) {
        unit->name = "Placed";
        unit->nation = nation;
        unit->facing = 3;
        unit->hex = static_cast<int16_t>(map.GetStartNumber() + HexNumber(column, row));
        scenario.unitList.AddScenarioUnit(unit);
        map.PlaceUnit(unit, unit->hex);
        return unit;
    };
    place(new CHeavyInfantry, 0, 1, 1);
    place(new CLeader, 0, 0, 2);
    static_cast<CPhalanx*>(place(new CPhalanx, 6, 3, 1))->doubleSize = 1;
    child->GetView().OnUpdate(nullptr, CScenario::kHintAll, nullptr);
    InvalidateRect(child->m_hWnd, nullptr, FALSE);
    editortest::ClickBarControl(test, Frame().m_wndMapBar.m_hWnd, CMapPainterBar::kBlueHex);
    ASSERT_EQ(2, Frame().GetMapPaintMode());
    RECT frame{};
    GetWindowRect(Frame().m_hWnd, &frame);
    {
#ifdef VX_LEAK_CHECK
        // SDL's video and the X libraries keep buffers past their end.
        __lsan::ScopedDisabler untracked;
#endif
        std::unique_ptr<platform::SdlScreen> screen = platform::SdlScreen::Open(true);
        ASSERT_NE(nullptr, screen);
        ASSERT_TRUE(Await(test, *screen, [&] {
            return fixtures::XScreenshot(server.Connection(), frame) ==
                   fixtures::HeadlessPicture(Frame().m_hWnd);
        })) << "the X server never showed the editor as the headless picture";
        const std::vector<uint32_t> before = fixtures::XScreenshot(server.Connection(), frame);
        fixtures::XMovePointer(server.Connection(), Centre(*child, 2, 3));
        Await(
            test, *screen, [] { return false; }, std::chrono::milliseconds(200));
        fixtures::XClick(server.Connection(), 1);
        EXPECT_TRUE(Await(test, *screen, [&] { return map.GetHex(hex).GetAltitude() == 0; }))
            << "the hex was not painted";
        std::vector<uint32_t> after;
        Await(test, *screen, [&] {
            after = fixtures::XScreenshot(server.Connection(), frame);
            return after == fixtures::HeadlessPicture(Frame().m_hWnd);
        });
        EXPECT_NE(before, after) << "the painted hex was not shown";
        // With the pointer resting on the Save button its tip shows below it and its prompt in the status
        // bar.
        RECT save{};
        GetWindowRect(GetDlgItem(Frame().m_wndToolBar.m_hWnd, CVxeditDoc::ID_FILE_SAVE), &save);
        fixtures::XMovePointer(server.Connection(), POINT{save.left + 5, save.top + 5});
        EXPECT_TRUE(Await(test, *screen, [&] {
            return Frame().GetStatusText(0) == "Save the active document";
        })) << "no fly-by help for the Save button";
        Await(
            test, *screen, [] { return false; }, std::chrono::milliseconds(200));
        // The screen after the click, for a person to look at.
        after = fixtures::XScreenshot(server.Connection(), frame);
        std::ofstream shot(::testing::TempDir() + "vxedit-click.ppm", std::ios::binary);
        shot << "P6\n" << frame.right - frame.left << " " << frame.bottom - frame.top << "\n255\n";
        for (uint32_t pixel : after)
            shot << static_cast<char>(pixel >> 16) << static_cast<char>(pixel >> 8)
                 << static_cast<char>(pixel);
        screen->Present();
    }
}

}  // namespace
