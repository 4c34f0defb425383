// The registry: typed values, names without regard to case, buffer sizes, access, and the files the
// two parts persist in.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "platform/core/registry.h"
#include "platform/core/testing.h"

namespace {

namespace fs = std::filesystem;

// Checks the registry calls by writing keys and values through small helpers and reading them
// back, often through a second handle or under another spelling. A test platform must be alive
// before the first call, because it holds the store, and a new one starts empty. The file tests
// then tie the user or machine part to a file under a temporary folder. They check what a restart
// reads back, what damaged text leads to, and what a failed save undoes. The helpers use non-fatal
// checks or return the status, so a test can also expect a refusal.
HKEY Create(HKEY root, const char* path, REGSAM access = KEY_ALL_ACCESS) {
    HKEY key = nullptr;
    EXPECT_EQ(ERROR_SUCCESS, RegCreateKeyEx(root, path, 0, nullptr, REG_OPTION_NON_VOLATILE, access, nullptr,
                                            &key, nullptr));
    return key;
}

// Stores the terminator along with the text, so "Hannibal" takes 8 + 1 = 9 bytes. The status is
// returned unchecked because some tests need to see a refusal.
LSTATUS SetText(HKEY key, const char* name, const char* text) {
    return RegSetValueEx(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text),
                         static_cast<DWORD>(std::strlen(text) + 1));
}

