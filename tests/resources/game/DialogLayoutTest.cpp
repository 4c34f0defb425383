// Every dialog template of the game laid out as it is drawn: each item inside its dialog, no two on each
// other, and each text fitting its box in the font it is drawn with (the drawn dialog font for texts and
// drawn controls, the template's own font for what stays the platform's).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/display/DialogFont.h"
#include "resources/game/GameResources.h"
#include "tests/fixtures/TestApp.h"
#include "tests/platform/display/TemplateLayout.h"

namespace {

// Dialogs that size their windows to their pictures, which hold the buttons beyond the templates' sizes.
const char* const kSizedToTheirArt[] = {"STARTGAME", "SCENARIO", "CAMPAIGNMAP", "CAMPAIGNRESULTS"};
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
        for (const char* sized : kSizedToTheirArt)
            if (dialog.name == sized) dialog.client.right = dialog.client.bottom = 0x7FFF;
        for (const auto& off : kKeptOff)
            std::erase_if(dialog.items, [&](const layout::PlacedItem& item) {
                return dialog.name == off.dialog && item.id == off.id;
            });
        for (const std::string& fault : layout::LayoutFaults(dialog, fits, dialog.base.cy + 4))
            ADD_FAILURE() << dialog.name << ": " << fault;
    }
}

}  // namespace
