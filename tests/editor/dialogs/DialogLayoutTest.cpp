// Every dialog template of the editor laid out as the dialog manager shows it: each item inside its
// dialog, no two on each other, each text fitting its box in the template's font, and each dialog on the
// smallest screen.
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

// On the smallest screen the editor runs on, 640 x 480, every dialog of its own lies whole with its frame and
// caption; the bars' forms, child dialogs, are left to their bars.
TEST(EditorDialogLayout, EveryDialogFitsTheSmallestScreen) {
    platform::TestPlatform test;
    for (const layout::PlacedDialog& dialog : layout::PlacedDialogs(EditorResources)) {
        if ((dialog.source.style & WS_CHILD) != 0) continue;
        const SIZE window = layout::WindowSize(dialog);
        EXPECT_LE(window.cx, 640) << dialog.name;
        EXPECT_LE(window.cy, 480) << dialog.name;
    }
}

}  // namespace
