// The registry store: keys of typed values in the current user's and the local machine's parts, open
// key handles, and the text files the parts persist in.
#include "platform/core/registry.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>
#include <optional>
#include <sstream>
#include <vector>

#include "platform/core/detail.h"
#include "platform/core/win32.h"

namespace platform::detail {

namespace {

// First line of a registry file. Then, one per line: `key "A" "B" "C"` starts the key A\B\C, and
// `value "Name" sz "text"`, `value "Name" dword 42` or `value "Name" binary 00ff10` give it a value.
// Texts are quoted; a backslash escapes `\`, `"`, or two hex digits (`\x0a`). Blank lines and lines
// starting with '#' are skipped.
constexpr const char* kHeader = "vexillor registry 1";

// One typed value. `name` keeps the spelling it was given, while the map that holds it uses the
// lower-case form. A dword is four bytes, lowest first, as ParseValue builds it and Format reads
// it.
struct Value {
    std::string name;
    DWORD type = REG_NONE;
    std::vector<BYTE> data;  // a text keeps its terminating NUL
};

struct Key {
    std::vector<std::string> path;        // as first created
    std::map<std::string, Value> values;  // by lower-case name
};

// The tree is kept flat: a key's place shows only in its path, and its parents have entries of
// their own, which both Parse and RegCreateKeyEx add. The root entry is there from Load on, so
// that opening an empty path finds something.
struct Hive {
    std::string file;                 // empty: kept in memory only
    std::map<std::string, Key> keys;  // by lower-case path joined with '\'; "" is the root
};

// What a handle stands for. It names the key by path, not by pointer, so the key is looked up at
// each use and may be gone by then, for instance after another file was loaded. `hive` points into
// the RegistryStore that made the handle.
struct OpenKey {
    Hive* hive;
    std::string path;
    REGSAM access;
};

// Shared by all stores and counting up, so a handle from one store does not turn up as a valid
// handle of another after InstallRegistry.
std::atomic<uintptr_t> nextKeyHandle{0x1000};

std::vector<std::string> SplitKeyPath(const std::string& text) {
    std::vector<std::string> parts;
    std::string part;
    for (char c : text) {
        if (c == '\\') {
            // Empty parts are dropped, so leading, doubled and trailing backslashes do no harm:
            // `\A\\B\` gives A and B.
            if (!part.empty()) parts.push_back(part);
            part.clear();
        } else {
            part += c;
        }
    }
    if (!part.empty()) parts.push_back(part);
    return parts;
}

// Builds the form in which keys are looked up: `Software` and `Game` give `software\game`, and no
// parts give the empty path of the root.
std::string JoinLower(const std::vector<std::string>& parts) {
    std::string joined;
    for (const std::string& part : parts) {
        if (!joined.empty()) joined += '\\';
        joined += Lower(part);
    }
    return joined;
}

std::string Quote(const std::string& text) {
    std::string quoted = "\"";
    // Unsigned, so that bytes from 0x80 up are compared and printed as 128 to 255 and not as
    // negative numbers. They come out as escapes, which leaves the file plain ASCII: a line feed
    // becomes `\x0a`.
    for (unsigned char c : text) {
        if (c == '\\' || c == '"') {
            quoted += '\\';
            quoted += static_cast<char>(c);
        } else if (c >= 0x20 && c < 0x7F) {
            quoted += static_cast<char>(c);
        } else {
            // Room for the backslash, the x, two digits and the closing NUL.
            char escape[5];
            std::snprintf(escape, sizeof escape, "\\x%02x", c);
            quoted += escape;
        }
    }
    return quoted + "\"";
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// `quoted` tells the word that starts a line from a name spelled alike: a bare key is a keyword,
// "key" in quotes is a text.
struct Token {
    std::string text;
    bool quoted;
};

// Splits a line into bare words and quoted texts; nullopt (with `error` set) for a malformed line.
std::optional<std::vector<Token>> Tokenize(const std::string& line, std::string& error) {
    std::vector<Token> tokens;
    std::size_t i = 0;
    while (i < line.size()) {
        if (line[i] == ' ' || line[i] == '\t' || line[i] == '\r') {
            ++i;
        } else if (line[i] == '"') {
            std::string text;
            ++i;
            for (;;) {
                if (i >= line.size()) {
                    error = "unterminated text";
                    return std::nullopt;
                }
                char c = line[i++];
                if (c == '"') break;
                if (c != '\\') {
                    text += c;
                    continue;
                }
                if (i >= line.size()) {
                    error = "unterminated text";
                    return std::nullopt;
                }
                char escaped = line[i++];
                if (escaped == '\\' || escaped == '"') {
                    text += escaped;
                } else if (escaped == 'x' && i + 1 < line.size() && HexDigit(line[i]) >= 0 &&
                           HexDigit(line[i + 1]) >= 0) {
                    // For `\x0a` this is 0 * 16 + 10, a line feed. Each pair of digits makes one
                    // byte.
                    text += static_cast<char>(HexDigit(line[i]) * 16 + HexDigit(line[i + 1]));
                    i += 2;
                } else {
                    error = "bad escape in text";
                    return std::nullopt;
                }
            }
            // Added even when empty: "" is a proper text, and also a proper value name.
            tokens.push_back({text, true});
        } else {
            // A quote ends a bare word as well as a blank does, so `sz"text"` gives the same two
            // tokens as `sz "text"`.
            std::size_t end = line.find_first_of(" \t\r\"", i);
            if (end == std::string::npos) end = line.size();
            tokens.push_back({line.substr(i, end - i), false});
            i = end;
        }
    }
    return tokens;
}

// Turns the tokens of a `value` line into a value. The caller has already checked the first token;
// the second is the name, the third the type and the fourth the data.
std::optional<Value> ParseValue(const std::vector<Token>& tokens, std::string& error) {
    if (tokens.size() < 3 || !tokens[1].quoted || tokens[2].quoted) {
        error = "expected: value \"name\" type data";
        return std::nullopt;
    }
    Value value;
    value.name = tokens[1].text;
    const std::string& type = tokens[2].text;
    if (type == "sz") {
        // A NUL can get in through the escape `\x00`. It is refused because the stored text ends
        // at its first NUL.
        if (tokens.size() != 4 || !tokens[3].quoted || tokens[3].text.find('\0') != std::string::npos) {
            error = "a text value needs one quoted text";
            return std::nullopt;
        }
        value.type = REG_SZ;
        value.data.assign(tokens[3].text.begin(), tokens[3].text.end());
        value.data.push_back(0);
    } else if (type == "dword") {
        const std::string& digits = tokens.size() == 4 ? tokens[3].text : std::string();
        // The order of the tests matters: std::stoull is reached only with one to ten digits, so
        // it can neither throw nor overflow. 4294967296 also has ten digits and is stopped by the
        // last test.
        if (tokens.size() != 4 || tokens[3].quoted || digits.empty() || digits.size() > 10 ||
            digits.find_first_not_of("0123456789") != std::string::npos ||
            std::stoull(digits) > 0xFFFFFFFFull) {
            error = "a dword value needs one number from 0 to 4294967295";
            return std::nullopt;
        }
        auto number = static_cast<DWORD>(std::stoull(digits));
        value.type = REG_DWORD;
        // Lowest byte first: 258 is stored as 02 01 00 00.
        for (int shift = 0; shift < 32; shift += 8) value.data.push_back(static_cast<BYTE>(number >> shift));
    } else if (type == "binary") {
        // Three tokens are allowed here because Format writes an empty binary value as the bare
        // type with nothing after it.
        std::string hex = tokens.size() == 4 ? tokens[3].text : std::string();
        if (tokens.size() > 4 || (tokens.size() == 4 && tokens[3].quoted) || hex.size() % 2 != 0) {
            error = "a binary value needs an even number of hex digits";
            return std::nullopt;
        }
        value.type = REG_BINARY;
        // The even length tested above makes hex[i + 1] valid in each round.
        for (std::size_t i = 0; i < hex.size(); i += 2) {
            int high = HexDigit(hex[i]);
            int low = HexDigit(hex[i + 1]);
            if (high < 0 || low < 0) {
                error = "a binary value needs an even number of hex digits";
                return std::nullopt;
            }
            value.data.push_back(static_cast<BYTE>(high * 16 + low));
        }
    } else {
        error = "unknown value type '" + type + "'";
        return std::nullopt;
    }
    return value;
}

// Reads a registry file into `keys`; false (with `error` naming the line) for a damaged file.
bool Parse(std::istream& in, std::map<std::string, Key>& keys, std::string& error) {
    std::string line;
    int number = 0;
    // The key that the following `value` lines belong to. Adding to a std::map does not move its
    // elements, so the pointer stays good while later lines add keys.
    Key* current = nullptr;
    // The root gets its entry here, as the finished map replaces the hive's own in Load.
    keys[""] = Key{};
    while (std::getline(in, line)) {
        ++number;
        // A file edited on Windows ends its lines with CR LF; the header is compared whole, so drop the CR.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        auto fail = [&](const std::string& what) {
            error = "line " + std::to_string(number) + ": " + what;
            return false;
        };
        if (number == 1) {
            if (line != kHeader)
                return fail("not a registry file (expected \"" + std::string(kHeader) + "\")");
            continue;
        }
        std::size_t start = line.find_first_not_of(" \t\r");
        // With blank lines gone, Tokenize returns at least one token or fails, so reading the
        // first one below is in order.
        if (start == std::string::npos || line[start] == '#') continue;
        std::string problem;
        auto tokens = Tokenize(line, problem);
        if (!tokens) return fail(problem);
        const Token& first = (*tokens)[0];
        if (!first.quoted && first.text == "key") {
            std::vector<std::string> path;
            for (std::size_t i = 1; i < tokens->size(); ++i) {
                const Token& part = (*tokens)[i];
                // A backslash inside a name would make the joined path ambiguous: one name `A\B`
                // would be taken for the key B below A.
                if (!part.quoted || part.text.empty() || part.text.find('\\') != std::string::npos ||
                    part.text.find('\0') != std::string::npos)
                    return fail("a key is a list of quoted names without backslashes");
                path.push_back(part.text);
            }
            // Every key on the way exists too.
            for (std::size_t length = 1; length <= path.size(); ++length) {
                std::vector<std::string> prefix(path.begin(),
                                                path.begin() + static_cast<std::ptrdiff_t>(length));
                Key& key = keys[JoinLower(prefix)];
                // The first spelling wins: a later line that writes the same key in other case
                // adds to it without renaming it.
                if (key.path.empty()) key.path = prefix;
            }
            // A `key` line without names means the root, whose joined path is empty; Format writes
            // the root's values under such a line.
            current = &keys[JoinLower(path)];
        } else if (!first.quoted && first.text == "value") {
            if (current == nullptr) return fail("a value before any key");
            auto value = ParseValue(*tokens, problem);
            if (!value) return fail(problem);
            // When a name comes twice in one key, in whatever case, the later line replaces the
            // earlier.
            current->values[Lower(value->name)] = *value;
        } else {
            return fail("expected 'key' or 'value'");
        }
    }
    // A file without a single line has not been through the header test, so it is refused here.
    if (number == 0) {
        error = "empty file";
        return false;
    }
    return true;
}

std::string Format(const std::map<std::string, Key>& keys) {
    std::ostringstream out;
    out << kHeader << "\n";
    for (auto it = keys.begin(); it != keys.end(); ++it) {
        const auto& [lower, key] = *it;
        // A key without values that has keys below it is implied by them.
        auto next = std::next(it);
        // A key sorts before the keys below it, so looking at the next entry is mostly enough. A
        // name such as `a b` can come between `a` and `a\c`, as a blank sorts before a backslash;
        // then `a` is written out too, which Parse reads back to the same keys.
        bool implied = next != keys.end() && (lower.empty() || next->first.starts_with(lower + "\\"));
        if (key.values.empty() && (lower.empty() || implied)) continue;
        out << "key";
        for (const std::string& part : key.path) out << ' ' << Quote(part);
        out << "\n";
        for (const auto& [name, value] : key.values) {
            out << "  value " << Quote(value.name) << ' ';
            if (value.type == REG_SZ) {
                // Leaves out the closing NUL, which ParseValue and RegSetValueEx add to each text;
                // without it the data would be one byte short here.
                out << "sz " << Quote(std::string(value.data.begin(), value.data.end() - 1));
            } else if (value.type == REG_DWORD) {
                DWORD number = 0;
                // Starts with the highest byte: 02 01 00 00 goes through 0, 0 and 1 to 1 * 256 + 2
                // = 258.
                for (int i = 3; i >= 0; --i) number = (number << 8) | value.data[static_cast<std::size_t>(i)];
                out << "dword " << number;
            } else {
                // What remains is REG_BINARY, since ParseValue and RegSetValueEx let no fourth
                // type in.
                out << "binary ";
                for (BYTE b : value.data) {
                    char hex[3];
                    std::snprintf(hex, sizeof hex, "%02x", b);
                    out << hex;
                }
            }
            out << "\n";
        }
    }
    return out.str();
}

// Binds the hive to a file and replaces its keys with the file's. With an empty name, a file that
// cannot be opened or a damaged one, the hive holds just its root. The callers that load into the
// store in use hold its mutex.
void Load(Hive& hive, const std::string& file) {
    hive.file = file;
    hive.keys.clear();
    hive.keys[""] = Key{};
    if (file.empty()) return;
    std::ifstream in(file, std::ios::binary);
    if (!in) return;  // not written yet
    // Read into a map of its own, so that a file damaged halfway leaves none of its keys in the
    // hive.
    std::map<std::string, Key> keys;
    std::string error;
    if (!Parse(in, keys, error)) {
        // Keep the damaged file beside the new one rather than let the next change overwrite it.
        in.close();
        const std::string kept = file + ".damaged";
        std::error_code renameError;
        std::filesystem::rename(file, kept, renameError);
        std::fprintf(stderr, "Registry file %s is damaged (%s); it is ignored%s%s.\n", file.c_str(),
                     error.c_str(), renameError ? "" : " and kept as ", renameError ? "" : kept.c_str());
        return;
    }
    hive.keys = std::move(keys);
}

// Writes the whole hive, whatever has changed. False means that the change did not reach the file,
// and callers then undo it in memory. A hive without a file counts as saved.
bool Save(const Hive& hive) {
    if (hive.file.empty()) return true;
    std::error_code ignored;
    std::filesystem::path path(hive.file);
    // An error here is not looked at, since opening the file below then fails and is reported.
    if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ignored);
    // The text goes to a second file that takes the place of the first by a rename, so a failure
    // while writing leaves the old registry file whole.
    std::string temporary = hive.file + ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << Format(hive.keys);
        // Pushes the buffered text out before the test below, so that an error such as a full disk
        // shows now. The block ends the stream before the rename.
        out.flush();
        if (!out) {
            std::fprintf(stderr, "Cannot write the registry file %s.\n", temporary.c_str());
            std::filesystem::remove(temporary, ignored);
            return false;
        }
    }
    std::error_code error;
    std::filesystem::rename(temporary, path, error);
    if (error) {
        std::fprintf(stderr, "Cannot replace the registry file %s: %s.\n", hive.file.c_str(),
                     error.message().c_str());
        std::filesystem::remove(temporary, ignored);
        return false;
    }
    return true;
}

}  // namespace

