// The editing soak: the editor program itself, headless, takes a seeded random sequence of its commands as a
// person gives them (menus, painter bars, clicks and drags on the map, dialogs answered with OK and with
// Cancel) on new scenarios and on opened ones (the game's nine battles, copied to a scratch folder), saving
// and reopening at random, with the scenario windows maximised, restored, minimised, moved, sized, cascaded,
// tiled, added and closed, and the frame sized and its bars hidden and shown, between them. It holds after
// every command that the scenario is marked modified when what Save would write changed and stays clean when
// nothing did, after every reopening that the scenario opened is the one saved, and at every click on the map
// where the view shows that the view hears it (it names the hex under the pointer in the status bar). The
// sanitizer build runs a short soak as a test; `scripts/soak editor` runs a long one.
#pragma once

#include <algorithm>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "editor/app/CVxeditApp.h"
#include "editor/app/InstallPath.h"
#include "editor/dialogs/CHexPropertiesDlg.h"
#include "editor/dialogs/CMapInfoDlg.h"
#include "editor/dialogs/CScenarioInfoDlg.h"
#include "editor/model/HexDirections.h"
#include "platform/core/testing.h"
#include "platform/display/screen.h"
#include "platform/display/window.h"
#include "resources/editor/EditorResources.h"
#include "tests/editor/bars/BarClicks.h"
#include "tests/editor/dialogs/DialogFixture.h"

// The main frame's window procedure, which the frame's window class is registered with.
LRESULT MdiFrameProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

namespace editorsoak {

struct Result {
    long commands = 0;
    long news = 0;
    long opens = 0;
    long saves = 0;
    long reopens = 0;
    long modifying = 0;  // commands that changed what Save would write
    long answered = 0;   // clicks where the view shows, each heard by the view
    long windowChanges = 0;
    std::vector<std::string> failures;
};

namespace detail {

inline HWND& DriverOwner() {
    static HWND owner = nullptr;
    return owner;
}

// The frame's window class registered first, so that the dialogs it owns tell the driver when they wait.
inline LRESULT DrivenFrameProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_ENTERIDLE && DriverOwner() != nullptr)
        SendMessage(DriverOwner(), message, wParam, lParam);
    return MdiFrameProc(window, message, wParam, lParam);
}

// The first byte at which two saved forms differ, for the report.
inline std::string FirstDifference(const std::string& a, const std::string& b) {
    const auto at = std::mismatch(a.begin(), a.end(), b.begin(), b.end());
    return "sizes " + std::to_string(a.size()) + " and " + std::to_string(b.size()) +
           ", first difference at " + std::to_string(at.first - a.begin());
}

class Soak {
  public:
    Soak(unsigned seed, const std::filesystem::path& scratch, const std::string& editorData,
         const std::string& battles)
        : random_(seed), scratch_(scratch) {
        std::filesystem::remove_all(scratch_);
        std::filesystem::create_directories(scratch_ / "battles");
        std::filesystem::create_directories(scratch_ / "install");
        // The editor writes its unit files into its installation: a copy of its own.
        std::filesystem::copy(editorData + "/vxedit", scratch_ / "install" / "vxedit",
                              std::filesystem::copy_options::recursive);
        for (const auto& entry : std::filesystem::directory_iterator(battles)) {
            const std::string extension = entry.path().extension().string();
            if (extension != ".SCN" && extension != ".MAP" && extension != ".AI") continue;
            std::filesystem::copy_file(entry.path(), scratch_ / "battles" / entry.path().filename());
            if (extension == ".SCN")
                battles_.push_back((scratch_ / "battles" / entry.path().filename()).string());
        }
        std::sort(battles_.begin(), battles_.end());
    }
    ~Soak() {
        std::error_code error;
        std::filesystem::remove_all(scratch_, error);
    }

