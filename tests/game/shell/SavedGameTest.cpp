// The saved-game container's header, its refusals, the listing of a folder's saved games and the file names
// made from descriptions.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "game/shell/SavedGame.h"
#include "tests/fixtures/CaseNames.h"
#include "tests/fixtures/FieldBytes.h"
#include "tests/game/shell/SaveVersion.h"

namespace {

using savetest::kVersion;

class SavedGameTest : public ::testing::Test {
  protected:
    // The folder is emptied before it is made, so files left by an earlier run that ended early
    // under the same process id can't turn up in a listing.
    SavedGameTest() {
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
    }
    ~SavedGameTest() override { std::filesystem::remove_all(folder); }
    std::string Write(const std::string& name, const std::string& bytes) {
        const std::string path = folder + "/" + name;
        // The stream is a temporary that closes at the end of this statement, so the bytes are in
        // the file before the path is handed to a reader. Binary mode keeps a byte such as 0x0A
        // from being turned into a line ending.
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }

    // The process id keeps test programs running at the same time out of each other's files. As a
    // member with an initialiser, the path is set before the constructor's body uses it.
    const std::string folder =
        (std::filesystem::temp_directory_path() / ("vxsaves-" + std::to_string(::getpid()))).string();
};

// Spells out the header's layout by hand, apart from savegame::HeaderBytes, so a change of layout
// there shows up as a difference. The five zero longs are the directory, at offsets 0, 4, 8, 12
// and 16, and the version follows at 20. The closing shorts stand for an empty commentary and no
// map windows in either view.
fixtures::FieldBytes Header(const std::string& description, int32_t index, const std::string& file,
                            int32_t type, uint32_t version = kVersion) {
    return fixtures::FieldBytes()
        .Long(0)
        .Long(0)
        .Long(0)
        .Long(0)
        .Long(0)
        .Long(version)
        .String(description)
        .Long(index)
        .String(file)
        .Long(type)
        .Shorts({0, 0, 0});
}

TEST_F(SavedGameTest, TheHeaderIsWrittenFieldByField) {
    EXPECT_EQ(savegame::HeaderBytes({"Turn #3; Marcus", 9, "cannae.scn", 1}, kVersion),
              Header("Turn #3; Marcus", 9, "cannae.scn", 1).Bytes());
}

TEST_F(SavedGameTest, AHeaderReadsBackAndItsEndIsFound) {
    const std::string bytes = savegame::HeaderBytes({"Alpha", 4, "zama.scn", 2}, kVersion);
    // The extra bytes make the file longer than its header, so the end found below has to come
    // from reading the fields and not from the file's size.
    const std::string path = Write("alpha.vx", bytes + "block");
    savegame::Header header;
    uint32_t end = 0;
    ASSERT_EQ(savegame::ReadHeader(path, kVersion, header, &end), savegame::ReadResult::kRead);
    EXPECT_EQ(header.description, "Alpha");
    EXPECT_EQ(header.scenarioIndex, 4);
    EXPECT_EQ(header.scenarioFile, "zama.scn");
    EXPECT_EQ(header.gameType, 2);
    EXPECT_EQ(end, bytes.size());
}

TEST_F(SavedGameTest, TheLayersMapWindowsTravelInTheHeaderAsTheLayersWroteThem) {
    // One window on the primary layer (its placement and record), none on the reversed view.
    fixtures::FieldBytes windows;
    windows.Short(1);
    for (int32_t field : {44, 0, 1, -1, -1, -1, -1, 10, 20, 310, 220}) windows.Long(field);
    windows.Shorts({0, 1, 666, 310}).Short(0);
    savegame::Header written{"Alpha", 4, "zama.scn", 2, "", windows.Bytes()};
    const std::string bytes = savegame::HeaderBytes(written, kVersion);
    const std::string path = Write("windows.vx", bytes);
    savegame::Header header;
    uint32_t end = 0;
    ASSERT_EQ(savegame::ReadHeader(path, kVersion, header, &end), savegame::ReadResult::kRead);
    EXPECT_EQ(header.mapWindows, windows.Bytes());
    EXPECT_EQ(end, bytes.size());
    // The file now stops 20 bytes before the end of its header. The window count still promises a
    // full record, so the reader must notice that the bytes run out and not return a shorter block
    // of windows.
    Write("cut.vx", bytes.substr(0, bytes.size() - 20));
    EXPECT_EQ(savegame::ReadHeader(folder + "/cut.vx", kVersion, header, &end),
              savegame::ReadResult::kDamaged);
}

struct HeaderRefusal {
    const char* what;
    std::string bytes;
    savegame::ReadResult result;
};

// The parameter comes through WithParamInterface because SavedGameTest is already a gtest Test;
// TestWithParam would bring in a second Test base.
class HeaderRefusalTest : public SavedGameTest, public ::testing::WithParamInterface<HeaderRefusal> {};

TEST_P(HeaderRefusalTest, IsRefusedWithNothingRead) {
    const std::string path = Write("game.vx", GetParam().bytes);
    savegame::Header header;
    // A marker set beforehand shows that a refusal leaves the caller's header as it was, even
    // where the damage lies behind a description that could be read.
    header.description = "untouched";
    EXPECT_EQ(savegame::ReadHeader(path, kVersion, header), GetParam().result);
    EXPECT_EQ(header.description, "untouched");
}

// The values sit just past the accepted ranges: scenario index 10 is refused where 9 is read
// elsewhere in these tests, and game type 3 where 2 is. A scenario name that climbs out with "../"
// is refused as damaged too. The last case promises one window and then gives four more bytes, too
// few for its record. A whole header of another version has its own answer, which keeps it apart
// from damage.
INSTANTIATE_TEST_SUITE_P(
    Headers, HeaderRefusalTest,
    ::testing::Values(
        HeaderRefusal{"another version", Header("A", 9, "a.scn", 0, kVersion + 1).Bytes(),
                      savegame::ReadResult::kOtherVersion},
        HeaderRefusal{"cut in the directory", Header("A", 9, "a.scn", 0).Cut(10),
                      savegame::ReadResult::kDamaged},
        HeaderRefusal{"cut in the description", Header("Alpha", 9, "a.scn", 0).Cut(28),
                      savegame::ReadResult::kDamaged},
        HeaderRefusal{"cut before the commentary", Header("A", 9, "a.scn", 0).Cut(46),
                      savegame::ReadResult::kDamaged},
        HeaderRefusal{"scenario index ten", Header("A", 10, "a.scn", 0).Bytes(),
                      savegame::ReadResult::kDamaged},
        HeaderRefusal{"game type three", Header("A", 9, "a.scn", 3).Bytes(), savegame::ReadResult::kDamaged},
        HeaderRefusal{"scenario outside the folder", Header("A", 9, "../a.scn", 0).Bytes(),
                      savegame::ReadResult::kDamaged},
        HeaderRefusal{"window count past the end",
                      Header("A", 9, "a.scn", 0).Cut(44) + std::string("\x01\x00\x00\x00\x00\x00", 6),
                      savegame::ReadResult::kDamaged}),
    fixtures::NameFromWhat());

TEST_F(SavedGameTest, AWholeSaveHasEveryDirectoryWordInsideTheFileAfterItsHeader) {
    const std::string header = savegame::HeaderBytes({"A", 9, "a.scn", 0}, kVersion);
    std::string pointing = header + "block";
    // Directory word 2 starts at byte 8 with its low byte first, and this small size fits in that
    // one byte. It points at the "b" of "block", the first position after the header. The words
    // left at zero don't make the save unsound.
    pointing[8] = static_cast<char>(header.size());
    EXPECT_TRUE(savegame::IsWholeSavedGame(Write("good.vx", pointing), kVersion));
    std::string past = pointing;
    // The file's size is one past its last byte, so it is the smallest offset that must be
    // refused.
    past[8] = static_cast<char>(pointing.size());
    EXPECT_FALSE(savegame::IsWholeSavedGame(Write("past.vx", past), kVersion));
    std::string inside = pointing;
    // Word 3 now holds 4, which is inside the file but in the middle of the directory, so a check
    // against the file's size alone would let it through.
    inside[12] = 4;
    EXPECT_FALSE(savegame::IsWholeSavedGame(Write("inside.vx", inside), kVersion))
        << "a word into the header";
}

TEST_F(SavedGameTest, TheListingGoesOnPastUnreadableDamagedAndOtherVersionFiles) {
    Write("a.vx", Header("Alpha", 9, "a.scn", 0).Bytes());
    Write("b.vx", Header("Beta", 9, "b.scn", 0, kVersion + 1).Bytes());
    Write("c.vx", Header("Gamma", 9, "c.scn", 0).Cut(30));
    // A folder whose name ends like a saved game's must be passed over without ending the listing.
    std::filesystem::create_directories(folder + "/d.vx");
    Write("e.VX", Header("Epsilon", 9, "e.scn", 1).Bytes());
    Write("f.vx.tmp", Header("Half written", 9, "f.scn", 0).Bytes());
    const std::vector<savegame::Listed> listed = savegame::ListSavedGames(folder, kVersion);
    ASSERT_EQ(listed.size(), 2u);
    EXPECT_EQ(listed[0].fileName, "a.vx");
    EXPECT_EQ(listed[0].description, "Alpha");
    EXPECT_EQ(listed[1].fileName, "e.VX");
    EXPECT_EQ(listed[1].gameType, 1);
    // The answer is a position in the listing, not in the folder: "Epsilon" is second of the two
    // listed, so 1. "Beta" was left out for its version, so it is not found and gives -1.
    EXPECT_EQ(savegame::FindDescription(listed, "Epsilon"), 1);
    EXPECT_EQ(savegame::FindDescription(listed, "Beta"), -1);
}

struct Naming {
    const char* what;
    std::string description;
    bool longNames;
    std::string fileName;
};

class FileNameTest : public ::testing::TestWithParam<Naming> {};

TEST_P(FileNameTest, ADescriptionGivesItsFileName) {
    EXPECT_EQ(savegame::FileNameFromDescription(GetParam().description, GetParam().longNames),
              GetParam().fileName);
}

// Without long names the limit is eight bytes of the UTF-8 name, not eight letters: "Caf\xE9"
// takes five, "ca" makes seven, and the next two-byte letter would make nine, so the name ends
// there and the "x" behind it is dropped too. With long names 252 bytes and ".vx" make 255. An
// empty description gives an empty name without an extension. The literals are split after \xE9
// and \xA9 because the "c" and "a" that follow would be read as more hex digits.
INSTANTIATE_TEST_SUITE_P(
    Descriptions, FileNameTest,
    ::testing::Values(
        Naming{"colon and blank", "Battle: day 2", true, "Battle__day_2.vx"},
        Naming{"cut to eight without long names", "Battle: day 2", false, "Battle__.vx"},
        Naming{"every character a name cannot hold", "a/b\\c*?\"<>|.", true, "a_b_c_______.vx"},
        Naming{"control characters", std::string("a\tb\nc"), true, "a_b_c.vx"},
        Naming{"dots only", "..", true, "__.vx"}, Naming{"empty", "", true, ""},
        Naming{"a letter of the Latin page", "caf\xE9 \xC0 \xFF", true, "caf\xC3\xA9_\xC3\x80_\xC3\xBF.vx"},
        Naming{"signs of the Windows page and a no-break space", "\x80\x9F\xA0", true, "___.vx"},
        Naming{"cut before a letter that does not fit whole",
               "Caf\xE9"
               "ca\xE9"
               "x",
               false,
               "Caf\xC3\xA9"
               "ca.vx"},
        Naming{"longer than a file name may be", std::string(300, 'x'), true, std::string(252, 'x') + ".vx"}),
    fixtures::NameFromWhat());

// For "Battle__.vx" the candidates are "Battle_0.vx" to "Battle_9.vx", tried in that order once
// the name itself is taken. The result keeps the length of the name or shortens it, so it stays
// within the limit the name was cut to.
TEST_F(SavedGameTest, ATakenNameHasItsLastCharacterReplacedByTheFirstFreeDigit) {
    EXPECT_EQ(savegame::FreeFileName(folder, "Battle__.vx"), "Battle__.vx");
    Write("Battle__.vx", "");
    Write("Battle_0.vx", "");
    EXPECT_EQ(savegame::FreeFileName(folder, "Battle__.vx"), "Battle_1.vx");
    for (char digit = '1'; digit <= '9'; ++digit) Write(std::string("Battle_") + digit + ".vx", "");
    EXPECT_EQ(savegame::FreeFileName(folder, "Battle__.vx"), "Battle__.vx")
        << "all ten taken: the overwrite asks";
    Write("Caf\xC3\xA9.vx", "");
    EXPECT_EQ(savegame::FreeFileName(folder, "Caf\xC3\xA9.vx"), "Caf0.vx") << "the whole letter gives way";
}

// A save is written beside the old one under a short name of its own, whatever the saved game is called.
TEST_F(SavedGameTest, TheFileASaveIsWrittenToLiesBesideItUnderAShortNameOfItsOwn) {
    // This name is already 255 bytes long, so a temporary name made by adding to it would pass the
    // usual limit of a file system.
    const std::string longName = folder + "/" + std::string(252, 'x') + ".vx";
    const std::string temporary = savegame::TemporaryFileFor(longName);
    EXPECT_EQ(std::filesystem::path(temporary).parent_path(), std::filesystem::path(folder));
    EXPECT_LT(std::filesystem::path(temporary).filename().string().size(), 32u);
    // The same target gives the same temporary name on a second call, so callers can work it out
    // again without storing it, and another target in the folder gets a different one.
    EXPECT_EQ(savegame::TemporaryFileFor(longName), temporary);
    EXPECT_NE(savegame::TemporaryFileFor(folder + "/other.vx"), temporary);
    std::ofstream(temporary) << "written";
    EXPECT_TRUE(std::filesystem::exists(temporary));
    EXPECT_TRUE(savegame::ListSavedGames(folder, 1).empty()) << "it is never listed as a saved game";
}

}  // namespace
