// The scenario: its file byte for byte, open then save, damaged files refused whole, the save's checks,
// dialogs and refusals, the search for other scenarios sharing the map, and the information exchange.
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "editor/document/CScenario.h"
#include "editor/package/CPackage.h"
#include "editor/package/PackageFile.h"
#include "platform/core/testing.h"
#include "tests/editor/document/FileContents.h"
#include "tests/editor/model/MapSheets.h"
#include "tests/fixtures/FieldBytes.h"

namespace {

using editortest::Contents;
using fixtures::FieldBytes;

// Compared character for character with the text of the message box, so this has to stay identical
// to the wording the program shows, article included.
constexpr const char* kDamaged = "This scenario is damaged or is in a unsupported format.";

// Everything but the identifier, which is new on every save.
std::string WithoutIdentifier(const std::string& bytes) {
    // The identifier takes bytes 8 to 23, after two 4-byte numbers. The text has to be at least 24
    // bytes long, or the second substr throws, so this is for files that were written whole.
    return bytes.substr(0, 8) + bytes.substr(24);
}

// Answers the scenario's questions from scripts the tests fill; a question nobody scripted fails.
class ScriptedQuestions : public ScenarioQuestions {
  public:
    // Records what the dialog was given before it looks at the answer, so a cancelled dialog is
    // counted too.
    bool RunScenarioInfo(CScenario& scenario, ScenarioInfo& info, bool nationsLocked) override {
        shownInfo.push_back(info);
        lockedNations.push_back(nationsLocked);
        // No answer set stands for Cancel: the info is left as it was and the entered flag stays
        // untouched.
        if (!infoAnswer) return false;
        info = *infoAnswer;
        // The answering side sets this flag, not the caller. The new-scenario test relies on it
        // when it expects the nations to be locked at the next run.
        scenario.SetScenarioInfoEntered(true);
        return true;
    }
    bool RunMapInfo(CGameMap& map, bool locked, CPtrList&) override {
        ++mapInfoRuns;
        lockedMapNames.push_back(locked);
        if (!mapAccepted) return false;
        // The resize happens on an accepted dialog alone, and before returning, so the caller
        // finds the map already in its new size and has to deal with units that no longer fit.
        if (mapSize) map.Resize(mapSize->first, mapSize->second);
        return true;
    }
    // Takes the answers from the front of `files`, one for each dialog. The three arguments are
    // joined with bars, and since a filter brings its own bars, an empty initial name shows up as
    // a double one: "scn||Scenario Files|*.scn||".
    std::optional<std::string> SaveFileDialog(const std::string& extension, const std::string& initial,
                                              const std::string& filter) override {
        dialogs.push_back(extension + "|" + initial + "|" + filter);
        // An empty queue means that the test expected no dialog. Throwing makes this show, where
        // returning no name would look like a Cancel. A Cancel is scripted as an entry without a
        // value.
        if (files.empty()) throw std::logic_error("unscripted save file dialog");
        auto answer = files.front();
        files.pop_front();
        return answer;
    }
    // Keeps the titles of the last question. A test that clears them first can tell from the empty
    // list that no sharing scenario was put forward.
    bool AskOverwriteMapFile(const std::vector<std::string>& titles) override {
        sharingTitles = titles;
        return overwriteAnswer;
    }

    // Unlike `files`, this answer is not used up: it serves each run of the dialog until a test
    // changes or resets it.
    std::optional<ScenarioInfo> infoAnswer;
    std::vector<ScenarioInfo> shownInfo;
    std::vector<bool> lockedNations;
    int mapInfoRuns = 0;
    std::vector<bool> lockedMapNames;
    bool mapAccepted = true;
    std::optional<std::pair<int, int>> mapSize;
    std::deque<std::optional<std::string>> files;
    std::vector<std::string> dialogs;
    std::vector<std::string> sharingTitles;
    bool overwriteAnswer = false;
};

class Scenarios : public ::testing::Test {
  protected:
    std::string PathOf(const std::string& name) const { return install_.PathOf(name); }
    // The stream is a temporary that closes at the end of its statement, so the bytes are on disk
    // before the path is returned. Binary mode keeps line ends as given, and an existing file of
    // that name is replaced.
    std::string Put(const std::string& name, const std::string& bytes) {
        std::ofstream(PathOf(name), std::ios::binary) << bytes;
        return PathOf(name);
    }

    // A scenario with both sides, a 3 x 2 map, a group led by a leader of the home side with a move
    // order, and a combat unit of the visitors.
    void Fill(CScenario& scenario) {
        scenario.title = "Hill";
        scenario.author = "Me";
        scenario.description = "Two armies.";
        scenario.homeNation = 0;
        scenario.visitorNation = 6;
        // Allies are listed per side here, but the file holds them as pairs of own nation and
        // ally: 0-3, 0-4 and 6-7 for this scenario.
        scenario.homeAllies = {3, 4};
        scenario.visitorAllies = {7};
        scenario.useTurnLimit = 1;
        // The stored limit is one less than the number the information dialog shows, so this 9
        // stands for 10 there.
        scenario.turnLimit = 9;
        scenario.turnLimitSide = 1;
        scenario.scenarioInfoEntered = true;
        scenario.mapInfoEntered = true;
        scenario.map.SetName("Plain");
        // Hexes are numbered from 1000, with the first size counted in hundreds and the second in
        // ones, both from 0. On 3 by 2 the last hex is therefore 1201, where the cohort stands.
        scenario.map.Resize(3, 2);
        scenario.map.SetFileName(PathOf("plain.map"));
        auto group = std::make_unique<CGroup>(7, "Left_Wing");
        group->orders[0].kind = 2;
        group->orders[0].duration = 3;
        // The script writes this target without the 1000, so 1101 appears there as 101.
        group->orders[0].targetHex = 1101;
        auto* leader = new CLeader;
        leader->name = "Ann";
        leader->nation = 0;
        leader->hex = 1000;
        leader->facing = 2;
        leader->artwork = 0;
        // Has to match the id given to the group above. The leader is tied to its group both by
        // this number and by the group's pointer.
        leader->groupId = 7;
        group->leader = leader;
        // The order of adding counts: the refused-save cases take the leader from the head of the
        // unit list and the cohort from its tail, and cast them accordingly.
        scenario.unitList.AddScenarioUnit(leader);
        auto* cohort = new CCohort;
        cohort->name = "Bo";
        cohort->nation = 6;
        cohort->hex = 1201;
        cohort->facing = 6;
        cohort->artwork = 20;
        // Quality and size must both be at least 1, or the save is refused.
        cohort->troopQuality = 5;
        cohort->size = 480;
        scenario.unitList.AddScenarioUnit(cohort);
        scenario.groups.push_back(std::move(group));
    }

