// The document over the scenario: its views hear of changes, its modified flag and title follow the
// scenario, its commands reach the scenario, and the frame's bars follow the live documents.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "editor/document/CVxeditDoc.h"
#include "platform/core/testing.h"
#include "tests/editor/document/Unasked.h"
#include "tests/editor/model/MapSheets.h"

namespace {

// Records what the documents tell the frame; leaves every dialog closed.
class RecordingFrame : public editortest::UnaskedAs<DocumentFrame> {
  public:
    void SetUnitPainterList(CUnitList& units) override { painterList = &units; }
    // The pointer is cleared when the list going away is the one on offer. A document that closes
    // behind the active one must leave the active document's list in place.
    void ForgetUnitPainterList(CUnitList& units) override {
        if (painterList == &units) painterList = nullptr;
    }
    void EnablePainters() override { paintersEnabled = true; }
    void DisablePainters() override { paintersEnabled = false; }
    void SetGroupBarDocView(CVxeditDoc* document, CView* view) override { groupBar = {document, view}; }
    void SetGroupList(std::vector<std::unique_ptr<CGroup>>* groups) override { groupList = groups; }
    // Making adds one and destroying takes one away, so the count is the number of plan dialogs
    // now alive. A second dialog made for a second document would show as 2.
    void MakePlanDialog() override { ++planDialogs; }
    void AttachPlanDialog(CVxeditDoc* document) override { planDocument = document; }
    // The name is copied instead of keeping the group's address, so the record can still be
    // compared after the group is gone.
    void RunPlanDialog(CGroup& group) override { planned.push_back(group.name); }
    void DestroyPlanDialog() override { --planDialogs; }

    CUnitList* painterList = nullptr;
    bool paintersEnabled = false;
    // Value-initialised to two null pointers, so a test can tell a bar that was never served from
    // one served with a document and no view.
    std::pair<CVxeditDoc*, CView*> groupBar{};
    std::vector<std::unique_ptr<CGroup>>* groupList = nullptr;
    int planDialogs = 0;
    CVxeditDoc* planDocument = nullptr;
    std::vector<std::string> planned;
};

class RecordingView : public CView {
  public:
    // Keeps one pair per call: the hint number and the hex it concerns. dynamic_cast gives null
    // for a null hint object or one of another type, and -1 then stands for "no single hex".
    void OnUpdate(CView*, LPARAM hint, CObject* hintObject) override {
        const auto* hex = dynamic_cast<const CHexHint*>(hintObject);
        updates.emplace_back(static_cast<int>(hint), hex != nullptr ? hex->hex : -1);
    }
    std::vector<std::pair<int, int>> updates;
};

class Documents : public ::testing::Test {
  protected:
    // A scenario of two sides on a 3 x 3 map whose file is `map`, ready to save.
    void Fill(CScenario& scenario, const std::string& map) {
        // The frame of these tests cancels every dialog, so what a save needs has to be in the
        // scenario beforehand: the nations, both "entered" flags, a sized map and its file name.
        scenario.homeNation = 0;
        scenario.visitorNation = 1;
        scenario.scenarioInfoEntered = scenario.mapInfoEntered = true;
        scenario.map.Resize(3, 3);
        scenario.map.SetFileName(install_.PathOf(map));
    }
    // A document opened from a scenario saved as the editor saves one.
    std::unique_ptr<CVxeditDoc> Opened() {
        const std::string path = install_.PathOf("opened.scn");
        // The file is written by the first call in a test and reused by later ones, so two
        // documents opened in one test come from the same bytes. The document that saves it is
        // destroyed at the closing brace, before the one to be returned is built.
        if (!std::filesystem::exists(path)) {
            CVxeditDoc saved(frame_);
            Fill(saved.GetScenario(), "opened.map");
            // EXPECT and not ASSERT, here and below: a fatal assertion returns without a value,
            // which a function returning a pointer cannot do.
            EXPECT_TRUE(saved.OnSaveDocument(path.c_str()));
        }
        auto document = std::make_unique<CVxeditDoc>(frame_);
        EXPECT_TRUE(document->OpenScenario(path));
        return document;
    }

