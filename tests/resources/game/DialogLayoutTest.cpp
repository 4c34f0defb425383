// Every dialog template of the game laid out as it is drawn: each item inside its dialog, no two on each
// other, and each text fitting its box in the font it is drawn with (the drawn dialog font for texts and
// drawn controls, the template's own font for what stays the platform's).
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "framework/display/Bitmap.h"
#include "framework/display/DialogFont.h"
#include "framework/display/Tessel.h"
#include "resources/game/GameResources.h"
#include "tests/fixtures/TestApp.h"
#include "tests/platform/display/TemplateLayout.h"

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
// Help buttons the templates keep beyond their dialogs' width, where nobody sees them.
const struct {
    const char* dialog;
    int id;
} kKeptOff[] = {{"ARMYROUTDLG", 9}, {"VIEWUNIT", 9}};

TEST(GameDialogLayout, EveryItemLiesInItsDialogAloneAndEveryTextFitsItsBox) {
    fixtures::AppFixture fixture{VX_GAME_DATA};
    DialogFont font("MS Sans Serif 2");
    const int16_t height = static_cast<int16_t>(font.Ascent() + font.Descent());
    ASSERT_GT(height, 0) << "the dialog font is in the game's data";
    const layout::TextMeasure fits = [&](const layout::PlacedDialog& dialog, const layout::PlacedItem& item) {
        // A group box stays the platform's; every other text is drawn in the dialog font, a check box's
        // and a radio button's after their mark.
        if (item.IsFrame()) return layout::SystemControlText(dialog, item);
        layout::TextRoom text;
        text.needed = SIZE{font.MeasureText(item.text).width, height};
        text.room = SIZE{item.box.right - item.box.left, item.box.bottom - item.box.top};
        if (item.IsIndicator()) text.room.cx -= 18;
        return text;
    };
    const std::vector<layout::PlacedDialog> dialogs = layout::PlacedDialogs(GameResources);
    EXPECT_GT(dialogs.size(), 30u);
    for (layout::PlacedDialog dialog : dialogs) {
        for (const auto& off : kKeptOff)
            std::erase_if(dialog.items, [&](const layout::PlacedItem& item) {
                return dialog.name == off.dialog && item.id == off.id;
            });
        // Each size a dialog takes: its template's, or each picture's it grows to.
        std::vector<std::pair<std::string, RECT>> sizes;
        for (const auto& sized : kSizedToTheirArt)
            if (dialog.name == sized.dialog)
                sizes.emplace_back(std::string(" (") + sized.group + ")",
                                   SizedToArt(dialog.client, sized.art, sized.group));
        if (sizes.empty()) sizes.emplace_back("", dialog.client);
        for (const auto& [shown, client] : sizes) {
            dialog.client = client;
            for (const std::string& fault : layout::LayoutFaults(dialog, fits, dialog.base.cy + 4))
                ADD_FAILURE() << dialog.name << shown << ": " << fault;
        }
    }
}

}  // namespace