    // As Fill, saved as test.scn with its map plain.map and its scripts in `folder`.
    void FillIn(CScenario& scenario, const std::string& folder) {
        // The folder has to exist already, as nothing here creates it. The scripts are named in
        // advance, and the path is set so that a save needs no file dialog.
        Fill(scenario);
        scenario.map.SetFileName(PathOf(folder + "/plain.map"));
        scenario.path = PathOf(folder + "/test.scn");
        scenario.homeAIFiles = {PathOf(folder + "/test_H1.AI")};
        scenario.visitorAIFiles = {PathOf(folder + "/test_V1.AI")};
    }

    platform::TestPlatform platform_;
    editortest::ScratchInstall install_{false};
    // Shared by the scenarios a test builds on it, so the records add up across them. Tests look
    // at the last entry or clear a record before they count on it.
    ScriptedQuestions questions_;
};

TEST_F(Scenarios, AnEmptyScenarioFileIsEightyTwoBytes) {
    CScenario scenario(questions_);
    scenario.homeNation = 0;
    scenario.visitorNation = 1;
    scenario.map.SetFileName("C:\\m.map");
    scenario.homeAIFiles = {"C:\\s_H1.AI"};
    scenario.visitorAIFiles = {"C:\\s_V1.AI"};
    editor::ByteWriter out;
    // The identifier is passed in by the caller, so the test can fix its 16 bytes and compare the
    // whole output.
    ASSERT_TRUE(scenario.WriteScenarioFile(out, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}));
    const std::string expected = FieldBytes()
                                     .Long(0)
                                     .Long(2)
                                     .Raw("\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0a\x0b\x0c\x0d\x0e\x0f\x10")
                                     .ShortString("")
                                     .ShortString("")
                                     .Long(0)
                                     .ShortString("C:\\m.map")
                                     .Byte(0)
                                     .Byte(1)
                                     .Byte(1)
                                     .Byte(5)
                                     .Short(1)
                                     .Short(1)
                                     .Byte(0)
                                     .Byte(1)
                                     .ShortString("C:\\s_H1.AI")
                                     .Byte(1)
                                     .ShortString("C:\\s_V1.AI")
                                     .Byte(0)
                                     .Short(0)
                                     .Byte(0)
                                     .Short(0)
                                     .Long(0)
                                     .Bytes();
    // The sum: 24 for versions and identifier, 1 + 1 + 4 for empty title, author and description,
    // 9 for the map name, 8 for nations, edges and two shorts, 1 for no allies, 12 + 12 for a
    // count and a name on each side, and 10 zero bytes at the end.
    EXPECT_EQ(expected.size(), 82u);
    EXPECT_EQ(out.Bytes(), expected);
}

// With neither a path nor a map name, the save has to ask for both. The scenario's name comes
// first, since the script names are made from it: test.scn gives test_H1.AI and test_V1.AI.
TEST_F(Scenarios, TheFirstSaveGoesThroughSaveAsAndWritesScenarioMapAndScripts) {
    CScenario scenario(questions_);
    Fill(scenario);
    scenario.map.SetFileName("");
    scenario.SetModifiedFlag();
    // Used in this order, the scenario's dialog first and the map's second. Swapped entries would
    // give each file the other's name.
    questions_.files = {PathOf("test.scn"), PathOf("test.map")};
    platform_.ScriptMessageBox(IDOK);  // "You must choose a file name to save your map."

    ASSERT_TRUE(scenario.SaveScenario());
    EXPECT_EQ(questions_.dialogs,
              (std::vector<std::string>{"scn||Scenario Files|*.scn||", "map||Map Files (*.map)|*.map||"}));
    EXPECT_EQ(scenario.homeAIFiles, std::vector<std::string>{PathOf("test_H1.AI")});
    EXPECT_EQ(scenario.visitorAIFiles, std::vector<std::string>{PathOf("test_V1.AI")});
    // This is the document's title, the file name without its folder, and not the scenario's own
    // title, which is still "Hill".
    EXPECT_EQ(scenario.GetTitle(), "test.scn");
    EXPECT_FALSE(scenario.IsModified());
    EXPECT_TRUE(scenario.checkFlag);
    EXPECT_TRUE(std::filesystem::exists(PathOf("test.map")));
    // The home script holds the home group, with its target map-relative; the visitors have no group.
    EXPECT_NE(Contents(PathOf("test_H1.AI")).find("AggressiveGroupMove(101);"), std::string::npos);
    // The visitors' script is written even without a group: it has its plan heading but no orders.
    EXPECT_EQ(Contents(PathOf("test_V1.AI")).find("Orders for"), std::string::npos);
    EXPECT_NE(Contents(PathOf("test_V1.AI")).find("' Roman A/I Plan #1"), std::string::npos);
}

