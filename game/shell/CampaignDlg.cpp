// The campaign map's dialog draws the map view, flags and fleets and feeds its mouse to the map's rules;
// the result dialog draws its page, picture and rating.
#include "game/shell/CampaignDlg.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <utility>

#include "framework/bus/WinApp.h"
#include "game/shell/DialogText.h"
#include "game/shell/StartGameDlg.h"
#include "game/shell/VXPreferences.h"
#include "platform/core/win32/modules.h"
#include "platform/display/controls.h"
#include "platform/display/text.h"
#include "platform/display/window.h"

using campaign::MapPoint;

namespace {

// Client pixels of the dialog. The height is an upper limit, since FitToWholeLines may shorten the
// box after it is made.
constexpr int kTextLeft = 47, kTextTop = 374, kTextWidth = 505, kTextHeight = 43;
constexpr Point kScrollEndPlace{24, 4};
constexpr int16_t kEnemyArmies = 4;

Point AsPoint(MapPoint p) {
    return Point(static_cast<int16_t>(p.x), static_cast<int16_t>(p.y));
}

MapPoint AsMapPoint(Point p) {
    return {p.x, p.y};
}

// A missing bitmap measures 0 by 0, so the constructor can size all pieces without checking which
// pictures were found.
MapPoint SizeOf(const Bitmap* bitmap) {
    return bitmap != nullptr ? MapPoint{bitmap->GetWidth(), bitmap->GetHeight()} : MapPoint{};
}

// Which of a bitmap's pixels are drawn, row by row.
campaign::AreaMask MaskOf(const Bitmap* bitmap) {
    campaign::AreaMask mask;
    if (bitmap == nullptr || bitmap->PixelsPresent() == 0) return mask;
    mask.width = bitmap->GetWidth();
    mask.height = bitmap->GetHeight();
    mask.painted.resize(static_cast<size_t>(mask.width) * static_cast<size_t>(mask.height));
    // IsOpaqueAt takes points relative to the hot spot while the mask counts from the top-left
    // corner. With a hot spot of (10, 4), cell (0, 0) asks for (-10, -4); cell (3, 2) of a mask 50
    // wide is stored at 2 * 50 + 3 = 103.
    const Point hot = bitmap->GetHotSpot();
    for (int32_t y = 0; y < mask.height; ++y)
        for (int32_t x = 0; x < mask.width; ++x)
            mask.painted[static_cast<size_t>(y * mask.width + x)] =
                bitmap->IsOpaqueAt(Point(static_cast<int16_t>(x - hot.x), static_cast<int16_t>(y - hot.y))) !=
                0;
    return mask;
}

// The height of a line of the log's text: Arial, regular or bold, at the height of the system font, which
// the box's text takes without a size of its own.
int LogLineHeight() {
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ previous = SelectObject(dc, GetStockObject(SYSTEM_FONT));
    TEXTMETRIC system{};
    GetTextMetrics(dc, &system);
    // Starting at 1 keeps FitToWholeLines from dividing by zero if no metrics can be read. The
    // taller of the two weights wins, because the box mixes regular log lines with bold headers.
    int height = 1;
    for (const int weight : {FW_NORMAL, FW_BOLD}) {
        HFONT font =
            CreateFont(system.tmHeight, 0, 0, 0, weight, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, "Arial");
        SelectObject(dc, font);
        TEXTMETRIC metrics{};
        GetTextMetrics(dc, &metrics);
        height = std::max<int>(height, metrics.tmHeight);
        // A font must not be deleted while it is selected into a device context, so the stock font
        // takes its place first.
        SelectObject(dc, GetStockObject(SYSTEM_FONT));
        DeleteObject(font);
    }
    SelectObject(dc, previous);
    DeleteDC(dc);
    return height;
}

// Shrinks the text box, about its middle, to show whole lines only: its client area holds as many lines
// as fit, with the box's margin of two pixels above and below them.
void FitToWholeLines(HWND box) {
    constexpr int kMargins = 4;
    RECT outer{}, client{};
    GetWindowRect(box, &outer);
    GetClientRect(box, &client);
    const int line = LogLineHeight();
    // With a client height of 41 and lines of 16, (41 - 4) / 16 gives 2 lines and 41 - 36 leaves 5
    // spare: the top moves down by 2 and the window loses 5. A box too low for even one line gets
    // a negative spare and keeps its size.
    const int lines = std::max(1, (client.bottom - kMargins) / line);
    const int spare = client.bottom - (lines * line + kMargins);
    if (spare <= 0) return;
    // GetWindowRect answers in screen coordinates, but SetWindowPos places a child window in its
    // parent's client coordinates.
    POINT topLeft{outer.left, outer.top};
    ScreenToClient(GetParent(box), &topLeft);
    SetWindowPos(box, nullptr, topLeft.x, topLeft.y + spare / 2, outer.right - outer.left,
                 outer.bottom - outer.top - spare, SWP_NOZORDER | SWP_NOACTIVATE);
}

// The format must take exactly one int; a result longer than 95 characters is cut off.
std::string Formatted(const char* format, int value) {
    char text[96];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

}  // namespace

// Collects the pictures, turns the blackout art into province masks and hands these with the sizes
// to the map, which then holds the rules of scrolling and dragging. The dialog forwards mouse and
// timer events to the map and redraws from its state. The campaign and the log are kept by
// reference, so both must outlive the dialog.
CampaignDlg::CampaignDlg(CampaignGame& campaign, PROVINCE start, const std::vector<std::string>& log)
    : Dialog(kArt, "Dialog", "Background"), campaign(campaign), log(log) {
    // Every bitmap stays locked while the dialog lives; a missing one is drawn as nothing.
    const auto take = [this](const char* groupName, int16_t frame) -> Bitmap* {
        const int16_t group = art.FindGroup(groupName);
        if (group < 0 || frame < 0 || frame >= art.GetGroupSize(group)) return nullptr;
        Bitmap* item = art.GetItemAt(frame, group);
        // Only items really obtained are recorded, one entry for each call, so the destructor's
        // releases match the locks even where several armies share one flag picture.
        if (item != nullptr) locked.emplace_back(frame, group);
        return item;
    };
    mapPicture = take("Map", 0);
    scrollEndCount = static_cast<int16_t>(std::min<int>(3, art.GetGroupSize(art.FindGroup("Scroll Ends"))));
    for (int16_t frame = 0; frame < scrollEndCount; ++frame) scrollEnds.push_back(take("Scroll Ends", frame));
    // The blackout pictures serve only for their shape, which becomes the masks; the outlines are
    // what ComposeView draws over the target province.
    std::array<campaign::AreaMask, campaign::kProvinceCount> masks;
    for (int16_t province = 0; province < campaign::kProvinceCount; ++province) {
        const auto at = static_cast<size_t>(province);
        outlines[at] = take("Area Outlines", province);
        masks[at] = MaskOf(take("Area Blackout", province));
    }
    // FindItem counts through the whole container while take wants a frame within the group, so
    // the index of the group's first item is subtracted: item 43 in a group starting at 40 is
    // frame 3.
    const int16_t flagGroup = art.FindGroup("Flags");
    const int16_t player = art.FindItem("Orlathian", flagGroup), enemy = art.FindItem("Drevanian", flagGroup);
    flags[0] =
        player >= 0 ? take("Flags", static_cast<int16_t>(player - art.ItemIndex(0, flagGroup))) : nullptr;
    for (int16_t army = 1; army <= kEnemyArmies; ++army)
        flags[static_cast<size_t>(army)] =
            enemy >= 0 ? take("Flags", static_cast<int16_t>(enemy - art.ItemIndex(0, flagGroup))) : nullptr;
    flags[campaign::kCommander] = take("Flags", 2);
    navy = take("Navy", 0);
    std::array<MapPoint, campaign::kPieceCount> flagSizes;
    for (size_t piece = 0; piece < flags.size(); ++piece) flagSizes[piece] = SizeOf(flags[piece]);
    map = std::make_unique<campaign::CampaignMap>(campaign, start, std::move(masks), SizeOf(mapPicture),
                                                  flagSizes);
}

CampaignDlg::~CampaignDlg() {
    for (const auto& [frame, group] : locked) art.ReleaseItemAt(frame, group);
}

void CampaignDlg::OnInitDialog() {
    // The template is narrower than the map's view and its frame: the window takes its picture's size, as
    // far as the screen has room (the picture's last row of plain ground is left off at 640 x 480).
    shell::FitToBackground(*this, art, backgroundGroup, true);
    // Centring has to follow the resize, or the window would be centred by its template's size.
    Centre();
    // The box is created without WS_VISIBLE and shown only once it is filled. If creation fails
    // the handle stays null, and AppendText and BoxText then do nothing.
    textBox = CreateWindowEx(WS_EX_STATICEDGE, RICHEDIT_CLASS, "",
                             WS_CHILD | WS_VSCROLL | ES_READONLY | ES_MULTILINE | ES_AUTOVSCROLL, kTextLeft,
                             kTextTop, kTextWidth, kTextHeight, GetHwnd(),
                             reinterpret_cast<HMENU>(static_cast<intptr_t>(kTextBox)), AppInstance, nullptr);
    // A line cut through by the box's lower edge reads as neither shown nor hidden.
    if (textBox != nullptr) FitToWholeLines(textBox);
    for (const std::string& fragment : log) AppendText(fragment, false);
    const int16_t turn = campaign.Turn();
    std::vector<std::string> header;
    // The turns left include the current one, so the last round still announces 1. A turn past the
    // last round has nothing left to play and gets the results header instead.
    if (turn <= campaign::kLastRound) {
        header = {
            Formatted(" ----------------- Round #%i -----------------\n", turn),
            Formatted("You have %i turn(s) left to win the civil war.\n", campaign::kLastRound + 1 - turn)};
    } else {
        header = {Formatted(" -------------- Round #%i Results ------------\n", campaign::kLastRound)};
    }
    for (const std::string& line : header) {
        AppendText(line, true);
        campaign.AddLogLine(line);
    }
    ShowWindow(textBox, SW_SHOW);
    // Input stays ignored until the posted message is handled, which happens after this method has
    // returned. Mouse moves are not enabled here, as they are wanted only while the button is
    // held.
    active = 0;
    EnableMouseEvent(kLeftButtonDown);
    EnableMouseEvent(kLeftButtonUp);
    EnableMouseEvent(kLeftDoubleClick);
    PostMessage(GetHwnd(), kShownMessage, 0, 0);
}

// Types the text one character at a time at the end of the box. The read-only style is lifted
// meanwhile because a read-only control refuses typed characters, and the font is set again after
// each move of the selection so that it applies at the insertion point.
void CampaignDlg::AppendText(const std::string& text, bool bold) {
    if (textBox == nullptr) return;
    CHARFORMAT format{};
    format.cbSize = sizeof format;
    format.dwMask = CFM_BOLD | CFM_FACE;
    format.dwEffects = bold ? CFE_BOLD : 0;
    std::strncpy(format.szFaceName, "Arial", sizeof format.szFaceName - 1);
    SendMessage(textBox, EM_SETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&format));
    SendMessage(textBox, EM_SETREADONLY, FALSE, 0);
    for (char c : text) {
        const LRESULT end = GetWindowTextLength(textBox);
        SendMessage(textBox, EM_SETSEL, static_cast<WPARAM>(end), end);
        SendMessage(textBox, EM_SETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&format));
        // Going through unsigned char keeps codes above 127 positive: 0xE9 arrives as 233 and is
        // not sign-extended.
        SendMessage(textBox, WM_CHAR, static_cast<WPARAM>(static_cast<unsigned char>(c)), 0);
    }
    SendMessage(textBox, EM_SETREADONLY, TRUE, 0);
    SendMessage(textBox, EM_SCROLLCARET, 0, 0);
}

