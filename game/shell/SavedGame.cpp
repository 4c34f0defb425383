// Writing and reading the shell's header of a saved game, and the names and listing of saved games.
#include "game/shell/SavedGame.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <system_error>

#include "platform/core/codepage.h"
#include "platform/core/files.h"

namespace savegame {
namespace {

// Turns a saved game's header into bytes and back, and derives, frees and lists the file names.
// HeaderBytes writes a zeroed directory, the version and then the fields; ReadHeader takes them in
// that same order through a Cursor, so a change to one needs the same change in the other. Numbers
// are written low byte first and texts carry a 16-bit length in front. ListSavedGames and
// IsWholeSavedGame both rest on ReadHeader for deciding whether a file counts.
void PutU16(std::string& out, uint16_t value) {
    out += static_cast<char>(value & 0xFF);
    out += static_cast<char>(value >> 8);
}

// The low half goes first, so 0x12345678 is written as 78 56 34 12.
void PutU32(std::string& out, uint32_t value) {
    PutU16(out, static_cast<uint16_t>(value & 0xFFFF));
    PutU16(out, static_cast<uint16_t>(value >> 16));
}

// The length field holds at most 65535 while the text is appended whole, so longer texts must be
// cut before they come here.
void PutText16(std::string& out, const std::string& text) {
    PutU16(out, static_cast<uint16_t>(text.size()));
    out += text;
}

// The start of the UTF-8 character at byte `at` of `text`.
size_t CharacterStart(const std::string& text, size_t at) {
    while (at > 0 && at < text.size() && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80) --at;
    // UTF-8 continuation bytes have the form 10xxxxxx, and the loop steps back over them: in an
    // "a" followed by a two-byte character, position 2 becomes 1. A position at the end of the
    // text is returned unchanged.
    return at;
}

// A reader over the file's bytes that fails, and stays failed, on any read past the end.
class Cursor {
  public:
    // Keeps a reference to the bytes, which must outlive the cursor.
    explicit Cursor(const std::string& bytes) : bytes(bytes) {}
    bool Ok() const { return ok; }
    uint32_t Offset() const { return static_cast<uint32_t>(at); }
    uint32_t U32() { return static_cast<uint32_t>(U16()) | (static_cast<uint32_t>(U16()) << 16); }
    uint16_t U16() {
        // A failed read gives 0 and does not move, so callers can read several fields and test
        // Ok() once at the end.
        if (!Has(2)) return 0;
        const auto low = static_cast<uint8_t>(bytes[at]);
        const auto high = static_cast<uint8_t>(bytes[at + 1]);
        at += 2;
        return static_cast<uint16_t>(low | (high << 8));
    }
    std::string Text(size_t length) {
        if (!Has(length)) return {};
        std::string text = bytes.substr(at, length);
        at += length;
        return text;
    }
    void Skip(size_t length) { static_cast<void>(Has(length) && (at += length)); }

