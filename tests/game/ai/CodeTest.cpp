// The code image: its tables and the image file, written and read back, and damaged files refused whole.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "game/ai/Code.h"
#include "tests/fixtures/CaseNames.h"
#include "tests/fixtures/FieldBytes.h"
#include "tests/game/ai/ScriptFolder.h"

namespace {

using fixtures::FieldBytes;

// Checks the code image in memory first, then through Save and Load, and last against image files
// built byte by byte. SampleCode supplies the filled image for the ordering and round trip tests,
// and NamesOf reduces a table to its group names so that order can be compared. Header builds the
// start of a small image, which the parameterized cases extend, cut or spoil.
std::vector<std::string> NamesOf(const auto& table) {
    std::vector<std::string> names;
    for (const auto& entry : table) names.push_back(entry.groupName);
    return names;
}

// A valid code of three groups in each table and a few words.
Code SampleCode() {
    Code code;
    // Words 0 to 4 become 100 to 104. Touching them brings the size to 2000 words, which the file
    // size test counts on.
    for (int32_t n = 0; n < 5; ++n) *code.WordAt(n) = 100 + n;
    code.SetConditionsEntry(1);
    code.SetExceptionsEntry(2);
    code.AddOrders("Left", 3);
    code.AddOrders("Centre", 4);
    code.AddOrders("Right", 0);
    code.AddExceptions("Left", 1);
    code.AddExceptions("Right", 2);
    code.SetValid(1);
    return code;
}

TEST(CodeTest, AFreshCodeHasNoEntriesAndFindsNoGroup) {
    const Code code;
    EXPECT_EQ(code.IsValid(), 0);
    EXPECT_EQ(code.ConditionsEntry(), -1);
    EXPECT_EQ(code.ExceptionsEntry(), -1);
    // The 7 is a marker: a failed lookup must leave the caller's variable as it was.
    int32_t entry = 7;
    EXPECT_EQ(code.FindOrders("A", entry), 0);
    EXPECT_EQ(code.FindExceptions("A", entry), 0);
    EXPECT_EQ(entry, 7);
}

TEST(CodeTest, OrdersAppendExceptionsGoInFrontAndLookupsMatchNamesExactly) {
    Code code = SampleCode();
    EXPECT_EQ(NamesOf(code.OrdersTable()), (std::vector<std::string>{"Left", "Centre", "Right"}));
    EXPECT_EQ(NamesOf(code.ExceptionsTable()), (std::vector<std::string>{"Right", "Left"}));
    int32_t entry = 0;
    EXPECT_EQ(code.FindOrders("Centre", entry), 1);
    EXPECT_EQ(entry, 4);
    EXPECT_EQ(code.FindOrders("centre", entry), 0);
    EXPECT_EQ(code.FindExceptions("Right", entry), 1);
    EXPECT_EQ(entry, 2);
    // Clear empties the tables but keeps the Conditions entry and the words; word 4 is still 100 +
    // 4.
    code.Clear();
    EXPECT_EQ(code.FindOrders("Centre", entry), 0);
    EXPECT_EQ(code.ConditionsEntry(), 1);
    EXPECT_EQ(code.Word(4), 104);
}

TEST(CodeTest, WordsGrowInStepsAndStopAtTheLimit) {
    Code code;
    // Index 2000 is the first one past an initial step of 2000 words, so the size goes to 4000,
    // not 2001.
    ASSERT_NE(code.WordAt(2000), nullptr);
    EXPECT_EQ(code.Size(), 4000);
    EXPECT_NE(code.WordAt(Code::kMaxWords - 1), nullptr);
    EXPECT_EQ(code.Size(), Code::kMaxWords);
    EXPECT_EQ(code.WordAt(Code::kMaxWords), nullptr);
    EXPECT_EQ(code.WordAt(-1), nullptr);
}

TEST(CodeTest, SavedAndLoadedTheLookupsAndWordsAreTheSameAndTheTablesReversed) {
    aitest::ScriptFolder folder;
    const Code saved = SampleCode();
    const std::string path = folder.PathOf("plan.aic");
    ASSERT_EQ(saved.Save(path), 1);
    EXPECT_FALSE(std::filesystem::exists(path + ".part"));
    // Sixteen bytes of header come first. Each table entry then takes a length byte, the name, a
    // NUL and a four-byte entry, so "Left" needs 1 + 4 + 1 + 4 = 10. The 2000 words at four bytes
    // each end the file, 8070 bytes in all.
    EXPECT_EQ(std::filesystem::file_size(path), 16u + (10 + 12 + 11) + (10 + 11) + 4 * 2000);

    Code loaded;
    ASSERT_EQ(loaded.Load(path), 1);
    EXPECT_EQ(loaded.ConditionsEntry(), 1);
    EXPECT_EQ(loaded.ExceptionsEntry(), 2);
    EXPECT_EQ(NamesOf(loaded.OrdersTable()), (std::vector<std::string>{"Right", "Centre", "Left"}));
    EXPECT_EQ(NamesOf(loaded.ExceptionsTable()), (std::vector<std::string>{"Left", "Right"}));
    // Lookups go by name, so the reversed tables must still give each group its own entry.
    for (const ORDERS_INFO& info : saved.OrdersTable()) {
        int32_t entry = -1;
        EXPECT_EQ(loaded.FindOrders(info.groupName, entry), 1);
        EXPECT_EQ(entry, info.entry);
    }
    for (const EXCEPTIONS_INFO& info : saved.ExceptionsTable()) {
        int32_t entry = -1;
        EXPECT_EQ(loaded.FindExceptions(info.groupName, entry), 1);
        EXPECT_EQ(entry, info.entry);
    }
    EXPECT_EQ(loaded.Size(), saved.Size());
    for (int32_t n = 0; n < saved.Size(); ++n) ASSERT_EQ(loaded.Word(n), saved.Word(n)) << n;
}

TEST(CodeTest, AnInvalidCodeIsNotSavedAndAFileThatCannotBeMadeFails) {
    aitest::ScriptFolder folder;
    Code code = SampleCode();
    code.SetValid(0);
    // Save must refuse an invalid code before any file appears under the final name.
    EXPECT_EQ(code.Save(folder.PathOf("plan.aic")), 0);
    EXPECT_FALSE(std::filesystem::exists(folder.PathOf("plan.aic")));
    code.SetValid(1);
    EXPECT_EQ(code.Save(folder.PathOf("missing/plan.aic")), 0);
    Code loaded;
    EXPECT_EQ(loaded.Load(folder.PathOf("missing.aic")), 0);
}

// The header of an image with one Orders entry "G" at `entry`, before its code words.
FieldBytes Header(int64_t entry = 1) {
    // These are 23 bytes: four longs, then the name's length, "G", its NUL and the entry. The
    // first long is the Conditions entry, and the fourth counts the Orders entries.
    return FieldBytes().Long(0).Long(-1).Long(0).Long(1).Byte(1).Raw("G").Byte(0).Long(entry);
}

// `valid` serves as the expected result of Load, of IsValid and of the search for "G" alike.
struct ImageCase {
    std::string what;
    std::string bytes;
    int32_t valid;
};

class ImageFileTest : public testing::TestWithParam<ImageCase> {};

TEST_P(ImageFileTest, LoadsOnlyWholeImagesAndLeavesTheCodeAsItWasOtherwise) {
    aitest::ScriptFolder folder;
    Code code;
    *code.WordAt(0) = 77;
    // "Old" must be found after a good load as well as a refused one, so loading adds to the
    // Orders table and does not replace it.
    code.AddOrders("Old", 0);
    EXPECT_EQ(code.Load(folder.Write("plan.aic", GetParam().bytes)), GetParam().valid);
    EXPECT_EQ(code.IsValid(), GetParam().valid);
    int32_t entry = 0;
    EXPECT_EQ(code.FindOrders("Old", entry), 1);
    EXPECT_EQ(code.FindOrders("G", entry), GetParam().valid);
    // Word 0 is compared only after a refusal, since an accepted image brings its own words.
    if (GetParam().valid == 0) {
        EXPECT_EQ(code.Word(0), 77);
    }
}

// Two words make entry 1 the last one allowed, so this image sits right at the limit and Header(2)
// with the same words is just past it.
const FieldBytes kTwoWords = Header().Long(69).Long(69);

// Each refused image departs from the layout at a different place. Cut keeps the leading bytes: 10
// ends inside the third long, and 19 ends just after the name's NUL, with none of the entry left.
// In the case without a NUL, the length says 1 but an "H" stands where the NUL belongs.
INSTANTIATE_TEST_SUITE_P(
    Images, ImageFileTest,
    testing::Values(
        ImageCase{"whole words", kTwoWords.Bytes(), 1},
        ImageCase{"last word cut short", kTwoWords.Cut(kTwoWords.Bytes().size() - 1), 0},
        ImageCase{"header cut short", Header().Cut(10), 0}, ImageCase{"name cut short", Header().Cut(19), 0},
        ImageCase{"count beyond any compile", FieldBytes().Long(-1).Long(-1).Long(16001).Bytes(), 0},
        ImageCase{"negative count", FieldBytes().Long(-1).Long(-1).Long(-1).Bytes(), 0},
        ImageCase{"name without its NUL",
                  FieldBytes().Long(0).Long(-1).Long(0).Long(1).Byte(1).Raw("GH").Long(0).Long(69).Bytes(),
                  0},
        ImageCase{"entry past the words", Header(2).Long(69).Long(69).Bytes(), 0},
        ImageCase{"Conditions entry past the words",
                  FieldBytes().Long(5).Long(-1).Long(0).Long(0).Long(69).Bytes(), 0},
        ImageCase{"more words than any compile",
                  Header().Raw(std::string(4 * (Code::kMaxWords + 1), '\0')).Bytes(), 0}),
    fixtures::NameFromWhat());

}  // namespace