std::string CampaignDlg::BoxText() const {
    if (textBox == nullptr) return {};
    const int length = GetWindowTextLength(textBox);
    std::string text(static_cast<size_t>(length) + 1, '\0');
    GetWindowText(textBox, text.data(), length + 1);
    text.resize(static_cast<size_t>(length));
    std::string out;
    // A carriage return is dropped only directly before a line feed: "a\r\nb" becomes "a\nb",
    // while a lone one stays.
    for (size_t i = 0; i < text.size(); ++i)
        if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) out += text[i];
    return out;
}

LRESULT CampaignDlg::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == kShownMessage && IsActive()) {
        map->ScrollToProvince(campaign.Position(0));
        DrawView();
        // After the last round the map is drawn once and the dialog ends itself with 1, as if
        // Finish had been pressed, without ever accepting input.
        if (campaign.Turn() > campaign::kLastRound) {
            End(1);
            return 0;
        }
        active = 1;
        return 0;
    }
    if (message == WM_TIMER && wParam == kAutoScrollTimer) {
        // A zero step means there is nothing to scroll at the moment, so the redraw is spared
        // while the timer keeps running.
        if (map->AutoScrollStepNow() != MapPoint{}) {
            map->AutoScrollTick();
            DrawView();
        }
        return 0;
    }
    return Dialog::HandleMessage(message, wParam, lParam);
}