    Result Run(long steps) {
        platform::TestPlatform test;
        platform::TestDisplay display;
        test_ = &test;
        WNDCLASS frameClass{};
        frameClass.lpfnWndProc = DrivenFrameProc;
        frameClass.lpszClassName = "VxMdiFrame";
        RegisterClass(&frameClass);
        CScenario::skipFirstNew = true;
        const std::string installPath = InstallPath;
        {
            CVxeditApp app(EditorResources);
            InstallPath = (scratch_ / "install").string();
            if (!app.InitInstance()) {
                result_.failures.push_back("the editor did not start");
            } else {
                frame_ = app.GetMainFrame();
                for (long step = 0; step < steps && result_.failures.empty(); ++step) {
                    try {
                        // Answers a dialog that did not open are not left for the next one.
                        NewDriver();
                        Step();
                    } catch (const std::exception& error) {
                        Fail(error.what());
                    }
                }
                // Whatever is left open goes unsaved.
                while (CVxeditDoc* document = Active()) {
                    document->SetModifiedFlag(FALSE);
                    SendMessage(frame_->m_hWnd, WM_COMMAND, kFileClose, 0);
                    test.DispatchPending();
                }
                // The frame's window goes while the frame and its bars live, as the program's own close
                // takes it: their windows would otherwise hand the focus on among bars already gone.
                if (frame_->m_hWnd != nullptr) DestroyWindow(frame_->m_hWnd);
                test.DispatchPending();
            }
        }
        InstallPath = installPath;
        DropDriver();
        return result_;
    }

  private:
    enum : UINT { kFileNew = 57600, kFileOpen = 57601, kFileClose = 57602 };