// Holds the two hives and the handles open on them. The functions that take an HKEY lock `mutex`
// for their whole run, and the methods here expect it to be held. Open keys point at the hives
// inside, so a store has to stay where it was made; it is passed about by shared_ptr for that.
struct RegistryStore {
    std::mutex mutex;
    Hive user;
    Hive machine;
    std::map<uintptr_t, OpenKey> handles;

    // The open key behind a handle, predefined ones included; null for an unknown handle.
    std::optional<OpenKey> Resolve(HKEY key) {
        // The predefined keys are not in `handles`: they need no opening, stand for the root of
        // their hive and carry full access.
        if (key == HKEY_CURRENT_USER) return OpenKey{&user, "", KEY_ALL_ACCESS};
        if (key == HKEY_LOCAL_MACHINE) return OpenKey{&machine, "", KEY_ALL_ACCESS};
        auto it = handles.find(reinterpret_cast<uintptr_t>(key));
        if (it == handles.end()) return std::nullopt;
        return it->second;
    }

    // `path` must be the lower-case joined form, as Below returns it, because it is used unchanged
    // to look the key up later.
    HKEY NewHandle(Hive* hive, const std::string& path, REGSAM access) {
        uintptr_t value = nextKeyHandle++;
        handles[value] = OpenKey{hive, path, access};
        return reinterpret_cast<HKEY>(value);
    }
};

