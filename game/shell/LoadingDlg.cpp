// The loading page: its logos, its text and the dissolve from the first logo to the second.
#include "game/shell/LoadingDlg.h"

#include "game/shell/DialogText.h"
#include "game/shell/ShellMessages.h"
#include "platform/core/random.h"

LoadingDlg* LoadingDlg::current = nullptr;

LoadingDlg::LoadingDlg() : Dialog("Dialog Bitmaps", "Intro"), logos(kLogos), font("MS Sans Serif 2") {
    current = this;
}

LoadingDlg::~LoadingDlg() {
    if (logo != nullptr) logos.ReleaseItem("Logo", logoGroup);
    if (current == this) current = nullptr;
}

void LoadingDlg::RegisterHandlers() {
    Subscribe<&LoadingDlg::OnCloseSplashScreen>(msg::CloseSplashScreen);
}

void LoadingDlg::OnCloseSplashScreen() {
    Unsubscribe<&LoadingDlg::OnCloseSplashScreen>(msg::CloseSplashScreen);
    End(0);
}

void LoadingDlg::OnInitDialog() {
    Centre();
}

void LoadingDlg::SetLogo(const char* group) {
    if (logo != nullptr) logos.ReleaseItem("Logo", logoGroup);
    logo = logos.GetItem("Logo", group);
    logoGroup = logo != nullptr ? group : nullptr;
}

Point LoadingDlg::LogoPlace(const Bitmap& picture) const {
    const Point hot = picture.GetHotSpot();
    const int32_t left = (GetWidth() - picture.GetWidth()) / 2;
    const int32_t top = GetHeight() / 2 - kLogoRaise - picture.GetHeight() / 2;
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
}

std::vector<int32_t> LoadingDlg::DissolveOrder(int32_t cells) {
    std::vector<int32_t> order;
    if (cells <= 0) return order;
    order.reserve(static_cast<size_t>(cells));
    std::vector<bool> done(static_cast<size_t>(cells), false);
    for (int32_t k = 0; k < cells; ++k) {
        int32_t t = static_cast<int32_t>(crt::lrand() % cells);
        while (done[static_cast<size_t>(t)]) t = (t + 1) % cells;
        int32_t count = 0;
        while (count < kPickSpan && t + count < cells && !done[static_cast<size_t>(t + count)]) ++count;
        const int32_t cell = t + static_cast<int32_t>(crt::lrand() % count);
        done[static_cast<size_t>(cell)] = true;
        order.push_back(cell);
    }
    return order;
}

void LoadingDlg::ShowSecondLogo() {
    SetLogo(kSecondLogo);
    if (logo == nullptr || background == nullptr) {
        DrawBackground();
    } else {
        // The new logo over the background it will lie on, uncovered a cell at a time.
        const Point place = LogoPlace(*logo);
        const Point hot = logo->GetHotSpot();
        const Point corner(static_cast<int16_t>(place.x - hot.x), static_cast<int16_t>(place.y - hot.y));
        Bitmap work(logo->GetSize(), kPixelsOpaque);
        work.DrawPart(Point(0, 0), *background, Box(corner.x, corner.y, logo->GetWidth(), logo->GetHeight()),
                      1);
        work.Draw(hot, *logo, 1);
        const int32_t columns = logo->GetWidth() / kCellSide + 1;
        const int32_t rows = logo->GetHeight() / kCellSide + 1;
        for (const int32_t cell : DissolveOrder(columns * rows)) {
            const auto x = static_cast<int16_t>(cell % columns * kCellSide);
            const auto y = static_cast<int16_t>(cell / columns * kCellSide);
            DrawPart(Point(static_cast<int16_t>(corner.x + x), static_cast<int16_t>(corner.y + y)), work,
                     Box(x, y, kCellSide, kCellSide), 1);
            Paint();
        }
    }
    DrawLoadingText();
    Paint();
}
