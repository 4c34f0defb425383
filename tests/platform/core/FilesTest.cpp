// Windows-style paths mapped onto real folders, plain file names, and the handle-based file functions.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/core/files.h"
#include "platform/core/win32.h"

namespace {

namespace fs = std::filesystem;

// A temporary folder holding Data/Maps/Hill.MAP ("hill") and Data/readme.txt, removed afterwards.
class FilesTest : public ::testing::Test {
  protected:
    FilesTest() {
        root = fs::temp_directory_path() / ("vx-files-" + std::to_string(getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(root / "Data" / "Maps");
        std::ofstream(root / "Data" / "Maps" / "Hill.MAP") << "hill";
        std::ofstream(root / "Data" / "readme.txt") << "read me";
    }
    ~FilesTest() override { fs::remove_all(root); }

    // The folder as a Windows path on drive C:.
    std::string Windows(const std::string& rest) const {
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
    EXPECT_EQ((root / "Data" / "Maps").string() + "/", platform::MapPath(Windows("data\\maps\\")));
}

TEST_F(FilesTest, MapPathWithoutFoldersToMatch) {
    EXPECT_EQ("/", platform::MapPath("D:\\"));
    EXPECT_EQ("/", platform::MapPath("d:"));
    EXPECT_EQ("relative/Name.txt", platform::MapPath("relative\\Name.txt"));
    EXPECT_EQ("", platform::MapPath(""));
}

TEST_F(FilesTest, WhenTwoNamesDifferOnlyInCaseTheExactOneWinsThenNameOrder) {
    std::ofstream(root / "Data" / "README.TXT") << "loud";
    EXPECT_EQ((root / "Data" / "readme.txt").string(), platform::MapPath(Windows("Data\\readme.txt")));
    EXPECT_EQ((root / "Data" / "README.TXT").string(), platform::MapPath(Windows("Data\\Readme.txt")));
}

TEST(PlainFileName, OnlyNamesThatStayInTheirFolder) {
    struct Case {
        const char* name;
        bool plain;
    };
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
    EXPECT_EQ((root / "Data" / "Maps" / "Hill.MAP").string(), info.szPathName);
    char buffer[16] = {};
    EXPECT_EQ(3u, _lread(file, buffer, 3));
    EXPECT_EQ(1u, _lread(file, buffer + 3, sizeof buffer - 3));
    EXPECT_EQ(0u, _lread(file, buffer, sizeof buffer));
    EXPECT_STREQ("hill", buffer);
    EXPECT_EQ(0, _lclose(file));
    EXPECT_EQ(HFILE_ERROR, _lclose(file));
    EXPECT_EQ(static_cast<UINT>(HFILE_ERROR), _lread(file, buffer, 1));
}

TEST_F(FilesTest, OpenFileFailuresAndExistence) {
    OFSTRUCT info;
    EXPECT_EQ(HFILE_ERROR, OpenFile(Windows("Data\\missing.txt").c_str(), &info, OF_READ));
    EXPECT_EQ(ERROR_FILE_NOT_FOUND, info.nErrCode);
    EXPECT_EQ(HFILE_ERROR, OpenFile(Windows("Data").c_str(), &info, OF_READ));
    EXPECT_EQ(HFILE_ERROR, OpenFile(Windows("Data\\readme.txt").c_str(), &info, 1 /* OF_WRITE */));
    EXPECT_EQ(HFILE_ERROR, OpenFile(nullptr, &info, OF_READ));
    EXPECT_NE(HFILE_ERROR, OpenFile(Windows("data\\README.txt").c_str(), &info, OF_EXIST));
    EXPECT_EQ(HFILE_ERROR, OpenFile(Windows("data\\none.txt").c_str(), nullptr, OF_EXIST));
}

TEST_F(FilesTest, LopenSeeksAndReadsInLongCounts) {
    HFILE file = _lopen(Windows("data\\readme.txt").c_str(), OF_READ | OF_SHARE_DENY_NONE);
    ASSERT_NE(HFILE_ERROR, file);
    char buffer[16] = {};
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
    EXPECT_EQ(4, _llseek(file, 0, FILE_CURRENT));
    EXPECT_EQ(0, _lclose(file));
    EXPECT_EQ(HFILE_ERROR, _llseek(file, 0, FILE_BEGIN));
    EXPECT_EQ(HFILE_ERROR, _lopen(Windows("data\\readme.txt").c_str(), 1 /* OF_WRITE */));
    EXPECT_EQ(HFILE_ERROR, _lopen(Windows("data\\none.txt").c_str(), OF_READ));
}

TEST(FileHandles, NumbersThatOpenFileDidNotGiveAreRefused) {
    char buffer[4];
    EXPECT_EQ(static_cast<UINT>(HFILE_ERROR), _lread(0, buffer, sizeof buffer));
    EXPECT_EQ(HFILE_ERROR, _lclose(2));
    EXPECT_EQ(HFILE_ERROR, _lclose(HFILE_ERROR));
}

}  // namespace
