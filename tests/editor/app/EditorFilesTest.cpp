// The editor's files: a scenario that fails to open, a package unpacked, the scenario's picture printed and
// previewed, a scenario file let go on the frame, and the File menu's recent scenarios.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "editor/model/HexDirections.h"
#include "editor/package/CPackage.h"
#include "platform/display/dropfiles.h"
#include "tests/editor/app/EditorFixture.h"
#include "tests/editor/bars/BarClicks.h"
#include "tests/fixtures/XServer.h"

namespace {

using editorapptest::Editor;

// Pictures of the whole frame taken before and after each failed open are compared, so a change in
// any visible bar or view counts. The drop at the end then checks what a picture cannot show: that
// the unit chosen in the painter is still the one in use.
TEST_F(Editor, AScenarioThatFailsToOpenLeavesEveryBarAndViewAsTheyWereAndTheChosenUnitStillDrops) {
    // The unit templates the build makes, for the unit painter to offer.
    for (const char* units : {"OriginalUnits.unt", "MainUnits.unt"})
        std::filesystem::copy_file(std::filesystem::path(VX_EDITOR_DATA_PARENT) / "vxedit" / units,
                                   std::filesystem::path(InstallPath) / "vxedit" / units);
    ASSERT_TRUE(Start({path}));
    CMainFrame& frame = Frame();
    CChildFrame* child = frame.GetActiveChild();
    ASSERT_NE(nullptr, child);
    // A Roman leader, of the visiting side, chosen in the unit painter, Drop on, the map painter on None.
    for (const auto& [id, text] :
         {std::pair{CUnitPainterBar::kNation, "Roman"}, std::pair{CUnitPainterBar::kType, "Leader"}}) {
        HWND filter = GetDlgItem(frame.m_wndUnitBar.m_hWnd, id);
        // The search starts at the first entry because of the -1. CB_SELECTSTRING sends the bar no
        // CBN_SELCHANGE, so the next statement sends it by hand; without it the bar would not hear
        // of the new filter.
        SendMessage(filter, CB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(text));
        SendMessage(frame.m_wndUnitBar.m_hWnd, WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE),
                    reinterpret_cast<LPARAM>(filter));
    }
    HWND list = GetDlgItem(frame.m_wndUnitBar.m_hWnd, CUnitPainterBar::kUnits);
    // An empty list must stop the test here: LB_GETITEMDATA would then answer LB_ERR, which is -1
    // and would pass the check for a null pointer below.
    ASSERT_GT(SendMessage(list, LB_GETCOUNT, 0, 0), 0);
    SendMessage(list, LB_SETCURSEL, 0, 0);
    // The pointer is read again at the end of the test, so the unit it points to has to outlive
    // the failed opens.
    const auto chosen = reinterpret_cast<const CBaseUnit*>(SendMessage(list, LB_GETITEMDATA, 0, 0));
    ASSERT_NE(nullptr, chosen);
    editortest::ClickBarControl(test, frame.m_wndUnitBar.m_hWnd, CUnitPainterBar::kDrop);
    ASSERT_TRUE(frame.IsDropOn());
    // Outstanding painting is done before the first picture is taken, or it would count as a
    // change made by the failed open.
    test.DispatchPending();

    const std::string damaged = install.PathOf("damaged.scn");
    std::ofstream(damaged, std::ios::binary) << "not a scenario";
    // Two ways to fail: a file that is there but holds no scenario, and a path with no file at
    // all.
    for (const std::string& failing : {damaged, install.PathOf("missing.scn")}) {
        SCOPED_TRACE(failing);
        const std::vector<uint32_t> before = fixtures::HeadlessPicture(frame.m_hWnd);
        // The answer is set up before the call, since the failure is reported in a message box
        // while OpenDocumentFile is still running.
        test.ScriptMessageBox(IDOK);
        EXPECT_EQ(nullptr, AfxGetApp()->OpenDocumentFile(failing.c_str()));
        frame.ShowDocuments();
        test.DispatchPending();
        // Compared inside EXPECT_TRUE, so that a failure prints the short message and not two
        // vectors of pixels.
        EXPECT_TRUE(before == fixtures::HeadlessPicture(frame.m_hWnd)) << "a bar or the view changed";
        EXPECT_EQ(child, frame.GetActiveChild());
        EXPECT_TRUE(frame.IsDropOn());
    }
    // A click on a hex drops the unit chosen before.
    const CGameMap& map = static_cast<CVxeditDoc*>(child->GetDocument())->GetScenario().map;
    // The map counts its hexes from its own start number, so HexNumber gives only the offset to
    // add to it.
    const int hex = map.GetStartNumber() + HexNumber(2, 3);
    // Puts a second between the click on Drop and this press, more than Windows' default
    // double-click time of half a second.
    test.AdvanceTime(1000);
    platform::SendMouseInput(WM_LBUTTONDOWN, Centre(*child, 2, 3), MK_LBUTTON);
    platform::SendMouseInput(WM_LBUTTONUP, Centre(*child, 2, 3), 0);
    test.DispatchPending();
    const CBaseUnit* dropped = static_cast<CVxeditDoc*>(child->GetDocument())->GetUnitAt(hex, true);
    ASSERT_NE(nullptr, dropped) << "no unit was dropped";
    EXPECT_EQ(chosen->name, dropped->name);
}