// Saves a scenario, reorders the alliance pairs in its bytes, opens that copy and saves it over
// the first file. Equal bytes show that nothing is lost in reading and that the writer puts the
// pairs back in its own order.
TEST_F(Scenarios, OpenThenSaveGivesTheSameBytesWithAlliancesHomeFirst) {
    {
        CScenario scenario(questions_);
        Fill(scenario);
        scenario.homeAIFiles = {PathOf("first_H1.AI")};
        ASSERT_TRUE(scenario.OnSaveDocument(PathOf("first.scn")));
    }
    // The same pairs with a visitor pair between the home ones.
    const std::string original = Contents(PathOf("first.scn"));
    std::string bytes = original;
    // A count byte of 3, then the pairs 0-3, 0-4 and 6-7. The length 7 is given because the text
    // holds zero bytes, at which a plain literal would end.
    const std::size_t pairs = bytes.find(std::string("\x03\x00\x03\x00\x04\x06\x07", 7));
    ASSERT_NE(pairs, std::string::npos);
    // The same seven bytes in another order, now 0-3, 6-7, 0-4, so that everything behind them
    // keeps its place.
    bytes.replace(pairs, 7, std::string("\x03\x00\x03\x06\x07\x00\x04", 7));
    Put("shuffled.scn", bytes);

    CScenario opened(questions_);
    ASSERT_TRUE(opened.OpenScenario(PathOf("shuffled.scn")));
    // Each pair is sorted to a side by its first nation, not by its position, so the visitors'
    // pair in the middle does not disturb the home list.
    EXPECT_EQ(opened.homeAllies, (std::vector<NATION>{3, 4}));
    EXPECT_EQ(opened.visitorAllies, std::vector<NATION>{7});
    EXPECT_TRUE(opened.checkFlag && opened.scenarioInfoEntered && opened.mapInfoEntered);
    ASSERT_EQ(opened.groups.size(), 1u);
    ASSERT_NE(opened.groups[0]->leader, nullptr);
    EXPECT_EQ(opened.groups[0]->leader->name, "Ann");
    EXPECT_EQ(opened.map.GetUnitAt(1201, false)->name, "Bo");
    // Changing the path alone sends the plain save to the first file, without a file dialog.
    opened.path = PathOf("first.scn");
    ASSERT_TRUE(opened.SaveScenario());
    EXPECT_EQ(WithoutIdentifier(Contents(PathOf("first.scn"))), WithoutIdentifier(original))
        << "the home pairs come first again";
    // Compared with the identifier that was read from the shuffled copy: a save makes a new one
    // and does not carry the old one over.
    EXPECT_NE(Contents(PathOf("first.scn")).substr(8, 16), bytes.substr(8, 16)) << "a new identifier";
    EXPECT_TRUE(platform_.MessageBoxes().empty());
}

TEST_F(Scenarios, TheMapIsWrittenBesideTheScenarioWhereverItsNameSaysAndTheSaveReopensAsSaved) {
    std::filesystem::create_directories(PathOf("battles"));
    std::filesystem::create_directories(PathOf("elsewhere"));
    // One bare name and one with a full path into another folder. Both have to end up as
    // battles/ford.map.
    for (const std::string& named : {std::string("ford.map"), PathOf("elsewhere/ford.map")}) {
        // Without this, the map left by the first round would satisfy the check for the second.
        std::filesystem::remove(PathOf("battles/ford.map"));
        CScenario scenario(questions_);
        Fill(scenario);
        scenario.map.SetFileName(named);
        ASSERT_TRUE(scenario.OnSaveDocument(PathOf("battles/ford.scn"))) << named;
        EXPECT_TRUE(std::filesystem::exists(PathOf("battles/ford.map"))) << named;
        EXPECT_FALSE(std::filesystem::exists(PathOf("elsewhere/ford.map"))) << named;
        CScenario opened(questions_);
        ASSERT_TRUE(opened.OpenScenario(PathOf("battles/ford.scn"))) << named;
        // Opening has to find the map where the save put it, or the two forms would differ and a
        // box would be shown.
        EXPECT_EQ(opened.SavedForm(), scenario.SavedForm()) << named;
    }
    EXPECT_TRUE(platform_.MessageBoxes().empty()) << "no map missing";
}

TEST_F(Scenarios, OpeningHandsOutGroupIdsAboveTheLargestAndRenamesClashingGroups) {
    CScenario saved(questions_);
    Fill(saved);
    // The space turns into an underscore in the file, so two names that differ in memory are equal
    // once read back. The later group then gets one more underscore in front.
    saved.groups.push_back(std::make_unique<CGroup>(2, "Left Wing"));  // becomes Left_Wing, then _Left_Wing
    saved.path = PathOf("ids.scn");
    ASSERT_TRUE(saved.SaveScenario());

    CScenario opened(questions_);
    ASSERT_TRUE(opened.OpenScenario(PathOf("ids.scn")));
    // The next id is the largest one found plus one, 7 + 1 = 8. Counting groups or leaders would
    // give a number that can meet an existing id later.
    EXPECT_EQ(opened.nextGroupId, 8) << "one leader read, but group 7 exists";
    ASSERT_EQ(opened.groups.size(), 2u);
    EXPECT_EQ(opened.groups[1]->name, "_Left_Wing");
}

