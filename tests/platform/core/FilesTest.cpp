// Windows-style paths mapped onto real folders, plain file names, and the handle-based file functions.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "platform/core/files.h"
#include "platform/core/win32.h"

namespace {

namespace fs = std::filesystem;

// A temporary folder holding Data/Maps/Hill.MAP ("hill") and Data/readme.txt, removed afterwards.
class FilesTest : public ::testing::Test {
  protected:
    // A new fixture object is made for each test, so the folder name joins the process number to
    // the test's name. Tests running at once in separate processes then don't delete each other's
    // files.
    FilesTest() {
        root = fs::temp_directory_path() / ("vx-files-" + std::to_string(getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(root / "Data" / "Maps");
        // Each stream here is a temporary that closes at the end of its statement, so the text is
        // on disk before a test body reads it.
        std::ofstream(root / "Data" / "Maps" / "Hill.MAP") << "hill";
        std::ofstream(root / "Data" / "readme.txt") << "read me";
    }
    // Runs even when an ASSERT leaves the test body early, so a failed test leaves no folder
    // behind.
    ~FilesTest() override { fs::remove_all(root); }

    // The folder as a Windows path on drive C:.
    std::string Windows(const std::string& rest) const {
        // The root starts with a slash, so putting the drive before it gives an absolute Windows
        // path: with a root of /tmp/x, "Data\a" becomes C:\tmp\x\Data\a.
        std::string path = "C:" + root.string() + "\\" + rest;
        for (char& c : path)
            if (c == '/') c = '\\';
        return path;
    }

    fs::path root;
};

TEST_F(FilesTest, MapPathDropsTheDriveTurnsBackslashesAndMatchesCase) {
    std::string real = (root / "Data" / "Maps" / "Hill.MAP").string();
    EXPECT_EQ(real, platform::MapPath(Windows("Data\\Maps\\Hill.MAP")));
    EXPECT_EQ(real, platform::MapPath(Windows("DATA\\maps\\hill.map")));
    EXPECT_EQ(real, platform::MapPath(Windows("data\\MAPS\\HILL.map")));
    EXPECT_EQ(real, platform::MapPath(real));
    // A missing part keeps its spelling, and so does everything after it.
    EXPECT_EQ((root / "Data" / "Nothing" / "Here.x").string(),
              platform::MapPath(Windows("data\\Nothing\\Here.x")));
    // The trailing separator survives the mapping, turned into a slash.
    EXPECT_EQ((root / "Data" / "Maps").string() + "/", platform::MapPath(Windows("data\\maps\\")));
}

TEST_F(FilesTest, MapPathWithoutFoldersToMatch) {
    // A drive alone is the root folder, with or without its backslash.
    EXPECT_EQ("/", platform::MapPath("D:\\"));
    EXPECT_EQ("/", platform::MapPath("d:"));
    EXPECT_EQ("relative/Name.txt", platform::MapPath("relative\\Name.txt"));
    EXPECT_EQ("", platform::MapPath(""));
}

TEST_F(FilesTest, WhenTwoNamesDifferOnlyInCaseTheExactOneWinsThenNameOrder) {
    // This needs a file system that tells case apart; on one that doesn't, the line would
    // overwrite readme.txt instead of adding a second file.
    std::ofstream(root / "Data" / "README.TXT") << "loud";
    EXPECT_EQ((root / "Data" / "readme.txt").string(), platform::MapPath(Windows("Data\\readme.txt")));
    // "Readme.txt" matches neither file exactly, so name order decides: 'R' (0x52) sorts before
    // 'r' (0x72), and README.TXT is taken.
    EXPECT_EQ((root / "Data" / "README.TXT").string(), platform::MapPath(Windows("Data\\Readme.txt")));
}

TEST(PlainFileName, OnlyNamesThatStayInTheirFolder) {
    struct Case {
        const char* name;
        bool plain;
    };
    // Dots within a name are allowed, but the names "." and ".." are not. Either kind of
    // separator, a drive's colon or a control character also disqualifies a name.
    for (Case c :
         {Case{"battle.scn", true}, Case{"Autosave.vx", true}, Case{"a..b", true}, Case{"", false},
          Case{".", false}, Case{"..", false}, Case{"../x", false}, Case{"a/b", false}, Case{"a\\b", false},
          Case{"C:x", false}, Case{"/etc/passwd", false}, Case{"tab\tname", false}})
        EXPECT_EQ(c.plain, platform::IsPlainFileName(c.name)) << c.name;
}

TEST_F(FilesTest, OpenFileReadsAWindowsPathToTheEnd) {
    OFSTRUCT info;
    HFILE file = OpenFile(Windows("DATA\\MAPS\\HILL.MAP").c_str(), &info, OF_READ | OF_SHARE_DENY_WRITE);
    ASSERT_NE(HFILE_ERROR, file);
    // The structure receives the mapped path in its spelling on disk, not the one asked for.
    EXPECT_EQ((root / "Data" / "Maps" / "Hill.MAP").string(), info.szPathName);
    char buffer[16] = {};
    // The file's four bytes come as 3, then 1 although 13 were asked for, then 0 at the end. The
    // last read must leave the buffer alone, since "hill" is compared after it.
    EXPECT_EQ(3u, _lread(file, buffer, 3));
    EXPECT_EQ(1u, _lread(file, buffer + 3, sizeof buffer - 3));
    EXPECT_EQ(0u, _lread(file, buffer, sizeof buffer));
    EXPECT_STREQ("hill", buffer);
    EXPECT_EQ(0, _lclose(file));
    EXPECT_EQ(HFILE_ERROR, _lclose(file));
    // _lread returns an unsigned count, so its failure is HFILE_ERROR cast to UINT.
    EXPECT_EQ(static_cast<UINT>(HFILE_ERROR), _lread(file, buffer, 1));
}

TEST_F(FilesTest, OpenFileFailuresAndExistence) {
    OFSTRUCT info;
    EXPECT_EQ(HFILE_ERROR, OpenFile(Windows("Data\\missing.txt").c_str(), &info, OF_READ));
    EXPECT_EQ(ERROR_FILE_NOT_FOUND, info.nErrCode);
    // A folder exists but can't be opened as a file.
    EXPECT_EQ(HFILE_ERROR, OpenFile(Windows("Data").c_str(), &info, OF_READ));
    EXPECT_EQ(HFILE_ERROR, OpenFile(Windows("Data\\readme.txt").c_str(), &info, 1 /* OF_WRITE */));
    EXPECT_EQ(HFILE_ERROR, OpenFile(nullptr, &info, OF_READ));
    EXPECT_NE(HFILE_ERROR, OpenFile(Windows("data\\README.txt").c_str(), &info, OF_EXIST));
    // The information structure may be null, here for an existence check that fails.
    EXPECT_EQ(HFILE_ERROR, OpenFile(Windows("data\\none.txt").c_str(), nullptr, OF_EXIST));
}

TEST_F(FilesTest, LopenSeeksAndReadsInLongCounts) {
    HFILE file = _lopen(Windows("data\\readme.txt").c_str(), OF_READ | OF_SHARE_DENY_NONE);
    ASSERT_NE(HFILE_ERROR, file);
    char buffer[16] = {};
    // "read me" is 7 bytes long, so two back from the end is 5, and a read of 10 there gets just
    // "me".
    EXPECT_EQ(7, _llseek(file, 0, FILE_END));
    EXPECT_EQ(5, _llseek(file, -2, FILE_CURRENT));
    EXPECT_EQ(2, _hread(file, buffer, 10));
    EXPECT_STREQ("me", buffer);
    EXPECT_EQ(1, _llseek(file, 1, FILE_BEGIN));
    EXPECT_EQ(3, _hread(file, buffer, 3));
    EXPECT_EQ(std::string("ead"), std::string(buffer, 3));
    // A position before the start, an unknown origin and a negative count are refused; the position stays.
    EXPECT_EQ(HFILE_ERROR, _llseek(file, -10, FILE_BEGIN));
    EXPECT_EQ(HFILE_ERROR, _llseek(file, 0, 3));
    EXPECT_EQ(HFILE_ERROR, _hread(file, buffer, -1));
    // Still 4, from the seek to 1 and the read of 3: none of the refused calls moved it.
    EXPECT_EQ(4, _llseek(file, 0, FILE_CURRENT));
    EXPECT_EQ(0, _lclose(file));
    EXPECT_EQ(HFILE_ERROR, _llseek(file, 0, FILE_BEGIN));
    EXPECT_EQ(HFILE_ERROR, _lopen(Windows("data\\readme.txt").c_str(), 1 /* OF_WRITE */));
    EXPECT_EQ(HFILE_ERROR, _lopen(Windows("data\\none.txt").c_str(), OF_READ));
}

// A file larger than the read buffer, each byte telling its position.
class LargeFileTest : public FilesTest {
  protected:
    LargeFileTest() {
        // i * 7 alone repeats every 256 bytes; i / 251 shifts the pattern. Byte 0 holds 0 and byte
        // 256 holds 1793, cut to 1, so data from a wrong block shows up.
        for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7 + i / 251);
        std::ofstream(root / "Data" / "large.vxs", std::ios::binary).write(bytes.data(), kSize);
    }
    static constexpr LONG kSize = 200000;
    std::string bytes = std::string(static_cast<size_t>(kSize), '\0');
};

TEST_F(LargeFileTest, ReadsAfterAnySeekGiveTheFileBytesAtThePosition) {
    struct Step {
        LONG offset;
        int origin;
        LONG count;
    };
    // Small reads, reads across a buffer's end, reads larger than the buffer, seeks back into what was
    // read, from the end, and past it.
    const Step steps[] = {{0, FILE_BEGIN, 150},     {10, FILE_CURRENT, 3},     {65530, FILE_BEGIN, 20},
                          {-40, FILE_CURRENT, 100}, {1000, FILE_BEGIN, 70000}, {-5, FILE_CURRENT, 10},
                          {-300, FILE_END, 1000},   {3, FILE_BEGIN, kSize},    {131070, FILE_BEGIN, 4},
                          {10, FILE_END, 8},        {-1, FILE_END, 1}};
    HFILE file = _lopen(Windows("Data\\large.vxs").c_str(), OF_READ);
    ASSERT_NE(HFILE_ERROR, file);
    LONG position = 0;
    for (const Step& step : steps) {
        // The test tracks the position itself, by the same three origins, to check every seek
        // against it.
        const LONG base = step.origin == FILE_BEGIN ? 0 : step.origin == FILE_CURRENT ? position : kSize;
        position = base + step.offset;
        ASSERT_EQ(position, _llseek(file, step.offset, step.origin));
        std::string got(static_cast<size_t>(step.count), '\0');
        // Reads stop at the file's end: 300 from the end, a read of 1000 gives 300. Ten past the
        // end, the difference is -10, clamped to 0.
        const LONG expected = std::clamp<LONG>(kSize - position, 0, step.count);
        ASSERT_EQ(expected, _hread(file, got.data(), step.count)) << "at " << position;
        // Without the min, position 200010 would make substr throw; at 200000 it yields an empty
        // string.
        EXPECT_EQ(bytes.substr(static_cast<size_t>(std::min(position, kSize)), static_cast<size_t>(expected)),
                  got.substr(0, static_cast<size_t>(expected)))
            << "at " << position;
        position += expected;
        EXPECT_EQ(position, _llseek(file, 0, FILE_CURRENT));
    }
    EXPECT_EQ(0, _lclose(file));
}

TEST_F(LargeFileTest, ScatteredSmallReadsMakeAHandfulOfSystemCalls) {
    // The counter runs on across tests, so only the difference counts. The loop makes 200 rounds
    // of five file calls, so those 1000 calls must be served almost wholly from the buffer to stay
    // within 8.
    const uint64_t before = platform::FileSystemCalls();
    HFILE file = _lopen(Windows("Data\\large.vxs").c_str(), OF_READ);
    ASSERT_NE(HFILE_ERROR, file);
    // As an image set is read: a record, a look at the position and the length, a seek to the next record.
    for (LONG at = 0; at + 150 <= kSize; at += 1000) {
        char record[150];
        EXPECT_EQ(at, _llseek(file, 0, FILE_CURRENT));
        // Asking for the length by seeking to the end must not discard the buffer, as the next
        // seek returns to the record.
        EXPECT_EQ(kSize, _llseek(file, 0, FILE_END));
        EXPECT_EQ(at, _llseek(file, at, FILE_BEGIN));
        ASSERT_EQ(150, _hread(file, record, sizeof record));
        EXPECT_EQ(bytes.substr(static_cast<size_t>(at), 150), std::string(record, sizeof record));
        _llseek(file, at + 1000, FILE_BEGIN);
    }
    EXPECT_EQ(0, _lclose(file));
    // Mapping the path, opening, the length, four buffers of the file and closing.
    EXPECT_LE(platform::FileSystemCalls() - before, 8u);
}

TEST(FileHandles, NumbersThatOpenFileDidNotGiveAreRefused) {
    char buffer[4];
    // Zero and two are the process's own standard input and standard error on POSIX, so a handle
    // must not be taken for a descriptor unchecked.
    EXPECT_EQ(static_cast<UINT>(HFILE_ERROR), _lread(0, buffer, sizeof buffer));
    EXPECT_EQ(HFILE_ERROR, _lclose(2));
    // The value a failed open returns may be passed to _lclose, which refuses it.
    EXPECT_EQ(HFILE_ERROR, _lclose(HFILE_ERROR));
}

}  // namespace