namespace {

std::shared_ptr<RegistryStore>& CurrentStore() {
    // Built at the first call, once even when several threads come together. A test run reads no
    // files, so both hives stay in memory; otherwise the machine's part is loaded only when
    // VX_MACHINE_REGISTRY is set.
    static std::shared_ptr<RegistryStore> current = [] {
        auto store = std::make_shared<RegistryStore>();
        bool files = !InTestRun();
        const char* machine = std::getenv("VX_MACHINE_REGISTRY");
        Load(store->user, files ? DefaultUserRegistryFile() : "");
        Load(store->machine, files && machine != nullptr ? machine : "");
        return store;
    }();
    return current;
}

// The full lower-case path of `subKey` below `base`, with the original spelling of its parts.
std::string Below(const std::string& base, const char* subKey, std::vector<std::string>* parts) {
    std::vector<std::string> split = SplitKeyPath(subKey != nullptr ? subKey : "");
    if (parts != nullptr) *parts = split;
    std::string joined = JoinLower(split);
    // `base` is in lower case already and is not converted again. From `software` and
    // `Vexillor\Game` comes `software\vexillor\game`. A null or empty subKey means the base key
    // itself.
    if (base.empty()) return joined;
    return joined.empty() ? base : base + "\\" + joined;
}

}  // namespace