  private:
    bool Has(size_t length) {
        // `at` advances only after this check and so never passes the size, which keeps the
        // subtraction from wrapping. Comparing the remainder also avoids an overflow in `at` +
        // `length`.
        if (!ok || bytes.size() - at < length) ok = false;
        return ok;
    }
    const std::string& bytes;
    size_t at = 0;
    bool ok = true;
};

constexpr size_t kWindowRecordBytes = 44 + 4 * 2;

bool ReadFileBytes(const std::string& path, std::string& bytes) {
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    if (error) return false;
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    // At most kMaxHeaderBytes are read, however large the game is. A header running past that
    // limit makes the Cursor fail and counts as damaged.
    bytes.assign(static_cast<size_t>(std::min<std::uintmax_t>(size, kMaxHeaderBytes)), '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // The read may bring fewer bytes than the size promised; the string shrinks to what really
    // arrived.
    bytes.resize(static_cast<size_t>(in.gcount()));
    return true;
}

}  // namespace

std::string HeaderBytes(const Header& header, uint32_t version) {
    std::string out;
    // Zero marks an unused directory entry, which IsWholeSavedGame accepts. The number of words
    // must agree with kVersionOffset, where ReadHeader looks for the version.
    for (uint32_t word = 0; word < kDirectoryWords; ++word) PutU32(out, 0);
    PutU32(out, version);
    PutText16(out, header.description);
    PutU32(out, static_cast<uint32_t>(header.scenarioIndex));
    PutText16(out, header.scenarioFile.substr(0, kMaxScenarioFileLength));
    PutU32(out, static_cast<uint32_t>(header.gameType));
    if (header.mapWindows.empty()) {
        PutU16(out, 0);  // map windows of layer 0
        PutU16(out, 0);  // map windows of layer 1
    } else {
        // `mapWindows` is the raw block as ReadHeader cuts it out, with both layers' counts
        // included, so it goes back unchanged.
        out += header.mapWindows;
    }
    PutText16(out, header.commentary.substr(0, 0xFFFF));
    return out;
}

ReadResult ReadHeader(const std::string& path, uint32_t version, Header& header, uint32_t* end) {
    std::string bytes;
    if (!ReadFileBytes(path, bytes)) return ReadResult::kUnreadable;
    Cursor cursor(bytes);
    cursor.Skip(kVersionOffset);
    const uint32_t fileVersion = cursor.U32();
    if (!cursor.Ok()) return ReadResult::kDamaged;
    // Tested before the other fields are read, so a file of another version is reported as such
    // and not as damaged.
    if (fileVersion != version) return ReadResult::kOtherVersion;
    // Fields are gathered in a local header; the caller's `header` and `end` change only when the
    // whole header passes.
    Header read;
    read.description = cursor.Text(cursor.U16());
    read.scenarioIndex = static_cast<int32_t>(cursor.U32());
    const uint16_t fileLength = cursor.U16();
    read.scenarioFile = cursor.Text(fileLength);
    read.gameType = static_cast<int32_t>(cursor.U32());
    const size_t windowsAt = cursor.Offset();
    // Each layer has a count followed by that many records of 52 bytes, so a count of 3 skips 156
    // bytes. The contents are not examined.
    for (int layer = 0; layer < 2; ++layer) cursor.Skip(cursor.U16() * kWindowRecordBytes);
    if (cursor.Ok()) read.mapWindows = bytes.substr(windowsAt, cursor.Offset() - windowsAt);
    read.commentary = cursor.Text(cursor.U16());
    // The limits matter to later users: LoadSaveDlg indexes a table of three suffixes with the
    // game type, and the plain file name test refuses a scenario name that is not a bare file
    // name.
    const bool sound = cursor.Ok() && read.scenarioIndex >= 0 && read.scenarioIndex <= 9 &&
                       fileLength <= kMaxScenarioFileLength && platform::IsPlainFileName(read.scenarioFile) &&
                       read.gameType >= 0 && read.gameType <= 2;
    if (!sound) return ReadResult::kDamaged;
    header = read;
    if (end != nullptr) *end = cursor.Offset();
    return ReadResult::kRead;
}

bool IsWholeSavedGame(const std::string& path, uint32_t version) {
    Header header;
    uint32_t headerEnd = 0;
    if (ReadHeader(path, version, header, &headerEnd) != ReadResult::kRead) return false;
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    std::string bytes;
    if (error || !ReadFileBytes(path, bytes)) return false;
    Cursor cursor(bytes);
    for (uint32_t word = 0; word < kDirectoryWords; ++word) {
        const uint32_t offset = cursor.U32();
        // An entry is either 0 or an offset behind the header and inside the file. With the header
        // ending at 300 and a size of 5000, 300 and 4999 pass while 299 and 5000 fail. The size is
        // the file's own, because `bytes` may have been cut short.
        if (offset != 0 && (offset < headerEnd || offset >= size)) return false;
    }
    return cursor.Ok();
}

// Spaces, dots, control bytes and signs that file names forbid become underscores: "My game: 1"
// gives "My_game__1" before the extension, and "My_game_" where names are limited to 8 bytes. An
// empty description gives an empty name.
std::string FileNameFromDescription(const std::string& description, bool longNames) {
    if (description.empty()) return {};
    std::string name;
    for (const char c : description) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte > 0xA0) {
            // A letter or sign of the page above the no-break space, in UTF-8, the file system's encoding.
            platform::AppendUtf8(name, platform::PageCharacter(byte));
        } else if (byte >= 0x7F || byte < 0x20 || std::strchr(" .\\/:*?\"<>|", c) != nullptr) {
            name += '_';
        } else {
            name += c;
        }
    }
    const size_t longest = longNames ? kLongestFileName - std::strlen(kExtension) : 8;
    // The limit counts bytes, so the cut moves back to the start of a character: seven letters and
    // a two-byte character are cut to 7 bytes, not 8.
    if (name.size() > longest) name.resize(CharacterStart(name, longest));
    return name + kExtension;
}