// Each case opens a damaged copy of one good file and expects the same single message, whichever
// part of the file is wrong.
TEST_F(Scenarios, DamagedFilesAreRefusedWholeAndTakeNothing) {
    CScenario saved(questions_);
    Fill(saved);
    saved.path = PathOf("whole.scn");
    ASSERT_TRUE(saved.SaveScenario());
    const std::string whole = Contents(PathOf("whole.scn"));
    // Offset of the home nation's byte: 24 for versions and identifier, 1 + 4 for "Hill", 1 + 2
    // for "Me", 4 + 11 for "Two armies." with its longer count, and 1 plus the length of the map's
    // path. The visitor nation and the home rout edge follow at + 1 and + 2. A change to these
    // texts in Fill has to be repeated here.
    const std::size_t nations = 24 + 1 + 4 + 1 + 2 + 4 + 11 + 1 + PathOf("plain.map").size();

    struct Case {
        std::string what;
        std::string bytes;
    };
    std::vector<Case> cases = {
        {"wrong versions", FieldBytes().Long(0).Long(3).Bytes() + whole.substr(8)},
        {"an unchosen home nation", whole.substr(0, nations) + '\xff' + whole.substr(nations + 1)},
        {"a visitor nation past the table",
         whole.substr(0, nations + 1) + '\x0c' + whole.substr(nations + 2)},
        {"a rout edge that is no side", whole.substr(0, nations + 2) + '\x02' + whole.substr(nations + 3)},
        {"an ally past the table",
         whole.substr(0, nations + 9) + "\x03\x00\x0c" + whole.substr(nations + 12)},
    };
    // Starts with the empty file and stays below the full length, since the whole file would open.
    // Steps of 7 bytes let the cuts fall both between fields and inside them.
    for (std::size_t length = 0; length < whole.size(); length += 7)
        cases.push_back({"cut at " + std::to_string(length), whole.substr(0, length)});
    for (const Case& c : cases) {
        // A new platform for each case, so the count of message boxes starts from none.
        platform::TestPlatform platform;
        platform.ScriptMessageBox(IDOK);
        CScenario scenario(questions_);
        EXPECT_FALSE(scenario.OpenScenario(Put("damaged.scn", c.bytes))) << c.what;
        ASSERT_EQ(platform.MessageBoxes().size(), 1u) << c.what;
        EXPECT_EQ(platform.MessageBoxes()[0].text, kDamaged) << c.what;
        // The title stands before most of the damage and has been read by then. It must not stay
        // behind in the scenario when a later field is refused.
        EXPECT_TRUE(scenario.title.empty() && scenario.groups.empty() &&
                    scenario.GetScenarioUnits().IsEmpty() && scenario.path.empty())
            << c.what;
    }

    platform::TestPlatform platform;
    platform.ScriptMessageBox(IDOK);
    CScenario scenario(questions_);
    EXPECT_FALSE(scenario.OpenScenario(PathOf("missing.scn")));
    EXPECT_EQ(platform.MessageBoxes()[0].text, "Can't open the scenario file: " + PathOf("missing.scn"));
    // The path, UTF-8 on disk, is told in the message box's page.
    platform.ScriptMessageBox(IDOK);
    EXPECT_FALSE(scenario.OpenScenario(PathOf("caf\u00e9.scn")));
    ASSERT_EQ(platform.MessageBoxes().size(), 2u);
    // The accented letter takes two bytes in the path that was passed in, but is the single byte
    // E9 in the expected text.
    EXPECT_EQ(platform.MessageBoxes()[1].text, "Can't open the scenario file: " + PathOf("caf\xE9.scn"));
}

// Each case spoils one thing in an otherwise good scenario. The save has to show one message,
// leave no scenario file behind and keep the modified flag, so that the user is still warned about
// unsaved work.
TEST_F(Scenarios, ASaveThatCannotBeWrittenWhollyIsRefusedAndKeepsTheScenarioModified) {
    struct Case {
        const char* what;
        // A plain function pointer, so the lambdas below cannot capture anything. That is why the
        // folder comes in as an argument.
        void (*spoil)(CScenario&, const std::string& folder);
        std::string message;
    };
    // The 256 characters of the first two cases are one more than a length byte can count, as
    // title and author are stored with one byte for their length.
    const Case cases[] = {
        {"a long title", [](CScenario& s, const std::string&) { s.title.assign(256, 't'); },
         "The scenario's title is too long to be saved."},
        {"a long author", [](CScenario& s, const std::string&) { s.author.assign(256, 'a'); },
         "The scenario's author is too long to be saved."},
        {"a map name the game cannot take",
         [](CScenario& s, const std::string& folder) {
             s.map.SetFileName(folder + std::string(26, 'm') + ".map");
         },
         "The map's file name is too long to be saved."},
        {"an unchosen nation", [](CScenario& s, const std::string&) { s.visitorNation = -1; },
         "Choose both nations on the Scenario Information screen before saving."},
        {"a unit name the game cannot take",
         [](CScenario& s, const std::string&) {
             // The tail of the list is the cohort from Fill, in hex 1201, which is the hex the
             // message names.
             static_cast<CBaseUnit*>(s.GetScenarioUnits().GetTail())->name.assign(128, 'n');
         },
         "The name of the unit in hex 1201 is too long to be saved."},
        {"a missile range past the game's table",
         [](CScenario& s, const std::string&) {
             static_cast<CCohort*>(s.GetScenarioUnits().GetTail())->missileRange = 8;
         },
         "The missile range of Bo is more than 7 hexes."},
        // What the game refuses in a unit, as the classes make it before anything is set.
        {"a fighting unit without troop quality",
         [](CScenario& s, const std::string&) {
             static_cast<CCohort*>(s.GetScenarioUnits().GetTail())->troopQuality = 0;
         },
         "The troop quality and size of Bo must both be at least 1."},
        {"a fighting unit without size",
         [](CScenario& s, const std::string&) {
             static_cast<CCohort*>(s.GetScenarioUnits().GetTail())->size = 0;
         },
         "The troop quality and size of Bo must both be at least 1."},
        {"a unit without artwork",
         [](CScenario& s, const std::string&) {
             // -1 means no artwork. 0 is a valid number, which the leader has in Fill.
             static_cast<CBaseUnit*>(s.GetScenarioUnits().GetHead())->artwork = -1;
         },
         "Ann has no scenario artwork associated."},
        {"missiles without a weapon",
         [](CScenario& s, const std::string&) {
             auto* cohort = static_cast<CCohort*>(s.GetScenarioUnits().GetTail());
             // Both values are needed: it is the count of 3 together with weapon 0 that is
             // refused.
             cohort->missile = 0;
             cohort->missileMaximum = 3;
         },
         "Bo carries missiles but has no missile weapon."},
        {"a missing folder", [](CScenario& s, const std::string& folder) { s.path = folder + "none/x.scn"; },
         ""},
    };
    for (const Case& c : cases) {
        platform::TestPlatform platform;
        platform.ScriptMessageBox(IDOK);
        CScenario scenario(questions_);
        Fill(scenario);
        // Set before the spoiling, so that the missing-folder case can replace it. With a path in
        // place the save opens no file dialog.
        scenario.path = PathOf("refused.scn");
        scenario.SetModifiedFlag();
        c.spoil(scenario, PathOf(""));
        EXPECT_FALSE(scenario.SaveScenario()) << c.what;
        EXPECT_TRUE(scenario.IsModified()) << c.what;
        EXPECT_FALSE(std::filesystem::exists(PathOf("refused.scn"))) << c.what;
        ASSERT_EQ(platform.MessageBoxes().size(), 1u) << c.what;
        // The map goes first, beside the scenario.
        const std::string expected =
            c.message.empty() ? "Can't save the map file: " + scenario.map.GetFileName() : c.message;
        EXPECT_EQ(platform.MessageBoxes()[0].text, expected) << c.what;
    }
}