    void DropDriver() {
        if (driver_ != nullptr) DestroyWindow(driver_->owner);
        driver_.reset();
        DriverOwner() = nullptr;
    }
    void NewDriver() {
        DropDriver();
        driver_ = std::make_unique<platform::testing::DialogDriver>(*test_);
        DriverOwner() = driver_->owner;
        // The driver's window only hears the dialogs wait: it stays under the frame.
        SetWindowPos(driver_->owner, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    }

    int Below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random_); }
    bool OneIn(int n) { return Below(n) == 0; }

    CVxeditDoc* Active() const {
        CChildFrame* child = frame_->GetActiveChild();
        return child != nullptr ? dynamic_cast<CVxeditDoc*>(child->GetDocument()) : nullptr;
    }
    void Fail(const std::string& what) {
        result_.failures.push_back("step " + std::to_string(result_.commands) + " (" + doing_ + "): " + what);
    }

    // Every refusal is one message box answered OK: one answer waits before each command.
    void KeepOneAnswer() {
        if (scripted_ == test_->MessageBoxes().size()) {
            test_->ScriptMessageBox(IDOK);
            ++scripted_;
        }
    }
    // The waiting answer taken, so that the next box may be asked something else.
    void TakeTheAnswer() {
        if (scripted_ > test_->MessageBoxes().size()) ::MessageBox(nullptr, "soak", "soak", MB_OK);
    }
    void Command(UINT id) {
        SendMessage(frame_->m_hWnd, WM_COMMAND, id, 0);
        test_->DispatchPending();
    }

    POINT HexPoint(int hex) {
        CChildFrame& child = *frame_->GetActiveChild();
        const CGameMap& map = Active()->GetScenario().map;
        const int offset = hex - map.GetStartNumber();
        const int column = HexColumn(offset);
        const POINT scroll = child.GetScrollPosition();
        POINT at{40 * (map.GetWidth() - 1 - HexRow(offset)) - (column % 2 != 0 ? 20 : 0) + 21 - scroll.x,
                 56 * column + 38 - scroll.y};
        ClientToScreen(child.m_hWnd, &at);
        return at;
    }
    int RandomHex() {
        const CGameMap& map = Active()->GetScenario().map;
        // Mostly the corner the window shows; now and then anywhere.
        const int columns = OneIn(4) ? map.GetHeight() : std::min<int>(map.GetHeight(), 5);
        const int rows = OneIn(4) ? map.GetWidth() : std::min<int>(map.GetWidth(), 8);
        return map.GetStartNumber() + HexNumber(Below(std::max(1, columns)), Below(std::max(1, rows)));
    }
    void Mouse(UINT message, POINT at, WPARAM keys) {
        platform::SendMouseInput(message, at, keys);
        test_->DispatchPending();
    }
    // Whether the person sees the active scenario window's view at the screen point: inside the part of its
    // client area the picture shows in, inside the client area of every window it lies in, and under no
    // other window shown.
    bool ViewShowsAt(POINT at) const {
        CChildFrame* child = frame_->GetActiveChild();
        if (child == nullptr || IsIconic(child->m_hWnd) || !IsWindowVisible(child->m_hWnd)) return false;
        // A list dropped by a click holds the mouse until a click closes it, as the person sees.
        if (GetCapture() != nullptr && GetCapture() != child->m_hWnd) return false;
        const auto inside = [at](const RECT& rect) {
            return at.x >= rect.left && at.x < rect.right && at.y >= rect.top && at.y < rect.bottom;
        };
        RECT client{};
        GetClientRect(child->m_hWnd, &client);
        client.right -= GetSystemMetrics(SM_CXVSCROLL);
        client.bottom -= GetSystemMetrics(SM_CYHSCROLL);
        POINT corner{0, 0};
        ClientToScreen(child->m_hWnd, &corner);
        if (!inside(RECT{corner.x, corner.y, corner.x + client.right, corner.y + client.bottom}))
            return false;
        for (HWND window = child->m_hWnd; window != nullptr;) {
            RECT rect{};
            GetWindowRect(window, &rect);
            if (!IsWindowVisible(window) || !IsWindowEnabled(window) || !inside(rect)) return false;
            for (HWND above = GetWindow(window, GW_HWNDPREV); above != nullptr;
                 above = GetWindow(above, GW_HWNDPREV)) {
                RECT covering{};
                GetWindowRect(above, &covering);
                if (IsWindowVisible(above) && inside(covering)) return false;
            }
            if ((GetWindowLongPtr(window, GWL_STYLE) & WS_CHILD) == 0) break;
            window = GetParent(window);
            RECT parentClient{};
            GetClientRect(window, &parentClient);
            POINT origin{0, 0};
            ClientToScreen(window, &origin);
            if (!inside(
                    RECT{origin.x, origin.y, origin.x + parentClient.right, origin.y + parentClient.bottom}))
                return false;
        }
        return true;
    }
    // The hex the active window's view shows at the screen point, or -1 where it shows none.
    int HexShownAt(POINT at) const {
        CChildFrame* child = frame_->GetActiveChild();
        if (child == nullptr || Active() == nullptr || !ViewShowsAt(at)) return -1;
        const CGameMap& map = Active()->GetScenario().map;
        POINT inClient = at;
        ScreenToClient(child->m_hWnd, &inClient);
        const POINT scroll = child->GetScrollPosition();
        const int hex = map.HexAtPoint(inClient.x + scroll.x, inClient.y + scroll.y);
        return map.IsOnMap(hex) ? hex : -1;
    }
    // A person clicks where the view shows; or anywhere, to close a list that holds the mouse.
    bool Reachable(POINT at) const {
        const CChildFrame* child = frame_->GetActiveChild();
        return ViewShowsAt(at) ||
               (GetCapture() != nullptr && (child == nullptr || GetCapture() != child->m_hWnd));
    }
    void ClickHex(int hex, bool control = false) {
        const POINT at = HexPoint(hex);
        if (!Reachable(at)) return;
        test_->AdvanceTime(1000);
        if (control) test_->PressKey(VK_CONTROL);
        const int shown = HexShownAt(at);
        frame_->SetStatusText(1, "");
        Mouse(WM_MOUSEMOVE, at, 0);
        if (shown != -1) {
            if (frame_->GetStatusText(1) != std::to_string(shown))
                return Fail("the view did not hear the pointer at hex " + std::to_string(shown) + " (" +
                            std::to_string(at.x) + ", " + std::to_string(at.y) + "), it names '" +
                            frame_->GetStatusText(1) + "'" + Windows());
            ++result_.answered;
        }
        Mouse(WM_LBUTTONDOWN, at, MK_LBUTTON | (control ? MK_CONTROL : 0));
        Mouse(WM_LBUTTONUP, at, control ? MK_CONTROL : 0);
        if (control) test_->ReleaseKey(VK_CONTROL);
    }
    // The pointer swept across the active window: wherever the view shows a hex, the view names it.
    void Hover() {
        doing_ = "hovering over the view";
        CChildFrame* child = frame_->GetActiveChild();
        if (child == nullptr) return;
        RECT client{};
        GetClientRect(child->m_hWnd, &client);
        for (int y = 2 + Below(40); y < client.bottom; y += 47)
            for (int x = 2 + Below(40); x < client.right; x += 53) {
                POINT at{x, y};
                ClientToScreen(child->m_hWnd, &at);
                const int hex = HexShownAt(at);
                // Inside the lines of hexes, between the first line's top tips and the last line's foot and
                // clear of the half hexes at the ends, the picture shows a hex at every point.
                const CGameMap& map = Active()->GetScenario().map;
                const POINT image{x + child->GetScrollPosition().x, y + child->GetScrollPosition().y};
                if (hex == -1 && ViewShowsAt(at) && image.x >= 20 && image.x < 40 * map.GetWidth() - 20 &&
                    image.y >= 15 && image.y < 56 * map.GetHeight())
                    return Fail("the map names no hex at (" + std::to_string(image.x) + ", " +
                                std::to_string(image.y) + ") of its picture, inside its lines of hexes");
                if (hex == -1) continue;
                frame_->SetStatusText(1, "");
                Mouse(WM_MOUSEMOVE, at, 0);
                if (frame_->GetStatusText(1) != std::to_string(hex))
                    return Fail("the view did not hear the pointer at hex " + std::to_string(hex) + " (" +
                                std::to_string(at.x) + ", " + std::to_string(at.y) + ")" + Windows());
                ++result_.answered;
            }
    }
    // The scenario windows and the frame's client parts, for a failure's report.
    std::string Windows() const {
        std::string told;
        const auto add = [&told](const char* name, HWND window) {
            if (window == nullptr) return;
            RECT rect{};
            GetWindowRect(window, &rect);
            told += std::string("; ") + name + " " + std::to_string(rect.left) + "," +
                    std::to_string(rect.top) + "-" + std::to_string(rect.right) + "," +
                    std::to_string(rect.bottom) + (IsWindowVisible(window) ? "" : " hidden") +
                    (IsZoomed(window) ? " maximised" : "") + (IsIconic(window) ? " minimised" : "");
        };
        add("frame", frame_->m_hWnd);
        add("scenarios", frame_->m_hWndMDIClient);
        for (HWND child = GetWindow(frame_->m_hWndMDIClient, GW_CHILD); child != nullptr;
             child = GetWindow(child, GW_HWNDNEXT))
            add("window", child);
        POINT pointer{};
        GetCursorPos(&pointer);
        HWND under = WindowFromPoint(pointer);
        char name[64] = {};
        if (under != nullptr) GetClassName(under, name, sizeof name);
        told += std::string("; under the pointer: ") + name;
        return told;
    }
    // A change of the scenario windows or of the frame, as a person makes them between commands.
    void ChangeWindows() {
        CChildFrame* child = frame_->GetActiveChild();
        HWND client = frame_->m_hWndMDIClient;
        if (child == nullptr || client == nullptr) return;
        HWND window = child->m_hWnd;
        RECT room{};
        GetClientRect(client, &room);
        ++result_.windowChanges;
        switch (Below(11)) {
            case 0:
                doing_ = "maximising the window";
                SendMessage(client, WM_MDIMAXIMIZE, reinterpret_cast<WPARAM>(window), 0);
                break;
            case 1:
                doing_ = "restoring the window";
                SendMessage(client, WM_MDIRESTORE, reinterpret_cast<WPARAM>(window), 0);
                break;
            case 2:
                doing_ = "minimising the window";
                ShowWindow(window, SW_MINIMIZE);
                break;
            case 3: {
                doing_ = "moving and sizing the window";
                if (IsZoomed(window) || IsIconic(window))
                    SendMessage(client, WM_MDIRESTORE, reinterpret_cast<WPARAM>(window), 0);
                const int width = 120 + Below(std::max<int>(1, room.right));
                const int height = 120 + Below(std::max<int>(1, room.bottom));
                MoveWindow(window, Below(std::max<int>(1, room.right / 2)),
                           Below(std::max<int>(1, room.bottom / 2)), width, height, TRUE);
                break;
            }
            case 4:
                doing_ = "Window New";
                if (frame_->CountWindowsOf(child->GetDocument()) < 3) Command(57648);
                break;
            case 5:
                doing_ = OneIn(2) ? "Window Cascade" : "Window Tile";
                Command(doing_ == "Window Cascade" ? 57650 : 57651);
                break;
            case 6:
                doing_ = "the next window";
                SendMessage(client, WM_MDINEXT, reinterpret_cast<WPARAM>(window), 0);
                break;
            case 7:
                doing_ = "closing a second window";
                if (child->HasSiblingWindow()) SendMessage(window, WM_CLOSE, 0, 0);
                break;
            case 8: {
                doing_ = "sizing the frame";
                static constexpr SIZE kScreens[] = {{640, 480}, {800, 600}, {1024, 768}, {1280, 1024}};
                const SIZE size = kScreens[Below(4)];
                if (IsZoomed(frame_->m_hWnd)) ShowWindow(frame_->m_hWnd, SW_RESTORE);
                MoveWindow(frame_->m_hWnd, 0, 0, size.cx, size.cy, TRUE);
                break;
            }
            case 9: {
                // The tool and status bars stay as toggled; a painter bar, whose controls the steps click,
                // is hidden only while the pointer sweeps the room it left.
                static constexpr UINT kBars[] = {59392, 59393, CMapPainterBar::kBarId,
                                                 CUnitPainterBar::kBarId, CGroupPainterBar::kBarId};
                const UINT bar = kBars[Below(5)];
                doing_ = "hiding or showing a bar";
                Command(bar);
                if (bar == 59392 || bar == 59393) break;
                Hover();
                doing_ = "showing the bar again";
                Command(bar);
                break;
            }
            default:
                doing_ = "maximising or restoring the frame";
                ShowWindow(frame_->m_hWnd, IsZoomed(frame_->m_hWnd) ? SW_RESTORE : SW_MAXIMIZE);
                break;
        }
        test_->DispatchPending();
    }
    void DragHex(int from, int to) {
        if (!Reachable(HexPoint(from))) return;
        test_->AdvanceTime(1000);
        Mouse(WM_MOUSEMOVE, HexPoint(from), 0);
        Mouse(WM_LBUTTONDOWN, HexPoint(from), MK_LBUTTON);
        Mouse(WM_MOUSEMOVE, HexPoint(to), MK_LBUTTON);
        Mouse(WM_LBUTTONUP, HexPoint(to), 0);
    }
    void Choose(HWND bar, int id, UINT setMessage, UINT notification, int row) {
        HWND control = GetDlgItem(bar, id);
        SendMessage(control, setMessage, static_cast<WPARAM>(row), 0);
        SendMessage(bar, WM_COMMAND, MAKEWPARAM(id, notification), reinterpret_cast<LPARAM>(control));
        test_->DispatchPending();
    }
    void SetPainter(int button) {
        editortest::ClickBarControl(*test_, frame_->m_wndMapBar.m_hWnd, button);
        if (button == CMapPainterBar::kAltitude) {
            SetDlgItemText(frame_->m_wndMapBar.m_hWnd, CMapPainterBar::kAltitudeBox,
                           std::to_string(Below(10)).c_str());
            test_->DispatchPending();
        }
    }
    void SetDrop(bool on) {
        if (frame_->m_wndUnitBar.IsDropOn() != on)
            editortest::ClickBarControl(*test_, frame_->m_wndUnitBar.m_hWnd, CUnitPainterBar::kDrop);
    }

    // File New with both information dialogs: a random size and a map named with or without a folder.
    void New() {
        doing_ = "File New";
        const std::string folder = (scratch_ / ("new" + std::to_string(result_.news))).string();
        std::filesystem::create_directories(folder);
        const std::string mapName = "m" + std::to_string(result_.news) + ".map";
        const std::string named = OneIn(2) ? mapName : (scratch_ / "elsewhere" / mapName).string();
        platform::testing::DialogDriver& driver = *driver_;
        driver.Type(CScenarioInfoDlg::kTitle, "Soak " + std::to_string(result_.news));
        const int home = Below(editor::kNationCount);
        const int visitor = (home + 1 + Below(editor::kNationCount - 1)) % editor::kNationCount;
        editortest::ChooseRow(driver, CScenarioInfoDlg::kHomeNation, NationNames[home]);
        editortest::ChooseRow(driver, CScenarioInfoDlg::kVisitorNation, NationNames[visitor]);
        driver.Click(CScenarioInfoDlg::kHomeWest);
        driver.Click(IDOK);
        editortest::Retype(driver, CMapInfoDlg::kHeight, std::to_string(2 * Below(6) + 3));
        editortest::Retype(driver, CMapInfoDlg::kWidth, std::to_string(3 + Below(8)));
        editortest::Retype(driver, CMapInfoDlg::kMapName, "Soak");
        driver.Then([named](HWND dialog) { SetDlgItemText(dialog, CMapInfoDlg::kFileName, named.c_str()); });
        driver.Click(IDOK);
        Command(kFileNew);
        if (Active() == nullptr || Active()->GetPathName() != "") return Fail("no new scenario");
        pathOf_[Active()] = folder + "/soak.scn";
        ++result_.news;
    }
    void Open(const std::string& path) {
        doing_ = "File Open " + path;
        TakeTheAnswer();
        test_->ScriptOpenFile(path);
        Command(kFileOpen);
        CVxeditDoc* document = Active();
        if (document == nullptr || document->GetPathName() != path) return Fail("not opened");
        if (test_->MessageBoxes().size() != scripted_) return Fail("opening said something");
        if (document->IsModified()) Fail("opened modified");
        ++result_.opens;
    }
    // File Save (naming the file the first time); then, at random, closes and reopens it.
    void Save() {
        CVxeditDoc& document = *Active();
        doing_ = "File Save";
        TakeTheAnswer();
        const bool named = !document.GetPathName().empty();
        if (!named) test_->ScriptOpenFile(pathOf_[&document]);
        const std::size_t told = test_->MessageBoxes().size();
        const std::string saved = document.GetScenario().SavedForm();
        // A save that is refused says why once (a message box answered OK).
        test_->ScriptMessageBox(IDOK);
        ++scripted_;
        Command(CVxeditDoc::ID_FILE_SAVE);
        if (test_->MessageBoxes().size() != told) {
            if (!document.IsModified()) Fail("a refused save left the scenario clean");
            return;
        }
        if (document.IsModified()) return Fail("saved yet modified");
        if (document.GetScenario().SavedForm() != saved && named)
            return Fail("the save changed the scenario");
        ++result_.saves;
        const std::string path = document.GetPathName();
        if (std::find(saved_.begin(), saved_.end(), path) == saved_.end()) saved_.push_back(path);
        if (!OneIn(2)) return;
        const std::string form = document.GetScenario().SavedForm();
        doing_ = "closing " + path;
        LeaveOneWindow();
        TakeTheAnswer();
        Command(kFileClose);
        if (Active() == &document) return Fail("a saved scenario did not close");
        Open(path);
        if (!result_.failures.empty()) return;
        const std::string reopened = Active()->GetScenario().SavedForm();
        if (reopened != form) return Fail("reopened other than saved: " + FirstDifference(form, reopened));
        ++result_.reopens;
    }

    // One editing command on the active scenario.
    void Edit() {
        CVxeditDoc& document = *Active();
        CScenario& scenario = document.GetScenario();
        const std::string before = scenario.SavedForm();
        const bool wasModified = document.IsModified() != FALSE;
        KeepOneAnswer();
        switch (Below(14)) {
            case 0:
            case 1: {
                static constexpr int kPainters[] = {CMapPainterBar::kAltitude, CMapPainterBar::kBlueHex,
                                                    CMapPainterBar::kWoods, CMapPainterBar::kRocky,
                                                    CMapPainterBar::kRoad};
                doing_ = "painting";
                SetDrop(false);
                SetPainter(kPainters[Below(5)]);
                ClickHex(RandomHex());
                SetPainter(CMapPainterBar::kNone);
                break;
            }
            case 2:
            case 3: {
                doing_ = "dropping a unit";
                SetPainter(CMapPainterBar::kNone);
                HWND bar = frame_->m_wndUnitBar.m_hWnd;
                const NATION side = OneIn(2) ? scenario.homeNation : scenario.visitorNation;
                if (side < 0 || side >= editor::kNationCount) break;
                HWND nations = GetDlgItem(bar, CUnitPainterBar::kNation);
                const LRESULT row = SendMessage(nations, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                                reinterpret_cast<LPARAM>(NationNames[side]));
                if (row < 0) break;
                Choose(bar, CUnitPainterBar::kNation, CB_SETCURSEL, CBN_SELCHANGE, static_cast<int>(row));
                const int units =
                    static_cast<int>(SendDlgItemMessage(bar, CUnitPainterBar::kUnits, LB_GETCOUNT, 0, 0));
                if (units <= 0) break;
                // Leaders first now and then, so that groups exist to drop into.
                Choose(bar, CUnitPainterBar::kUnits, LB_SETCURSEL, LBN_SELCHANGE,
                       OneIn(3) ? 0 : Below(units));
                SetDrop(true);
                // A unit of a third nation asks whom it fights for: the question is closed.
                driver_->Key(VK_ESCAPE);
                ClickHex(RandomHex());
                SetDrop(false);
                break;
            }
            case 4:
                doing_ = "selecting";
                SetPainter(CMapPainterBar::kNone);
                SetDrop(false);
                ClickHex(RandomHex(), OneIn(2));
                break;
            case 5:
                doing_ = "dragging";
                SetPainter(CMapPainterBar::kNone);
                SetDrop(false);
                DragHex(RandomHex(), RandomHex());
                break;
            case 6: {
                static constexpr UINT kMenu[] = {CVxeditDoc::ID_REFACE_E,
                                                 CVxeditDoc::ID_REFACE_NE,
                                                 CVxeditDoc::ID_REFACE_NW,
                                                 CVxeditDoc::ID_REFACE_SE,
                                                 CVxeditDoc::ID_REFACE_SW,
                                                 CVxeditDoc::ID_REFACE_W,
                                                 CVxeditDoc::ID_REMOVE_UNITS,
                                                 CVxeditDoc::ID_ADD_TO_GROUP,
                                                 CVxeditDoc::ID_CLEAR_HEX_PROPERTIES,
                                                 CVxeditDoc::ID_HIGHLIGHT};
                const UINT id = kMenu[Below(10)];
                doing_ = "command " + std::to_string(id);
                Command(id);
                break;
            }
            case 7:
                doing_ = "Hex Properties";
                if (scenario.selectedHexes.empty()) ClickHex(RandomHex());
                if (OneIn(2)) {
                    driver_->Click(OneIn(2) ? CHexPropertiesDlg::kWoods : CHexPropertiesDlg::kRocky);
                    driver_->Click(IDOK);
                } else {
                    driver_->Key(VK_ESCAPE);
                }
                Command(CVxeditDoc::ID_HEX_PROPERTIES);
                break;
            case 8:
                doing_ = "Scenario Information";
                if (OneIn(2)) {
                    editortest::Retype(*driver_, CScenarioInfoDlg::kTitle,
                                       "Retitled " + std::to_string(Below(3)));
                    driver_->Click(IDOK);
                } else {
                    driver_->Key(VK_ESCAPE);
                }
                Command(CVxeditDoc::ID_SCENE_INFO);
                break;
            case 9: {
                doing_ = "the group painter";
                HWND bar = frame_->m_wndGroupBar.m_hWnd;
                const int groups =
                    static_cast<int>(SendDlgItemMessage(bar, CGroupPainterBar::kGroups, CB_GETCOUNT, 0, 0));
                if (groups > 0)
                    Choose(bar, CGroupPainterBar::kGroups, CB_SETCURSEL, CBN_SELCHANGE, Below(groups));
                editortest::ClickBarControl(
                    *test_, bar, OneIn(2) ? CGroupPainterBar::kOffensive : CGroupPainterBar::kDefensive);
                break;
            }
            case 10:
                doing_ = "Map Information, Cancel";
                driver_->Key(VK_ESCAPE);
                Command(CVxeditDoc::ID_MAP_INFO);
                break;
            default: {
                doing_ = "Map Information, the map renamed";
                // The dialog refuses a map of even height, which some battles have: those are left alone.
                if (scenario.map.GetHeight() % 2 == 0) break;
                editortest::Retype(*driver_, CMapInfoDlg::kMapName, "Renamed" + std::to_string(Below(3)));
                driver_->Click(IDOK);
                Command(CVxeditDoc::ID_MAP_INFO);
                break;
            }
        }
        ++result_.commands;
        if (Active() != &document) return Fail("the scenario went");
        const bool changed = scenario.SavedForm() != before;
        result_.modifying += changed ? 1 : 0;
        if (changed && !document.IsModified()) Fail("changed what Save writes but stayed clean");
        if (!changed && !wasModified && document.IsModified())
            Fail("changed nothing but was marked modified");
        if (test_->MessageBoxes().size() > scripted_) Fail("more than one message");
    }

    // Closes the active scenario's other windows, so that File Close closes the scenario.
    void LeaveOneWindow() {
        CVxeditDoc* document = Active();
        while (frame_->CountWindowsOf(document) > 1) {
            Command(kFileClose);
            // The window activated next may show another scenario.
            for (int tries = 0; tries < 16 && Active() != document; ++tries) {
                SendMessage(frame_->m_hWndMDIClient, WM_MDINEXT, 0, 0);
                test_->DispatchPending();
            }
            if (Active() != document) return Fail("the scenario's last window is not found");
        }
    }
    // File Close: a modified scenario asks first and is let go unsaved.
    void Close() {
        LeaveOneWindow();
        CVxeditDoc* document = Active();
        doing_ = "File Close";
        TakeTheAnswer();
        const bool asks = document->IsModified() != FALSE;
        if (asks) test_->ScriptMessageBox(IDNO);
        const std::size_t told = test_->MessageBoxes().size();
        Command(kFileClose);
        scripted_ = test_->MessageBoxes().size();
        if (Active() == document) Fail("the scenario did not close");
        if (asks != (told + 1 == test_->MessageBoxes().size()))
            Fail(asks ? "closed unasked" : "asked unmodified");
    }

    void Step() {
        if (Active() == nullptr) {
            const int choice = Below(3);
            if (choice == 0 || battles_.empty())
                New();
            else if (choice == 1 && !saved_.empty())
                Open(saved_[static_cast<std::size_t>(Below(static_cast<int>(saved_.size())))]);
            else
                Open(battles_[static_cast<std::size_t>(Below(static_cast<int>(battles_.size())))]);
            return;
        }
        if (OneIn(12)) return Save();
        if (OneIn(40)) return Close();
        if (OneIn(5)) return ChangeWindows();
        if (OneIn(8)) return Hover();
        Edit();
    }

    std::mt19937 random_;
    std::filesystem::path scratch_;
    std::vector<std::string> battles_;
    std::vector<std::string> saved_;
    platform::TestPlatform* test_ = nullptr;
    std::unique_ptr<platform::testing::DialogDriver> driver_;
    CMainFrame* frame_ = nullptr;
    std::size_t scripted_ = 0;
    std::map<const CVxeditDoc*, std::string> pathOf_;
    std::string doing_;
    Result result_;
};

}  // namespace detail

// One seed's soak of `steps` steps (each a command, a save, a new scenario or an opened one), in `scratch`
// (made afresh and removed), the editor installed from `editorData` (the folder holding "vxedit") and the
// battles taken from `battles`.
inline Result Run(unsigned seed, long steps, const std::filesystem::path& scratch,
                  const std::string& editorData, const std::string& battles) {
    detail::Soak soak(seed, scratch, editorData, battles);
    return soak.Run(steps);
}

}  // namespace editorsoak