std::string TemporaryFileFor(const std::string& path) {
    // A hash of the whole path: two saves of different games never share the file, and its name stays short.
    char name[32];
    // The prefix and 16 hex digits take 19 of the 32 bytes, leaving 12 for the extension and one
    // for the closing zero.
    std::snprintf(name, sizeof name, "~vx%016llx%s",
                  static_cast<unsigned long long>(std::hash<std::string>{}(path)), kTemporaryExtension);
    return (std::filesystem::path(path).parent_path() / name).string();
}

std::string FreeFileName(const std::string& folder, const std::string& name) {
    const auto exists = [&](const std::string& candidate) {
        std::error_code error;
        return std::filesystem::exists(std::filesystem::path(folder) / candidate, error);
    };
    const size_t extension = std::strlen(kExtension);
    // A free name is kept as it is, and a name no longer than the extension has no character to
    // replace.
    if (!exists(name) || name.size() <= extension) return name;
    // The whole last character gives way to the digit, however many bytes it takes.
    const std::string kept = name.substr(0, CharacterStart(name, name.size() - extension - 1));
    // If "Battle" is taken, "Battl0" to "Battl9" are tried in turn. With all ten taken the
    // original name is returned, and LoadSaveDlg asks before overwriting it.
    for (char digit = '0'; digit <= '9'; ++digit) {
        const std::string candidate = kept + digit + kExtension;
        if (!exists(candidate)) return candidate;
    }
    return name;
}

std::vector<Listed> ListSavedGames(const std::string& folder, uint32_t version) {
    std::vector<std::string> names;
    std::error_code error;
    // A folder that cannot be opened sets `error` and gives an empty list instead of an exception.
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        const std::string name = entry.path().filename().string();
        const size_t extension = std::strlen(kExtension);
        // Only the file's side is lowered, so kExtension must be in lower case for names in
        // capitals to match. The size test keeps the iterator arithmetic inside the name.
        if (name.size() > extension &&
            std::equal(name.end() - static_cast<std::ptrdiff_t>(extension), name.end(), kExtension,
                       [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == b; }))
            names.push_back(name);
    }
    // Directory order is unspecified; sorting by bytes makes the list, and the first match in
    // FindDescription, repeatable.
    std::sort(names.begin(), names.end());
    std::vector<Listed> listed;
    for (const std::string& name : names) {
        Header header;
        // Games of another version and files with a damaged header are passed over in silence. The
        // directory offsets are not checked here; that is left to IsWholeSavedGame.
        if (ReadHeader((std::filesystem::path(folder) / name).string(), version, header) != ReadResult::kRead)
            continue;
        listed.push_back(Listed{name, header.description, header.gameType});
    }
    return listed;
}

// The comparison is exact, letter case included, and the first of several equal descriptions wins.
int FindDescription(const std::vector<Listed>& listed, const std::string& description) {
    for (size_t i = 0; i < listed.size(); ++i)
        if (listed[i].description == description) return static_cast<int>(i);
    return -1;
}

}  // namespace savegame