// Two scenarios in one folder both name plain.map. Saving the second one must notice this from the
// other scenario's file, ask, and write its map under another name.
TEST_F(Scenarios, AMapSharedWithAnotherScenarioBesideThisOneIsOfferedANewName) {
    CScenario other(questions_);
    Fill(other);
    other.title = "Other";
    other.path = PathOf("other.scn");
    ASSERT_TRUE(other.SaveScenario());

    CScenario scenario(questions_);
    Fill(scenario);
    scenario.path = PathOf("mine.scn");
    // This answer leads on to the file dialog for a new map name, which takes the next entry of
    // `files`.
    questions_.overwriteAnswer = true;
    questions_.files = {PathOf("mine.map")};
    const std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::current_path("/");  // the search looks beside the scenario, not here
    // The result is kept and checked after the current folder is restored. An ASSERT leaves the
    // function at once and would leave later tests running in "/".
    const bool saved = scenario.SaveScenario();
    std::filesystem::current_path(before);
    ASSERT_TRUE(saved);
    EXPECT_EQ(questions_.sharingTitles, std::vector<std::string>{"Other"});
    EXPECT_EQ(scenario.map.GetFileName(), PathOf("mine.map"));
    EXPECT_TRUE(std::filesystem::exists(PathOf("mine.map")));

    // Saving again finds only itself and the other, which no longer shares the map.
    questions_.sharingTitles.clear();
    // No file name is scripted any more, so a dialog here would throw and fail the test.
    ASSERT_TRUE(scenario.SaveScenario());
    EXPECT_TRUE(questions_.sharingTitles.empty());
}

// CheckComplete returns true when the save has to stop. Both Cancel and Yes stop it, Yes after
// opening the dialog, while No goes on to the next question or to the save.
TEST_F(Scenarios, TheCompletenessCheckAsksForWhatIsMissing) {
    struct Case {
        const char* what;
        bool scenarioEntered, mapEntered;
        std::vector<int> answers;
        bool stop;
        int infoRuns, mapRuns;
    };
    // In the "Yes" case for scenario information the map's data is missing as well, yet one box is
    // expected: the run ends with the first dialog and the map is not asked about.
    const Case cases[] = {
        {"all entered", true, true, {}, false, 0, 0},
        {"scenario info: Cancel", false, true, {IDCANCEL}, true, 0, 0},
        {"scenario info: Yes", false, false, {IDYES}, true, 1, 0},
        {"scenario info: No, map info: No", false, false, {IDNO, IDNO}, false, 0, 0},
        {"map info: Yes", true, false, {IDYES}, true, 0, 1},
        {"map info: Cancel", true, false, {IDCANCEL}, true, 0, 0},
    };
    for (const Case& c : cases) {
        platform::TestPlatform platform;
        for (int answer : c.answers) platform.ScriptMessageBox(answer);
        // New questions for each case, as the number of dialog runs is compared exactly. No
        // information answer is set, so an opened dialog counts as cancelled and the check still
        // stops.
        ScriptedQuestions questions;
        CScenario scenario(questions);
        scenario.checkFlag = true;
        scenario.scenarioInfoEntered = c.scenarioEntered;
        scenario.mapInfoEntered = c.mapEntered;
        EXPECT_EQ(scenario.CheckComplete(), c.stop) << c.what;
        // Comparing the count shows that no question is left out. The answers are used in order,
        // scenario information before map information.
        EXPECT_EQ(platform.MessageBoxes().size(), c.answers.size()) << c.what;
        EXPECT_EQ(questions.shownInfo.size(), static_cast<std::size_t>(c.infoRuns)) << c.what;
        EXPECT_EQ(questions.mapInfoRuns, c.mapRuns) << c.what;
    }
    platform::TestPlatform platform;
    platform.ScriptMessageBox(IDNO);
    CScenario scenario(questions_);
    scenario.checkFlag = true;
    scenario.mapInfoEntered = true;
    EXPECT_FALSE(scenario.CheckComplete());
    EXPECT_EQ(platform.MessageBoxes()[0].text,
              "You have not entered all fields on the Scenario Information screen.  The scenario will not "
              "function correctly.  Enter Scenario Info now?");
    EXPECT_EQ(platform.MessageBoxes()[0].caption, "VXLR vxedit");
}

