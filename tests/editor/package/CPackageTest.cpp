// Scenario packages: the file byte for byte, packing and unpacking through the dialog and its worker, the
// overwrite question, and hostile or damaged packages refused with nothing written.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "editor/package/CPackage.h"
#include "editor/package/PackageFile.h"
#include "platform/core/testing.h"
#include "tests/fixtures/FieldBytes.h"

namespace {

namespace fs = std::filesystem;
using fixtures::FieldBytes;

// Reads the bytes untranslated, so CR LF and NUL survive. A file that cannot be opened gives an
// empty string, the same as an empty file such as test_V1.AI; where existence matters, check
// Listing as well.
std::string Contents(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// Replaces whatever the file held. The stream is a temporary that closes at the end of the
// statement, so the bytes are on disk before the next line reads them. The folder must exist
// already, as the stream does not create it.
void Put(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// The names in a folder.
std::vector<std::string> Listing(const fs::path& folder) {
    // Folders are listed as well as files, without descending into them, so a stray subfolder
    // makes a comparison fail too.
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    // A directory iterator promises no order, and the tests compare whole lists. The order is by
    // character code: "test.scn" comes before "test_H1.AI" because '.' sorts before '_'.
    std::sort(names.begin(), names.end());
    return names;
}

// Gives a test a scenario of four small files in one folder and an empty folder to receive
// packages. Pack and Unpack drive the real dialog to its end; the outcome is then read from the
// message boxes, the status text and the folder listings. Answers to message boxes have to be
// scripted before the dialog runs.
class Packages : public ::testing::Test {
  protected:
    // Clears the root first, because a run that was killed may have left files under a process id
    // that is now used again.
    Packages() {
        fs::remove_all(root_);
        fs::create_directories(scenario_);
        fs::create_directories(target_);
        // The length is given because the text holds a NUL: 9 characters, the NUL and '!' make 11.
        // Without it the string would end after "map bytes", and the test that NUL bytes survive
        // packing would be lost.
        Put(scenario_ / "test.map", std::string("map bytes\0!", 11));
        Put(scenario_ / "test.scn", "scenario");
        Put(scenario_ / "test_H1.AI", "home\r\n");
        // An empty file, so that a round trip covers an entry of size 0, which has a directory
        // entry but no data.
        Put(scenario_ / "test_V1.AI", "");
    }
    ~Packages() override { fs::remove_all(root_); }

    // Runs the dialog in pack mode over the scenario's files, as the document hands them over.
    void Pack(const fs::path& package, const std::string& map = "") {
        CPackage dialog;
        // The dialog takes the scenario before the map, while the package stores the map first;
        // keep the two orders apart when changing either.
        dialog.SetFiles(package.string(), (scenario_ / "test.scn").string(),
                        map.empty() ? (scenario_ / "test.map").string() : map,
                        (scenario_ / "test_H1.AI").string(), (scenario_ / "test_V1.AI").string());
        dialog.SetMode(true);
        // IDCANCEL is expected after a success and after a failure alike, so it says nothing of
        // how the packing went; callers look at the message boxes and the folder.
        EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    }
    // Answers the status the dialog showed last.
    std::string Unpack(const fs::path& package) {
        CPackage dialog;
        // Just the package is named. The names of the unpacked files come from its directory, and
        // they are written into the folder the package lies in.
        dialog.SetFiles(package.string(), "", "", "", "");
        dialog.SetMode(false);
        EXPECT_EQ(dialog.DoModal(), IDCANCEL);
        return dialog.GetDlgItemText(CPackage::kStatus);
    }
    // Reads the fixture's own platform. A test that makes a local TestPlatform finds its boxes in
    // that one and has to ask it directly.
    std::vector<std::string> Texts() const {
        std::vector<std::string> texts;
        for (const auto& box : platform_.MessageBoxes()) texts.push_back(box.text);
        return texts;
    }

    platform::TestPlatform platform_;
    // The process id keeps test processes running side by side out of each other's files. The two
    // folders below are built from this path, so it must stay declared before them.
    fs::path root_ = fs::temp_directory_path() / ("vx_packages_" + std::to_string(::getpid()));
    fs::path scenario_ = root_ / "battles";
    // Two levels deep on purpose of the checks: a file that climbed out of inbox would land in
    // received, still under the root, where a listing can find it.
    fs::path target_ = root_ / "received" / "inbox";
};

TEST_F(Packages, FourFilesOfTenNoneFiveAndSevenBytesMakeSixtyEightBytes) {
    const std::vector<uint8_t> map(10, 'm'), scenario, home(5, 'h'), visitor(7, 'v');
    // The entries point at the vectors instead of holding bytes, so the vectors must outlive the
    // call.
    const std::string bytes =
        editor::PackageBytes({{"a.map", &map}, {"b.scn", &scenario}, {"c._H1", &home}, {"d._V1", &visitor}});
    // The layout: two leading bytes, the index of the last entry (3 for four files), then for each
    // file its name length, name and 32-bit size, and after the whole directory the data in the
    // same order. The empty scenario adds nothing to the data.
    const std::string expected = FieldBytes()
                                     .Byte(1)
                                     .Byte(0)
                                     .Long(3)
                                     .Byte(5)
                                     .Raw("a.map")
                                     .Long(10)
                                     .Byte(5)
                                     .Raw("b.scn")
                                     .Long(0)
                                     .Byte(5)
                                     .Raw("c._H1")
                                     .Long(5)
                                     .Byte(5)
                                     .Raw("d._V1")
                                     .Long(7)
                                     .Raw(std::string(10, 'm') + std::string(5, 'h') + std::string(7, 'v'))
                                     .Bytes();
    // 2 + 4 bytes of header, 4 entries of 1 + 5 + 4 = 10 bytes, and 10 + 0 + 5 + 7 = 22 bytes of
    // data: 6 + 40 + 22 = 68.
    EXPECT_EQ(expected.size(), 68u);
    EXPECT_EQ(bytes, expected);
}

TEST_F(Packages, PackingThenUnpackingIntoAnEmptyFolderGivesTheSameFiles) {
    Pack(target_ / "test.psf");
    EXPECT_TRUE(platform_.MessageBoxes().empty());
    std::vector<editor::PackedFile> files;
    std::string error;
    const std::string package = Contents(target_ / "test.psf");
    // The package is also read directly, as the unpacked files alone would not show that the
    // stored names carry no folder. The assertions stop the test here because the lines below
    // index into the result.
    ASSERT_TRUE(editor::ReadPackage(std::vector<uint8_t>(package.begin(), package.end()), files, error));
    ASSERT_EQ(files.size(), 4u);
    EXPECT_EQ(files[0].name, "test.map") << "plain names, the map first";
    EXPECT_EQ(files[1].name, "test.scn");

    // Bytes 0 and 1 are not looked at.
    std::string other = package;
    other[0] = 7;
    other[1] = 9;
    Put(target_ / "test.psf", other);
    Unpack(target_ / "test.psf");
    EXPECT_TRUE(platform_.MessageBoxes().empty());
    // The package itself is in the list, since it is unpacked where it lies. None of the other
    // four names was there before, which is why no overwrite question came.
    EXPECT_EQ(Listing(target_),
              (std::vector<std::string>{"test.map", "test.psf", "test.scn", "test_H1.AI", "test_V1.AI"}));
    for (const char* name : {"test.map", "test.scn", "test_H1.AI", "test_V1.AI"})
        EXPECT_EQ(Contents(target_ / name), Contents(scenario_ / name)) << name;
}

// Files of several pieces each, whose directory is a small part of the package: packed and unpacked byte
// for byte, and the same package cut short in its second file refused with nothing written.
TEST_F(Packages, LargeFilesTravelWholeAndAPackageCutShortIsRefused) {
    std::string map(300'000, '\0');
    // The term i * 7 repeats every 256 bytes; i / 251 shifts it, so that pieces swapped, repeated
    // or dropped show up. Bytes 65,536 apart, for example, differ by 5 or 6, since 65,536 / 251 is
    // a little over 261.
    for (std::size_t i = 0; i < map.size(); ++i) map[i] = static_cast<char>(i * 7 + i / 251);
    Put(scenario_ / "test.map", map);
    Put(scenario_ / "test.scn", map.substr(1000, 140'000));
    Pack(target_ / "test.psf");
    EXPECT_TRUE(platform_.MessageBoxes().empty());
    const std::string package = Contents(target_ / "test.psf");
    Unpack(target_ / "test.psf");
    EXPECT_TRUE(platform_.MessageBoxes().empty());
    // Compared inside EXPECT_TRUE so that a failure prints the name and not hundreds of thousands
    // of bytes.
    for (const char* name : {"test.map", "test.scn", "test_H1.AI", "test_V1.AI"})
        EXPECT_TRUE(Contents(target_ / name) == Contents(scenario_ / name)) << name;

    const fs::path cut = root_ / "cut";
    fs::create_directories(cut);
    // The last two files hold 6 and 0 bytes, so the cut of 10,000 takes 9,994 bytes from the
    // scenario. The map before it is still whole, yet must not be written: the sizes have to be
    // checked against the data before the first file is created.
    Put(cut / "test.psf", package.substr(0, package.size() - 10'000));
    platform_.ScriptMessageBox(IDOK);
    EXPECT_EQ(Unpack(cut / "test.psf"), "Aborting, Unexpected end of pack file.");
    EXPECT_EQ(Listing(cut), std::vector<std::string>{"test.psf"});
}

TEST_F(Packages, BareNamesArePackedFromTheScenariosFolder) {
    const fs::path before = fs::current_path();
    // The root holds no test.map, so a bare name looked up in the current folder would fail; it
    // can be found solely through the folder of the scenario's full path.
    fs::current_path(root_);
    Pack(target_ / "bare.psf", "test.map");
    // The current folder belongs to the whole process, and the fixture deletes the root
    // afterwards, so it is put back before anything else is checked.
    fs::current_path(before);
    EXPECT_TRUE(platform_.MessageBoxes().empty());
    EXPECT_TRUE(fs::exists(target_ / "bare.psf"));
}

TEST_F(Packages, AnOverwriteAnsweredNoKeepsTheOldFileAndUnpacksTheRest) {
    Pack(target_ / "test.psf");
    Put(target_ / "test.map", "old");
    // The answer is queued ahead, as the dialog runs to its end inside Unpack and the test gets no
    // chance to reply meanwhile.
    platform_.ScriptMessageBox(IDNO);
    Unpack(target_ / "test.psf");
    ASSERT_EQ(platform_.MessageBoxes().size(), 1u);
    EXPECT_EQ(platform_.MessageBoxes()[0].text, "test.map already exists, do you want to overwrite?");
    EXPECT_EQ(platform_.MessageBoxes()[0].caption, "Unpacker");
    EXPECT_EQ(Contents(target_ / "test.map"), "old");
    EXPECT_EQ(Contents(target_ / "test.scn"), "scenario");
    EXPECT_EQ(Contents(target_ / "test_H1.AI"), "home\r\n");
}

// A file missing, or a folder in its place.
TEST_F(Packages, PackingWithAMissingFileReportsItAndLeavesNoPackage) {
    fs::remove(scenario_ / "test.map");
    // The first pass has nothing at the map's path, the second a folder. The file was removed
    // above, as a folder cannot be created over it.
    for (bool folder : {false, true}) {
        if (folder) fs::create_directories(scenario_ / "test.map");
        // A new platform for each pass, so that the count of one box below is that pass's own.
        platform::TestPlatform platform;
        platform.ScriptMessageBox(IDOK);
        Pack(target_ / "test.psf");
        ASSERT_EQ(platform.MessageBoxes().size(), 1u) << folder;
        EXPECT_EQ(platform.MessageBoxes()[0].text,
                  "Aborting, Failed to open file: " + (scenario_ / "test.map").string());
        EXPECT_EQ(platform.MessageBoxes()[0].caption, "Packager");
        EXPECT_TRUE(Listing(target_).empty());
    }
}

// An entry's size is a signed 32-bit field: a file of 2 GiB would be written with a negative size and
// make a package nobody can unpack. The file is sparse: it takes no room on the disk.
TEST_F(Packages, AFileTooLargeForTheSizeFieldIsRefusedAndLeavesNoPackage) {
    // 2^31 is 2,147,483,648, one more than a signed 32-bit field can hold. The shift is done in
    // uintmax_t because the value does not fit an int either.
    fs::resize_file(scenario_ / "test_H1.AI", std::uintmax_t{1} << 31);
    platform_.ScriptMessageBox(IDOK);
    Pack(target_ / "test.psf");
    EXPECT_EQ(Texts(), std::vector<std::string>{"Aborting, A file is too large for a package: " +
                                                (scenario_ / "test_H1.AI").string()});
    EXPECT_TRUE(Listing(target_).empty());
}

TEST_F(Packages, PackingTwoFilesOfOneNameReportsItAndLeavesNoPackage) {
    fs::create_directories(scenario_ / "maps");
    // The clash exists only once the folders are dropped and the case ignored. The map is packed
    // first, so the message names the scenario, test.scn, as the second of the pair.
    Put(scenario_ / "maps" / "TEST.SCN", "a map");
    platform_.ScriptMessageBox(IDOK);
    Pack(target_ / "test.psf", (scenario_ / "maps" / "TEST.SCN").string());
    EXPECT_EQ(Texts(),
              std::vector<std::string>{"Aborting, Two files of the package have the name: test.scn"});
    EXPECT_TRUE(Listing(target_).empty());
}

TEST_F(Packages, HostileAndDamagedPackagesAreRefusedWithNothingWritten) {
    const auto entry = [](const std::string& name, int32_t size) {
        return FieldBytes().Byte(static_cast<uint8_t>(name.size())).Raw(name).Long(size);
    };
    // The index of the last entry is given apart from the directory, so that a case can claim more
    // entries than it holds: 1 with a single entry stands for a directory cut short.
    const auto package = [](int32_t last, const FieldBytes& directory, const std::string& data) {
        return FieldBytes().Byte(1).Byte(0).Long(last).Append(directory).Raw(data).Bytes();
    };
    // The message is expected twice, as the text of the box and as the status the dialog is left
    // with; the first field just labels a failing case.
    struct Case {
        const char* what;
        std::string bytes;
        std::string message;
    };
    // Several cases put a good entry before the bad one, such as ok.map before ..\x.scn: a reader
    // that wrote files as it went would leave the good one behind and fail the listing.
    const Case cases[] = {
        {"a parent folder", package(1, entry("ok.map", 1).Append(entry("..\\x.scn", 1)), "ab"),
         "Aborting, Bad file name in pack file: ..\\x.scn"},
        {"a drive", package(0, entry("C:\\Windows\\x", 1), "a"),
         "Aborting, Bad file name in pack file: C:\\Windows\\x"},
        {"a root", package(0, entry("/etc/x", 1), "a"), "Aborting, Bad file name in pack file: /etc/x"},
        {"a device", package(0, entry("CON", 1), "a"), "Aborting, Bad file name in pack file: CON"},
        {"a device with an extension", package(0, entry("nul.scn", 1), "a"),
         "Aborting, Bad file name in pack file: nul.scn"},
        {"six entries",
         package(5,
                 entry("a", 0)
                     .Append(entry("b", 0))
                     .Append(entry("c", 0))
                     .Append(entry("d", 0))
                     .Append(entry("e", 0))
                     .Append(entry("f", 0)),
                 ""),
         "Aborting, The pack file holds more than 5 files."},
        {"a negative size", package(0, entry("x.map", -1), ""),
         "Aborting, Bad file size in pack file: x.map"},
        {"a size past the end", package(0, entry("x.map", 1000), "abc"),
         "Aborting, Unexpected end of pack file."},
        {"cut in the second file", package(1, entry("a.map", 2).Append(entry("b.scn", 4)), "aab"),
         "Aborting, Unexpected end of pack file."},
        {"cut in the directory", package(1, entry("a.map", 2), ""), "Aborting, Unexpected end of pack file."},
        {"cut in the header", "\x01\x00\x01", "Aborting, Unexpected end of pack file."},
        {"one name twice", package(1, entry("a.map", 1).Append(entry("a.map", 1)), "ab"),
         "Aborting, Two files in pack file have the name: a.map"},
        {"names that differ only in case",
         package(2, entry("a.map", 1).Append(entry("b.scn", 1)).Append(entry("A.MAP", 1)), "abc"),
         "Aborting, Two files in pack file have the name: A.MAP"},
    };
    for (const Case& c : cases) {
        platform::TestPlatform platform;
        platform.ScriptMessageBox(IDOK);
        // The parent of the target is rebuilt too, so that a file escaping in one case cannot be
        // blamed on the next.
        fs::remove_all(root_ / "received");
        fs::create_directories(target_);
        Put(target_ / "in.psf", c.bytes);
        EXPECT_EQ(Unpack(target_ / "in.psf"), c.message) << c.what << ": the failure stays in the status";
        ASSERT_EQ(platform.MessageBoxes().size(), 1u) << c.what;
        EXPECT_EQ(platform.MessageBoxes()[0].text, c.message) << c.what;
        EXPECT_EQ(Listing(target_), std::vector<std::string>{"in.psf"}) << c.what;
        // Looks one folder up, where a name with a parent folder would have put its file.
        EXPECT_EQ(Listing(root_ / "received"), std::vector<std::string>{"inbox"}) << c.what;
    }

    platform::TestPlatform platform;
    // A last index of -1 means no entries at all, which is a valid package and not a damaged one.
    Put(target_ / "none.psf", package(-1, FieldBytes(), ""));
    Unpack(target_ / "none.psf");
    EXPECT_TRUE(platform.MessageBoxes().empty()) << "no entries: nothing to say";
    platform.ScriptMessageBox(IDOK);
    Unpack(target_ / "missing.psf");
    EXPECT_EQ(platform.MessageBoxes().back().text, "Aborting, Failed to open pack file.");
}

// Escape while the worker waits for the overwrite answer: the dialog stays until the worker has ended.
TEST_F(Packages, TheDialogCannotBeClosedWhileItsWorkerRuns) {
    // Asks to close as soon as the dialog is set up. The base class's setup runs first, so the
    // cancel meets a dialog whose worker is already under way.
    class Impatient : public CPackage {
      public:
        BOOL OnInitDialog() override {
            CPackage::OnInitDialog();
            OnCancel();  // the worker cannot have ended: its question is not answered yet
            return TRUE;
        }
    };
    Pack(target_ / "test.psf");
    // The old map forces the overwrite question, and the worker cannot finish before it is
    // answered; without it the worker might be done by the time of the cancel.
    Put(target_ / "test.map", "old");
    platform_.ScriptMessageBox(IDYES);
    Impatient dialog;
    dialog.SetFiles((target_ / "test.psf").string(), "", "", "", "");
    dialog.SetMode(false);
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    // The one box is the overwrite question: the early cancel brought up nothing of its own.
    EXPECT_EQ(platform_.MessageBoxes().size(), 1u);
    for (const char* name : {"test.map", "test.scn", "test_H1.AI", "test_V1.AI"})
        EXPECT_EQ(Contents(target_ / name), Contents(scenario_ / name))
            << name << " was written before the close";
}

TEST_F(Packages, AFileThatCannotBeWrittenStopsTheUnpackingWithNothingLeftHalfDone) {
    Pack(target_ / "test.psf");
    fs::create_directories(target_ / "test.map");  // a folder where the map should go
    platform_.ScriptMessageBox(IDYES);             // overwrite it
    platform_.ScriptMessageBox(IDOK);
    Unpack(target_ / "test.psf");
    // The answers are used up in the order they were scripted: IDYES for the question, IDOK for
    // the failure.
    EXPECT_EQ(Texts(), (std::vector<std::string>{"test.map already exists, do you want to overwrite?",
                                                 "Aborting, Failed to create file: test.map"}));
    // The map is the package's first file, so its failure comes before the scenario and the two AI
    // files, and none of them appears.
    EXPECT_EQ(Listing(target_), (std::vector<std::string>{"test.map", "test.psf"}));
    EXPECT_TRUE(fs::is_directory(target_ / "test.map"));
}

// The system names files in UTF-8 and the dialog shows text in the windows' page: every name, status,
// question and failure shows the page's letters (a letter the page lacks as '?'), while the files are
// still read and written under their own names.
TEST_F(Packages, NamesOutsideAsciiAreShownInTheWindowsPageAndTheFilesKeepTheirNames) {
    const fs::path folder = root_ / "B\xC3\xA4taille_\xCE\xA9mega";
    // The two UTF-8 bytes C3 A4 become the single byte E4, while the letter CE A9 is not in the
    // page and becomes one '?'.
    const std::string shownFolder = (root_ / "B\xE4taille_?mega").string();
    fs::create_directories(folder);
    // Each file holds its own name as its content, so a later check also tells whether a file got
    // another one's bytes.
    for (const char* name : {"F\xC3\xBCrt.scn", "F\xC3\xBCrt.map", "F\xC3\xBCrt_H1.AI", "F\xC3\xBCrt_V1.AI"})
        Put(folder / name, name);
    const fs::path package = target_ / "\xC3\x89t\xC3\xA9.psf";
    {
        CPackage dialog;
        // Only the scenario has a full path; the bare names beside it are found in its folder,
        // which here is outside ASCII as well.
        dialog.SetFiles(package.string(), (folder / "F\xC3\xBCrt.scn").string(), "F\xC3\xBCrt.map",
                        "F\xC3\xBCrt_H1.AI", "F\xC3\xBCrt_V1.AI");
        dialog.SetMode(true);
        EXPECT_EQ(dialog.DoModal(), IDCANCEL);
        EXPECT_TRUE(platform_.MessageBoxes().empty());
        EXPECT_EQ(dialog.GetDlgItemText(CPackage::kPackageName), (target_ / "\xC9t\xE9.psf").string());
        EXPECT_EQ(dialog.GetDlgItemText(CPackage::kFolder), shownFolder);
        EXPECT_EQ(dialog.GetDlgItemText(CPackage::kScenarioName), "F\xFCrt.scn");
        // The visitor's file is packed last, and a success leaves the status of that last step
        // standing.
        EXPECT_EQ(dialog.GetDlgItemText(CPackage::kStatus), "Packing F\xFCrt_V1.AI");
    }

    // Unpacked where a folder stands in the map's place and a scenario of the same name is kept.
    fs::create_directories(target_ / "F\xC3\xBCrt.map");
    Put(target_ / "F\xC3\xBCrt.scn", "old");
    platform_.ScriptMessageBox(IDYES);
    platform_.ScriptMessageBox(IDNO);
    platform_.ScriptMessageBox(IDOK);
    CPackage dialog;
    dialog.SetFiles(package.string(), "", "", "", "");
    dialog.SetMode(false);
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    // Both questions come before the failure, although the map is the first file: the overwrite
    // answers are gathered before anything is written.
    EXPECT_EQ(Texts(), (std::vector<std::string>{"F\xFCrt.map already exists, do you want to overwrite?",
                                                 "F\xFCrt.scn already exists, do you want to overwrite?",
                                                 "Aborting, Failed to create file: F\xFCrt.map"}));
    EXPECT_EQ(dialog.GetDlgItemText(CPackage::kPackageName), (target_ / "\xC9t\xE9.psf").string());
    EXPECT_EQ(dialog.GetDlgItemText(CPackage::kMapName), "F\xFCrt.map");
    EXPECT_EQ(dialog.GetDlgItemText(CPackage::kVisitorAIName), "F\xFCrt_V1.AI");
    EXPECT_EQ(dialog.GetDlgItemText(CPackage::kStatus), "Aborting, Failed to create file: F\xFCrt.map");

    // Both obstacles go, the empty folder included, so that this unpacking has nothing to ask
    // about.
    fs::remove(target_ / "F\xC3\xBCrt.scn");
    fs::remove(target_ / "F\xC3\xBCrt.map");
    // The fixture's platform already holds three boxes; a new one can be checked for none.
    platform::TestPlatform clean;
    Unpack(package);
    EXPECT_TRUE(clean.MessageBoxes().empty());
    for (const char* name : {"F\xC3\xBCrt.scn", "F\xC3\xBCrt.map", "F\xC3\xBCrt_H1.AI", "F\xC3\xBCrt_V1.AI"})
        EXPECT_EQ(Contents(target_ / name), name);

    // A damaged package's name is reported in the page too.
    platform::TestPlatform damaged;
    damaged.ScriptMessageBox(IDOK);
    const std::string name = "..\\\xC3\xBC.scn";
    // One entry of size 0, so the name is the single thing to refuse. Its length is counted in
    // bytes, not letters: 9 for a name of 8 letters.
    Put(target_ / "bad.psf", FieldBytes()
                                 .Byte(1)
                                 .Byte(0)
                                 .Long(0)
                                 .Byte(static_cast<uint8_t>(name.size()))
                                 .Raw(name)
                                 .Long(0)
                                 .Bytes());
    Unpack(target_ / "bad.psf");
    ASSERT_EQ(damaged.MessageBoxes().size(), 1u);
    EXPECT_EQ(damaged.MessageBoxes()[0].text, "Aborting, Bad file name in pack file: ..\\\xFC.scn");
}

}  // namespace
