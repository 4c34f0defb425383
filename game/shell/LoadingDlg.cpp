// The loading page: its logos, its text and the dissolve from the first logo to the second.
#include "game/shell/LoadingDlg.h"

#include <algorithm>

#include "game/shell/DialogText.h"
#include "game/shell/ShellMessages.h"
#include "platform/core/random.h"
#include "platform/display/window.h"

// Draws the start-up page on the dialog's surface and swaps one logo for another. ShowFirstLogo
// paints the page whole; ShowSecondLogo builds the new picture off screen and copies it over in
// the order DissolveOrder gives. Both go through SetLogo, which keeps `logo` and `logoGroup` as a
// pair: the group is needed to release the item, and both are null when no logo is held. `current`
// points to the dialog constructed last, until that one is destroyed.
LoadingDlg* LoadingDlg::current = nullptr;

LoadingDlg::LoadingDlg() : Dialog("Dialog Bitmaps", "Intro"), logos(kLogos), font("MS Sans Serif 2") {
    current = this;
}

LoadingDlg::~LoadingDlg() {
    if (logo != nullptr) logos.ReleaseItem("Logo", logoGroup);
    // A newer dialog may have taken over `current`; the test keeps this one from clearing the
    // other's entry.
    if (current == this) current = nullptr;
}

void LoadingDlg::RegisterHandlers() {
    Subscribe<&LoadingDlg::OnCloseSplashScreen>(msg::CloseSplashScreen);
}

void LoadingDlg::OnCloseSplashScreen() {
    // Unsubscribing first keeps a repeated message from ending the dialog a second time.
    Unsubscribe<&LoadingDlg::OnCloseSplashScreen>(msg::CloseSplashScreen);
    End(0);
}

void LoadingDlg::OnInitDialog() {
    Centre();
}

void LoadingDlg::SetLogo(const char* group) {
    // The old item is released under the group it was taken from, so this must come before
    // `logoGroup` changes. Just the pointer to the group name is stored; the string has to outlive
    // its use here.
    if (logo != nullptr) logos.ReleaseItem("Logo", logoGroup);
    logo = logos.GetItem("Logo", group);
    logoGroup = logo != nullptr ? group : nullptr;
}

Point LoadingDlg::LogoPlace(const Bitmap& picture) const {
    const Point hot = picture.GetHotSpot();
    const int32_t left = (GetWidth() - picture.GetWidth()) / 2;
    const int32_t top = GetHeight() / 2 - kLogoRaise - picture.GetHeight() / 2;
    // Adding the hot spot cancels the offset that drawing applies. In a 400 by 300 window a 200 by
    // 100 picture has its corner at (100, 90), since 150 - 10 - 50 is 90; with hot spot (5, 5) the
    // answer is (105, 95).
    return Point(static_cast<int16_t>(left + hot.x), static_cast<int16_t>(top + hot.y));
}

void LoadingDlg::DrawBackground() {
    Dialog::DrawBackground();
    if (logo != nullptr) Draw(LogoPlace(*logo), *logo, 1);
}

void LoadingDlg::DrawLoadingText() {
    const std::string text = shell::LoadText(kLoadingText);
    const int32_t width = font.MeasureText(text).width;
    font.DrawText(this,
                  Point(static_cast<int16_t>((GetWidth() - width) / 2),
                        static_cast<int16_t>(GetHeight() - kTextMargin - font.Descent())),
                  text, 3);
}

void LoadingDlg::ShowFirstLogo() {
    SetLogo(kFirstLogo);
    DrawBackground();
    DrawLoadingText();
    Paint();
    // Start-up goes on busy: the page is shown before it does.
    GdiFlush();
}

std::vector<int32_t> LoadingDlg::DissolveOrder(int32_t cells) {
    std::vector<int32_t> order;
    if (cells <= 0) return order;
    order.reserve(static_cast<size_t>(cells));
    std::vector<bool> done(static_cast<size_t>(cells), false);
    for (int32_t k = 0; k < cells; ++k) {
        // If the random cell is done, the search steps on and wraps past the end. It must stop,
        // because at most `cells` - 1 cells are done when a round begins.
        int32_t t = static_cast<int32_t>(platform::ShownDice::LRand() % cells);
        while (done[static_cast<size_t>(t)]) t = (t + 1) % cells;
        // Counts the free run from `t`, at least 1 because `t` itself is free, so the remainder
        // below never divides by zero. The run does not wrap: with 5 cells, 1 and 2 done and a
        // first draw of 1, `t` moves to 3, `count` is 2 and the second draw picks 3 or 4.
        int32_t count = 0;
        while (count < kPickSpan && t + count < cells && !done[static_cast<size_t>(t + count)]) ++count;
        const int32_t cell = t + static_cast<int32_t>(platform::ShownDice::LRand() % count);
        done[static_cast<size_t>(cell)] = true;
        order.push_back(cell);
    }
    return order;
}

void LoadingDlg::ShowSecondLogo() {
    // The dissolve uncovers the first logo's box as well as the second's, so that none of the first is
    // left where the second does not reach.
    RECT area{0, 0, 0, 0};
    bool first = true;
    const auto add = [this, &area, &first](const Bitmap& picture) {
        const Point place = LogoPlace(picture);
        const Point hot = picture.GetHotSpot();
        // Taking the hot spot off again turns the drawing point back into the picture's top-left
        // corner.
        const RECT box{place.x - hot.x, place.y - hot.y, place.x - hot.x + picture.GetWidth(),
                       place.y - hot.y + picture.GetHeight()};
        area = first ? box
                     : RECT{std::min(area.left, box.left), std::min(area.top, box.top),
                            std::max(area.right, box.right), std::max(area.bottom, box.bottom)};
        first = false;
    };
    // The first logo has to be measured before SetLogo releases it.
    if (logo != nullptr) add(*logo);
    SetLogo(kSecondLogo);
    // Without a second logo or a background there is nothing to compose, so the page is redrawn at
    // once instead of dissolving.
    if (logo == nullptr || background == nullptr) {
        DrawBackground();
    } else {
        add(*logo);
        const auto width = static_cast<int16_t>(area.right - area.left);
        const auto height = static_cast<int16_t>(area.bottom - area.top);
        const auto left = static_cast<int16_t>(area.left);
        const auto top = static_cast<int16_t>(area.top);
        // The new logo over the background it will lie on, uncovered a cell at a time.
        const Point place = LogoPlace(*logo);
        Bitmap work(Dim(width, height), kPixelsOpaque);
        work.DrawPart(Point(0, 0), *background, Box(left, top, width, height), 1);
        work.Draw(Point(static_cast<int16_t>(place.x - left), static_cast<int16_t>(place.y - top)), *logo, 1);
        // The extra column covers the remainder of the division: a width of 200 gives 66 + 1
        // columns, which reach 201 pixels. Rows work the same way.
        const int32_t columns = width / kCellSide + 1;
        const int32_t rows = height / kCellSide + 1;
        for (const int32_t cell : DissolveOrder(columns * rows)) {
            // Cells are numbered row by row. With 67 columns cell 70 is column 3 of row 1, so it
            // starts at x 9, y 3.
            const auto x = static_cast<int16_t>(cell % columns * kCellSide);
            const auto y = static_cast<int16_t>(cell / columns * kCellSide);
            DrawPart(Point(static_cast<int16_t>(left + x), static_cast<int16_t>(top + y)), work,
                     Box(x, y, kCellSide, kCellSide), 1);
            Paint();
        }
    }
    // Redrawing the background wipes the text, and the dissolve may cover it, so it is drawn again
    // last.
    DrawLoadingText();
    Paint();
    GdiFlush();
}
