// Every dialog template of the editor laid out as the dialog manager shows it: each item inside its
// dialog, no two on each other, and each text fitting its box in the template's font.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/testing.h"
#include "resources/editor/EditorResources.h"
#include "tests/platform/display/TemplateLayout.h"

namespace {

TEST(EditorDialogLayout, EveryItemLiesInItsDialogAloneAndEveryTextFitsItsBox) {
    platform::TestPlatform test;
    const std::vector<layout::PlacedDialog> dialogs = layout::PlacedDialogs(EditorResources);
    EXPECT_GT(dialogs.size(), 10u);
    for (const layout::PlacedDialog& dialog : dialogs)
        for (const std::string& fault :
             layout::LayoutFaults(dialog, layout::SystemControlText, dialog.base.cy + 4))
            ADD_FAILURE() << dialog.name << ": " << fault;
}

}  // namespace
