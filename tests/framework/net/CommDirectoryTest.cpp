// Tests of the connection directory: its file read back as written (the hidden text never stored, a file
// claiming more entries than the slots clamped), adding, deleting, and its answers on the bus.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "framework/bus/Bus.h"
#include "framework/net/CommDirectory.h"
#include "framework/net/ConnectionRecords.h"
#include "tests/fixtures/FieldBytes.h"
#include "tests/fixtures/Recorder.h"
#include "tests/fixtures/TestApp.h"

namespace {

// A directory whose dialogs answer what the test scripts; the entry editor stores `typed` when it answers 1.
class ScriptedDirectory : public CommDirectory {
  public:
    using CommDirectory::CommDirectory;
    // A negative choice plays the user closing the list without picking: the current entry is left
    // alone and the answer is 0.
    int32_t ShowDialDialog() override {
        ++dialOpened;
        if (dialChoice >= 0) SetCurrent(dialChoice);
        return dialChoice >= 0 ? 1 : 0;
    }
    // The entry is added before the answer is given, so the directory already holds it when the
    // caller looks.
    int32_t ShowAddNumberDialog() override {
        ++editorOpened;
        if (editorAnswer) AddEntry(typed);
        return editorAnswer;
    }
    int32_t ShowEditNumberDialog() override { return 0; }