    platform::TestPlatform platform_;
    editortest::ScratchInstall install_{false};
    // Documents hold on to this frame and report to it as they close. The tests keep them as
    // locals, which are destroyed before the fixture's members, so the frame outlives them.
    RecordingFrame frame_;
};

TEST_F(Documents, ViewsHearOfOneHexOrOfEverything) {
    CVxeditDoc document(frame_);
    RecordingView view, other;
    document.AddView(&view);
    document.AddView(&other);
    CScenario& scenario = document.GetScenario();
    scenario.map.Resize(3, 3);
    document.SelectHex(1101, false);
    // Nothing stands on 1101, yet the command counts as handled and returns true.
    ASSERT_TRUE(document.OnCommand(CVxeditDoc::ID_REFACE_W));
    // Taken off between the two commands, this view must end with one update while the other one,
    // still attached, ends with two.
    document.RemoveView(&other);
    ASSERT_TRUE(document.OnCommand(CVxeditDoc::ID_REMOVE_UNITS));
    EXPECT_EQ(other.updates, (std::vector<std::pair<int, int>>{{0, -1}}));
    EXPECT_EQ(view.updates, (std::vector<std::pair<int, int>>{{0, -1}, {0, -1}}));
    EXPECT_FALSE(document.IsModified()) << "no unit there: nothing changed";
    // The flag is set through the document and read through the scenario, in both directions of
    // change. Two separate flags would let one of them go stale after a save.
    document.SetModifiedFlag(TRUE);
    EXPECT_TRUE(document.GetScenario().IsModified()) << "one modified flag";
    document.SetModifiedFlag(FALSE);
    EXPECT_FALSE(document.GetScenario().IsModified()) << "one modified flag";
}

TEST_F(Documents, CommandsReachTheScenarioAndAreEnabledByItsState) {
    CVxeditDoc document(frame_);
    CScenario& scenario = document.GetScenario();
    scenario.homeNation = 0;
    scenario.visitorNation = 1;
    scenario.map.Resize(3, 3);
    auto* unit = new CPhalanx;
    unit->name = "P";
    // The hex is set by hand because PlaceUnit enters a unit in the map's grid without changing
    // the unit's own hex number.
    unit->hex = 1101;
    unit->facing = 2;
    // The unit goes into both the scenario's list and the map's grid. The raw pointer stays in use
    // below to watch the facing, so the commands have to reach this very object and not a copy.
    scenario.unitList.AddScenarioUnit(unit);
    scenario.map.PlaceUnit(unit, 1101);

    // Nothing is selected and no group is active yet, so all three commands start out disabled.
    EXPECT_FALSE(document.IsCommandEnabled(CVxeditDoc::ID_HEX_PROPERTIES));
    EXPECT_FALSE(document.IsCommandEnabled(CVxeditDoc::ID_CLEAR_HEX_PROPERTIES));
    EXPECT_FALSE(document.IsCommandEnabled(CVxeditDoc::ID_ADD_TO_GROUP));
    document.SelectHex(1101, false);
    EXPECT_TRUE(document.IsCommandEnabled(CVxeditDoc::ID_HEX_PROPERTIES));
    // Each facing differs from the one before it, beginning with 2 on the unit and 3 for the first
    // command. A command that did nothing would therefore leave the wrong facing and fail on its
    // own row.
    const std::pair<UINT, DIRECTION> refacings[] = {
        {CVxeditDoc::ID_REFACE_E, 3},  {CVxeditDoc::ID_REFACE_NE, 2}, {CVxeditDoc::ID_REFACE_NW, 8},
        {CVxeditDoc::ID_REFACE_SE, 4}, {CVxeditDoc::ID_REFACE_SW, 6}, {CVxeditDoc::ID_REFACE_W, 7}};
    for (const auto& [command, facing] : refacings) {
        EXPECT_TRUE(document.OnCommand(command));
        EXPECT_EQ(unit->facing, facing) << command;
    }

    document.OnCommand(CVxeditDoc::ID_CUSTOMIZE);
    EXPECT_TRUE(frame_.planned.empty()) << "no active group";
    // The scenario's vector owns the group, and the document is given a plain pointer to it. The
    // group has to stay in the vector for as long as it is the active one.
    scenario.groups.push_back(std::make_unique<CGroup>(0, "Wing"));
    document.SetActiveGroup(scenario.groups[0].get());
    // Adding to a group takes both an active group and a unit on the selected hex. 1101 is still
    // selected from above; moving to 1102, which holds no unit, turns the command off again.
    EXPECT_TRUE(document.IsCommandEnabled(CVxeditDoc::ID_ADD_TO_GROUP));
    document.SelectHex(1102, false);
    EXPECT_FALSE(document.IsCommandEnabled(CVxeditDoc::ID_ADD_TO_GROUP)) << "no unit selected";
    document.SelectHex(1101, false);
    document.OnCommand(CVxeditDoc::ID_CUSTOMIZE);
    EXPECT_EQ(frame_.planned, std::vector<std::string>{"Wing"});
    // False means the document did not handle the command, which leaves it for the view to act on.
    EXPECT_FALSE(document.OnCommand(CVxeditDoc::ID_CLEAR_HEX_PROPERTIES)) << "the view's command";
}

TEST_F(Documents, SavingToAPathTitlesTheDocumentAndAFailedSaveStaysModified) {
    CVxeditDoc document(frame_);
    Fill(document.GetScenario(), "m.map");
    // Marked as modified first, so that the clean state checked after the save is the save's own
    // doing.
    document.SetModifiedFlag();
    ASSERT_TRUE(document.OnSaveDocument(install_.PathOf("saved.scn").c_str()));
    EXPECT_EQ(document.GetPathName(), install_.PathOf("saved.scn")) << "the path given is the one saved to";
    EXPECT_EQ(document.GetTitle(), "saved.scn");
    EXPECT_FALSE(document.IsModified());

    document.SetModifiedFlag();
    // The answer is queued before the save, because the message box comes up and is closed inside
    // that call.
    platform_.ScriptMessageBox(IDOK);
    EXPECT_FALSE(document.OnSaveDocument(install_.PathOf("none/saved.scn").c_str()));
    EXPECT_TRUE(document.IsModified());
    // The map was named in the install folder, but the message names it in "none", the scenario's
    // new folder. That folder does not exist, so the write fails and the modified flag must stay
    // set.
    EXPECT_EQ(platform_.MessageBoxes().back().text,
              "Can't save the map file: " + install_.PathOf("none/m.map"))
        << "the map goes beside the scenario";

    CVxeditDoc opened(frame_);
    ASSERT_TRUE(opened.OnOpenDocument(install_.PathOf("saved.scn").c_str()));
    EXPECT_EQ(opened.GetTitle(), "saved.scn");
    EXPECT_FALSE(opened.IsModified());

    // A name in UTF-8 on disk titles the document in the windows' page.
    ASSERT_TRUE(opened.OnSaveDocument(install_.PathOf("caf\u00e9.scn").c_str()));
    // On disk the accented letter takes two bytes in UTF-8; in the title it is the single byte E9.
    // The title is thus 8 bytes long where the file name has 9.
    EXPECT_EQ(opened.GetTitle(), "caf\xE9.scn");
    CVxeditDoc reopened(frame_);
    ASSERT_TRUE(reopened.OnOpenDocument(install_.PathOf("caf\u00e9.scn").c_str()));
    EXPECT_EQ(reopened.GetTitle(), "caf\xE9.scn");
}

TEST_F(Documents, TheBarsFollowTheActiveViewsDocumentAndTheLastDocumentDisablesThem) {
    {
        const std::unique_ptr<CVxeditDoc> first = Opened();
        EXPECT_TRUE(frame_.paintersEnabled);
        EXPECT_EQ(frame_.painterList, &first->GetScenario().unitList);
        // The cast gives the null pointer the type CView*, so that make_pair builds the same pair
        // type as groupBar and the two can be compared.
        EXPECT_EQ(frame_.groupBar, std::make_pair(first.get(), static_cast<CView*>(nullptr)));
        EXPECT_EQ(frame_.planDialogs, 1);
        {
            const std::unique_ptr<CVxeditDoc> second = Opened();
            EXPECT_EQ(frame_.planDialogs, 1) << "one plan dialog for all documents";
            // Opening a second document does not take the group bar away from the first. It moves
            // when a view of the second document is activated, together with the group list and
            // the plan dialog.
            EXPECT_EQ(frame_.groupBar.first, first.get()) << "the group bar was served already";
            RecordingView view;
            second->AddView(&view);
            second->OnViewActivated(&view);
            EXPECT_EQ(frame_.groupBar, std::make_pair(second.get(), static_cast<CView*>(&view)));
            EXPECT_EQ(frame_.groupList, &second->GetScenario().groups);
            EXPECT_EQ(frame_.planDocument, second.get());
        }
        // The second document is gone and its group list with it, as the frame must not keep a
        // pointer into a destroyed scenario. The first is still open, so the painters stay enabled
        // and the plan dialog stays alive.
        EXPECT_EQ(frame_.groupList, nullptr);
        EXPECT_TRUE(frame_.paintersEnabled);
        EXPECT_EQ(frame_.planDialogs, 1);
    }
    // With the last document closed the count is back to 0: the one dialog made was destroyed
    // once.
    EXPECT_FALSE(frame_.paintersEnabled);
    EXPECT_EQ(frame_.planDialogs, 0);
}

TEST_F(Documents, TheUnitPainterFollowsTheActiveDocumentAndLetsAGoneDocumentsTemplatesGo) {
    const std::unique_ptr<CVxeditDoc> first = Opened();
    RecordingView view;
    first->AddView(&view);
    {
        const std::unique_ptr<CVxeditDoc> second = Opened();
        EXPECT_EQ(frame_.painterList, &second->GetScenario().unitList) << "the document opened last";
        first->OnViewActivated(&view);
        EXPECT_EQ(frame_.painterList, &first->GetScenario().unitList);
        // Makes the second document's list the one on offer again just before that document is
        // destroyed. Without this step the painter would hold the first document's list, and the
        // null expected below would not come about.
        second->OnViewActivated(nullptr);
    }
    EXPECT_EQ(frame_.painterList, nullptr) << "the destroyed document's templates are not offered";
    // The remaining document is not chosen by itself when the other goes. Its list comes back when
    // its view is activated.
    first->OnViewActivated(&view);
    EXPECT_EQ(frame_.painterList, &first->GetScenario().unitList);
}

TEST_F(Documents, ADocumentThatFailsToOpenOrIsRefusedNewTellsTheFrameNothing) {
    // Takes a copy of what the frame was last told, so a snapshot from before a failure can be
    // compared with one from after it.
    const auto told = [this] {
        return std::make_tuple(frame_.painterList, frame_.paintersEnabled, frame_.groupBar, frame_.groupList,
                               frame_.planDialogs, frame_.planDocument);
    };
    // The document lives and dies inside this call, so the comparison covers its construction, the
    // failure and its destruction. Comparing with FALSE turns the BOOL into a bool, since all
    // returns of a lambda must have one type.
    const auto failing = [this](const std::string& what) {
        CVxeditDoc document(frame_);
        if (what == "new") return document.OnNewDocument() != FALSE;
        // The two failing files put up a message box that needs an answer. A refused new document
        // is scripted none.
        platform_.ScriptMessageBox(IDOK);
        return document.OpenScenario(install_.PathOf(what));
    };
    std::ofstream(install_.PathOf("damaged.scn"), std::ios::binary) << "not a scenario";
    // With no document, and with one whose view is active.
    for (int open = 0; open < 2; ++open) {
        std::unique_ptr<CVxeditDoc> document;
        RecordingView view;
        if (open == 1) {
            document = Opened();
            document->AddView(&view);
            document->OnViewActivated(&view);
        }
        // "missing.scn" is never written, so it stands for a path without a file, next to one
        // whose contents make no sense.
        for (const char* what : {"damaged.scn", "missing.scn", "new"}) {
            const auto before = told();
            EXPECT_FALSE(failing(what)) << what;
            EXPECT_EQ(before, told()) << what << " with " << open << " open";
        }
    }
}

}  // namespace
