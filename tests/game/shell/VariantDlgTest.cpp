// The variant chooser: a table scenario's variants under "Standard", the scenario files outside the table,
// and the two ways it ends at once.
#include <gtest/gtest.h>

#include "game/shell/VariantDlg.h"
#include "tests/fixtures/FieldBytes.h"
#include "tests/game/shell/DialogApp.h"

namespace {

// Writes small variant files, then runs the chooser on them and checks its return value, its list
// and the scenario file it settles on. A file holds a table index, a file name and a title, both
// strings preceded by their length, with a zero between them. Where the dialog stays open, steps
// queued on a driver read the list and press a button while the modal call runs; where it ends at
// once, it is run directly. The last test skips the dialog and feeds the reader whole and faulty
// files.
std::string VariantFile(int32_t index, const std::string& file, const std::string& title) {
    return fixtures::FieldBytes()
        .Long(index)
        .Short(static_cast<int32_t>(file.size()))
        .Raw(file)
        .Long(0)
        .Short(static_cast<int32_t>(title.size()))
        .Raw(title)
        .Bytes();
}

class VariantDlgTest : public shelltest::DialogApp {
  protected:
    VariantDlgTest() {
        // Of these five files, only this one is listed for scenario 2: the next belongs to
        // scenario 4, index 12 is past the table's last index of 9, the fourth is truncated and
        // the fifth has a path for a name.
        data.Write(data.primary(), "a.var", VariantFile(2, "RUSP2.SCN", "Ruspina at dawn"));
        data.Write(data.primary(), "b.VAR", VariantFile(4, "MUNDA2.SCN", "Munda in the rain"));
        data.Write(data.primary(), "c.var", VariantFile(12, "FAR.SCN", "Out of the table"));
        // The name and title alone take 7 + 9 = 16 bytes, so 12 bytes cannot hold the whole
        // record.
        data.Write(data.primary(), "d.var", VariantFile(2, "CUT.SCN", "Cut short").substr(0, 12));
        data.Write(data.primary(), "e.var", VariantFile(2, "../OUT.SCN", "Outside the folder"));
    }
    // Runs the dialog, reading its lines and choosing `line` (or Cancel for -1) when it stays up.
    int16_t Run(VariantDlg& dialog, int line) {
        // The steps are queued before dialog.Run because that call does not return until the
        // dialog closes.
        driver.Then([this, &dialog](HWND window) {
            const auto count = SendDlgItemMessage(window, VariantDlg::kList, LB_GETCOUNT, 0, 0);
            // Lines are appended, so a test that runs two dialogs clears the list in between.
            for (int16_t k = 0; k < count; ++k) lines.push_back(dialog.GetListText(VariantDlg::kList, k));
            detailsEnabled = IsWindowEnabled(GetDlgItem(window, VariantDlg::kDetails)) != FALSE;
        });
        if (line >= 0) driver.Pick(VariantDlg::kList, line);
        driver.Click(line >= 0 ? IDOK : IDCANCEL);
        return dialog.Run(VariantDlg::kTemplate);
    }

    std::vector<std::string> lines;
    // Starts true so that finding it false proves the queued step ran and saw the button disabled.
    bool detailsEnabled = true;
};

TEST_F(VariantDlgTest, ATableScenarioListsStandardAndItsOwnReadableVariants) {
    VariantDlg variant(2, data.primary());
    EXPECT_EQ(Run(variant, 1), 1);
    EXPECT_EQ(lines, (std::vector<std::string>{"Standard", "Ruspina at dawn"}));
    EXPECT_FALSE(detailsEnabled);
    EXPECT_EQ(variant.ChosenFile(), "RUSP2.SCN");

    lines.clear();
    VariantDlg standard(2, data.primary());
    EXPECT_EQ(Run(standard, 0), 1);
    EXPECT_EQ(standard.ChosenFile(), "RUSPINA.SCN");
}

TEST_F(VariantDlgTest, AScenarioWithoutVariantsIsChosenAtOnce) {
    // No readable variant has index 0, which leaves the standard scenario alone. No driver steps
    // are queued, as no dialog waits for them.
    VariantDlg dialog(0, data.primary());
    EXPECT_EQ(dialog.Run(VariantDlg::kTemplate), 1);
    EXPECT_EQ(dialog.ChosenFile(), "DYRRHACH.SCN");
}

TEST_F(VariantDlgTest, OutsideTheTableTheScenarioFilesNoTableEntryOrVariantNamesAreListed) {
    data.Write(data.primary(), "thapsus.scn", "");
    // Excluded because a.var names "RUSP2.SCN": the match ignores case. "thapsus.scn" is left out
    // by its table entry, so just "new.scn" remains.
    data.Write(data.primary(), "Rusp2.scn", "");
    data.Write(data.primary(), "new.scn", "");
    VariantDlg dialog(VariantDlg::kOutsideTable, data.primary());
    EXPECT_EQ(Run(dialog, 0), 1);
    EXPECT_EQ(lines, std::vector<std::string>{"new.scn"});
    EXPECT_EQ(dialog.ChosenFile(), "new.scn");

    // With the last eligible file gone the result is 0, where a choice returns 1.
    std::filesystem::remove(data.primary() + "/new.scn");
    VariantDlg none(VariantDlg::kOutsideTable, data.primary());
    EXPECT_EQ(none.Run(VariantDlg::kTemplate), 0) << "nothing to choose: Cancel at once";
}

TEST(VariantFileTest, AVariantIsReadWholeWithAnIndexOfTheTableAndAPlainFileName) {
    const std::string path = (std::filesystem::temp_directory_path() / "vxvariant.var").string();
    struct Case {
        const char* what;
        std::string bytes;
        bool read;
    } cases[] = {
        {"whole", VariantFile(9, "MY.SCN", "Mine"), true},
        {"index below the table", VariantFile(-1, "MY.SCN", "Mine"), false},
        {"index beyond it", VariantFile(10, "MY.SCN", "Mine"), false},
        {"cut in the title", VariantFile(3, "MY.SCN", "Mine").substr(0, 15), false},
        {"a path for a name", VariantFile(3, "sub/MY.SCN", "Mine"), false},
    };
    for (const Case& c : cases) {
        // Opening the stream truncates the previous case's file, and the temporary closes at the
        // end of the statement, before the reader opens it.
        std::ofstream(path, std::ios::binary) << c.bytes;
        VariantDlg::Variant variant;
        EXPECT_EQ(VariantDlg::ReadVariant(path, variant), c.read) << c.what;
        if (c.read) {
            EXPECT_EQ(variant.title, "Mine");
        }
    }
    std::filesystem::remove(path);
}

}  // namespace