// A round trip: four files are packed, deleted and unpacked again, and each must come back with
// the same bytes. Their contents are plain words, as the test never opens them as a scenario.
TEST_F(Editor, UnpackAsksForAPackageAndWritesItsFilesBesideIt) {
    namespace fs = std::filesystem;
    const fs::path folder = fs::path(install.PathOf("packed"));
    fs::create_directories(folder);
    const std::vector<std::pair<std::string, std::string>> files = {{"ford.scn", "scenario"},
                                                                    {"ford.map", "map bytes"},
                                                                    {"ford_H1.AI", "home"},
                                                                    {"ford_V1.AI", "visitor"}};
    for (const auto& [name, text] : files) std::ofstream(folder / name, std::ios::binary) << text;
    {
        // The package path goes first, then the four files to put in it; the packing itself
        // happens in DoModal. The inner block ends the object before its files are checked and
        // removed.
        CPackage pack;
        pack.SetFiles((folder / "ford.psf").string(), (folder / "ford.scn").string(),
                      (folder / "ford.map").string(), (folder / "ford_H1.AI").string(),
                      (folder / "ford_V1.AI").string());
        pack.SetMode(true);
        pack.DoModal();
    }
    ASSERT_TRUE(fs::exists(folder / "ford.psf"));
    // With the originals gone, whatever is found in the folder later can only have come from
    // unpacking.
    for (const auto& file : files) fs::remove(folder / file.first);

    ASSERT_TRUE(Start({}));
    // SendMessage returns only when the command is finished, its file dialog included, so the
    // dialog's answer has to be waiting beforehand.
    test.ScriptOpenFileCancel();
    SendMessage(Frame().m_hWnd, WM_COMMAND, 32796, 0);
    EXPECT_FALSE(fs::exists(folder / "ford.scn")) << "Cancel unpacks nothing";
    ASSERT_FALSE(test.FileDialogs().empty());
    EXPECT_EQ("Packed Scenario Files|*.psf|", test.FileDialogs().back().filter);
    test.ScriptOpenFile((folder / "ford.psf").string());
    SendMessage(Frame().m_hWnd, WM_COMMAND, 32796, 0);
    for (const auto& [name, text] : files) {
        // A file that was not unpacked reads as an empty string, so it fails the comparison under
        // its own name.
        std::ifstream file(folder / name, std::ios::binary);
        EXPECT_EQ(text, std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>()))
            << name;
    }
}

