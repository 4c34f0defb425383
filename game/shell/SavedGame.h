// The saved-game container: a directory of five block offsets, the version word and the shell's header
// (description, scenario, game type, the map windows of both layers, the commentary), then the blocks the
// owners of battle state append. Also the file names made from descriptions and the listing of a folder's
// saved games.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace savegame {

inline constexpr uint32_t kDirectoryWords = 5;
inline constexpr uint32_t kVersionOffset = 20;
inline constexpr uint32_t kDescriptionOffset = 24;
inline constexpr uint16_t kMaxScenarioFileLength = 255;
// A header larger than this is damaged (descriptions and texts are short, windows few).
inline constexpr uint32_t kMaxHeaderBytes = 1 << 20;
// The extension of saved games and of the file a save is written to before it replaces the old one.
inline constexpr const char* kExtension = ".vx";
inline constexpr const char* kTemporaryExtension = ".tmp";
// The longest name a file may have in a folder.
inline constexpr size_t kLongestFileName = 255;

struct Header {
    std::string description;
    int32_t scenarioIndex = 9;
    std::string scenarioFile;
    int32_t gameType = 0;
    // The commentary window's last lines, each ended by a line feed.
    std::string commentary{};
    // Both layers' lists of map windows as the layers write them, the primary's first; empty for none.
    std::string mapWindows{};
};

// The header as it starts a saved game: the directory all zero, the version word, the description, the
// scenario index and file, the game type, both layers' map windows and the commentary.
std::string HeaderBytes(const Header& header, uint32_t version);

enum class ReadResult { kRead, kUnreadable, kOtherVersion, kDamaged };
// Reads the header of the file at `path` (a real path), checking the version word and every length, index
// and type against the file; `end` gets the offset just past the header. Nothing of `header` changes
// unless it answers kRead.
ReadResult ReadHeader(const std::string& path, uint32_t version, Header& header, uint32_t* end = nullptr);
// Whether the file at `path` is a whole saved game of this version: its header reads and every directory
// word is 0 or points inside the file after the header.
bool IsWholeSavedGame(const std::string& path, uint32_t version);

// The file name a description gives, in UTF-8: a letter or sign of the Latin page above the no-break
// space becomes its UTF-8 form; blanks, full stops, slashes, backslashes, colons, asterisks, question
// marks, double quotes, angle brackets, vertical bars, control characters and the other bytes above the
// ASCII letters become '_'; without long names the result is cut to 8 bytes, with them to what leaves
// room for ".vx" within the longest file name, never within a character; ".vx" follows. An empty
// description gives "".
std::string FileNameFromDescription(const std::string& description, bool longNames);
// The file a save of `path` is written to before it takes the place of `path`: in the same folder, so that
// the rename stays on one file system, under a short name of its own however long the saved game's name.
std::string TemporaryFileFor(const std::string& path);
// `name` when no file of that name is in `folder`, else the name with its last character before ".vx"
// (all its bytes) replaced by '0', '1', ... '9', the first that is free; when all ten are taken, `name`
// itself (the overwrite question then asks).
std::string FreeFileName(const std::string& folder, const std::string& name);

struct Listed {
    std::string fileName;
    std::string description;
    int32_t gameType = 0;
};
// The saved games of `folder` in name order: files that cannot be read, that are damaged or that carry
// another version word are left out and the listing goes on.
std::vector<Listed> ListSavedGames(const std::string& folder, uint32_t version);
// The index of the listed game whose description is `description`, or -1.
int FindDescription(const std::vector<Listed>& listed, const std::string& description);

}  // namespace savegame