TEST_F(Scenarios, ANewScenarioRunsBothInformationDialogsAndStoresTheTurnLimitLessOne) {
    // A static flag, set here so that the result does not depend on which tests ran before. The
    // first call uses it up: the next new scenario in this test is accepted.
    CScenario::skipFirstNew = true;
    CScenario first(questions_);
    EXPECT_FALSE(first.OnNewDocument()) << "the start-up scenario is refused";
    EXPECT_TRUE(questions_.shownInfo.empty());

    CScenario scenario(questions_);
    ScenarioInfo answer;
    answer.title = "T";
    answer.useTurnLimit = true;
    answer.turnLimit = 10;
    answer.homeNation = 2;
    answer.visitorNation = 5;
    // The dialog counts edges from 0 while the scenario stores odd numbers, twice the index plus
    // one. Index 3 becomes 7 and index 1 becomes 3, and the visitors' initial 5 is shown as index
    // 2.
    answer.homeEdgeIndex = 3;
    answer.visitorEdgeIndex = 1;
    questions_.infoAnswer = answer;
    EXPECT_TRUE(scenario.OnNewDocument());
    EXPECT_EQ(questions_.shownInfo.back().turnLimit, 1) << "the stored 0 shows as 1";
    EXPECT_EQ(questions_.shownInfo.back().visitorEdgeIndex, 2);
    EXPECT_FALSE(questions_.lockedNations.back());
    EXPECT_EQ(questions_.mapInfoRuns, 1);
    // The 10 entered in the dialog is stored as 9, the reverse of the 0 shown as 1 above.
    EXPECT_EQ(scenario.turnLimit, 9);
    EXPECT_EQ(scenario.homeRoutEdge, 7);
    EXPECT_EQ(scenario.visitorRoutEdge, 3);
    EXPECT_TRUE(scenario.IsModified() && scenario.checkFlag);

    scenario.EditScenarioInfo();
    EXPECT_TRUE(questions_.lockedNations.back()) << "nations stay once entered";

    questions_.infoAnswer.reset();
    CScenario cancelled(questions_);
    EXPECT_FALSE(cancelled.OnNewDocument());
    // Still the one run from the accepted scenario: the cancelled one ended before its map dialog.
    EXPECT_EQ(questions_.mapInfoRuns, 1) << "no map information without scenario information";
}

TEST_F(Scenarios, ACancelledFirstMapInformationLeavesTheMapsFileNameToBeGivenLater) {
    // Set to false so that this test's first new scenario is not refused as the start-up one.
    CScenario::skipFirstNew = false;
    ScenarioInfo answer;
    answer.homeNation = 2;
    answer.visitorNation = 5;
    questions_.infoAnswer = answer;
    questions_.mapAccepted = false;
    CScenario scenario(questions_);
    EXPECT_TRUE(scenario.OnNewDocument()) << "the scenario opens without its map";
    EXPECT_FALSE(scenario.mapInfoEntered);

    scenario.EditMapInfo();
    // One run came from OnNewDocument and one from EditMapInfo. A cancelled dialog does not count
    // as entered, so neither may lock the name.
    EXPECT_EQ(questions_.lockedMapNames, (std::vector<bool>{false, false})) << "the name is still open";
    EXPECT_FALSE(scenario.mapInfoEntered);

    questions_.mapAccepted = true;
    scenario.EditMapInfo();
    EXPECT_TRUE(scenario.mapInfoEntered);
    questions_.mapAccepted = false;
    scenario.EditMapInfo();
    EXPECT_TRUE(scenario.mapInfoEntered) << "a later Cancel keeps what was entered";
    // This was the fourth run, the first after an accepted one, and so the first with the name
    // locked.
    EXPECT_TRUE(questions_.lockedMapNames.back());
}

TEST_F(Scenarios, UnitsLostOffAResizedMapLeaveWithTheirGroups) {
    CScenario scenario(questions_);
    Fill(scenario);
    // A bare pointer to a group that the resize removes, so it has to be cleared along with the
    // group.
    scenario.activeGroup = scenario.groups[0].get();
    // Fill puts the leader in hex 1000, which a 1 by 1 map still has. From 1101 the leader is
    // lost, and the group with it.
    scenario.groups[0]->leader->hex = 1101;
    questions_.mapSize = std::make_pair(1, 1);
    platform_.ScriptMessageBox(IDOK);
    scenario.EditMapInfo();
    ASSERT_EQ(platform_.MessageBoxes().size(), 1u);
    EXPECT_EQ(platform_.MessageBoxes()[0].text, "Some units were lost off the edge when map was resized.");
    EXPECT_TRUE(scenario.GetScenarioUnits().IsEmpty());
    EXPECT_TRUE(scenario.groups.empty());
    EXPECT_EQ(scenario.activeGroup, nullptr);
}

}  // namespace

namespace {

TEST_F(Scenarios, AMapFileNamingAFolderIsReportedAndTheScenarioStillOpens) {
    CScenario saved(questions_);
    Fill(saved);
    saved.path = PathOf("folder.scn");
    ASSERT_TRUE(saved.SaveScenario());
    std::filesystem::create_directories(PathOf("plain.dir"));
    std::string bytes = Contents(PathOf("folder.scn"));
    const std::string mapFile = PathOf("plain.map");
    // The equal length keeps the length byte in front of the name right. The file stays well
    // formed, and what fails is opening the map.
    bytes.replace(bytes.find(mapFile), mapFile.size(), PathOf("plain.dir"));  // same length

    platform_.ScriptMessageBox(IDOK);
    CScenario opened(questions_);
    ASSERT_TRUE(opened.OpenScenario(Put("folder.scn", bytes)));
    ASSERT_EQ(platform_.MessageBoxes().size(), 1u);
    EXPECT_EQ(platform_.MessageBoxes()[0].text, "Can't open the map file: " + PathOf("plain.dir"));
}

}  // namespace

