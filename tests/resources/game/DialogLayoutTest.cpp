// Every dialog template of the game laid out as it is drawn: each item inside its dialog, no two on each
// other, and each text fitting its box in the font it is drawn with (the drawn dialog font for texts and
// drawn controls, the template's own font for what stays the platform's).
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "framework/display/Bitmap.h"
#include "framework/display/DialogControl.h"
#include "framework/display/DialogFont.h"
#include "framework/display/DialogTemplate.h"
#include "framework/display/Tessel.h"
#include "resources/game/GameResources.h"
#include "tests/fixtures/TestApp.h"
#include "tests/platform/display/TemplateLayout.h"
#include "tools/vxart/MenuArt.h"

namespace {

// Dialogs that grow their windows to their pictures (the "Background" item of the group), which hold the
// buttons beyond the templates' sizes; the campaign's results show the victory's or the defeat's.
const struct {
    const char* dialog;
    const char* art;
    const char* group;
} kSizedToTheirArt[] = {{"STARTGAME", "Dialog Bitmaps", "Start Game"},
                        {"SCENARIO", "Dialog Bitmaps", "Scenario Map"},
                        {"CAMPAIGNMAP", "Campaign Game", "Dialog"},
                        {"CAMPAIGNRESULTS", "Campaign Game", "Victory"},
                        {"CAMPAIGNRESULTS", "Campaign Game", "Defeat"}};

// The client area a dialog sized to its picture takes: the template's, grown to the picture's size.
RECT SizedToArt(RECT client, const char* art, const char* group) {
    Tessel<Bitmap> container(art);
    const Bitmap* picture = container.GetItem("Background", group);
    EXPECT_NE(picture, nullptr) << art << " / " << group;
    if (picture == nullptr) return client;
    client.right = std::max<LONG>(client.right, client.left + picture->GetWidth());
    client.bottom = std::max<LONG>(client.bottom, client.top + picture->GetHeight());
    container.ReleaseItem("Background", group);
    return client;
}
// The rows or columns of plain ground at the edge of a picture that a dialog grown to it may leave off on the
// smallest screen.
constexpr LONG kLeftOffPicture = 2;

// Help buttons the templates keep beyond their dialogs' width, where nobody sees them.
const struct {
    const char* dialog;
    int id;
} kKeptOff[] = {{"ARMYROUTDLG", 9}, {"VIEWUNIT", 9}};

class GameDialogLayout : public ::testing::Test {
  protected:
    // Each client area a dialog takes: its template's, or each picture's it grows to, with what tells
    // the picture apart.
    static std::vector<std::pair<std::string, RECT>> Sizes(const layout::PlacedDialog& dialog) {
        std::vector<std::pair<std::string, RECT>> sizes;
        for (const auto& sized : kSizedToTheirArt)
            if (dialog.name == sized.dialog)
                sizes.emplace_back(std::string(" (") + sized.group + ")",
                                   SizedToArt(dialog.client, sized.art, sized.group));
        if (sizes.empty()) sizes.emplace_back("", dialog.client);
        return sizes;
    }

    // Every fault of the dialog's layout in each size it takes.
    void ExpectLaidOut(layout::PlacedDialog dialog) const {
        for (const auto& off : kKeptOff)
            std::erase_if(dialog.items, [&](const layout::PlacedItem& item) {
                return dialog.name == off.dialog && item.id == off.id;
            });
        for (const auto& [shown, client] : Sizes(dialog)) {
            dialog.client = client;
            for (const std::string& fault : layout::LayoutFaults(dialog, fits, dialog.base.cy + 4))
                ADD_FAILURE() << dialog.name << shown << ": " << fault;
        }
    }