// Printing is reached in two ways, by the Ctrl+P key with the dialog cancelled and by the menu
// command with a file chosen. The file is then read byte by byte against the view's image and the
// window.
TEST_F(Editor, CtrlPPrintsTheScenariosPictureToTheFileChosenAndCancelPrintsNothing) {
    namespace fs = std::filesystem;
    ASSERT_TRUE(Start({path}));
    CChildFrame* child = Frame().GetActiveChild();
    ASSERT_NE(nullptr, child);
    const std::string printed = install.PathOf("printed.bmp");
    test.ScriptOpenFileCancel();
    // The key message carries only the 'P'; whether Ctrl is down is read from the keyboard state,
    // so the key is held during the translation and let go right after it.
    test.PressKey(VK_CONTROL);
    MSG key{Frame().m_hWnd, WM_KEYDOWN, 'P', 0, 0, {}};
    EXPECT_TRUE(app->PreTranslateMessage(&key));
    test.ReleaseKey(VK_CONTROL);
    test.DispatchPending();
    EXPECT_FALSE(fs::exists(printed));
    ASSERT_FALSE(test.FileDialogs().empty());
    EXPECT_EQ("Print Files (*.bmp)|*.bmp|", test.FileDialogs().back().filter);

    test.ScriptOpenFile(printed);
    SendMessage(Frame().m_hWnd, WM_COMMAND, 57607, 0);
    // A 24-bit bitmap file of the whole picture, its colours those the window shows.
    std::ifstream file(printed, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    // The two headers of a bitmap file take 14 + 40 = 54 bytes, so the fixed offsets read below
    // lie inside the string.
    ASSERT_GE(bytes.size(), 54u);
    // Puts four bytes together, lowest first: 40 01 00 00 in hex gives 64 + 256 = 320. The cast to
    // uint8_t keeps a byte of 80 or more from being extended with its sign.
    const auto word = [&bytes](std::size_t at) {
        return static_cast<uint32_t>(
            static_cast<uint8_t>(bytes[at]) | static_cast<uint8_t>(bytes[at + 1]) << 8 |
            static_cast<uint8_t>(bytes[at + 2]) << 16 | static_cast<uint8_t>(bytes[at + 3]) << 24);
    };
    const CDIB& image = child->GetView().GetViewImage();
    EXPECT_EQ("BM", bytes.substr(0, 2));
    EXPECT_EQ(static_cast<uint32_t>(image.GetWidth()), word(18));
    // A positive height means the rows are stored from the bottom up, so the picture's top row
    // comes last in the file, height - 1 rows after the headers.
    EXPECT_EQ(static_cast<uint32_t>(image.GetHeight()), word(22));
    EXPECT_EQ(24, bytes[28]);
    // Each row is filled up to a multiple of four bytes: 5 pixels take 15 bytes, and (15 + 3) & ~3
    // makes 16.
    EXPECT_EQ(54 + ((image.GetWidth() * 3 + 3) & ~3) * image.GetHeight(), static_cast<int>(bytes.size()));
    // The top left corner on the page as in the window.
    const std::size_t topLeft = 54 + static_cast<std::size_t>((image.GetWidth() * 3 + 3) & ~3) *
                                         static_cast<std::size_t>(image.GetHeight() - 1);
    test.DispatchPending();
    HDC window = GetDC(child->m_hWnd);
    const COLORREF shown = GetPixel(window, 0, 0);
    ReleaseDC(child->m_hWnd, window);
    // A 24-bit bitmap stores a pixel as blue, green, red.
    EXPECT_EQ(std::string({static_cast<char>(GetBValue(shown)), static_cast<char>(GetGValue(shown)),
                           static_cast<char>(GetRValue(shown))}),
              bytes.substr(topLeft, 3));
}

// The view draws its picture into a memory bitmap first, and the preview's scaled page is sampled
// against that. Close and Print are then each tried on a preview of their own.
TEST_F(Editor, PrintPreviewShowsThePictureOverTheFrameAndPrintsOrClosesFromItsButtons) {
    namespace fs = std::filesystem;
    SaveScenario(path, 9, 6);
    ASSERT_TRUE(Start({path}));
    CChildFrame* child = Frame().GetActiveChild();
    ASSERT_NE(nullptr, child);
    CVxeditView& view = child->GetView();
    // The picture as the view draws it, on a white page of its size.
    const SIZE size = view.GetTotalSize();
    HDC drawn = CreateCompatibleDC(nullptr);
    HBITMAP sheet = CreateBitmap(size.cx, size.cy, 1, 8, nullptr);
    HGDIOBJ old = SelectObject(drawn, sheet);
    const RECT all{0, 0, size.cx, size.cy};
    // A bitmap created without bits has undefined contents, so it is made white before the view
    // draws on it.
    FillRect(drawn, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    view.OnDraw(drawn);

    const std::size_t dialogs = test.FileDialogs().size();
    SendMessage(Frame().m_hWnd, WM_COMMAND, 57609, 0);
    test.DispatchPending();
    HWND preview = view.GetPreviewWindow();
    ASSERT_NE(nullptr, preview);
    EXPECT_EQ(dialogs, test.FileDialogs().size()) << "a preview asks for no file";
    // Over the whole frame, its bars and scenario windows.
    RECT frame{}, shown{};
    GetClientRect(Frame().m_hWnd, &frame);
    GetClientRect(preview, &shown);
    EXPECT_EQ(frame.right, shown.right);
    EXPECT_EQ(frame.bottom, shown.bottom);
    POINT middle{frame.right / 2, frame.bottom / 2};
    ClientToScreen(Frame().m_hWnd, &middle);
    EXPECT_EQ(preview, WindowFromPoint(middle));
    // The page scaled to fit: in proportion, inside the window, and each pixel the picture's under it.
    const RECT page = view.GetPreviewPageRect();
    const int width = page.right - page.left, height = page.bottom - page.top;
    EXPECT_TRUE(page.left >= 0 && page.right <= shown.right && page.bottom <= shown.bottom);
    EXPECT_NEAR(static_cast<double>(size.cx) / size.cy, static_cast<double>(width) / height, 0.02);
    // The tighter side sets the scale. For a 400 x 300 picture in an 816 x 446 window the room is
    // 800 x 400, so the page is 400 high and about 533 wide, and only the height is filled.
    EXPECT_TRUE(width == shown.right - 16 || height == shown.bottom - 30 - 16) << "fills one side's room";
    HDC window = GetDC(preview);
    int differences = 0;
    for (int y = 0; y < height; y += 7)
        for (int x = 0; x < width; x += 5) {
            // Takes the source pixel under the middle of the page pixel. With a picture 400 wide
            // on a page of 200, x = 10 gives 21 * 400 / 400 = 21. The result stays below size.cx,
            // and 2LL keeps the products in 64 bits.
            const int sourceX = static_cast<int>((2LL * x + 1) * size.cx / (2LL * width));
            const int sourceY = static_cast<int>((2LL * y + 1) * size.cy / (2LL * height));
            differences += GetPixel(window, page.left + x, page.top + y) != GetPixel(drawn, sourceX, sourceY);
        }
    EXPECT_EQ(0, differences);
    EXPECT_NE(GetPixel(window, page.left + width / 3, page.top + height / 3),
              GetPixel(window, 2, frame.bottom - 2))
        << "the page stands out of the grey around it";
    ReleaseDC(preview, window);
    // The old bitmap goes back first, because a bitmap still selected into a device context cannot
    // be deleted.
    SelectObject(drawn, old);
    DeleteDC(drawn);
    DeleteObject(sheet);

    // Close goes back to the frame as it was.
    editortest::ClickBarControl(test, preview, AFX_ID_PREVIEW_CLOSE);
    EXPECT_EQ(nullptr, view.GetPreviewWindow());
    EXPECT_FALSE(IsWindow(preview));
    EXPECT_NE(preview, WindowFromPoint(middle));
    EXPECT_EQ(child, Frame().GetActiveChild());

    // Print goes on to printing: the file asked for, the picture written, the preview gone.
    SendMessage(Frame().m_hWnd, WM_COMMAND, 57609, 0);
    test.DispatchPending();
    preview = view.GetPreviewWindow();
    ASSERT_NE(nullptr, preview);
    const std::string printed = install.PathOf("preview.bmp");
    test.ScriptOpenFile(printed);
    editortest::ClickBarControl(test, preview, AFX_ID_PREVIEW_PRINT);
    EXPECT_EQ(nullptr, view.GetPreviewWindow());
    EXPECT_EQ(54 + ((size.cx * 3 + 3) & ~3) * size.cy, static_cast<int>(fs::file_size(printed)));
}

TEST_F(Editor, AScenarioFileLetGoOnTheFrameOpensAsAScenarioOfItsOwn) {
    ASSERT_TRUE(Start({}));
    // No scenario is open yet, so the child window found after the drop must come from the dropped
    // file.
    ASSERT_EQ(nullptr, Frame().GetActiveChild());
    RECT frame{};
    GetWindowRect(Frame().m_hWnd, &frame);
    const POINT middle{(frame.left + frame.right) / 2, (frame.top + frame.bottom) / 2};
    ASSERT_TRUE(platform::DropFiles(middle, {path}));
    test.DispatchPending();
    CChildFrame* child = Frame().GetActiveChild();
    ASSERT_NE(nullptr, child);
    EXPECT_EQ(path, child->GetDocument()->GetPathName());
    EXPECT_TRUE(ShowsMenu(32772)) << "the scenario menu";

    // A frame that takes no files is not given them.
    DragAcceptFiles(Frame().m_hWnd, FALSE);
    // The same point and file were taken above, so the refusal comes from the frame no longer
    // accepting files.
    EXPECT_FALSE(platform::DropFiles(middle, {path}));
}

TEST_F(Editor, TheFileMenuListsTheRecentScenariosAndOpensTheOneChosen) {
    // A path outside ASCII is listed in the page the menus show, an '&' in it as itself.
    std::filesystem::create_directories(install.PathOf("B\xC3\xA4taille_\xCE\xA9mega & Co"));
    const std::string other = install.PathOf("B\xC3\xA4taille_\xCE\xA9mega & Co/F\xC3\xBCrt.scn");
    // The UTF-8 names as single bytes: \xC3\xA4 becomes \xE4 and \xC3\xBC becomes \xFC, while the
    // omega has no place in that page and turns into '?'. The '&' is doubled because a menu takes
    // a single one as the mark of a shortcut letter.
    const std::string otherShown = install.PathOf("B\xE4taille_?mega && Co/F\xFCrt.scn");
    SaveScenario(other, 4, 4);
    ASSERT_TRUE(Start({}));
    HMENU file = GetSubMenu(GetMenu(Frame().m_hWnd), 0);
    const auto items = [&] {
        // The frame brings its recent entries up to date when a menu is about to open, so this
        // message has to come before the items are read.
        SendMessage(Frame().m_hWnd, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(file), 0);
        std::vector<std::pair<UINT, std::string>> recent;
        for (int position = 0; position < GetMenuItemCount(file); ++position) {
            const UINT id = GetMenuItemID(file, position);
            // Recent entries have the ids 57616 to 57631. Separators answer 0 and submenus the
            // highest UINT, so both are passed over.
            if (id < 57616 || id > 57631) continue;
            char text[512] = {};
            GetMenuString(file, static_cast<UINT>(position), text, sizeof text, MF_BYPOSITION);
            recent.emplace_back(GetMenuState(file, id, MF_BYCOMMAND) & MF_GRAYED, text);
        }
        return recent;
    };
    const auto none = std::vector<std::pair<UINT, std::string>>{{MF_GRAYED, "Recent File"}};
    EXPECT_EQ(none, items());

    AfxGetApp()->OpenDocumentFile(path.c_str());
    AfxGetApp()->OpenDocumentFile(other.c_str());
    Frame().ShowDocuments();
    // The frame's menu bar can change once a scenario is open, so the File menu is looked up again
    // and not kept from before.
    file = GetSubMenu(GetMenu(Frame().m_hWnd), 0);
    EXPECT_EQ((std::vector<std::pair<UINT, std::string>>{{0, "&1 " + otherShown}, {0, "&2 " + path}}),
              items());

    // Closing both and choosing the second entry opens that scenario again, and puts it first.
    SendMessage(Frame().m_hWnd, WM_COMMAND, 57602, 0);
    SendMessage(Frame().m_hWnd, WM_COMMAND, 57602, 0);
    test.DispatchPending();
    ASSERT_EQ(nullptr, Frame().GetActiveChild());
    file = GetSubMenu(GetMenu(Frame().m_hWnd), 0);
    // Called only for the update it sends to the menu; the list it returns is not needed.
    items();
    // The second entry's id. Opening it moves path to the front and the other scenario to second
    // place, which is why the same id below means the removed file.
    SendMessage(Frame().m_hWnd, WM_COMMAND, 57617, 0);
    ASSERT_NE(nullptr, Frame().GetActiveChild());
    EXPECT_EQ(path, Frame().GetActiveChild()->GetDocument()->GetPathName());
    EXPECT_EQ(path, AfxGetApp()->GetRecentFile(0));

    // A scenario gone from its folder is reported and leaves the list.
    std::filesystem::remove(other);
    test.ScriptMessageBox(IDOK);
    SendMessage(Frame().m_hWnd, WM_COMMAND, 57617, 0);
    EXPECT_EQ(1, AfxGetApp()->GetRecentFileCount());
}

}  // namespace