namespace {

TEST_F(Scenarios, PackingSavesThenOffersTheScenarioNameWithoutItsExtension) {
    // The dot in the folder's name is the point here: the extension has to be cut from the last
    // part only, giving my.games/test and not a path that ends at "my".
    std::filesystem::create_directories(PathOf("my.games"));
    CScenario scenario(questions_);
    Fill(scenario);
    scenario.path = PathOf("my.games/test.scn");
    scenario.homeAIFiles = {PathOf("my.games/test_H1.AI")};
    scenario.visitorAIFiles = {PathOf("my.games/test_V1.AI")};
    scenario.SetModifiedFlag();
    questions_.files = {PathOf("test.psf")};
    scenario.PackageScenario();
    EXPECT_EQ(questions_.dialogs.back(), "psf|" + PathOf("my.games/test") + "|Packed Scenario Files|*.psf||");
    EXPECT_FALSE(scenario.IsModified());
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(editor::ReadWholeFile(PathOf("test.psf"), bytes));
    std::vector<editor::PackedFile> files;
    std::string error;
    ASSERT_TRUE(editor::ReadPackage(bytes, files, error)) << error;
    // The map, the scenario and a script for each side. The checks below fix the places of the
    // scenario and of the visitors' script.
    ASSERT_EQ(files.size(), 4u);
    EXPECT_EQ(files[1].name, "test.scn");
    EXPECT_EQ(files[3].name, "test_V1.AI");

    // Without a visitor script there is nothing complete to pack.
    scenario.visitorAIFiles.clear();
    // A name is ready in case the dialog does open. Then the missing file shows that nothing was
    // packed under it.
    questions_.files = {PathOf("again.psf")};
    platform_.ScriptMessageBox(IDOK);
    scenario.PackageScenario();
    EXPECT_EQ(platform_.MessageBoxes().back().text, "Some Filenames not available, can not package scenario");
    EXPECT_FALSE(std::filesystem::exists(PathOf("again.psf")));

    // A save that stops asks for no package.
    scenario.visitorNation = -1;
    // With the queue empty, a package dialog after the stopped save would throw.
    questions_.files.clear();
    platform_.ScriptMessageBox(IDOK);
    scenario.PackageScenario();
    EXPECT_EQ(platform_.MessageBoxes().back().text,
              "Choose both nations on the Scenario Information screen before saving.");
}

}  // namespace

namespace {

// The identifier has to be made before anything is written. Otherwise a failure could leave a new
// map or script on disk beside an old scenario.
TEST_F(Scenarios, AFailedIdentifierStopsTheSaveBeforeAnyFileIsTouched) {
    CScenario scenario(questions_);
    Fill(scenario);
    scenario.path = PathOf("guid.scn");
    scenario.homeAIFiles = {PathOf("guid_H1.AI")};
    scenario.SetModifiedFlag();
    CScenario::createGuid = [](GUID*) -> HRESULT { return E_FAIL; };
    platform_.ScriptMessageBox(IDOK);
    const bool saved = scenario.SaveScenario();
    // The pointer is static and shared by all scenarios, so it is put back before the first check,
    // which may leave the test early.
    CScenario::createGuid = &CoCreateGuid;
    EXPECT_FALSE(saved);
    ASSERT_EQ(platform_.MessageBoxes().size(), 1u);
    EXPECT_EQ(platform_.MessageBoxes()[0].text, "System failed to create a GUID for this map");
    EXPECT_EQ(platform_.MessageBoxes()[0].caption, "VXLR vxedit");
    EXPECT_TRUE(scenario.IsModified());
    for (const char* name : {"guid.scn", "plain.map", "guid_H1.AI"})
        EXPECT_FALSE(std::filesystem::exists(PathOf(name))) << name;
}

}  // namespace

namespace {

// Packs a scenario in one folder, unpacks it in another and takes the first folder away. The paths
// from the sender's machine must then neither be needed for opening nor be written to when saving.
TEST_F(Scenarios, AnUnpackedScenarioFindsItsMapBesideItAndSavesItsScriptsThere) {
    std::filesystem::create_directories(PathOf("sent"));
    std::filesystem::create_directories(PathOf("received"));
    {
        CScenario scenario(questions_);
        FillIn(scenario, "sent");
        scenario.SetModifiedFlag();
        questions_.files = {PathOf("received/test.psf")};
        scenario.PackageScenario();
    }
    CPackage unpacker;
    unpacker.SetFiles(PathOf("received/test.psf"), "", "", "", "");
    // False selects unpacking, which DoModal then carries out into the package's folder.
    unpacker.SetMode(false);
    unpacker.DoModal();
    // With the sender's files gone, the map can be found in the folder of the opened scenario
    // alone.
    std::filesystem::remove_all(PathOf("sent"));

    CScenario opened(questions_);
    ASSERT_TRUE(opened.OpenScenario(PathOf("received/test.scn")));
    EXPECT_TRUE(platform_.MessageBoxes().empty());
    EXPECT_EQ(opened.map.GetFileName(), PathOf("received/plain.map"));
    // The 3 is the first size that Fill passes to Resize, so the map itself was read and not
    // replaced by an empty one.
    EXPECT_EQ(opened.map.GetHeight(), 3);
    EXPECT_EQ(opened.map.GetUnitAt(1201, false)->name, "Bo");
    EXPECT_EQ(opened.homeAIFiles, std::vector<std::string>{PathOf("received/test_H1.AI")});
    EXPECT_EQ(opened.visitorAIFiles, std::vector<std::string>{PathOf("received/test_V1.AI")});

    // A plain save writes the changed orders beside the scenario and leaves the sender's folder alone, on a
    // machine that has one.
    std::filesystem::create_directories(PathOf("sent"));
    // The old folder exists again and holds a script of the same name. A save that still used the
    // sender's path would replace its text.
    Put("sent/test_H1.AI", "another scenario's script");
    // Moves the target from 1101 to 1201, so that the script must show 201. An old script left in
    // place would still say 101.
    opened.groups[0]->orders[0].targetHex = 1201;
    ASSERT_TRUE(opened.SaveScenario());
    EXPECT_TRUE(platform_.MessageBoxes().empty());
    EXPECT_NE(Contents(PathOf("received/test_H1.AI")).find("AggressiveGroupMove(201);"), std::string::npos);
    EXPECT_EQ(Contents(PathOf("sent/test_H1.AI")), "another scenario's script");
    EXPECT_FALSE(std::filesystem::exists(PathOf("sent/test_V1.AI")));
}

}  // namespace