std::shared_ptr<RegistryStore> NewMemoryRegistry() {
    auto store = std::make_shared<RegistryStore>();
    Load(store->user, "");
    Load(store->machine, "");
    return store;
}

std::shared_ptr<RegistryStore> InstallRegistry(std::shared_ptr<RegistryStore> store) {
    // After the swap the parameter holds the former store, which the caller can install again
    // later.
    std::swap(CurrentStore(), store);
    return store;
}

}  // namespace platform::detail

namespace platform {

std::string DefaultUserRegistryFile() {
    const char* config = std::getenv("XDG_CONFIG_HOME");
    // A relative path is passed over and HOME is tried. With neither, the empty answer keeps the
    // user's part in memory only.
    if (config != nullptr && config[0] == '/') return std::string(config) + "/vexillor/registry";
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] != '\0') return std::string(home) + "/.config/vexillor/registry";
    return "";
}

void SetMachineRegistryFile(const std::string& path) {
    detail::RegistryStore& store = *detail::CurrentStore();
    std::lock_guard lock(store.mutex);
    // Replaces the keys while handles stay open. A handle whose path is not in the new file gets
    // ERROR_FILE_NOT_FOUND when a value is read or set.
    detail::Load(store.machine, path);
}

void SetUserRegistryFile(const std::string& path) {
    detail::RegistryStore& store = *detail::CurrentStore();
    std::lock_guard lock(store.mutex);
    detail::Load(store.user, path);
}

}  // namespace platform

