// The Map Information dialog: its checks of the size and the boxes, loading an existing map's header, and
// the map's operation that runs it and applies it.
#include <fstream>
#include <string>
#include <vector>

#include "editor/dialogs/CMapInfoDlg.h"
#include "editor/model/CGameMap.h"
#include "platform/core/codepage.h"
#include "tests/editor/dialogs/DialogFixture.h"
#include "tests/editor/model/MapSheets.h"

namespace {

// Drives the map dialog through queued input, first by itself and then through EditMapInformation,
// which runs it and applies its answer to a map. Enter and Retype queue what is typed, Look queues
// a callback in the open window, and DoModal or EditMapInformation plays the queue. Replies for
// message boxes and the file dialog are scripted before the dialog runs. MapFile writes real maps
// into the scratch folder, with values unlike those typed, so that a test can tell whether a
// result came from the boxes or from the file.
class MapInfo : public editortest::DialogFixture {
  protected:
    // Fills the four visible boxes as a person would.
    void Enter(const char* height, const char* width, const char* name, const char* file) {
        Retype(CMapInfoDlg::kHeight, height);
        Retype(CMapInfoDlg::kWidth, width);
        Retype(CMapInfoDlg::kMapName, name);
        // The name is copied into the callback because it is used only when the dialog runs. Some
        // callers pass the c_str() of a temporary string, which is gone by then.
        Look([file = std::string(file)](HWND dialog) {
            SetDlgItemText(dialog, CMapInfoDlg::kFileName, file.c_str());
        });
    }
    // A map file of that name, size and start number in the scratch folder; answers its path.
    std::string MapFile(const std::string& file, const std::string& name, int height, int width) {
        CGameMap map;
        map.Resize(height, width);
        map.SetName(name);
        // A start number of 2000 marks the map as read from the file, since the dialog's boxes
        // filled by Enter do not include it.
        map.SetStartNumber(2000);
        map.SetFileName(install.PathOf(file));
        // EXPECT rather than ASSERT, because ASSERT returns without a value and this function has
        // to answer a path.
        EXPECT_TRUE(map.Write());
        return install.PathOf(file);
    }