void CampaignDlg::OnCommand(int16_t id, int16_t code) {
    if (active == 0) return;
    switch (id) {
        case kHelp:
            shell::ShowHelp(GetHwnd(), HELP_CONTEXT, kHelpContext);
            return;
        case kFinish:
            End(1);
            return;
        default:
            Dialog::OnCommand(id, code);
    }
}

// The mouse capture and the timer are given up while the window still exists. Clearing the handle
// makes later calls of AppendText and BoxText harmless, since the box goes with its parent.
void CampaignDlg::End(int16_t result) {
    ReleaseHeldMouse();
    SetAutoScroll(false);
    textBox = nullptr;
    Dialog::End(result);
}

void CampaignDlg::ReleaseHeldMouse() {
    if (GetCaptureHolder() == this) ReleaseMouse();
    DisableMouseEvent(kMouseMove);
}

void CampaignDlg::SetAutoScroll(bool on) {
    // Mouse moves call this again and again during a drag; setting a running timer anew would
    // restart its interval and hold back the next tick.
    if (on == autoScrolling || GetHwnd() == nullptr) return;
    autoScrolling = on;
    if (on) {
        SetTimer(GetHwnd(), kAutoScrollTimer, campaign::kAutoScrollMilliseconds, nullptr);
    } else {
        KillTimer(GetHwnd(), kAutoScrollTimer);
    }
}