using platform::detail::RegistryStore;

LSTATUS RegOpenKeyEx(HKEY key, LPCSTR subKey, DWORD, REGSAM access, PHKEY result) {
    if (result == nullptr) return ERROR_INVALID_PARAMETER;
    *result = nullptr;
    RegistryStore& store = *platform::detail::CurrentStore();
    std::lock_guard lock(store.mutex);
    auto base = store.Resolve(key);
    if (!base) return ERROR_INVALID_HANDLE;
    std::string path = platform::detail::Below(base->path, subKey, nullptr);
    // Opening does not create anything: the full path must exist, while a null or empty subKey
    // gives a second handle to the same key.
    if (base->hive->keys.count(path) == 0) return ERROR_FILE_NOT_FOUND;
    *result = store.NewHandle(base->hive, path, access);
    return ERROR_SUCCESS;
}

// Opens the key, or creates it with the parents it lacks and saves the hive before giving out a
// handle. The access asked for is kept with the handle and tested when a value is read or set.
LSTATUS RegCreateKeyEx(HKEY key, LPCSTR subKey, DWORD, LPSTR, DWORD, REGSAM access, LPSECURITY_ATTRIBUTES,
                       PHKEY result, LPDWORD disposition) {
    if (result == nullptr) return ERROR_INVALID_PARAMETER;
    *result = nullptr;
    RegistryStore& store = *platform::detail::CurrentStore();
    std::lock_guard lock(store.mutex);
    auto base = store.Resolve(key);
    if (!base) return ERROR_INVALID_HANDLE;
    std::vector<std::string> parts;
    std::string path = platform::detail::Below(base->path, subKey, &parts);
    platform::detail::Hive& hive = *base->hive;
    bool created = hive.keys.count(path) == 0;
    if (created) {
        std::vector<std::string> basePath = hive.keys[base->path].path;
        std::vector<std::string> added;
        std::vector<std::string> full = basePath;
        for (const std::string& part : parts) {
            full.push_back(part);
            std::string lower = platform::detail::JoinLower(full);
            // Only missing levels are added and noted: for `A\B\C` with A there already, these are
            // `a\b` and `a\b\c`. `full` carries the spelling that goes into the file.
            if (hive.keys.count(lower) == 0) {
                hive.keys[lower].path = full;
                added.push_back(lower);
            }
        }
        if (!platform::detail::Save(hive)) {
            // Removes just what this call added, so that memory again agrees with the file.
            for (const std::string& lower : added) hive.keys.erase(lower);
            return ERROR_WRITE_FAULT;
        }
    }
    if (disposition != nullptr) *disposition = created ? REG_CREATED_NEW_KEY : REG_OPENED_EXISTING_KEY;
    *result = store.NewHandle(&hive, path, access);
    return ERROR_SUCCESS;
}