namespace {

// The file names a scenario carries are plain names looked up beside it: one that leads elsewhere keeps
// only its last part, and one that is no file name here (a device) is refused and asked for again.
TEST_F(Scenarios, FileNamesFromAScenarioStayInItsFolder) {
    std::filesystem::create_directories(PathOf("scen"));
    std::filesystem::create_directories(PathOf("victim"));
    Put("victim/notes.txt", "notes");
    std::string saved;
    {
        CScenario scenario(questions_);
        FillIn(scenario, "scen");
        ASSERT_TRUE(scenario.SaveScenario());
        saved = Contents(PathOf("scen/test.scn"));
    }
    // Searches for the name together with its length byte and writes both anew, so the field stays
    // well formed when the new name is shorter or longer. A name that is not in the bytes makes
    // replace throw.
    const auto renamed = [&](std::string bytes, const std::string& from, const std::string& to) {
        const std::string named = static_cast<char>(from.size()) + from;
        bytes.replace(bytes.find(named), named.size(), static_cast<char>(to.size()) + to);
        return bytes;
    };
    struct Case {
        const char* name;
        std::string map;
        std::string homeScript;
        std::string openedMap;           // empty: refused
        std::vector<std::string> boxes;  // what opening and saving show
        std::vector<std::string> written;
    };
    const std::vector<Case> cases = {
        {"a path out of the folder",
         "..\\victim\\notes.txt",
         "..\\victim\\test_H1.AI",
         PathOf("scen/notes.txt"),
         {"Can't open the map file: " + PathOf("scen/notes.txt")},
         {"notes.txt", "test.scn", "test_H1.AI", "test_V1.AI"}},
        {"device names",
         "NUL",
         "CON.AI",
         "",
         {"The scenario's map file name NUL cannot be used here and is left out.",
          "The scenario's A/I script file name CON.AI cannot be used here and is left out.",
          "You must choose a file name to save your map."},
         {"chosen.map", "test.scn", "test_V1.AI"}},
    };
    // Relative names would be taken from the current folder: the scenario's here.
    struct InFolder {
        explicit InFolder(const std::string& folder) { std::filesystem::current_path(folder); }
        ~InFolder() { std::filesystem::current_path(before); }
        // Initialised before the constructor's body runs, so it holds the folder from before the
        // change. The destructor goes back there even when an ASSERT leaves the block early.
        std::filesystem::path before = std::filesystem::current_path();
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Files written by the previous case would otherwise turn up in this one's listing.
        std::filesystem::remove_all(PathOf("scen"));
        std::filesystem::create_directories(PathOf("scen"));
        Put("scen/test.scn", renamed(renamed(saved, PathOf("scen/plain.map"), c.map),
                                     PathOf("scen/test_H1.AI"), c.homeScript));
        for (std::size_t i = 0; i < c.boxes.size(); ++i) platform_.ScriptMessageBox(IDOK);
        // The fixture's platform keeps its boxes over all cases, so the comparison starts behind
        // those already shown.
        const std::size_t shown = platform_.MessageBoxes().size();
        // Used by the case with device names, whose map is left without a name. The other case
        // needs no dialog, and the queue is set afresh each time.
        questions_.files = {PathOf("scen/chosen.map")};
        CScenario opened(questions_);
        {
            InFolder scenarioFolder(PathOf("scen"));
            ASSERT_TRUE(opened.OpenScenario(PathOf("scen/test.scn")));
            ASSERT_TRUE(opened.SaveScenario());
        }
        std::vector<std::string> boxes;
        for (std::size_t i = shown; i < platform_.MessageBoxes().size(); ++i)
            boxes.push_back(platform_.MessageBoxes()[i].text);
        EXPECT_EQ(boxes, c.boxes);
        // In the first case the map keeps the name notes.txt, but in the scenario's folder, and
        // the save creates it there.
        EXPECT_EQ(opened.map.GetFileName(), c.openedMap.empty() ? PathOf("scen/chosen.map") : c.openedMap);
        std::vector<std::string> written;
        for (const auto& entry : std::filesystem::directory_iterator(PathOf("scen")))
            written.push_back(entry.path().filename().string());
        // A directory is listed in no fixed order, so the names are sorted before they are
        // compared.
        std::sort(written.begin(), written.end());
        EXPECT_EQ(written, c.written);
        EXPECT_EQ(Contents(PathOf("victim/notes.txt")), "notes");
        std::vector<std::string> elsewhere;
        for (const auto& entry : std::filesystem::directory_iterator(PathOf("")))
            elsewhere.push_back(entry.path().filename().string());
        std::sort(elsewhere.begin(), elsewhere.end());
        // The complete listing of the install folder shows that nothing was written one level up
        // either.
        EXPECT_EQ(elsewhere, (std::vector<std::string>{"scen", "victim", "vxedit"}));
        // One entry, the notes file, means that no test_H1.AI was created in the folder the
        // script's name pointed to.
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(PathOf("victim")),
                                std::filesystem::directory_iterator()),
                  1);
    }
}

}  // namespace