void CampaignDlg::OnLeftButtonDown(Point p) {
    if (active == 0) return;
    const MapPoint point = AsMapPoint(p);
    const bool inView = point.x >= campaign::kViewOrigin.x && point.y >= campaign::kViewOrigin.y &&
                        point.x < campaign::kViewOrigin.x + campaign::kViewSize.x &&
                        point.y < campaign::kViewOrigin.y + campaign::kViewSize.y;
    if (!inView) return;
    // With the capture the dialog still gets the moves and the release when the pointer leaves the
    // window. The right and lower edges of the view are exclusive.
    if (GetCaptureHolder() == nullptr) CaptureMouse();
    EnableMouseEvent(kMouseMove);
    map->ButtonDown(point);
    if (map->DraggingArmy()) DrawView();
}

void CampaignDlg::OnMouseMove(Point p) {
    if (active == 0 || !map->MouseHeld()) return;
    // The drag state and the scroll are read before MouseMove, which may change both.
    const bool dragging = map->DraggingArmy();
    const MapPoint before = map->Scroll();
    map->MouseMove(AsMapPoint(p));
    if (dragging) {
        SetAutoScroll(map->AutoScrolling());
        // While auto-scrolling runs, the timer's ticks do the redrawing.
        if (!autoScrolling) DrawView();
        return;
    }
    // The map can let go of the mouse during a move, and the capture and move events must then end
    // with it.
    if (!map->MouseHeld()) {
        ReleaseHeldMouse();
        return;
    }
    if (map->Scroll() != before) DrawView();
}

void CampaignDlg::OnLeftButtonUp(Point p) {
    if (active == 0) return;
    ReleaseHeldMouse();
    // Read before ButtonUp, which may end the drag; the final redraw is still needed to put the
    // flag back among the others.
    const bool dragging = map->DraggingArmy();
    map->ButtonUp(AsMapPoint(p));
    if (dragging) {
        SetAutoScroll(false);
        DrawView();
    }
}

void CampaignDlg::DrawBackground() {
    Dialog::DrawBackground();
    ComposeView();
}

void CampaignDlg::DrawView() {
    ComposeView();
    if (GetHwnd() != nullptr) {
        Redraw();
        Paint();
    }
}

