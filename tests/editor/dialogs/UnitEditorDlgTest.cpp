// The Unit Editor: the allowed-artwork and missile tables with the refusal of a missile the type cannot
// carry, the clamps of stored values, copies numbered after the highest copy, a new phalanx, and Restore
// of the chosen unit alone.
#include <climits>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "editor/dialogs/CChooseUnitType.h"
#include "editor/dialogs/CUnitEditorDlg.h"
#include "platform/display/window.h"
#include "tests/editor/dialogs/DialogFixture.h"
#include "tests/editor/model/MapSheets.h"
#include "tools/vxeditdata/DibBytes.h"
#include "tools/vxeditdata/ViewSheets.h"

namespace {

// Exercises the unit editor's tables directly and its dialog through queued input. Template puts
// units into the list the dialog works on, and the tests read the results through the same
// pointers after DoModal, or inside a Look callback while it is still open. The editor handles one
// chosen unit at a time, so a test chooses a unit before typing and chooses the next one to have
// the first stored. Message box replies are scripted before the step that needs them.
TEST(UnitEditorTables, TheAllowedArtworkTableAndTheSplitOfNumberedNames) {
    EXPECT_TRUE(CUnitEditorDlg::AllowedArtwork(UNIT_CHARIOT, 2).empty());
    // The first entry matters most: it is the artwork a unit gets when its missile changes, as the
    // test with the slingers shows.
    EXPECT_EQ(86, CUnitEditorDlg::AllowedArtwork(UNIT_SKIRMISHER, 1).front());
    EXPECT_EQ((std::vector<SCENARIO_ARTWORK>{55, 58, 59, 60, 61, 63, 64, 65, 66, 67, 68, 69}),
              CUnitEditorDlg::AllowedArtwork(UNIT_LIGHT_INFANTRY, 3));
    EXPECT_EQ((std::vector<SCENARIO_ARTWORK>{57}),
              CUnitEditorDlg::AllowedArtwork(UNIT_BARBARIAN_INFANTRY, 5));
    // A blank or an underscore before the number belongs to neither part. A name without a number
    // gives 0, digits alone leave an empty name, and a number too large for an int stops at
    // INT_MAX instead of wrapping.
    const std::pair<const char*, std::pair<std::string, int>> names[] = {
        {"Hoplites", {"Hoplites", 0}},
        {"Hoplites 2", {"Hoplites", 2}},
        {"Hoplites_12", {"Hoplites", 12}},
        {"12", {"", 12}},
        {"Band 99999999999999", {"Band", INT_MAX}},
    };
    for (const auto& [name, split] : names) EXPECT_EQ(split, CUnitEditorDlg::SplitNameNumber(name)) << name;
}

class UnitEditor : public editortest::DialogFixture {
  protected:
    template <class Unit>
    Unit* Template(const std::string& name, NATION nation, int missile = 0) {
        // The unit is created on the heap and handed to the list. The returned pointer is the same
        // object, through which the tests see what the dialog stored.
        auto* unit = new Unit;
        unit->name = name;
        unit->nation = nation;
        unit->movementRange = 4;
        unit->artwork = 45;
        // Decided at compile time, because unit types outside these bases need not have the
        // members, and a plain if would not compile for them.
        if constexpr (std::is_base_of_v<CCombat, Unit>) unit->troopQuality = unit->size = 5;
        if constexpr (std::is_base_of_v<CMissileCapable, Unit>) unit->missile = missile;
        units.AddMainTemplate(unit);
        return unit;
    }
    std::vector<std::string> MainNames() {
        std::vector<std::string> names;
        // GetNext returns the present element and moves the position on, so the loop header has no
        // step of its own. The list holds untyped pointers, hence the cast.
        for (POSITION at = units.GetMainTemplates().GetHeadPosition(); at != nullptr;)
            names.push_back(static_cast<CBaseUnit*>(units.GetMainTemplates().GetNext(at))->name);
        return names;
    }