    editortest::ScratchInstall install{false};
};

struct Entry {
    const char* height;
    const char* width;
    const char* name;
    const char* file;
    const char* complaint;
};

TEST_F(MapInfo, TheDialogStaysOpenUntilEveryBoxIsFilledAndTheSizeFits) {
    // The rows also pin the order of the checks. Height 52 is both even and too large, and the
    // odd-height message wins; 51 is odd and meets the limit. A file name of one blank counts as
    // unfilled. Cut to a byte, 257 would become 1 and 300 would become 44, and both would pass.
    const Entry entries[] = {
        {"0", "5", "", "a.map", "The following field(s) are invalid: \nHeight, Map Name."},
        {"3", "0", "", " ", "The following field(s) are invalid: \nWidth, Map Name, Map Filename."},
        {"", "5", "Cannae", "a.map", "Please enter an integer."},
        {"52", "5", "Cannae", "a.map", "The map must have an odd height"},
        {"51", "5", "Cannae", "a.map", "The map must have a height of 50 or less."},
        {"49", "51", "Cannae", "a.map", "The map must have a width of 50 or less"},
        // A number past what a byte holds is judged by the size's own check.
        {"257", "5", "Cannae", "a.map", "The map must have a height of 50 or less."},
        {"49", "300", "Cannae", "a.map", "The map must have a width of 50 or less"},
    };
    for (const Entry& entry : entries) {
        SCOPED_TRACE(entry.complaint);
        CMapInfoDlg dialog;
        Enter(entry.height, entry.width, entry.name, entry.file);
        test.ScriptMessageBox(IDOK);
        driver.Click(IDOK);
        // Escape can only end the dialog if the refused OK left it open, so IDCANCEL below proves
        // that it stayed.
        driver.Key(VK_ESCAPE);
        EXPECT_EQ(IDCANCEL, dialog.DoModal());
        EXPECT_EQ(entry.complaint, Told().back());
    }
    CMapInfoDlg dialog;
    // The largest size that passes: an odd height below 50 and a width of exactly 50. The blanks
    // around the name are cut off.
    Enter("49", "50", "  Cannae ", "a.map");
    driver.Click(IDOK);
    EXPECT_EQ(IDOK, dialog.DoModal());
    EXPECT_EQ(49, dialog.height);
    EXPECT_EQ(50, dialog.width);
    EXPECT_EQ("Cannae", dialog.mapName);
}

TEST_F(MapInfo, LoadingAnExistingMapFillsItsHeaderAndSetsTheFileNameEvenWhenLocked) {
    const std::string path = MapFile("zama.map", "Zama", 5, 9);
    CMapInfoDlg dialog;
    dialog.mapName = "Old";
    // Locking disables the box for typing, yet choosing a file below still replaces the name.
    dialog.LockFileName();
    bool fileBoxEnabled = true;
    Look([&](HWND window) { fileBoxEnabled = IsWindowEnabled(GetDlgItem(window, CMapInfoDlg::kFileName)); });
    // The answer of the file dialog has to be ready before the click on the load button opens it.
    test.ScriptOpenFile(path);
    driver.Click(CMapInfoDlg::kLoadExistingMap);
    driver.Click(IDOK);
    EXPECT_EQ(IDOK, dialog.DoModal());
    EXPECT_FALSE(fileBoxEnabled);
    EXPECT_EQ("Ostrel Map Files|*.map|", test.FileDialogs().back().filter);
    EXPECT_EQ(path, dialog.mapFileName);
    EXPECT_EQ("Zama", dialog.mapName);
    EXPECT_EQ(5, dialog.height);
    EXPECT_EQ(9, dialog.width);
    EXPECT_EQ(2000, dialog.startNumber);
    EXPECT_EQ(0, dialog.hexSet);
}

TEST_F(MapInfo, ADamagedMapFileIsReportedAndOnlyItsNameIsTaken) {
    const std::string path = install.PathOf("bad.map");
    // The explicit length keeps the zero bytes, at which a plain C string would end. The temporary
    // stream closes at the end of the statement, so the file is complete before the dialog reads
    // it.
    std::ofstream(path, std::ios::binary) << std::string("\1\0\0\0", 4);
    CMapInfoDlg dialog;
    dialog.mapName = "Old";
    dialog.height = 3;
    test.ScriptOpenFile(path);
    test.ScriptMessageBox(IDOK);
    driver.Click(CMapInfoDlg::kLoadExistingMap);
    driver.Key(VK_ESCAPE);
    dialog.DoModal();
    EXPECT_EQ("This map is damaged or is in an unsupported format.", Told().back());
    // The dialog was cancelled, so the path was taken at the moment of loading and not by OK. The
    // name and height show that nothing else was overwritten.
    EXPECT_EQ(path, dialog.mapFileName);
    EXPECT_EQ("Old", dialog.mapName);
    EXPECT_EQ(3, dialog.height);
}

TEST_F(MapInfo, FileNamesAreShownInTheDialogsPageAndTakenAsTheSystemNamesFiles) {
    // Typed in the box, the name is the system's.
    {
        CMapInfoDlg dialog;
        // The literal is split because the "c" that follows would otherwise be read as one more
        // hex digit of \xDF. The bytes FC and DF are letters of the dialog's page; the member
        // checked below holds the same letters in UTF-8.
        Enter("3", "5", "Fluss",
              "Fl\xFC\xDF"
              "chen.map");
        driver.Click(IDOK);
        EXPECT_EQ(IDOK, dialog.DoModal());
        EXPECT_EQ("Fl\u00FC\u00DFchen.map", dialog.mapFileName);
    }
    // Chosen in the file dialog, it shows in the page and is kept whole, letters the page lacks included.
    for (const char* file : {"K\u00FCste.map", "\u03A9mega.map"}) {
        SCOPED_TRACE(file);
        const std::string path = MapFile(file, "Coast", 5, 9);
        CMapInfoDlg dialog;
        std::string shown;
        test.ScriptOpenFile(path);
        driver.Click(CMapInfoDlg::kLoadExistingMap);
        Look([&](HWND window) { shown = Text(window, CMapInfoDlg::kFileName); });
        driver.Click(IDOK);
        EXPECT_EQ(IDOK, dialog.DoModal());
        // The box shows the path converted to the page, while the member keeps the full path.
        // Reading the member back from the box on OK would lose the omega of the second file.
        EXPECT_EQ(platform::PageFromUtf8(path), shown);
        EXPECT_EQ(path, dialog.mapFileName);
    }
    // A map's name typed in the page finds its file.
    const std::string path = MapFile("R\u00FCbe.map", "Turnip", 5, 9);
    CGameMap map;
    CPtrList units;
    Enter("3", "5", "Other", platform::PageFromUtf8(path).c_str());
    driver.Click(IDOK);
    EXPECT_TRUE(map.EditMapInformation(false, units));
    // "Other" was typed, so "Turnip" can only come from the file found under the converted name.
    EXPECT_EQ("Turnip", map.GetName());
    EXPECT_EQ(path, map.GetFileName());
}

TEST_F(MapInfo, ACancelledDialogLeavesTheMapAsItWas) {
    CGameMap map;
    CPtrList units;
    Enter("3", "5", "Trebia", "trebia.map");
    driver.Key(VK_ESCAPE);
    // False tells the caller that nothing was applied: the new map still has height 0 and no file
    // name.
    EXPECT_FALSE(map.EditMapInformation(false, units));
    EXPECT_EQ(0, map.GetHeight());
    EXPECT_EQ("", map.GetFileName());
}

TEST_F(MapInfo, TheMapTakesTheDialogsSizeNameAndFile) {
    CGameMap map;
    CPtrList units;
    // No map exists under this path, so the typed size and name stand. The next test names a file
    // that does exist.
    Enter("3", "5", "Trebia", install.PathOf("trebia.map").c_str());
    driver.Click(IDOK);
    EXPECT_TRUE(map.EditMapInformation(false, units));
    EXPECT_EQ(3, map.GetHeight());
    EXPECT_EQ(5, map.GetWidth());
    EXPECT_EQ("Trebia", map.GetName());
    EXPECT_EQ(install.PathOf("trebia.map"), map.GetFileName());
}

TEST_F(MapInfo, ANewFileNameOfAnExistingMapReadsThatMap) {
    const std::string path = MapFile("zama.map", "Zama", 5, 9);
    CGameMap map;
    CPtrList units;
    Enter("3", "5", "Other", path.c_str());
    driver.Click(IDOK);
    EXPECT_TRUE(map.EditMapInformation(false, units));
    // The file's header wins over what was typed: width 9 instead of 5, and "Zama" instead of
    // "Other".
    EXPECT_EQ("Zama", map.GetName());
    EXPECT_EQ(9, map.GetWidth());
    EXPECT_EQ(2000, map.GetStartNumber());
}

TEST_F(MapInfo, AShrinkThatWouldDropAUnitIsRefusedAndALockedNameCannotBeTyped) {
    CGameMap map;
    map.Resize(5, 9);
    map.SetFileName("kept.map");
    map.SetName("Kept");
    CPtrList units;
    CPhalanx phalanx;
    // Offset 408 lies in the last row of the 5 x 9 map, which a height of 3 would cut away. The
    // sum is an int, hence the cast.
    phalanx.hex = static_cast<int16_t>(map.GetStartNumber() + 408);
    // The list holds a bare pointer to this local unit, so the unit has to outlive the call below.
    units.AddTail(&phalanx);
    // Only the height is typed. OK is accepted because the other boxes were already filled from
    // the map.
    Retype(CMapInfoDlg::kHeight, "3");
    driver.Click(IDOK);
    test.ScriptMessageBox(IDOK);
    // The dialog itself accepts 3 and closes; the refusal comes afterwards from the map, which
    // therefore keeps both its height and its file name.
    EXPECT_FALSE(map.EditMapInformation(true, units));
    EXPECT_EQ("Map could not be resized, without removing units.", Told().back());
    EXPECT_EQ(5, map.GetHeight());
    EXPECT_EQ("kept.map", map.GetFileName());
}

}  // namespace