// Draws in layers, later ones covering earlier ones: map, target outline, flags, fleets, dragged
// flag. The map may not exist yet when a background is drawn, hence the early return.
void CampaignDlg::ComposeView() {
    if (!map) return;
    const MapPoint scroll = map->Scroll();
    // Composing in a bitmap of the view's size clips everything at its edges, so flags and map
    // cannot spill onto the dialog's frame.
    Bitmap view(Dim(static_cast<int16_t>(campaign::kViewSize.x), static_cast<int16_t>(campaign::kViewSize.y)),
                kPixelsOpaque);
    // Map coordinates become view coordinates by taking off the scroll: at scroll (100, 40) a flag
    // at (130, 60) lands at (30, 20).
    const auto onView = [&scroll](MapPoint mapPoint) {
        return Point(static_cast<int16_t>(mapPoint.x - scroll.x),
                     static_cast<int16_t>(mapPoint.y - scroll.y));
    };
    if (mapPicture != nullptr) view.Draw(onView({0, 0}), *mapPicture, 1);
    const PROVINCE target = map->TargetProvince();
    if (target >= 0 && outlines[static_cast<size_t>(target)] != nullptr)
        view.Draw(onView(campaign::kAreaOrigin[static_cast<size_t>(target)]),
                  *outlines[static_cast<size_t>(target)], 1);
    for (int16_t piece = 0; piece < campaign::kPieceCount; ++piece) {
        Bitmap* flag = flags[static_cast<size_t>(piece)];
        if (flag == nullptr || campaign.Position(piece) == campaign::kDestroyed) continue;
        if (piece == 0 && map->DraggingArmy()) continue;
        view.Draw(onView(map->FlagOnMap(piece)), *flag, 1);
    }
    for (int16_t which = 0; which < 2; ++which)
        if (navy != nullptr && campaign.RouteFlag(which) != 0)
            view.Draw(onView(campaign::kFleetPosition[static_cast<size_t>(which)]), *navy, 1);
    // The dragged flag's place is in the dialog's coordinates, so the view's origin is subtracted
    // and not the scroll. It was skipped among the pieces above and comes last, on top.
    if (map->DraggingArmy() && flags[0] != nullptr) {
        const MapPoint at = map->DraggedFlag();
        view.Draw(Point(static_cast<int16_t>(at.x - campaign::kViewOrigin.x),
                        static_cast<int16_t>(at.y - campaign::kViewOrigin.y)),
                  *flags[0], 1);
    }
    Draw(AsPoint(campaign::kViewOrigin), view, 1);
    if (scrollEndCount > 0) {
        // The frame changes every five pixels of horizontal scroll and then repeats: with three
        // frames, 0 to 4 shows frame 0, 5 to 9 frame 1, 10 to 14 frame 2, and 15 frame 0 again.
        Bitmap* frame = scrollEnds[static_cast<size_t>((scroll.x / 5) % scrollEndCount)];
        if (frame != nullptr) Draw(kScrollEndPlace, *frame, 1);
    }
}

EndOfCampaignDlg::EndOfCampaignDlg(int16_t victory, int16_t turn, const std::string& title)
    : Dialog(CampaignDlg::kArt, victory != 0 ? "Victory" : "Defeat", "Background"),
      rounds(Formatted("%i", turn)),
      title(title),
      group(victory != 0 ? "Victory" : "Defeat") {}

EndOfCampaignDlg::~EndOfCampaignDlg() = default;

void EndOfCampaignDlg::OnInitDialog() {
    // The picture reaches beyond the template's width: the page takes its background's size.
    shell::FitToBackground(*this, art, backgroundGroup);
    Centre();
}

void EndOfCampaignDlg::DrawBackground() {
    Dialog::DrawBackground();
    // Fetched and released on each drawing, unlike the map dialog's art, which stays locked;
    // without the picture the page and its text still appear.
    if (Bitmap* picture = art.GetItem("Orlathian", group)) {
        Draw(Point(174, 89), *picture, 1);
        art.ReleaseItem("Orlathian", group);
    }
    // Centres a line in a column 200 wide from x = 15 and a row 12 high, with y at the baseline. A
    // text 80 wide starts at 15 + 60 = 75; with ascent 11 and descent 3, top 141 gives 141 - 1 +
    // 11 = 151. Text wider than 200 sticks out evenly on both sides.
    const auto centred = [this](int16_t top, const std::string& text) {
        const Box measured = font.MeasureText(text);
        const int16_t height = static_cast<int16_t>(font.Ascent() + font.Descent());
        font.DrawText(this,
                      Point(static_cast<int16_t>(15 + (200 - measured.width) / 2),
                            static_cast<int16_t>(top + (12 - height) / 2 + font.Ascent())),
                      text, 1);
    };
    centred(141, shell::LoadText(kRoundsText));
    centred(156, rounds);
    centred(205, shell::LoadText(kRatingText));
    centred(220, title);
}

namespace campaign {

CampaignScreens DialogScreens() {
    return {[](CampaignGame& game, PROVINCE start) {
                CampaignDlg dialog(game, start, game.Log());
                // Run returns the value given to End, so 1 covers both Finish and the automatic
                // end after the last round; any other result is reported as 0.
                return dialog.Run(CampaignDlg::kTemplate) == 1 ? int16_t{1} : int16_t{0};
            },
            [](int16_t victory, int16_t rounds, const std::string& title) {
                EndOfCampaignDlg dialog(victory, rounds, title);
                static_cast<void>(dialog.Run(EndOfCampaignDlg::kTemplate));
            }};
}

}  // namespace campaign