// Stores the four bytes of the DWORD as they lie in memory; Number reads them back the same way.
LSTATUS SetNumber(HKEY key, const char* name, DWORD value) {
    return RegSetValueEx(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
}

std::string Text(HKEY key, const char* name) {
    char buffer[128] = {};
    DWORD size = sizeof buffer;
    DWORD type = 0;
    if (RegQueryValueEx(key, name, nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size) != ERROR_SUCCESS ||
        type != REG_SZ)
        return "<none>";
    return buffer;
}

DWORD Number(HKEY key, const char* name) {
    // Starts at a number that no test expects, so a query that reports success without writing the
    // value is noticed.
    DWORD value = 0xDEAD;
    DWORD size = sizeof value;
    DWORD type = 0;
    EXPECT_EQ(ERROR_SUCCESS,
              RegQueryValueEx(key, name, nullptr, &type, reinterpret_cast<BYTE*>(&value), &size));
    EXPECT_EQ(static_cast<DWORD>(REG_DWORD), type);
    return value;
}

// Gives every test a platform of its own, built before the test body and destroyed after it, so no
// key outlives its test.
class RegistryTest : public ::testing::Test {
  protected:
    platform::TestPlatform test;
};

TEST_F(RegistryTest, ValuesKeepTheirTypeAndBytes) {
    HKEY key = Create(HKEY_CURRENT_USER, "SOFTWARE\\Kestrow\\VXLR\\Preferences");
    // The leading zero byte would cut this short if binary data were handled as text.
    const BYTE blob[] = {0, 1, 0xFF};
    ASSERT_EQ(ERROR_SUCCESS, SetText(key, "Name", "Hannibal"));
    ASSERT_EQ(ERROR_SUCCESS, SetNumber(key, "Volume", 5000));
    ASSERT_EQ(ERROR_SUCCESS, RegSetValueEx(key, "Blob", 0, REG_BINARY, blob, sizeof blob));
    EXPECT_EQ("Hannibal", Text(key, "Name"));
    EXPECT_EQ(5000u, Number(key, "Volume"));
    DWORD type = 0;
    DWORD size = 0;
    // With no buffer the call succeeds and only reports type and size, which is how a caller
    // learns how much room to provide.
    ASSERT_EQ(ERROR_SUCCESS, RegQueryValueEx(key, "Name", nullptr, &type, nullptr, &size));
    EXPECT_EQ(static_cast<DWORD>(REG_SZ), type);
    // Eight letters of "Hannibal" and the terminator.
    EXPECT_EQ(9u, size);
    BYTE read[3];
    // The size is both input and output: it holds 9 from the query above and must state the room
    // in the buffer again.
    size = sizeof read;
    ASSERT_EQ(ERROR_SUCCESS, RegQueryValueEx(key, "Blob", nullptr, &type, read, &size));
    EXPECT_EQ(static_cast<DWORD>(REG_BINARY), type);
    EXPECT_EQ(0, std::memcmp(blob, read, sizeof blob));
    EXPECT_EQ(ERROR_SUCCESS, RegCloseKey(key));
}

TEST_F(RegistryTest, ATooSmallBufferAnswersMoreDataWithTheSizeNeeded) {
    HKEY key = Create(HKEY_CURRENT_USER, "K");
    SetText(key, "Path", "C:\\VXLR\\DATA");
    // Fills all four bytes, terminator included, so the comparison below shows whether a refused
    // read touched the buffer.
    char buffer[4] = "abc";
    DWORD size = sizeof buffer;
    EXPECT_EQ(ERROR_MORE_DATA,
              RegQueryValueEx(key, "Path", nullptr, nullptr, reinterpret_cast<BYTE*>(buffer), &size));
    // C:\VXLR\DATA has 12 characters, plus the terminator. The size needed replaces the 4 passed
    // in.
    EXPECT_EQ(13u, size);
    EXPECT_STREQ("abc", buffer);
    // A buffer without a size is refused, since the call could not know how much it may write.
    EXPECT_EQ(ERROR_INVALID_PARAMETER,
              RegQueryValueEx(key, "Path", nullptr, nullptr, reinterpret_cast<BYTE*>(buffer), nullptr));
}

TEST_F(RegistryTest, KeyAndValueNamesIgnoreCase) {
    HKEY key = Create(HKEY_CURRENT_USER, "Software\\Kestrow\\VXLR");
    SetNumber(key, "Last A/I Type", 1);
    HKEY again = nullptr;
    ASSERT_EQ(ERROR_SUCCESS, RegOpenKeyEx(HKEY_CURRENT_USER, "SOFTWARE\\KESTROW\\vxlr", 0, KEY_READ, &again));
    EXPECT_EQ(1u, Number(again, "LAST a/i TYPE"));
    // Writing under another spelling must replace the value, not add a second one. The handle
    // opened earlier sees the change at once, so both handles refer to the same key.
    SetNumber(key, "last a/i type", 0);
    EXPECT_EQ(0u, Number(again, "Last A/I Type"));
}

TEST_F(RegistryTest, OpeningStepByStepReachesKeysCreatedInOneGo) {
    // The returned handle is dropped; what matters is that the intermediate keys now exist and can
    // be opened one level at a time.
    Create(HKEY_LOCAL_MACHINE, "SOFTWARE\\Kestrow\\VXLR");
    HKEY software = nullptr;
    HKEY publisher = nullptr;
    HKEY product = nullptr;
    ASSERT_EQ(ERROR_SUCCESS, RegOpenKeyEx(HKEY_LOCAL_MACHINE, "SOFTWARE", 0, KEY_READ, &software));
    ASSERT_EQ(ERROR_SUCCESS, RegOpenKeyEx(software, "Kestrow", 0, KEY_READ, &publisher));
    ASSERT_EQ(ERROR_SUCCESS, RegOpenKeyEx(publisher, "VXLR", 0, KEY_READ, &product));
    DWORD disposition = 0;
    HKEY created = nullptr;
    // Creating a key that exists opens it instead, and the disposition tells the two outcomes
    // apart.
    ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExA(publisher, "VXLR", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                                             &created, &disposition));
    EXPECT_EQ(static_cast<DWORD>(REG_OPENED_EXISTING_KEY), disposition);
    // The parent was opened with KEY_READ, and creating a subkey below it is still expected to
    // succeed.
    ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExA(product, "Placement", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                                             &created, &disposition));
    EXPECT_EQ(static_cast<DWORD>(REG_CREATED_NEW_KEY), disposition);
    for (HKEY key : {software, publisher, product, created}) EXPECT_EQ(ERROR_SUCCESS, RegCloseKey(key));
}