// Reads a value in one or two steps: with null `data` it reports only the size, and with a buffer
// that is too small it reports the size needed and copies nothing. The size of a text includes its
// NUL, so `abc` needs 4 bytes.
LSTATUS RegQueryValueEx(HKEY key, LPCSTR name, LPDWORD, LPDWORD type, LPBYTE data, LPDWORD size) {
    if (data != nullptr && size == nullptr) return ERROR_INVALID_PARAMETER;
    RegistryStore& store = *platform::detail::CurrentStore();
    std::lock_guard lock(store.mutex);
    auto open = store.Resolve(key);
    if (!open) return ERROR_INVALID_HANDLE;
    if ((open->access & KEY_QUERY_VALUE) == 0) return ERROR_ACCESS_DENIED;
    auto found = open->hive->keys.find(open->path);
    if (found == open->hive->keys.end()) return ERROR_FILE_NOT_FOUND;
    // A null name and an empty one mean the same, unnamed value.
    auto value = found->second.values.find(platform::detail::Lower(name != nullptr ? name : ""));
    if (value == found->second.values.end()) return ERROR_FILE_NOT_FOUND;
    const std::vector<BYTE>& bytes = value->second.data;
    if (type != nullptr) *type = value->second.type;
    if (data == nullptr) {
        if (size != nullptr) *size = static_cast<DWORD>(bytes.size());
        return ERROR_SUCCESS;
    }
    if (*size < bytes.size()) {
        *size = static_cast<DWORD>(bytes.size());
        return ERROR_MORE_DATA;
    }
    // The pointer of an empty vector may be null, which memcpy must not be given even for 0 bytes.
    if (!bytes.empty()) std::memcpy(data, bytes.data(), bytes.size());
    *size = static_cast<DWORD>(bytes.size());
    return ERROR_SUCCESS;
}