    editortest::ScratchInstall install{false};
    CUnitList units;
};

// The chariot carries missile 3, the javelin. The sling is refused, so the list goes back to
// Javelin and the unit is unchanged. The skirmisher may take the arrow, missile 1, and with it
// range 4 and maximum 10; its artwork changes from 45 to 86, the first one allowed for that
// missile.
TEST_F(UnitEditor, AMissileTheTypeCannotCarryIsRefusedAndAnAllowedOneTakesItsDefaults) {
    auto* chariot = Template<CChariot>("Chariots", 0, 3);
    auto* skirmisher = Template<CSkirmisher>("Slingers", 0, 2);
    CUnitEditorDlg dialog(units);
    std::string kept;
    Choose(CUnitEditorDlg::kUnits, "Chariots");
    test.ScriptMessageBox(IDOK);
    Choose(CUnitEditorDlg::kMissileList, "Sling");
    // Read before another unit is chosen, since the list then shows the missile of that unit.
    Look([&](HWND window) {
        char text[32] = {};
        const LRESULT row = SendDlgItemMessage(window, CUnitEditorDlg::kMissileList, CB_GETCURSEL, 0, 0);
        SendDlgItemMessage(window, CUnitEditorDlg::kMissileList, CB_GETLBTEXT, static_cast<WPARAM>(row),
                           reinterpret_cast<LPARAM>(text));
        kept = text;
    });
    Choose(CUnitEditorDlg::kUnits, "Slingers");
    Choose(CUnitEditorDlg::kMissileList, "Arrow");
    std::vector<std::string> defaults;
    Look([&](HWND window) {
        defaults = {Text(window, CUnitEditorDlg::kMissileRange),
                    Text(window, CUnitEditorDlg::kMissileMaximum)};
    });
    driver.Click(IDOK);
    EXPECT_EQ(IDOK, dialog.DoModal());
    EXPECT_EQ("A Chariot unit cannot have missiles of type \"Sling\"", Told().back());
    EXPECT_EQ("Javelin", kept);
    EXPECT_EQ(3, chariot->missile);
    EXPECT_EQ((std::vector<std::string>{"4", "10"}), defaults);
    EXPECT_EQ(1, skirmisher->missile);
    EXPECT_EQ(4, skirmisher->missileRange);
    EXPECT_EQ(10, skirmisher->missileMaximum);
    EXPECT_EQ(86, skirmisher->artwork);
}

TEST_F(UnitEditor, StoredStatisticsAreClampedWithoutAMessage) {
    auto* low = Template<CHeavyInfantry>("Low", 0);
    auto* high = Template<CSkirmisher>("High", 0, 0);
    // Preset to 3 on a unit without a missile, so that the 0 expected below shows it was cleared
    // on storing.
    high->missileRange = 3;
    CUnitEditorDlg dialog(units);
    Choose(CUnitEditorDlg::kUnits, "Low");
    Retype(CUnitEditorDlg::kTQ, "0");
    // Choosing the second unit stores the boxes of the first. The OK at the end comes while "High"
    // is shown, so "Low" has to get its value here.
    Choose(CUnitEditorDlg::kUnits, "High");
    Retype(CUnitEditorDlg::kTQ, "150");
    Retype(CUnitEditorDlg::kMovementRange, "70000");  // past what the member holds: clamped all the same
    driver.Click(IDOK);
    // Counted before the dialog runs. The same count afterwards shows that the values were brought
    // into range silently: 0 became 1, 150 became 99, and 70000 became 20.
    const std::size_t told = test.MessageBoxes().size();
    EXPECT_EQ(IDOK, dialog.DoModal());
    EXPECT_EQ(told, test.MessageBoxes().size());
    EXPECT_EQ(1, low->troopQuality);
    EXPECT_EQ(99, high->troopQuality);
    EXPECT_EQ(20, high->movementRange);
    EXPECT_EQ(0, high->missileRange) << "a unit without missiles";
}

TEST_F(UnitEditor, ABoxHoldingNoNumberIsSaidAndKeepsTheDialogOpenWithTheUnitAsItWas) {
    auto* unit = Template<CHeavyInfantry>("Hoplites", 0);
    CUnitEditorDlg dialog(units);
    Choose(CUnitEditorDlg::kUnits, "Hoplites");
    Retype(CUnitEditorDlg::kMovementRange, "fast");
    // A valid entry next to the bad one. The unit must not take it while the other box is refused,
    // so storing is all or nothing.
    Retype(CUnitEditorDlg::kTQ, "7");
    test.ScriptMessageBox(IDOK);
    driver.Click(IDOK);
    // Still open: the unit took nothing, not even the troop quality typed after the refused box.
    Look([&](HWND) {
        EXPECT_EQ(4, unit->movementRange);
        EXPECT_EQ(5, unit->troopQuality);
    });
    // Only the refused box is typed again. The final troop quality of 7 shows that the other box
    // kept its text through the refusal.
    Retype(CUnitEditorDlg::kMovementRange, "6");
    driver.Click(IDOK);
    EXPECT_EQ(IDOK, dialog.DoModal());
    EXPECT_EQ((std::vector<std::string>{"Please enter an integer."}), Told());
    EXPECT_EQ(6, unit->movementRange);
    EXPECT_EQ(7, unit->troopQuality);
}

TEST_F(UnitEditor, DeleteSaysWhenTheUnitFileCannotBeWritten) {
    // A folder with the unit file's name stands in its place, so opening the file for writing
    // fails.
    std::filesystem::create_directories(install.PathOf("blocked.unt"));
    units.SetFilesAndLoad(install.PathOf("master.unt"), install.PathOf("blocked.unt"));
    Template<CHeavyInfantry>("Gone", 0);
    CUnitEditorDlg dialog(units);
    Choose(CUnitEditorDlg::kUnits, "Gone");
    test.ScriptMessageBox(IDOK);
    driver.Click(CUnitEditorDlg::kDelete);
    driver.Click(IDOK);
    EXPECT_EQ(IDOK, dialog.DoModal());
    // The unit is gone from the list although the file could not be written, and the whole run
    // gave just one message.
    EXPECT_TRUE(MainNames().empty());
    EXPECT_EQ(
        (std::vector<std::string>{"Can't write the unit template file: " + install.PathOf("blocked.unt")}),
        Told());
}

TEST_F(UnitEditor, ACopyTakesTheNextNumberAfterTheHighestCopyOfItsNationAndType) {
    Template<CHeavyInfantry>("Hoplites", 0);
    // Same type and a similar name but another nation, so its 7 does not count. The first copy is
    // therefore 2, not 8, and the second, with 2 now the highest, is 3.
    Template<CHeavyInfantry>("Hoplites 7", 1);
    CUnitEditorDlg dialog(units);
    Choose(CUnitEditorDlg::kUnits, "Hoplites");
    driver.Click(CUnitEditorDlg::kCopy);
    // The original is chosen again so that the second copy is also made from it.
    Choose(CUnitEditorDlg::kUnits, "Hoplites");
    driver.Click(CUnitEditorDlg::kCopy);
    driver.Click(IDOK);
    EXPECT_EQ(IDOK, dialog.DoModal());
    EXPECT_EQ((std::vector<std::string>{"Hoplites", "Hoplites 7", "Hoplites 2", "Hoplites 3"}), MainNames());
    // Copies go to the end of the list, so the tail is the last one made. It has the nation and
    // artwork of its original, but no template number.
    const auto* copy = static_cast<CHeavyInfantry*>(units.GetMainTemplates().GetTail());
    EXPECT_EQ(0, copy->nation);
    EXPECT_EQ(45, copy->artwork);
    EXPECT_EQ(-1, copy->templateId);
}

TEST_F(UnitEditor, ANewPhalanxIsDoubleSizeAndCancelInTheTypeChoiceCreatesNothing) {
    CUnitEditorDlg dialog(units);
    driver.Click(CUnitEditorDlg::kNew);
    // This Escape ends the type choice, not the editor. The count of 1 below shows that nothing
    // was created by it.
    driver.Key(VK_ESCAPE);
    driver.Click(CUnitEditorDlg::kNew);
    Choose(CChooseUnitType::kTypes, "Phalanx");
    // The first OK closes the type choice, the second the editor.
    driver.Click(IDOK);
    driver.Click(IDOK);
    EXPECT_EQ(IDOK, dialog.DoModal());
    ASSERT_EQ(1, units.GetMainTemplates().GetCount());
    const auto* phalanx =
        dynamic_cast<CPhalanx*>(static_cast<CBaseUnit*>(units.GetMainTemplates().GetHead()));
    // ASSERT, as the checks below go through the pointer.
    ASSERT_NE(nullptr, phalanx);
    EXPECT_EQ("New Unit", phalanx->name);
    EXPECT_EQ(1, phalanx->doubleSize);
    EXPECT_EQ(102, phalanx->artwork);
    EXPECT_EQ(5, phalanx->troopQuality);
    EXPECT_EQ(11, phalanx->nation) << "the second nation in the sorted list";
}

TEST_F(UnitEditor, RestoreGivesTheTemplatesValuesToTheChosenUnitAloneKeepingItsPlace) {
    CHeavyInfantry* original = Template<CHeavyInfantry>("Hoplites", 0);
    // The number 5 ties both placed units to this template. They differ from it in name and troop
    // quality, so a restored unit is easy to tell.
    original->templateId = 5;
    original->troopQuality = 9;
    CHeavyInfantry* placed[2];
    for (int i = 0; i < 2; ++i) {
        placed[i] = new CHeavyInfantry;
        placed[i]->name = i == 0 ? "Alpha" : "Beta";
        placed[i]->nation = 0;
        placed[i]->templateId = 5;
        placed[i]->troopQuality = 3;
        placed[i]->hex = static_cast<int16_t>(1001 + i);
        units.AddScenarioUnit(placed[i]);
    }
    CUnitEditorDlg dialog(units);
    // Switches the unit list to the placed units; "Alpha" cannot be chosen before that.
    driver.Click(CUnitEditorDlg::kScenarioUnits);
    Choose(CUnitEditorDlg::kUnits, "Alpha");
    driver.Click(CUnitEditorDlg::kRestore);
    driver.Click(IDOK);
    EXPECT_EQ(IDOK, dialog.DoModal());
    EXPECT_EQ(9, placed[0]->troopQuality);
    // Restore takes the template's name as well as its values, while the hex and the tie to the
    // template stay with the unit.
    EXPECT_EQ("Hoplites", placed[0]->name);
    EXPECT_EQ(1001, placed[0]->hex);
    EXPECT_EQ(5, placed[0]->templateId);
    EXPECT_EQ(3, placed[1]->troopQuality) << "the other unit of the template";
    EXPECT_EQ("Beta", placed[1]->name);
}

TEST_F(UnitEditor, TheChosenUnitsArtworkShowsGreyedInThePictureArea) {
    // Writes the picture for artwork 45, the one Template gives its units, where the editor looks
    // for it. The temporary stream closes with the statement, before the dialog opens.
    std::ofstream(InstallPath + "/vxedit/" + ArtworkFiles[45], std::ios::binary)
        << vxeditdata::DibBytes(vxeditdata::DrawArtwork(ArtworkNames[45]));
    Template<CHeavyInfantry>("Foot", 0);
    CUnitEditorDlg dialog(units);
    Choose(CUnitEditorDlg::kUnits, "Foot");
    COLORREF margin = 0, around = 0;
    Look([&](HWND window) {
        HWND area = GetDlgItem(window, CUnitEditorDlg::kPicture);
        // Painting the area again shows the picture again.
        InvalidateRect(area, nullptr, TRUE);
        // Paints at once, so the pixels are read from a finished picture and not from an area
        // still waiting to be drawn.
        UpdateWindow(area);
        RECT client{};
        GetClientRect(area, &client);
        const CDIB artwork = vxeditdata::DrawArtwork(ArtworkNames[45]);
        // The artwork stands in the middle of the area. With a client width of 104 and an artwork
        // 40 wide, left is 1 + 50 - 20 = 31, so the points two pixels inside and outside its edge
        // are at 33 and 29.
        const int left = 1 + (client.right - 4) / 2 - artwork.GetWidth() / 2;
        const int top = 1 + (client.bottom - 4) / 2 - artwork.GetHeight() / 2;
        HDC dc = GetDC(area);
        margin = GetPixel(dc, left + 2, top + 2);
        around = GetPixel(dc, left - 2, top + 2);
        ReleaseDC(area, dc);
    });
    driver.Click(IDOK);
    dialog.DoModal();
    EXPECT_EQ(RGB(128, 128, 128), margin) << "the artwork's white, greyed";
    EXPECT_EQ(RGB(192, 192, 192), around) << "the picture's own grey";
}

}  // namespace