TEST_F(RegistryTest, MissingKeysAndValuesAreNotFound) {
    // Starts as a non-null handle, so the null found below proves that a failed open clears the
    // caller's variable.
    HKEY key = reinterpret_cast<HKEY>(static_cast<uintptr_t>(1));
    EXPECT_EQ(ERROR_FILE_NOT_FOUND,
              RegOpenKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\Kestrow", 0, KEY_READ, &key));
    EXPECT_EQ(nullptr, key);
    key = Create(HKEY_CURRENT_USER, "K");
    DWORD size = 4;
    BYTE data[4];
    // The key itself exists here, so the answer is about the missing value.
    EXPECT_EQ(ERROR_FILE_NOT_FOUND, RegQueryValueExA(key, "Missing", nullptr, nullptr, data, &size));
    // The two parts are separate.
    EXPECT_EQ(ERROR_FILE_NOT_FOUND, RegOpenKeyEx(HKEY_LOCAL_MACHINE, "K", 0, KEY_READ, &key));
}

TEST_F(RegistryTest, AccessAndHandlesAreChecked) {
    Create(HKEY_CURRENT_USER, "K");
    HKEY reader = nullptr;
    ASSERT_EQ(ERROR_SUCCESS, RegOpenKeyEx(HKEY_CURRENT_USER, "K", 0, KEY_READ, &reader));
    // The access asked for when opening stays with the handle: this one may read but not write,
    // although the key was created with full access.
    EXPECT_EQ(ERROR_ACCESS_DENIED, SetNumber(reader, "X", 1));
    HKEY writer = nullptr;
    ASSERT_EQ(ERROR_SUCCESS, RegOpenKeyEx(HKEY_CURRENT_USER, "K", 0, KEY_WRITE, &writer));
    EXPECT_EQ(ERROR_SUCCESS, SetNumber(writer, "X", 1));
    DWORD size = 0;
    // Even asking for the size alone counts as reading, so a handle with KEY_WRITE is refused.
    EXPECT_EQ(ERROR_ACCESS_DENIED, RegQueryValueEx(writer, "X", nullptr, nullptr, nullptr, &size));
    RegCloseKey(reader);
    // A closed handle stays invalid, both for closing it again and for a query.
    EXPECT_EQ(ERROR_INVALID_HANDLE, RegCloseKey(reader));
    EXPECT_EQ(ERROR_INVALID_HANDLE, RegQueryValueEx(reader, "X", nullptr, nullptr, nullptr, &size));
    // A REG_DWORD must be four bytes long; two are refused.
    EXPECT_EQ(ERROR_INVALID_PARAMETER,
              RegSetValueEx(writer, "X", 0, REG_DWORD, reinterpret_cast<const BYTE*>("ab"), 2));
    // The same two bytes under a type the registry does not take are refused as well.
    EXPECT_EQ(ERROR_INVALID_PARAMETER,
              RegSetValueEx(writer, "X", 0, 7, reinterpret_cast<const BYTE*>("ab"), 2));
}

TEST(RegistryIsolation, EachTestPlatformStartsWithAnEmptyStore) {
    {
        platform::TestPlatform test;
        // The inner block ends the first platform before the second is built, so a key found
        // afterwards could only have come from a store shared between them.
        SetNumber(Create(HKEY_CURRENT_USER, "Isolated"), "X", 1);
    }
    platform::TestPlatform test;
    HKEY key = nullptr;
    EXPECT_EQ(ERROR_FILE_NOT_FOUND, RegOpenKeyEx(HKEY_CURRENT_USER, "Isolated", 0, KEY_READ, &key));
}

// A temporary folder for registry files, removed afterwards.
class RegistryFileTest : public RegistryTest {
  protected:
    RegistryFileTest() {
        // The process id and the test's name keep test processes running side by side out of each
        // other's folders.
        folder =
            fs::temp_directory_path() / ("vx-registry-" + std::to_string(getpid()) + "-" +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what an interrupted run with the same process id may have left, but does not
        // create the folder. Tests that write files themselves do that first.
        fs::remove_all(folder);
    }
    // Runs before the base fixture is destroyed, so the files go while the test platform still
    // exists.
    ~RegistryFileTest() override { fs::remove_all(folder); }

    // Gives an empty text when the file cannot be opened, so a search in the result then fails.
    static std::string Read(const fs::path& path) {
        std::ifstream in(path);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    fs::path folder;
};

TEST_F(RegistryFileTest, TheUserPartSurvivesARestartThroughItsFile) {
    // Neither the temporary folder nor "vexillor" below it exists yet, so saving has to create
    // both.
    std::string file = (folder / "vexillor" / "registry").string();
    platform::SetUserRegistryFile(file);
    HKEY key = Create(HKEY_CURRENT_USER, "SOFTWARE\\Kestrow\\VXLR\\Preferences");
    const BYTE blob[] = {0x00, 0x7F, 0xFF};
    // Quote, backslash and tab would break a quoted text on one line unless the file escapes them.
    SetText(key, "Player", "Quote \" and \\ and\ttab");
    // The largest DWORD, 2^32 - 1. One more is treated as damage in
    // ADamagedFileIsReportedAndKeptAside.
    SetNumber(key, "Volume", 4294967295u);
    RegSetValueEx(key, "Blob", 0, REG_BINARY, blob, sizeof blob);
    // A value without bytes is valid and may come with a null pointer; it must survive the file as
    // an empty value, not vanish.
    RegSetValueEx(key, "Empty", 0, REG_BINARY, nullptr, 0);
    Create(HKEY_CURRENT_USER, "SOFTWARE\\Kestrow\\VXLR\\Placement");
    // The key is still open here, so changes reach the file without waiting for a close.
    EXPECT_TRUE(fs::exists(file));
    // No temporary file may stay beside the finished one after a save.
    EXPECT_FALSE(fs::exists(file + ".tmp"));

    // Stands for the program's next start: its store is empty, so whatever is found below was read
    // from the file.
    platform::TestPlatform restarted;
    platform::SetUserRegistryFile(file);
    HKEY again = nullptr;
    ASSERT_EQ(ERROR_SUCCESS,
              RegOpenKeyEx(HKEY_CURRENT_USER, "software\\kestrow\\vxlr\\preferences", 0, KEY_READ, &again));
    EXPECT_EQ("Quote \" and \\ and\ttab", Text(again, "player"));
    EXPECT_EQ(4294967295u, Number(again, "Volume"));
    BYTE read[3];
    DWORD size = sizeof read;
    ASSERT_EQ(ERROR_SUCCESS, RegQueryValueEx(again, "Blob", nullptr, nullptr, read, &size));
    EXPECT_EQ(0, std::memcmp(blob, read, sizeof blob));
    // Starts above zero so that the 0 checked below must have been set by the call.
    size = 5;
    ASSERT_EQ(ERROR_SUCCESS, RegQueryValueEx(again, "Empty", nullptr, nullptr, read, &size));
    EXPECT_EQ(0u, size);
    // A key that holds no values is kept in the file too.
    EXPECT_EQ(ERROR_SUCCESS,
              RegOpenKeyEx(HKEY_CURRENT_USER, "SOFTWARE\\Kestrow\\VXLR\\Placement", 0, KEY_READ, &again));
    // The spelling of first creation is what the file keeps.
    EXPECT_NE(std::string::npos, Read(file).find("key \"SOFTWARE\" \"Kestrow\" \"VXLR\" \"Preferences\"\n"));
}

TEST_F(RegistryFileTest, TheMachinePartIsReadFromTheInstallationFile) {
    fs::create_directories(folder);
    // An installer may write the file with either line end.
    for (const std::string end : {"\n", "\r\n"}) {
        // Binary mode writes the line ends exactly as given. The temporary stream closes at the
        // end of this statement, so the file is complete before the registry reads it.
        std::ofstream(folder / "machine", std::ios::binary | std::ios::trunc)
            << "vexillor registry 1" << end << "# written by the installer" << end
            << "key \"SOFTWARE\" \"Kestrow\" \"VXLR\"" << end << "  value \"Path\" sz \"C:\\\\VXLR\\\\DATA\""
            << end << "  value \"CDTrackOffset\" dword 2" << end;
        ::testing::internal::CaptureStderr();
        platform::SetMachineRegistryFile((folder / "machine").string());
        // Faults in a file are reported on the error stream, so silence shows that comment lines,
        // indentation and both line ends are accepted.
        EXPECT_EQ("", ::testing::internal::GetCapturedStderr());
        HKEY key = nullptr;
        ASSERT_EQ(ERROR_SUCCESS,
                  RegOpenKeyEx(HKEY_LOCAL_MACHINE, "SOFTWARE\\Kestrow\\VXLR", 0, KEY_READ, &key));
        // The file holds each backslash doubled; reading turns the pair back into one.
        EXPECT_EQ("C:\\VXLR\\DATA", Text(key, "Path"));
        EXPECT_EQ(2u, Number(key, "CDTrackOffset"));
    }
}

TEST_F(RegistryFileTest, ADamagedFileIsReportedAndKeptAside) {
    // Most entries are sound up to one fault, among them a value before any key, 4294967296 (one
    // past the largest DWORD), an unclosed quote, an unknown escape, "0g" with a digit that is not
    // hexadecimal and "123" with an odd number of digits.
    const char* damaged[] = {
        "",
        "not a registry\n",
        "vexillor registry 1\nvalue \"X\" dword 1\n",
        "vexillor registry 1\nkey \"K\"\nvalue \"X\" dword 4294967296\n",
        "vexillor registry 1\nkey \"K\"\nvalue \"X\" dword -1\n",
        "vexillor registry 1\nkey \"K\"\nvalue \"X\" sz \"open\n",
        "vexillor registry 1\nkey \"K\"\nvalue \"X\" sz \"bad \\q escape\"\n",
        "vexillor registry 1\nkey \"K\"\nvalue \"X\" binary 0g\n",
        "vexillor registry 1\nkey \"K\"\nvalue \"X\" binary 123\n",
        "vexillor registry 1\nkey \"K\"\nvalue \"X\" float 1\n",
        "vexillor registry 1\nkey \"A\\\\B\"\n",
        "vexillor registry 1\nkey K\n",
        "vexillor registry 1\nkey \"K\"\nvalue \"X\" sz\n",
        "vexillor registry 1\nkey \"K\"\nremove \"X\"\n",
        "vexillor registry 1\nkey \"K\"\nvalue \"X\" sz \"a\" \"b\"\n",
    };
    fs::create_directories(folder);
    std::string file = (folder / "registry").string();
    for (const char* content : damaged) {
        std::ofstream(file, std::ios::trunc) << content;
        ::testing::internal::CaptureStderr();
        platform::SetUserRegistryFile(file);
        std::string report = ::testing::internal::GetCapturedStderr();
        EXPECT_NE(std::string::npos, report.find(file)) << content;
        EXPECT_NE(std::string::npos, report.find("damaged")) << content;
        HKEY key = nullptr;
        // Several entries declare "K" correctly before the fault. The key must still be missing,
        // because a damaged file is refused whole instead of being loaded up to the bad line.
        EXPECT_EQ(ERROR_FILE_NOT_FOUND, RegOpenKeyEx(HKEY_CURRENT_USER, "K", 0, KEY_READ, &key)) << content;
        // The damaged file is kept aside, so the next change cannot overwrite what it held.
        std::ifstream kept(file + ".damaged", std::ios::binary);
        // The extra parentheses around the first argument keep this from being parsed as a
        // function declaration.
        const std::string keptText((std::istreambuf_iterator<char>(kept)), std::istreambuf_iterator<char>());
        EXPECT_EQ(content, keptText);
        // The file is moved aside, not copied. The next round writes a fresh one, and its damaged
        // copy takes the place of this round's.
        EXPECT_FALSE(fs::exists(file)) << content;
    }
}

TEST_F(RegistryFileTest, AMissingFileIsAnEmptyPartAndAChangeThatCannotBeSavedIsUndone) {
    fs::create_directories(folder);
    // A regular file in the place of a folder makes every save below it fail, whatever rights the
    // user running the test has.
    std::ofstream(folder / "blocker") << "a file where a folder should be";
    platform::SetUserRegistryFile((folder / "blocker" / "registry").string());
    HKEY key = nullptr;
    ::testing::internal::CaptureStderr();
    // Saving is part of the change, so its failure comes back from this very call and not at some
    // later close.
    EXPECT_EQ(ERROR_WRITE_FAULT,
              RegCreateKeyEx(HKEY_CURRENT_USER, "K", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr));
    ::testing::internal::GetCapturedStderr();
    // The store must not hold what the file does not, so the key is taken out again.
    EXPECT_EQ(ERROR_FILE_NOT_FOUND, RegOpenKeyEx(HKEY_CURRENT_USER, "K", 0, KEY_READ, &key));

    ::testing::internal::CaptureStderr();
    // A root key serves as a handle without being opened, and a failed value change is undone just
    // like a failed key.
    EXPECT_EQ(ERROR_WRITE_FAULT, SetNumber(HKEY_CURRENT_USER, "X", 1));
    ::testing::internal::GetCapturedStderr();
    DWORD size = 0;
    EXPECT_EQ(ERROR_FILE_NOT_FOUND,
              RegQueryValueEx(HKEY_CURRENT_USER, "X", nullptr, nullptr, nullptr, &size));
}

TEST(RegistryFiles, TheUserFileLivesInTheConfigurationFolder) {
    const char* config = std::getenv("XDG_CONFIG_HOME");
    // Copies the text, because the pointer from getenv may stop being valid once the environment
    // changes.
    std::string saved = config != nullptr ? config : "";
    setenv("XDG_CONFIG_HOME", "/somewhere/config", 1);
    EXPECT_EQ("/somewhere/config/vexillor/registry", platform::DefaultUserRegistryFile());
    unsetenv("XDG_CONFIG_HOME");
    const char* home = std::getenv("HOME");
    // HOME can be missing in a bare environment, and there is then no path to compare with.
    if (home != nullptr) {
        EXPECT_EQ(std::string(home) + "/.config/vexillor/registry", platform::DefaultUserRegistryFile());
    }
    // Puts the variable back only if it was set before; otherwise it stays unset, as it was found.
    if (config != nullptr) setenv("XDG_CONFIG_HOME", saved.c_str(), 1);
}

}  // namespace