    int dialOpened = 0;
    int editorOpened = 0;
    int32_t dialChoice = -1;
    int32_t editorAnswer = 0;
    DirectoryEntry typed;
};

// The hidden text is obscured here because that is the form in which the directory holds it.
DirectoryEntry Entry(const std::string& name, const std::string& number, const std::string& hidden = "") {
    DirectoryEntry entry;
    entry.name = name;
    entry.number = number;
    entry.option = 1;
    entry.detail = "9600";
    entry.hiddenText = DirectoryEntry::Obscure(hidden);
    return entry;
}

// The file is removed before and after each test, so none starts from another's leftovers. The
// process id in the name keeps test processes that run side by side apart.
struct DirectoryFile : ::testing::Test {
    DirectoryFile() { std::remove(path.c_str()); }
    ~DirectoryFile() override { std::remove(path.c_str()); }
    std::string Contents() const {
        std::ifstream file(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    }
    void Write(const std::string& bytes) const {
        std::ofstream file(path, std::ios::binary | std::ios::trunc);
        file << bytes;
    }
    fixtures::AppFixture fixture;
    std::string path = ::testing::TempDir() + "vx_directory_" + std::to_string(getpid()) + ".dat";
};

TEST_F(DirectoryFile, EntriesReadBackAsWrittenWithoutTheHiddenText) {
    {
        // The inner block destroys the directory before the file is read. No Save is called here,
        // so the file has to be complete by the end of the block.
        ScriptedDirectory directory(path, 5, 0);
        EXPECT_EQ(directory.Count(), 0);
        // The answer is the number of entries after adding, so the first gives 1 and the second 2;
        // 0 is kept for a full directory.
        EXPECT_EQ(directory.AddEntry(Entry("Home", "555-0100", "secret")), 1);
        EXPECT_EQ(directory.AddEntry(Entry("Camp", "555-0199")), 2);
        directory.SetCurrent(1);
    }
    const std::string bytes = Contents();
    // Two 4-byte numbers come first, the current entry and then the count, followed by the used
    // entries only: two here, although there are five slots.
    ASSERT_EQ(bytes.size(), 8u + 2u * DirectoryEntry::kFileSize);
    EXPECT_EQ(bytes.substr(0, 8), fixtures::FieldBytes().Long(1).Long(2).Bytes());
    EXPECT_EQ(bytes.find("secret"), std::string::npos);
    // The first entry starts at byte 8 and its hidden field at 134 within it, 40 bytes long. This
    // is the entry that was given "secret", so zeros here show that not even the obscured form was
    // stored.
    EXPECT_EQ(bytes.substr(8 + 134, 40), std::string(40, '\0')) << "the hidden text's field is left empty";

    ScriptedDirectory read(path, 5, 0);
    EXPECT_EQ(read.Count(), 2);
    EXPECT_EQ(read.Current(), 1);
    DirectoryEntry expected = Entry("Home", "555-0100");
    EXPECT_EQ(read.GetEntry(0), expected);
    EXPECT_EQ(read.GetEntry(1).name, "Camp");
    EXPECT_TRUE(read.GetEntry(2).Unused());
}

TEST_F(DirectoryFile, TheCurrentEntryIsReadBackAsSavedWhateverTheSlotsHold) {
    struct Case {
        int32_t capacity;
        int32_t current;
    };
    // No slots at all, none chosen, the last slot, and the first free slot of a full directory, where the
    // entry editor puts it.
    for (const Case& c : {Case{0, 0}, Case{0, -1}, Case{3, 2}, Case{3, -1}, Case{3, 3}}) {
        {
            ScriptedDirectory directory(path, c.capacity, 0);
            directory.SetCurrent(c.current);
        }
        // The last argument is 0 for both directories, so a -1, 2 or 3 read back can only have
        // come from the file. With three slots a current entry of 3 is still accepted, one past
        // the last index.
        ScriptedDirectory read(path, c.capacity, 0);
        EXPECT_EQ(read.Current(), c.current) << c.capacity << " slots";
    }
}

TEST_F(DirectoryFile, AFileWhoseTextsFillTheirFieldsIsSavedAsItWasRead) {
    // The number takes bytes 50 to 89 and the detail 94 to 133, right up to the hidden field.
    // Texts this long leave no room for a closing zero, so reading and writing must go by the
    // length of the field.
    std::string entry(DirectoryEntry::kFileSize, '\0');
    entry.replace(0, 48, std::string(48, 'N'));
    entry.replace(50, 40, std::string(40, '5'));
    entry.replace(94, 40, std::string(40, 'd'));
    const std::string bytes = fixtures::FieldBytes().Long(0).Long(1).Bytes() + entry;
    Write(bytes);
    {
        ScriptedDirectory directory(path, 2, 0);
        EXPECT_EQ(directory.GetEntry(0).name, std::string(48, 'N'));
        EXPECT_EQ(directory.Save(), 1);
    }
    // The whole file is compared, so a text cut by one character, or a byte changed between the
    // fields, would show.
    EXPECT_EQ(Contents(), bytes);
}

TEST_F(DirectoryFile, AFileClaimingMoreEntriesThanItsSlotsOrBytesIsClamped) {
    std::string entry(DirectoryEntry::kFileSize, '\0');
    entry.replace(0, 3, "One");
    entry.replace(50, 4, "5551");
    struct Case {
        int32_t claimed;
        int entriesInFile;
        int32_t expectedCount;
    };
    // With two slots, a claim of 9 with three entries present gives 2, limited by the slots. A
    // claim of 3 with one present gives 1, limited by the bytes, and -4 gives 0. The current entry
    // 7 lies beyond the slots and becomes -1.
    for (const Case& c : {Case{9, 3, 2}, Case{3, 1, 1}, Case{-4, 1, 0}}) {
        std::string bytes = fixtures::FieldBytes().Long(7).Long(c.claimed).Bytes();
        for (int i = 0; i < c.entriesInFile; ++i) bytes += entry;
        Write(bytes);
        ScriptedDirectory directory(path, 2, 0);
        EXPECT_EQ(directory.Count(), c.expectedCount) << c.claimed;
        EXPECT_EQ(directory.Current(), -1) << "a current entry outside the slots is none";
        if (c.expectedCount > 0) {
            EXPECT_EQ(directory.GetEntry(0).number, "5551");
        }
    }
    // A file that does not exist gives an empty directory, not a failure, and the 5 passed for two
    // slots ends as current entry 0.
    ScriptedDirectory missing(::testing::TempDir() + "vx_no_such_directory.dat", 2, 5);
    EXPECT_EQ(missing.Count(), 0);
    EXPECT_EQ(missing.Current(), 0);
}

TEST(CommDirectoryTest, AddingStopsWhenFullAndDeletingKeepsTheEntriesTogether) {
    fixtures::AppFixture fixture;
    ScriptedDirectory directory("", 3, -1);
    for (const char* name : {"A", "B", "C"}) EXPECT_GT(directory.AddEntry(Entry(name, "1")), 0);
    EXPECT_EQ(directory.AddEntry(Entry("D", "1")), 0);
    EXPECT_TRUE(directory.Unsaved());
    // B and C move down by one and slot 2 becomes free. That is why deleting entry 2 afterwards
    // finds nothing; its answer of 1 is not the number left, which is still 2.
    EXPECT_EQ(directory.DeleteEntry(0), 2);
    EXPECT_EQ(directory.GetEntry(0).name, "B");
    EXPECT_EQ(directory.GetEntry(1).name, "C");
    EXPECT_TRUE(directory.GetEntry(2).Unused());
    EXPECT_EQ(directory.DeleteEntry(2), 1) << "no entry there";
    EXPECT_EQ(directory.Count(), 2);
}

TEST(CommDirectoryTest, AnEmptyDirectoryOffersTheEditorAndNoCurrentEntryTheDialingList) {
    fixtures::AppFixture fixture;
    ScriptedDirectory empty("", 3, -1);
    // Index -1 asks for an entry without naming one. With no entries the directory opens the
    // editor, and when that answers 0 the caller gets an unused entry.
    EXPECT_TRUE(empty.GetEntry(-1).Unused());
    EXPECT_EQ(empty.editorOpened, 1);
    empty.editorAnswer = 1;
    empty.typed = Entry("New", "555-0123");
    EXPECT_EQ(empty.GetEntry(-1).name, "New");

    empty.AddEntry(Entry("Other", "555-0456"));
    // Now that there are entries, the same call opens the dialing list instead. Its first answer
    // is a refusal, so the entry comes back without a number; the next picks index 1, which is
    // "Other".
    EXPECT_EQ(empty.GetEntry(-1).number, "");
    EXPECT_EQ(empty.dialOpened, 1);
    empty.dialChoice = 1;
    EXPECT_EQ(empty.GetEntry(-1).name, "Other");
}

TEST(CommDirectoryTest, GetDataAnswersTheCurrentEntryAsTypedAndTheConnectionIsFollowed) {
    fixtures::AppFixture fixture;
    Bus bus("bus");
    ScriptedDirectory directory("", 3, 0);
    directory.AddEntry(Entry("Home", "555-0100", "secret"));
    directory.AttachToBus(&bus);
    fixtures::Sender asker;
    asker.AttachToBus(&bus);

    // The asker owns the answer, hence the unique_ptr. A name the directory does not know gets a
    // null answer, as the query for "Other" shows.
    std::unique_ptr<ContainerBase> answer(
        asker.QueryNamed("GET_DATA", Container<std::string>("DirectoryEntry")));
    DirectoryEntry entry;
    ASSERT_TRUE(ExtractPayload(answer.get(), entry));
    // The text is made readable only in the copy that is sent out; the entry in the directory
    // keeps its obscured form.
    EXPECT_EQ(entry.hiddenText, "secret");
    EXPECT_EQ(directory.GetEntry(0).hiddenText, DirectoryEntry::Obscure("secret")) << "kept obscured";
    EXPECT_EQ(std::unique_ptr<ContainerBase>(asker.QueryNamed("GET_DATA", Container<std::string>("Other"))),
              nullptr);

    // The posted event has no effect until it is dispatched, so the pending messages are run
    // before the state is checked.
    asker.Post(CONNECTION_OPENED, Container<ConnectionInfo>(ConnectionInfo("peer", 1)));
    fixture.platform.DispatchPending();
    EXPECT_TRUE(directory.Connected());
    asker.Post(CONNECTION_CLOSED, Container<ConnectionInfo>(ConnectionInfo("peer", 1)));
    fixture.platform.DispatchPending();
    EXPECT_FALSE(directory.Connected());
}

}  // namespace
