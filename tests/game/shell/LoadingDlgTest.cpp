// The loading page of the start: its logos and text, the dissolve from the first logo to the second, its
// closing by the first main menu; and the wait cursor the start shows.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <numeric>

#include "framework/bus/MessageRegistry.h"
#include "game/shell/LoadingDlg.h"
#include "game/shell/StartGameDlg.h"
#include "platform/core/random.h"
#include "platform/display/cursors.h"
#include "tests/game/shell/DialogApp.h"

namespace {

// The fixture's first logo is 17 x 14 of colour 90 and its second 13 x 10 of colour 91, on a background of
// colour 77; the font draws each character in the colour of its code, 4 rows above the baseline.
constexpr int kFirstWidth = 17, kFirstHeight = 14, kLogoWidth = 13, kLogoHeight = 10;

class LoadingDlgTest : public shelltest::DialogApp {
  protected:
    void Restart() {
        app->SetPalette(nullptr);
        app.reset();
        ClearMessageRegistry();
        app.emplace();
        app->SetPalette(&palette);
    }
    static void SetCursorOver(HWND window) {
        SendMessage(window, WM_SETCURSOR, reinterpret_cast<WPARAM>(window),
                    MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
    }
};

TEST_F(LoadingDlgTest, StartUpLeavesTheSecondLogoAndTheTextAndTheFirstMainMenuClosesThePage) {
    LoadingDlg* page = LoadingDlg::Current();
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(page->IsActive()) << "the page stays until the main menu comes up";
    const int width = page->GetWidth(), height = page->GetHeight();
    const int left = (width - kLogoWidth) / 2, top = height / 2 - 10 - kLogoHeight / 2;
    // Every cell of the dissolve was copied, the ones the logo's right and bottom edges cut included.
    for (int y = top; y < top + kLogoHeight; ++y)
        for (int x = left; x < left + kLogoWidth; ++x)
            ASSERT_EQ(fixtures::PixelAt(*page, x, y), 91) << x << "," << y;
    EXPECT_EQ(fixtures::PixelAt(*page, left - 1, top), 77);
    EXPECT_EQ(fixtures::PixelAt(*page, left + kLogoWidth, top + kLogoHeight - 1), 77);
    EXPECT_EQ(fixtures::PixelAt(*page, left, top + kLogoHeight), 77);
    EXPECT_EQ(fixtures::WhereColour(*page, 90).x, -1) << "the larger first logo is uncovered whole";
    // "Loading.  Please wait..." centred, the bottom of its lowest letters 5 pixels above the edge.
    DialogFont font("MS Sans Serif 2");
    const int textWidth = font.MeasureText(app->LoadString(LoadingDlg::kLoadingText)).width;
    const Point letterL = fixtures::WhereColour(*page, 'L');
    EXPECT_EQ(letterL.x, (width - textWidth) / 2);
    EXPECT_EQ(letterL.y, height - 5 - font.Descent() - font.Ascent());

    driver.Click(StartGameDlg::kLoadSavedGame);
    app->ShowMainDialog();
    if (LoadingDlg* still = LoadingDlg::Current()) {
        EXPECT_FALSE(still->IsActive());
    }
    platform.RunFor(Dialog::kDeleteDelayMs);
    EXPECT_EQ(LoadingDlg::Current(), nullptr) << "deleted once closed";
    // A later main menu asks again and finds no page.
    driver.Click(StartGameDlg::kLoadSavedGame);
    app->ShowMainDialog();
    EXPECT_EQ(LoadingDlg::Current(), nullptr);
}

TEST_F(LoadingDlgTest, TheFirstLogoShowsAlone) {
    LoadingDlg& page = *LoadingDlg::Current();
    page.ShowFirstLogo();
    const Point logo = fixtures::WhereColour(page, 90);
    EXPECT_EQ(logo.x, (page.GetWidth() - kFirstWidth) / 2);
    EXPECT_EQ(logo.y, page.GetHeight() / 2 - 10 - kFirstHeight / 2);
    EXPECT_EQ(fixtures::WhereColour(page, 91).x, -1);
}

TEST(LoadingDissolveTest, EveryCellIsUncoveredOnceInAnOrderThatOnlyTheSeedChanges) {
    for (int32_t cells : {1, 2, 21, 23 * 17}) {
        platform::ShownDice::Seed(11);
        std::vector<int32_t> order = LoadingDlg::DissolveOrder(cells);
        platform::ShownDice::Seed(11);
        EXPECT_EQ(LoadingDlg::DissolveOrder(cells), order) << cells;
        std::sort(order.begin(), order.end());
        std::vector<int32_t> every(static_cast<size_t>(cells));
        std::iota(every.begin(), every.end(), 0);
        EXPECT_EQ(order, every) << cells;
    }
    platform::ShownDice::Seed(11);
    const std::vector<int32_t> one = LoadingDlg::DissolveOrder(400);
    platform::ShownDice::Seed(12);
    EXPECT_NE(LoadingDlg::DissolveOrder(400), one);
    EXPECT_TRUE(LoadingDlg::DissolveOrder(0).empty());
}

TEST_F(LoadingDlgTest, TheStartWaitsWithTheSundialWhichWindowsKeepUntilTheWaitEnds) {
    EXPECT_EQ(platform.Cursor(), LoadCursor(nullptr, IDC_WAIT)) << "without its file the system's stays";
    std::filesystem::copy_file(VX_GAME_DATA "/sundial8.ani", data.primary() + "/sundial8.ani");
    Restart();
    const HCURSOR sundial = platform.Cursor();
    const platform::CursorImage* image = platform::CursorImageOf(sundial);
    ASSERT_NE(image, nullptr) << "the sundial, read from its file";
    EXPECT_GT(image->frames.size(), 1u);
    EXPECT_FALSE(app->IsNotWaiting());

    const HWND page = LoadingDlg::Current()->GetHwnd();
    SetCursorOver(page);
    EXPECT_EQ(platform.Cursor(), sundial) << "kept while the application waits";
    app->EndWait();
    SetCursorOver(page);
    EXPECT_NE(platform.Cursor(), sundial) << "the window's own once the wait ends";
    app->BeginWait();
    EXPECT_EQ(platform.Cursor(), sundial);

    app->SetPalette(nullptr);
    app.reset();
    EXPECT_EQ(platform::CursorImageOf(sundial), nullptr) << "destroyed at the end";
    EXPECT_NE(platform.Cursor(), sundial);
    ClearMessageRegistry();
    app.emplace();
    app->SetPalette(&palette);
}

}  // namespace