    fixtures::AppFixture fixture{VX_GAME_DATA};
    DialogFont font{"MS Sans Serif 2"};
    const int16_t height = static_cast<int16_t>(font.Ascent() + font.Descent());
    const layout::TextMeasure fits = [this](const layout::PlacedDialog& dialog,
                                            const layout::PlacedItem& item) {
        // A group box stays the platform's; every other text is drawn in the dialog font, a check box's
        // and a radio button's after their mark.
        if (item.IsFrame()) return layout::SystemControlText(dialog, item);
        layout::TextRoom text;
        text.needed = SIZE{font.MeasureText(item.text).width, height};
        text.room = SIZE{item.box.right - item.box.left, item.box.bottom - item.box.top};
        if (item.IsIndicator()) text.room.cx -= 18;
        return text;
    };
};

TEST_F(GameDialogLayout, EveryItemLiesInItsDialogAloneAndEveryTextFitsItsBox) {
    ASSERT_GT(height, 0) << "the dialog font is in the game's data";
    const std::vector<layout::PlacedDialog> dialogs = layout::PlacedDialogs(GameResources);
    EXPECT_GT(dialogs.size(), 30u);
    for (const layout::PlacedDialog& dialog : dialogs) ExpectLaidOut(dialog);
}

// On the smallest screen the game runs on, each dialog as a dialog scales it for the main window's font
// there (the system font, which keeps the template's units) lies whole on the screen with its frame and
// caption, a dialog grown to its picture too; shrunk to fit, its layout holds as at full size.
TEST_F(GameDialogLayout, EveryDialogFitsTheSmallestScreenWholeAndLaidOut) {
    ASSERT_GT(height, 0) << "the dialog font is in the game's data";
    constexpr DialogRoom kSmallest{640, 480};
    const auto templates = layout::DialogTemplates(GameResources);
    EXPECT_GT(templates.size(), 30u);
    for (auto [name, bytes] : templates) {
        std::vector<DialogStaticItem> statics;
        std::string error;
        ASSERT_TRUE(ScaleDialogTemplate(bytes, {7, 13}, &statics, &error, kSmallest))
            << name << ": " << error;
        std::optional<layout::PlacedDialog> dialog = layout::PlaceDialog(name, bytes);
        ASSERT_TRUE(dialog) << name;
        // The statics are drawn as text where the scaling placed them.
        for (const DialogStaticItem& item : statics)
            dialog->items.push_back(
                {"STATIC", SS_LEFT | WS_VISIBLE, item.id, layout::Shown(item.text),
                 RECT{item.placement.x, item.placement.y, item.placement.x + item.size.width,
                      item.placement.y + item.size.height}});
        for (const auto& [shown, client] : Sizes(*dialog)) {
            // The main menu shrinks its picture to the screen itself (MainMenuOnSmallScreen).
            if (name == "STARTGAME") continue;
            layout::PlacedDialog sized = *dialog;
            sized.client = client;
            const SIZE window = layout::WindowSize(sized);
            // A dialog grown to its picture stops at the screen's edges: the picture may lose no more
            // than its edge of plain ground.
            const LONG cut = shown.empty() ? 0 : kLeftOffPicture;
            EXPECT_LE(window.cx, kSmallest.width + cut) << name << shown;
            EXPECT_LE(window.cy, kSmallest.height + cut) << name << shown;
        }
        ExpectLaidOut(*dialog);
    }
}

// A drawn push button centres its art in its box, so the art of the templates' standard buttons (OK of the
// leader control and of the rout levels, 50 x 14 units) must lie whole inside them: cut at the sides and the
// bottom, the art's outline showed only along the top, as a stray line above the button.
TEST_F(GameDialogLayout, ThePushButtonArtLiesWholeInTheStandardButtons) {
    Tessel<Bitmap> container("DialogButtons");
    for (const char* item : {"Up", "Down"}) {
        const Bitmap* picture = container.GetItem(item, "Pushbutton");
        ASSERT_NE(picture, nullptr) << item;
        const Dim art = picture->GetSize();
        container.ReleaseItem(item, "Pushbutton");
        for (const layout::PlacedDialog& dialog : layout::PlacedDialogs(GameResources)) {
            if (dialog.name != "INTRODLG" && dialog.name != "ARMYROUTDLG") continue;
            for (const layout::PlacedItem& button : dialog.items) {
                if (!button.IsButton() || button.id != IDOK) continue;
                EXPECT_LE(art.width, button.box.right - button.box.left) << dialog.name << " " << item;
                EXPECT_LE(art.height, button.box.bottom - button.box.top) << dialog.name << " " << item;
            }
        }
    }
}

// The colour index of the picture's pixel (x, y), x and y from its top-left corner.
uint8_t PixelAt(const Bitmap& picture, int x, int y) {
    const int row = Bitmap::BottomUp() ? picture.GetHeight() - 1 - y : y;
    return picture.GetPixels()[row * picture.GetStride() + x];
}

// Every push button of the templates, drawn up and down at its own size, shows the art's whole outline: the
// art's four corners, its outline colour unbroken along each edge between them, and where the button is as
// large as the art or larger (the standard buttons), the art itself unchanged, centred. The chat's Send
// button (45 x 14 units) lost its outline at the sides and the bottom.
TEST_F(GameDialogLayout, EveryPushButtonIsDrawnWithItsWholeOutline) {
    constexpr int kCorner = 6;
    Tessel<Bitmap> container("DialogButtons");
    DialogButton drawn(nullptr, "", Point(-1, -1), "DialogButtons", 0, 0);
    int buttons = 0, narrower = 0;
    for (const layout::PlacedDialog& dialog : layout::PlacedDialogs(GameResources))
        for (const layout::PlacedItem& button : dialog.items) {
            if (!button.IsButton() || (button.Kind() != BS_PUSHBUTTON && button.Kind() != BS_DEFPUSHBUTTON))
                continue;
            const int width = button.box.right - button.box.left, height = button.box.bottom - button.box.top;
            ++buttons;
            for (const auto& [item, state] :
                 {std::pair{"Up", 0U}, std::pair{"Down", unsigned{ODS_SELECTED}}}) {
                Bitmap* art = container.GetItem(item, "Pushbutton");
                ASSERT_NE(art, nullptr) << item;
                const int w = art->GetWidth(), h = art->GetHeight();
                narrower += width < w || height < h ? 1 : 0;
                Bitmap target(Dim(static_cast<int16_t>(width), static_cast<int16_t>(height)), kPixelsOpaque);
                drawn.Draw(&target, state);
                // Where the art lies in the button: centred whole, or over the whole side it does not fit.
                const int left = width >= w ? (width - w) / 2 : 0, top = height >= h ? (height - h) / 2 : 0;
                const int across = std::min(width, w), down = std::min(height, h);
                const std::string where = dialog.name + " #" + std::to_string(button.id) + " " + item;
                for (int y = 0; y < down; ++y)
                    for (int x = 0; x < across; ++x) {
                        // The pixel of the art at the same place from the nearer corner.
                        const int ax = x < across / 2 ? x : w - (across - x),
                                  ay = y < down / 2 ? y : h - (down - y);
                        const bool corner =
                            (x < kCorner || x >= across - kCorner) && (y < kCorner || y >= down - kCorner);
                        const bool edge = x == 0 || y == 0 || x == across - 1 || y == down - 1;
                        const uint8_t shown = PixelAt(target, left + x, top + y);
                        if (corner || (width >= w && height >= h))
                            ASSERT_EQ(shown, PixelAt(*art, ax, ay)) << where << " at " << x << "," << y;
                        else if (edge)
                            ASSERT_EQ(shown, PixelAt(*art, w / 2, 0))
                                << where << " outline at " << x << "," << y;
                    }
                container.ReleaseItem(item, "Pushbutton");
            }
        }
    EXPECT_GT(buttons, 20);
    EXPECT_GT(narrower, 0) << "a button narrower or shorter than the art";
}

// Push buttons that stand in one column share an edge or their centre across it, and push buttons in one row
// share their top, bottom or middle: a few pixels off reads as a slip. The main menu's buttons down its
// pillar stood a pixel or two apart from each other, and the chooser's More a unit below OK and Cancel.
TEST_F(GameDialogLayout, ButtonsInAColumnOrARowStandInLine) {
    constexpr LONG kSlip = 5;
    const auto outOfLine = [](LONG a0, LONG a1, LONG b0, LONG b1) {
        const LONG gaps[] = {std::abs(a0 - b0), std::abs(a1 - b1), std::abs((a0 + a1) - (b0 + b1)) / 2};
        return std::ranges::none_of(gaps, [](LONG gap) { return gap == 0; }) &&
               std::ranges::any_of(gaps, [](LONG gap) { return gap <= kSlip; });
    };
    const auto push = [](const layout::PlacedDialog& dialog, const layout::PlacedItem& item) {
        return item.IsButton() && (item.Kind() == BS_PUSHBUTTON || item.Kind() == BS_DEFPUSHBUTTON) &&
               std::ranges::none_of(
                   kKeptOff, [&](const auto& off) { return dialog.name == off.dialog && item.id == off.id; });
    };
    for (const layout::PlacedDialog& dialog : layout::PlacedDialogs(GameResources))
        for (size_t i = 0; i < dialog.items.size(); ++i)
            for (size_t j = i + 1; j < dialog.items.size(); ++j) {
                const layout::PlacedItem &a = dialog.items[i], &b = dialog.items[j];
                if (!push(dialog, a) || !push(dialog, b)) continue;
                const RECT &p = a.box, &q = b.box;
                const bool column = p.bottom <= q.top || q.bottom <= p.top;
                const bool row = p.right <= q.left || q.right <= p.left;
                if (column && outOfLine(p.left, p.right, q.left, q.right))
                    ADD_FAILURE() << dialog.name << ": #" << a.id << " and #" << b.id
                                  << " stand a few pixels out of one column";
                if (row && outOfLine(p.top, p.bottom, q.top, q.bottom))
                    ADD_FAILURE() << dialog.name << ": #" << a.id << " and #" << b.id
                                  << " stand a few pixels out of one row";
            }
}

// The chooser's controls on its map stand clear of the panels the map draws, their shadows and a margin
// included, or inside a panel's paper: Details stood over the texts' panel's frame.
TEST_F(GameDialogLayout, TheChoosersControlsStandClearOfItsMapsPanels) {
    constexpr LONG kMargin = 2, kFrame = 5;
    int seen = 0;
    for (const layout::PlacedDialog& dialog : layout::PlacedDialogs(GameResources)) {
        if (dialog.name != "SCENARIO") continue;
        for (const layout::PlacedItem& item : dialog.items)
            for (const vxart::Panel& panel : vxart::kScenarioPanels) {
                ++seen;
                const RECT outside{panel.left - kMargin, panel.top - kMargin,
                                   panel.right + vxart::kPanelShadow + kMargin,
                                   panel.bottom + vxart::kPanelShadow + kMargin};
                const RECT paper{panel.left + kFrame, panel.top + kFrame, panel.right - kFrame,
                                 panel.bottom - kFrame};
                const RECT& box = item.box;
                const bool clear = box.right <= outside.left || box.left >= outside.right ||
                                   box.bottom <= outside.top || box.top >= outside.bottom;
                const bool inside = box.left >= paper.left && box.right <= paper.right &&
                                    box.top >= paper.top && box.bottom <= paper.bottom;
                EXPECT_TRUE(clear || inside)
                    << "#" << item.id << " at " << box.left << "," << box.top << " - " << box.right << ","
                    << box.bottom << " on the panel at " << panel.left << "," << panel.top;
            }
    }
    EXPECT_GT(seen, 0);
}

// The chooser's list shows every one of our nine battles without a scroll bar: its rows in the template's
// font fit the box inside its border.
TEST_F(GameDialogLayout, TheChoosersListShowsEveryBattleWhole) {
    constexpr LONG kBattles = 9, kBorder = 1;
    for (const layout::PlacedDialog& dialog : layout::PlacedDialogs(GameResources)) {
        if (dialog.name != "SCENARIO") continue;
        for (const layout::PlacedItem& item : dialog.items) {
            if (item.className != "LISTBOX") continue;
            LONG row = 0;
            layout::SystemTextLines(dialog, "Bibracte", 0, &row);
            ASSERT_GT(row, 0);
            EXPECT_GE((item.box.bottom - item.box.top - 2 * kBorder) / row, kBattles)
                << "rows of " << row << " in " << item.box.bottom - item.box.top;
        }
    }
}

}  // namespace