// Stores a value and saves the hive before reporting success. The data is checked and copied into
// a Value before the lock is taken, so a bad type or size changes nothing.
LSTATUS RegSetValueEx(HKEY key, LPCSTR name, DWORD, DWORD type, const BYTE* data, DWORD size) {
    if (data == nullptr && size != 0) return ERROR_INVALID_PARAMETER;
    platform::detail::Value value;
    value.name = name != nullptr ? name : "";
    value.type = type;
    if (type == REG_SZ) {
        // The text ends at its first NUL or at `size`, whichever comes first, and gets one NUL:
        // `ab` passed with size 2 or 3 is stored as the same 3 bytes.
        DWORD length = 0;
        while (length < size && data[length] != 0) ++length;
        value.data.assign(data, data + length);
        value.data.push_back(0);
    } else if (type == REG_DWORD) {
        if (size != 4) return ERROR_INVALID_PARAMETER;
        value.data.assign(data, data + 4);
    } else if (type == REG_BINARY) {
        if (size != 0) value.data.assign(data, data + size);
    } else {
        return ERROR_INVALID_PARAMETER;
    }
    RegistryStore& store = *platform::detail::CurrentStore();
    std::lock_guard lock(store.mutex);
    auto open = store.Resolve(key);
    if (!open) return ERROR_INVALID_HANDLE;
    if ((open->access & KEY_SET_VALUE) == 0) return ERROR_ACCESS_DENIED;
    auto found = open->hive->keys.find(open->path);
    if (found == open->hive->keys.end()) return ERROR_FILE_NOT_FOUND;
    auto& values = found->second.values;
    // Taken before the value is moved into the map, which leaves value.name unspecified.
    std::string lower = platform::detail::Lower(value.name);
    std::optional<platform::detail::Value> previous;
    // The old value is copied for the case that saving fails. Without an old one, undoing means
    // erasing the new entry.
    if (auto it = values.find(lower); it != values.end()) previous = it->second;
    values[lower] = std::move(value);
    if (!platform::detail::Save(*open->hive)) {
        if (previous) {
            values[lower] = *previous;
        } else {
            values.erase(lower);
        }
        return ERROR_WRITE_FAULT;
    }
    return ERROR_SUCCESS;
}

LSTATUS RegCloseKey(HKEY key) {
    // A predefined key has no entry to remove, so closing it succeeds and it stays usable. Closing
    // another handle a second time gives ERROR_INVALID_HANDLE.
    if (key == HKEY_CURRENT_USER || key == HKEY_LOCAL_MACHINE) return ERROR_SUCCESS;
    RegistryStore& store = *platform::detail::CurrentStore();
    std::lock_guard lock(store.mutex);
    return store.handles.erase(reinterpret_cast<uintptr_t>(key)) != 0 ? ERROR_SUCCESS : ERROR_INVALID_HANDLE;
}
