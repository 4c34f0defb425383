// The resource compiler's lexer, parser and code writer.
#include "tools/vxrc/Compiler.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "platform/core/win32.h"
#include "platform/display/bitmaps.h"
#include "platform/display/controls.h"
#include "platform/display/cursors.h"
#include "platform/display/dialogs.h"
#include "platform/display/menus.h"

namespace vxrc {

namespace {

enum class Kind { Identifier, Number, Text, Punctuation, End };

// The largest icon or cursor file read: far above any image of at most 256 x 256.
constexpr std::uintmax_t kLargestImageFile = 4 << 20;

struct Token {
    Kind kind;
    std::string text;  // identifier, punctuation, or the text with escapes resolved
    unsigned long number;
    int line;
};

const std::map<std::string, int>& VirtualKeys() {
    static const std::map<std::string, int> keys = {
        {"VK_BACK", VK_BACK},       {"VK_TAB", VK_TAB},
        {"VK_RETURN", VK_RETURN},   {"VK_SHIFT", VK_SHIFT},
        {"VK_CONTROL", VK_CONTROL}, {"VK_MENU", VK_MENU},
        {"VK_PAUSE", VK_PAUSE},     {"VK_ESCAPE", VK_ESCAPE},
        {"VK_SPACE", VK_SPACE},     {"VK_PRIOR", VK_PRIOR},
        {"VK_NEXT", VK_NEXT},       {"VK_END", VK_END},
        {"VK_HOME", VK_HOME},       {"VK_LEFT", VK_LEFT},
        {"VK_UP", VK_UP},           {"VK_RIGHT", VK_RIGHT},
        {"VK_DOWN", VK_DOWN},       {"VK_INSERT", VK_INSERT},
        {"VK_DELETE", VK_DELETE},   {"VK_MULTIPLY", VK_MULTIPLY},
        {"VK_ADD", VK_ADD},         {"VK_SUBTRACT", VK_SUBTRACT},
        {"VK_DIVIDE", VK_DIVIDE},   {"VK_F1", VK_F1},
        {"VK_F2", VK_F2},           {"VK_F3", VK_F3},
        {"VK_F4", VK_F4},           {"VK_F5", VK_F5},
        {"VK_F6", VK_F6},           {"VK_F7", VK_F7},
        {"VK_F8", VK_F8},           {"VK_F9", VK_F9},
        {"VK_F10", VK_F10},         {"VK_F11", VK_F11},
        {"VK_F12", VK_F12},
    };
    return keys;
}

#define VX_CONSTANT(name) \
    { #name, static_cast < uint32_t>(name) }
const std::map<std::string, uint32_t>& StyleConstants() {
    static const std::map<std::string, uint32_t> constants = {
        VX_CONSTANT(WS_OVERLAPPED),
        VX_CONSTANT(WS_POPUP),
        VX_CONSTANT(WS_CHILD),
        VX_CONSTANT(WS_MINIMIZE),
        VX_CONSTANT(WS_VISIBLE),
        VX_CONSTANT(WS_DISABLED),
        VX_CONSTANT(WS_CLIPSIBLINGS),
        VX_CONSTANT(WS_CLIPCHILDREN),
        VX_CONSTANT(WS_MAXIMIZE),
        VX_CONSTANT(WS_CAPTION),
        VX_CONSTANT(WS_BORDER),
        VX_CONSTANT(WS_DLGFRAME),
        VX_CONSTANT(WS_VSCROLL),
        VX_CONSTANT(WS_HSCROLL),
        VX_CONSTANT(WS_SYSMENU),
        VX_CONSTANT(WS_THICKFRAME),
        VX_CONSTANT(WS_GROUP),
        VX_CONSTANT(WS_TABSTOP),
        VX_CONSTANT(WS_MINIMIZEBOX),
        VX_CONSTANT(WS_MAXIMIZEBOX),
        VX_CONSTANT(WS_OVERLAPPEDWINDOW),
        VX_CONSTANT(WS_POPUPWINDOW),
        VX_CONSTANT(WS_EX_DLGMODALFRAME),
        VX_CONSTANT(WS_EX_NOPARENTNOTIFY),
        VX_CONSTANT(WS_EX_TOPMOST),
        VX_CONSTANT(WS_EX_TRANSPARENT),
        VX_CONSTANT(WS_EX_CLIENTEDGE),
        VX_CONSTANT(WS_EX_STATICEDGE),
        VX_CONSTANT(WS_EX_WINDOWEDGE),
        VX_CONSTANT(WS_EX_CONTROLPARENT),
        VX_CONSTANT(DS_ABSALIGN),
        VX_CONSTANT(DS_SYSMODAL),
        VX_CONSTANT(DS_3DLOOK),
        VX_CONSTANT(DS_LOCALEDIT),
        VX_CONSTANT(DS_SETFONT),
        VX_CONSTANT(DS_MODALFRAME),
        VX_CONSTANT(DS_NOIDLEMSG),
        VX_CONSTANT(DS_SETFOREGROUND),
        VX_CONSTANT(DS_CONTROL),
        VX_CONSTANT(DS_CENTER),
        VX_CONSTANT(BS_PUSHBUTTON),
        VX_CONSTANT(BS_DEFPUSHBUTTON),
        VX_CONSTANT(BS_CHECKBOX),
        VX_CONSTANT(BS_AUTOCHECKBOX),
        VX_CONSTANT(BS_RADIOBUTTON),
        VX_CONSTANT(BS_3STATE),
        VX_CONSTANT(BS_AUTO3STATE),
        VX_CONSTANT(BS_GROUPBOX),
        VX_CONSTANT(BS_AUTORADIOBUTTON),
        VX_CONSTANT(BS_OWNERDRAW),
        VX_CONSTANT(BS_LEFTTEXT),
        VX_CONSTANT(SS_LEFT),
        VX_CONSTANT(SS_CENTER),
        VX_CONSTANT(SS_RIGHT),
        VX_CONSTANT(SS_ICON),
        VX_CONSTANT(SS_BITMAP),
        VX_CONSTANT(SS_BLACKRECT),
        VX_CONSTANT(SS_GRAYRECT),
        VX_CONSTANT(SS_WHITERECT),
        VX_CONSTANT(SS_BLACKFRAME),
        VX_CONSTANT(SS_SIMPLE),
        VX_CONSTANT(SS_LEFTNOWORDWRAP),
        VX_CONSTANT(SS_NOPREFIX),
        VX_CONSTANT(SS_NOTIFY),
        VX_CONSTANT(SS_SUNKEN),
        VX_CONSTANT(ES_LEFT),
        VX_CONSTANT(ES_CENTER),
        VX_CONSTANT(ES_RIGHT),
        VX_CONSTANT(ES_MULTILINE),
        VX_CONSTANT(ES_UPPERCASE),
        VX_CONSTANT(ES_LOWERCASE),
        VX_CONSTANT(ES_PASSWORD),
        VX_CONSTANT(ES_AUTOVSCROLL),
        VX_CONSTANT(ES_AUTOHSCROLL),
        VX_CONSTANT(ES_NOHIDESEL),
        VX_CONSTANT(ES_READONLY),
        VX_CONSTANT(ES_WANTRETURN),
        VX_CONSTANT(ES_NUMBER),
        VX_CONSTANT(LBS_NOTIFY),
        VX_CONSTANT(LBS_SORT),
        VX_CONSTANT(LBS_NOREDRAW),
        VX_CONSTANT(LBS_MULTIPLESEL),
        VX_CONSTANT(LBS_OWNERDRAWFIXED),
        VX_CONSTANT(LBS_HASSTRINGS),
        VX_CONSTANT(LBS_USETABSTOPS),
        VX_CONSTANT(LBS_NOINTEGRALHEIGHT),
        VX_CONSTANT(LBS_EXTENDEDSEL),
        VX_CONSTANT(LBS_DISABLENOSCROLL),
        VX_CONSTANT(LBS_STANDARD),
        VX_CONSTANT(CBS_SIMPLE),
        VX_CONSTANT(CBS_DROPDOWN),
        VX_CONSTANT(CBS_DROPDOWNLIST),
        VX_CONSTANT(CBS_AUTOHSCROLL),
        VX_CONSTANT(CBS_SORT),
        VX_CONSTANT(CBS_HASSTRINGS),
        VX_CONSTANT(SBS_HORZ),
        VX_CONSTANT(SBS_VERT),
        VX_CONSTANT(UDS_WRAP),
        VX_CONSTANT(UDS_SETBUDDYINT),
        VX_CONSTANT(UDS_ALIGNRIGHT),
        VX_CONSTANT(UDS_ALIGNLEFT),
        VX_CONSTANT(UDS_AUTOBUDDY),
        VX_CONSTANT(UDS_ARROWKEYS),
        VX_CONSTANT(UDS_HORZ),
        VX_CONSTANT(UDS_NOTHOUSANDS),
        VX_CONSTANT(PBS_SMOOTH),
        VX_CONSTANT(PBS_VERTICAL),
    };
    return constants;
}
#undef VX_CONSTANT

// The classes a dialog item may name by ordinal.
const std::map<std::string, uint16_t>& ClassOrdinals() {
    static const std::map<std::string, uint16_t> ordinals = {{"BUTTON", 0x80},    {"EDIT", 0x81},
                                                             {"STATIC", 0x82},    {"LISTBOX", 0x83},
                                                             {"SCROLLBAR", 0x84}, {"COMBOBOX", 0x85}};
    return ordinals;
}

// Little-endian bytes of a binary resource.
class Bytes {
  public:
    void Word(uint32_t value) {
        data_.push_back(static_cast<uint8_t>(value & 0xFF));
        data_.push_back(static_cast<uint8_t>((value >> 8) & 0xFF));
    }
    void Dword(uint32_t value) {
        Word(value & 0xFFFF);
        Word(value >> 16);
    }
    // A zero-terminated text in 16-bit characters, each byte of the script widened.
    void Text(const std::string& text) {
        for (unsigned char c : text) Word(c);
        Word(0);
    }
    void Append(const std::vector<uint8_t>& bytes) { data_.insert(data_.end(), bytes.begin(), bytes.end()); }
    void Align4() {
        while (data_.size() % 4 != 0) data_.push_back(0);
    }
    std::vector<uint8_t> Take() { return std::move(data_); }

  private:
    std::vector<uint8_t> data_;
};

std::string Upper(std::string text) {
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

class Lexer {
  public:
    Lexer(const std::string& script, const std::string& fileName) : script_(script), file_(fileName) {}

    [[noreturn]] void Fail(int line, const std::string& what) const {
        throw CompileError(file_ + ":" + std::to_string(line) + ": " + what);
    }
    std::string Where(int line) const { return file_ + ":" + std::to_string(line); }

    Token Next() {
        SkipSpaceAndComments();
        if (at_ >= script_.size()) return Token{Kind::End, "", 0, line_};
        char c = script_[at_];
        if (std::isalpha(static_cast<unsigned char>(c)) || c == '_') {
            std::size_t start = at_;
            while (at_ < script_.size() &&
                   (std::isalnum(static_cast<unsigned char>(script_[at_])) || script_[at_] == '_'))
                ++at_;
            return Token{Kind::Identifier, script_.substr(start, at_ - start), 0, line_};
        }
        if (std::isdigit(static_cast<unsigned char>(c))) return ReadNumber();
        if (c == '"') return ReadText();
        if (c == '{' || c == '}' || c == ',' || c == '|' || c == '-') {
            ++at_;
            return Token{Kind::Punctuation, std::string(1, c), 0, line_};
        }
        if (!std::isprint(static_cast<unsigned char>(c))) {
            char code[8];
            std::snprintf(code, sizeof code, "0x%02X", static_cast<unsigned char>(c));
            Fail(line_, std::string("unexpected character ") + code);
        }
        Fail(line_, std::string("unexpected character '") + c + "'");
    }

  private:
    void SkipSpaceAndComments() {
        while (at_ < script_.size()) {
            char c = script_[at_];
            if (c == '\n') {
                ++line_;
                ++at_;
            } else if (std::isspace(static_cast<unsigned char>(c))) {
                ++at_;
            } else if (script_.compare(at_, 2, "//") == 0) {
                while (at_ < script_.size() && script_[at_] != '\n') ++at_;
            } else if (script_.compare(at_, 2, "/*") == 0) {
                int start = line_;
                at_ += 2;
                while (at_ < script_.size() && script_.compare(at_, 2, "*/") != 0) {
                    if (script_[at_] == '\n') ++line_;
                    ++at_;
                }
                if (at_ >= script_.size()) Fail(start, "comment is not closed");
                at_ += 2;
            } else {
                return;
            }
        }
    }

    Token ReadNumber() {
        std::size_t start = at_;
        unsigned long value = 0;
        bool hex = script_.compare(at_, 2, "0x") == 0 || script_.compare(at_, 2, "0X") == 0;
        if (hex) at_ += 2;
        std::size_t digits = at_;
        while (at_ < script_.size() && std::isalnum(static_cast<unsigned char>(script_[at_]))) {
            int digit = HexDigit(script_[at_]);
            if (digit < 0 || (!hex && digit > 9))
                Fail(line_, "bad number '" + script_.substr(start, at_ - start + 1) + "'");
            value = value * (hex ? 16 : 10) + static_cast<unsigned long>(digit);
            if (value > 0xFFFFFFFFul) Fail(line_, "number too large");
            ++at_;
        }
        if (at_ == digits) Fail(line_, "bad number '" + script_.substr(start, at_ - start) + "'");
        return Token{Kind::Number, script_.substr(start, at_ - start), value, line_};
    }

    Token ReadText() {
        int line = line_;
        std::string text;
        ++at_;
        for (;;) {
            if (at_ >= script_.size() || script_[at_] == '\n') Fail(line, "text is not closed on its line");
            char c = script_[at_++];
            if (c == '"') break;
            // The module keeps texts zero-terminated: a zero inside would cut the text at run time.
            if (c == '\0') Fail(line, "a text cannot hold a zero byte");
            if (c != '\\') {
                text += c;
                continue;
            }
            char escaped = at_ < script_.size() ? script_[at_++] : '\0';
            switch (escaped) {
                case 'n':
                    text += '\n';
                    break;
                case 't':
                    text += '\t';
                    break;
                case 'r':
                    text += '\r';
                    break;
                case '\\':
                case '"':
                    text += escaped;
                    break;
                case 'x': {
                    int high = at_ < script_.size() ? HexDigit(script_[at_]) : -1;
                    int low = at_ + 1 < script_.size() ? HexDigit(script_[at_ + 1]) : -1;
                    if (high < 0 || low < 0) Fail(line, "\\x needs two hex digits");
                    if (high == 0 && low == 0) Fail(line, "a text cannot hold \\x00");
                    text += static_cast<char>(high * 16 + low);
                    at_ += 2;
                    break;
                }
                default:
                    Fail(line, std::string("unknown escape '\\") + escaped + "' in text");
            }
        }
        return Token{Kind::Text, text, 0, line};
    }

    const std::string& script_;
    std::string file_;
    std::size_t at_ = 0;
    int line_ = 1;
};

class Parser {
  public:
    Parser(const std::string& script, const std::string& fileName, Module& module)
        : lexer_(script, fileName), module_(module), folder_(std::filesystem::path(fileName).parent_path()) {
        Advance();
    }

    void Script() {
        while (token_.kind != Kind::End) {
            if (IsKeyword(token_, "STRINGTABLE")) {
                Advance();
                StringTable();
                continue;
            }
            if (token_.kind != Kind::Identifier && token_.kind != Kind::Number)
                Fail("expected a resource statement, found " + Describe(token_));
            Token name = token_;
            Advance();
            if (IsKeyword(token_, "ACCELERATORS")) {
                Advance();
                Accelerators(name);
            } else if (IsKeyword(token_, "DIALOG")) {
                Advance();
                Dialog(name);
            } else if (IsKeyword(token_, "MENU")) {
                Advance();
                Menu(name);
            } else if (IsKeyword(token_, "ICON") || IsKeyword(token_, "CURSOR") ||
                       IsKeyword(token_, "BITMAP")) {
                ImageKind kind = IsKeyword(token_, "CURSOR")   ? ImageKind::kCursor
                                 : IsKeyword(token_, "BITMAP") ? ImageKind::kBitmap
                                                               : ImageKind::kIcon;
                Advance();
                Image(name, kind);
            } else if (name.kind == Kind::Identifier && token_.kind != Kind::Identifier) {
                lexer_.Fail(name.line, "unknown statement '" + name.text + "'");
            } else {
                Fail("unknown resource type " + Describe(token_));
            }
        }
    }

  private:
    static bool IsKeyword(const Token& token, const char* keyword) {
        return token.kind == Kind::Identifier && Upper(token.text) == keyword;
    }

    static std::string Describe(const Token& token) {
        switch (token.kind) {
            case Kind::End:
                return "the end of the file";
            case Kind::Text:
                return "a text";
            case Kind::Number:
                return "the number " + token.text;
            default:
                return "'" + token.text + "'";
        }
    }

    [[noreturn]] void Fail(const std::string& what) const { lexer_.Fail(token_.line, what); }

    void Advance() { token_ = lexer_.Next(); }

    bool IsOpen() const {
        return (token_.kind == Kind::Punctuation && token_.text == "{") || IsKeyword(token_, "BEGIN");
    }
    bool IsClose() const {
        return (token_.kind == Kind::Punctuation && token_.text == "}") || IsKeyword(token_, "END");
    }
    bool IsComma() const { return token_.kind == Kind::Punctuation && token_.text == ","; }

    void Open(const char* what) {
        if (!IsOpen())
            Fail(std::string("expected '{' or BEGIN after ") + what + ", found " + Describe(token_));
        Advance();
    }

    uint16_t Word(const char* what) {
        if (token_.kind != Kind::Number)
            Fail(std::string("expected ") + what + ", found " + Describe(token_));
        if (token_.number > 0xFFFF) Fail(std::string(what) + " " + token_.text + " is larger than 65535");
        auto value = static_cast<uint16_t>(token_.number);
        Advance();
        return value;
    }

    void StringTable() {
        Open("STRINGTABLE");
        while (!IsClose()) {
            if (token_.kind == Kind::End) Fail("STRINGTABLE is not closed");
            int line = token_.line;
            unsigned id = Word("a string id");
            if (IsComma()) Advance();
            if (token_.kind != Kind::Text)
                Fail("expected the text of string " + std::to_string(id) + ", found " + Describe(token_));
            auto position =
                std::lower_bound(module_.strings.begin(), module_.strings.end(), id,
                                 [](const StringEntry& entry, unsigned wanted) { return entry.id < wanted; });
            if (position != module_.strings.end() && position->id == id)
                lexer_.Fail(line, "string " + std::to_string(id) + " is defined twice (first at " +
                                      position->where + ")");
            module_.strings.insert(position, StringEntry{id, token_.text, lexer_.Where(line)});
            Advance();
        }
        Advance();
    }

    void Accelerators(const Token& name) {
        AcceleratorTable table;
        table.where = lexer_.Where(name.line);
        NameOrId(name, &table.name, &table.id);
        for (const AcceleratorTable& other : module_.accelerators)
            if (other.name == table.name && (!table.name.empty() || other.id == table.id))
                lexer_.Fail(name.line, "accelerator table " + name.text + " is defined twice (first at " +
                                           other.where + ")");
        Open("ACCELERATORS");
        while (!IsClose()) {
            if (token_.kind == Kind::End) Fail("ACCELERATORS is not closed");
            table.entries.push_back(Entry());
        }
        Advance();
        module_.accelerators.push_back(std::move(table));
    }

    AcceleratorEntry Entry() {
        int line = token_.line;
        Token key = token_;
        if (key.kind != Kind::Text && key.kind != Kind::Number && key.kind != Kind::Identifier)
            Fail("expected an accelerator key, found " + Describe(key));
        Advance();
        if (!IsComma()) Fail("expected ',' after the accelerator key");
        Advance();
        uint16_t command = Word("a command id");
        uint8_t flags = 0;
        bool ascii = false;
        while (IsComma()) {
            Advance();
            if (token_.kind != Kind::Identifier)
                Fail("expected an accelerator option, found " + Describe(token_));
            std::string option = Upper(token_.text);
            if (option == "VIRTKEY") {
                flags |= FVIRTKEY;
            } else if (option == "ASCII") {
                ascii = true;
            } else if (option == "SHIFT") {
                flags |= FSHIFT;
            } else if (option == "CONTROL") {
                flags |= FCONTROL;
            } else if (option == "ALT") {
                flags |= FALT;
            } else if (option == "NOINVERT") {
                flags |= FNOINVERT;
            } else {
                Fail("unknown accelerator option '" + token_.text + "'");
            }
            Advance();
        }
        bool virtualKey = (flags & FVIRTKEY) != 0;
        if (virtualKey && ascii) lexer_.Fail(line, "an accelerator cannot be both VIRTKEY and ASCII");
        if (!virtualKey && (flags & (FSHIFT | FCONTROL)) != 0)
            lexer_.Fail(line, "SHIFT and CONTROL need VIRTKEY (write \"^X\" for a control character)");
        return AcceleratorEntry{flags, KeyCode(key, virtualKey, line), command};
    }

    uint16_t KeyCode(const Token& key, bool virtualKey, int line) const {
        if (key.kind == Kind::Identifier) {
            auto found = VirtualKeys().find(key.text);
            if (found == VirtualKeys().end()) lexer_.Fail(line, "unknown virtual key '" + key.text + "'");
            if (!virtualKey) lexer_.Fail(line, "virtual key " + key.text + " needs VIRTKEY");
            return static_cast<uint16_t>(found->second);
        }
        if (key.kind == Kind::Number) {
            if (key.number < 1 || key.number > 255)
                lexer_.Fail(line, "key code " + key.text + " is outside 1 to 255");
            return static_cast<uint16_t>(key.number);
        }
        const std::string& text = key.text;
        if (text.size() == 2 && text[0] == '^') {
            if (virtualKey)
                lexer_.Fail(line, "\"" + text + "\" is a control character: drop VIRTKEY or write CONTROL");
            char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(text[1])));
            if (letter < 'A' || letter > 'Z')
                lexer_.Fail(line, "\"" + text + "\": ^ must be followed by a letter");
            return static_cast<uint16_t>(letter - 'A' + 1);
        }
        if (text.size() != 1)
            lexer_.Fail(line, "accelerator key \"" + text + "\" must be one character, or ^ and a letter");
        auto c = static_cast<unsigned char>(text[0]);
        if (virtualKey && !std::isupper(c) && !std::isdigit(c))
            lexer_.Fail(line,
                        "with VIRTKEY the key \"" + text + "\" must be an upper-case letter or a digit");
        return c;
    }

    bool IsPunctuation(const char* p) const { return token_.kind == Kind::Punctuation && token_.text == p; }
    void SkipComma() {
        if (IsComma()) Advance();
    }

    // A resource's upper-case name, or its number (with an empty name).
    void NameOrId(const Token& name, std::string* upper, uint16_t* id) const {
        *id = 0;
        if (name.kind != Kind::Number) {
            *upper = Upper(name.text);
            return;
        }
        if (name.number > 0xFFFF)
            lexer_.Fail(name.line, "resource number " + name.text + " is larger than 65535");
        *id = static_cast<uint16_t>(name.number);
    }

    // A resource known by name or number, not yet defined with that type.
    BinaryResource Named(const Token& name, uint16_t type, const char* what) {
        BinaryResource resource;
        resource.type = type;
        resource.where = lexer_.Where(name.line);
        NameOrId(name, &resource.name, &resource.id);
        for (const BinaryResource& other : module_.resources)
            if (other.type == type && other.name == resource.name &&
                (!resource.name.empty() || other.id == resource.id))
                lexer_.Fail(name.line, std::string(what) + " " + name.text + " is defined twice (first at " +
                                           other.where + ")");
        return resource;
    }

    // A signed 16-bit coordinate or id: a number, or - and a number.
    int32_t Signed(const char* what) {
        bool negative = IsPunctuation("-");
        if (negative) Advance();
        if (token_.kind != Kind::Number)
            Fail(std::string("expected ") + what + ", found " + Describe(token_));
        int64_t value = negative ? -static_cast<int64_t>(token_.number) : static_cast<int64_t>(token_.number);
        if (value < -32768 || value > 65535)
            Fail(std::string(what) + " " + (negative ? "-" : "") + token_.text + " does not fit in 16 bits");
        Advance();
        return static_cast<int32_t>(value);
    }

    // Constants and numbers joined by |; NOT x removes x from what the statement starts with.
    uint32_t Style(uint32_t start) {
        uint32_t value = start;
        for (;;) {
            bool remove = IsKeyword(token_, "NOT");
            if (remove) Advance();
            uint32_t term = 0;
            if (token_.kind == Kind::Number) {
                term = static_cast<uint32_t>(token_.number);
            } else if (token_.kind == Kind::Identifier) {
                auto found = StyleConstants().find(Upper(token_.text));
                if (found == StyleConstants().end()) Fail("unknown style '" + token_.text + "'");
                term = found->second;
            } else {
                Fail("expected a style, found " + Describe(token_));
            }
            Advance();
            value = remove ? value & ~term : value | term;
            if (!IsPunctuation("|")) return value;
            Advance();
        }
    }

    std::string Text(const char* what) {
        if (token_.kind != Kind::Text) Fail(std::string("expected ") + what + ", found " + Describe(token_));
        std::string text = token_.text;
        Advance();
        return text;
    }

    // A name or number given as an identifier, a text or a number, as the template stores it.
    static void NameOrOrdinal(Bytes& out, const Token& token) {
        if (token.kind == Kind::Number) {
            out.Word(0xFFFF);
            out.Word(static_cast<uint32_t>(token.number));
        } else {
            out.Text(token.text);
        }
    }

    enum class ImageKind { kIcon, kCursor, kBitmap };

    // An icon or cursor from our own ".ico"/".cur" file, or a bitmap from a ".bmp" file, named relative to
    // the script and kept as its bytes once the loader's checks accept them.
    void Image(const Token& name, ImageKind kind) {
        const bool cursor = kind == ImageKind::kCursor;
        const char* what = cursor ? "cursor" : kind == ImageKind::kBitmap ? "bitmap" : "icon";
        LPCSTR type = cursor ? RT_CURSOR : kind == ImageKind::kBitmap ? RT_BITMAP : RT_ICON;
        BinaryResource resource = Named(name, static_cast<uint16_t>(reinterpret_cast<uintptr_t>(type)), what);
        int line = token_.line;
        std::filesystem::path file = folder_ / Text("the image file's name");
        // Only a plain file of an image's size is read: a device or a folder named here is refused.
        std::error_code error;
        bool plain = std::filesystem::is_regular_file(file, error) &&
                     std::filesystem::file_size(file, error) <= kLargestImageFile && !error;
        std::ifstream in;
        if (plain) in.open(file, std::ios::binary);
        std::ostringstream bytes;
        if (in) bytes << in.rdbuf();
        if (!plain || !in)
            lexer_.Fail(line, std::string("cannot read the ") + what + " file " + file.string());
        std::string data = bytes.str();
        resource.data.assign(data.begin(), data.end());
        std::string refusal;
        if (kind == ImageKind::kBitmap) {
            std::string fault;
            HBITMAP bitmap = platform::BitmapFromFileBytes(resource.data.data(), resource.data.size(), fault);
            if (bitmap == nullptr) refusal = "is refused: it " + fault;
            DeleteObject(bitmap);
        } else {
            platform::CursorRead read =
                platform::ReadImageResource(resource.data.data(), resource.data.size(), cursor);
            if (!read.ok) refusal = "is refused: " + read.error;
        }
        if (!refusal.empty())
            lexer_.Fail(line, std::string("the ") + what + " file " + file.string() + " " + refusal);
        module_.resources.push_back(std::move(resource));
    }

    void Dialog(const Token& name) {
        BinaryResource resource =
            Named(name, static_cast<uint16_t>(reinterpret_cast<uintptr_t>(RT_DIALOG)), "dialog");
        int32_t box[4];
        for (int i = 0; i < 4; ++i) {
            if (i > 0) SkipComma();
            box[i] = Signed("a dialog coordinate");
        }
        uint32_t style = WS_POPUP | WS_BORDER | WS_SYSMENU;
        uint32_t exStyle = 0;
        std::string caption;
        std::string className;
        Token menu{Kind::End, "", 0, 0};
        uint32_t pointSize = 0;
        std::string face;
        bool font = false;
        while (!IsOpen()) {
            if (token_.kind != Kind::Identifier)
                Fail("expected a dialog option or '{', found " + Describe(token_));
            std::string option = Upper(token_.text);
            Advance();
            if (option == "STYLE") {
                style = Style(0);
            } else if (option == "EXSTYLE") {
                exStyle = Style(0);
            } else if (option == "CAPTION") {
                caption = Text("the caption");
                style |= WS_CAPTION;
            } else if (option == "CLASS") {
                className = Text("the class name");
            } else if (option == "MENU") {
                if (token_.kind != Kind::Identifier && token_.kind != Kind::Number)
                    Fail("expected a menu name, found " + Describe(token_));
                menu = token_;
                if (menu.kind == Kind::Identifier) menu.text = Upper(menu.text);
                Advance();
            } else if (option == "FONT") {
                pointSize = Word("a point size");
                SkipComma();
                face = Text("the font name");
                font = true;
            } else {
                Fail("unknown dialog option '" + option + "'");
            }
        }
        if (font) style |= DS_SETFONT;
        Advance();
        Bytes items;
        uint32_t count = 0;
        while (!IsClose()) {
            if (token_.kind == Kind::End) Fail("DIALOG is not closed");
            items.Align4();
            Control(items);
            if (++count > 0xFFFF) Fail("a dialog holds at most 65535 controls");
        }
        Advance();
        Bytes out;
        out.Dword(style);
        out.Dword(exStyle);
        out.Word(count);
        for (int32_t value : box) out.Word(static_cast<uint32_t>(value) & 0xFFFF);
        if (menu.kind == Kind::End) {
            out.Word(0);
        } else {
            NameOrOrdinal(out, menu);
        }
        out.Text(className);
        out.Text(caption);
        if (font) {
            out.Word(pointSize);
            out.Text(face);
        }
        std::vector<uint8_t> head = out.Take();
        std::vector<uint8_t> body = items.Take();
        if (!body.empty())
            while (head.size() % 4 != 0) head.push_back(0);
        head.insert(head.end(), body.begin(), body.end());
        resource.data = std::move(head);
        module_.resources.push_back(std::move(resource));
    }

    void Control(Bytes& out) {
        if (token_.kind != Kind::Identifier) Fail("expected a control statement, found " + Describe(token_));
        std::string kind = Upper(token_.text);
        Advance();
        constexpr uint32_t kChild = WS_CHILD | WS_VISIBLE;
        struct Shape {
            const char* keyword;
            const char* className;
            uint32_t style;
            bool hasText;
        };
        static const Shape shapes[] = {
            {"LTEXT", "STATIC", kChild | WS_GROUP | SS_LEFT, true},
            {"RTEXT", "STATIC", kChild | WS_GROUP | SS_RIGHT, true},
            {"CTEXT", "STATIC", kChild | WS_GROUP | SS_CENTER, true},
            {"PUSHBUTTON", "BUTTON", kChild | WS_TABSTOP | BS_PUSHBUTTON, true},
            {"DEFPUSHBUTTON", "BUTTON", kChild | WS_TABSTOP | BS_DEFPUSHBUTTON, true},
            {"CHECKBOX", "BUTTON", kChild | WS_TABSTOP | BS_CHECKBOX, true},
            {"AUTOCHECKBOX", "BUTTON", kChild | WS_TABSTOP | BS_AUTOCHECKBOX, true},
            {"RADIOBUTTON", "BUTTON", kChild | BS_RADIOBUTTON, true},
            {"AUTORADIOBUTTON", "BUTTON", kChild | BS_AUTORADIOBUTTON, true},
            {"STATE3", "BUTTON", kChild | WS_TABSTOP | BS_3STATE, true},
            {"AUTO3STATE", "BUTTON", kChild | WS_TABSTOP | BS_AUTO3STATE, true},
            {"GROUPBOX", "BUTTON", kChild | BS_GROUPBOX, true},
            {"EDITTEXT", "EDIT", kChild | WS_TABSTOP | WS_BORDER | ES_LEFT, false},
            {"LISTBOX", "LISTBOX", kChild | WS_BORDER | LBS_NOTIFY, false},
            {"COMBOBOX", "COMBOBOX", kChild | WS_TABSTOP | CBS_SIMPLE, false},
            {"SCROLLBAR", "SCROLLBAR", kChild | SBS_HORZ, false},
            {"CONTROL", nullptr, kChild, true},
        };
        const Shape* shape = nullptr;
        for (const Shape& candidate : shapes)
            if (kind == candidate.keyword) shape = &candidate;
        if (shape == nullptr) Fail("unknown control '" + kind + "'");
        Token title{Kind::Text, "", 0, token_.line};
        if (shape->hasText) {
            if (token_.kind != Kind::Text && token_.kind != Kind::Number)
                Fail("expected the control's text, found " + Describe(token_));
            title = token_;
            Advance();
            SkipComma();
        }
        int32_t id = Signed("a control id");
        SkipComma();
        Token classToken{Kind::Text, shape->className != nullptr ? shape->className : "", 0, token_.line};
        uint32_t style = shape->style;
        if (shape->className == nullptr) {
            if (token_.kind != Kind::Text && token_.kind != Kind::Identifier)
                Fail("expected the control's class, found " + Describe(token_));
            classToken = token_;
            Advance();
            SkipComma();
            style = Style(style);
            SkipComma();
        }
        int32_t box[4];
        for (int i = 0; i < 4; ++i) {
            if (i > 0) SkipComma();
            box[i] = Signed("a control coordinate");
        }
        uint32_t exStyle = 0;
        if (IsComma()) {
            Advance();
            if (shape->className == nullptr) {
                exStyle = Style(0);
            } else {
                style = Style(style);
                if (IsComma()) {
                    Advance();
                    exStyle = Style(0);
                }
            }
        }
        out.Dword(style);
        out.Dword(exStyle);
        for (int32_t value : box) out.Word(static_cast<uint32_t>(value) & 0xFFFF);
        out.Word(static_cast<uint32_t>(id) & 0xFFFF);
        auto ordinal = ClassOrdinals().find(Upper(classToken.text));
        if (ordinal != ClassOrdinals().end()) {
            out.Word(0xFFFF);
            out.Word(ordinal->second);
        } else {
            out.Text(classToken.text);
        }
        NameOrOrdinal(out, title);
        out.Word(0);
    }

    void Menu(const Token& name) {
        BinaryResource resource =
            Named(name, static_cast<uint16_t>(reinterpret_cast<uintptr_t>(RT_MENU)), "menu");
        Bytes out;
        out.Word(0);
        out.Word(0);
        MenuItems(out, "MENU");
        resource.data = out.Take();
        module_.resources.push_back(std::move(resource));
    }

    // The items of a menu or pop-up, the last one marked with MF_END.
    void MenuItems(Bytes& out, const char* what) {
        Open(what);
        struct Item {
            uint32_t flags;
            uint32_t id;
            std::string text;
            std::vector<uint8_t> inner;
        };
        std::vector<Item> items;
        while (!IsClose()) {
            if (token_.kind == Kind::End) Fail(std::string(what) + " is not closed");
            Item item{0, 0, "", {}};
            if (IsKeyword(token_, "POPUP")) {
                Advance();
                item.text = Text("the pop-up's text");
                item.flags = MenuOptions() | MF_POPUP;
                Bytes inner;
                MenuItems(inner, "POPUP");
                item.inner = inner.Take();
            } else if (IsKeyword(token_, "MENUITEM")) {
                Advance();
                if (IsKeyword(token_, "SEPARATOR")) {
                    Advance();
                } else {
                    item.text = Text("the item's text");
                    SkipComma();
                    item.id = Word("a command id");
                    item.flags = MenuOptions();
                }
            } else {
                Fail("expected MENUITEM or POPUP, found " + Describe(token_));
            }
            items.push_back(std::move(item));
        }
        if (items.empty()) Fail(std::string(what) + " has no items");
        Advance();
        for (std::size_t i = 0; i < items.size(); ++i) {
            Item& item = items[i];
            out.Word(item.flags | (i + 1 == items.size() ? MF_END : 0));
            if ((item.flags & MF_POPUP) == 0) out.Word(item.id);
            out.Text(item.text);
            out.Append(item.inner);
        }
    }

    uint32_t MenuOptions() {
        uint32_t flags = 0;
        while (IsComma()) {
            Advance();
            if (token_.kind != Kind::Identifier) Fail("expected a menu option, found " + Describe(token_));
            std::string option = Upper(token_.text);
            if (option == "CHECKED") {
                flags |= MF_CHECKED;
            } else if (option == "GRAYED") {
                flags |= MF_GRAYED;
            } else if (option == "INACTIVE") {
                flags |= MF_DISABLED;
            } else if (option == "MENUBREAK") {
                flags |= MF_MENUBREAK;
            } else if (option == "MENUBARBREAK") {
                flags |= MF_MENUBARBREAK;
            } else if (option == "HELP") {
                flags |= MF_HELP;
            } else {
                Fail("unknown menu option '" + token_.text + "'");
            }
            Advance();
        }
        return flags;
    }

    Lexer lexer_;
    Module& module_;
    std::filesystem::path folder_;  // where the script lies: image files are named from there
    Token token_{Kind::End, "", 0, 1};
};

std::string Literal(const std::string& text) {
    std::string literal = "\"";
    for (unsigned char c : text) {
        if (c == '"' || c == '\\' || c == '?') {
            literal += '\\';
            literal += static_cast<char>(c);
        } else if (c >= 0x20 && c < 0x7F) {
            literal += static_cast<char>(c);
        } else {
            char octal[5];
            std::snprintf(octal, sizeof octal, "\\%03o", c);
            literal += octal;
        }
    }
    return literal + "\"";
}

}  // namespace

void Parse(const std::string& script, const std::string& fileName, Module& module) {
    Parser(script, fileName, module).Script();
}

std::string Generate(const Module& module, const std::string& symbol,
                     const std::vector<std::string>& sources) {
    std::ostringstream out;
    out << "// Generated by vxrc from";
    for (const std::string& source : sources) out << ' ' << source;
    out << "; do not edit.\n";
    out << "#include \"platform/core/resources.h\"\n\nnamespace {\n\n";
    if (!module.strings.empty()) {
        out << "const ResourceString strings[] = {\n";
        for (const StringEntry& entry : module.strings)
            out << "    {" << entry.id << ", " << Literal(entry.text) << "},\n";
        out << "};\n\n";
    }
    for (std::size_t i = 0; i < module.accelerators.size(); ++i) {
        const AcceleratorTable& table = module.accelerators[i];
        if (table.entries.empty()) continue;
        out << "const ACCEL accelerators" << i << "[] = {\n";
        for (const AcceleratorEntry& entry : table.entries)
            out << "    {" << unsigned(entry.flags) << ", " << entry.key << ", " << entry.command << "},\n";
        out << "};\n\n";
    }
    if (!module.accelerators.empty()) {
        out << "const AcceleratorTable acceleratorTables[] = {\n";
        for (std::size_t i = 0; i < module.accelerators.size(); ++i) {
            const AcceleratorTable& table = module.accelerators[i];
            out << "    {" << (table.name.empty() ? std::string("nullptr") : Literal(table.name)) << ", "
                << table.id << ", "
                << (table.entries.empty() ? std::string("nullptr") : "accelerators" + std::to_string(i))
                << ", " << table.entries.size() << "},\n";
        }
        out << "};\n\n";
    }
    for (std::size_t i = 0; i < module.resources.size(); ++i) {
        out << "const BYTE resource" << i << "[] = {";
        const std::vector<uint8_t>& data = module.resources[i].data;
        for (std::size_t at = 0; at < data.size(); ++at)
            out << (at % 16 == 0 ? "\n    " : " ") << unsigned(data[at]) << ",";
        out << "\n};\n\n";
    }
    if (!module.resources.empty()) {
        out << "const ResourceEntry resourceTable[] = {\n";
        for (std::size_t i = 0; i < module.resources.size(); ++i) {
            const BinaryResource& resource = module.resources[i];
            out << "    {" << resource.type << ", "
                << (resource.name.empty() ? std::string("nullptr") : Literal(resource.name)) << ", "
                << resource.id << ", resource" << i << ", " << resource.data.size() << "},\n";
        }
        out << "};\n\n";
    }
    out << "const ModuleObject module = {" << Literal(symbol) << ", "
        << (module.strings.empty() ? "nullptr" : "strings") << ", " << module.strings.size() << ", "
        << (module.accelerators.empty() ? "nullptr" : "acceleratorTables") << ", "
        << module.accelerators.size() << ", " << (module.resources.empty() ? "nullptr" : "resourceTable")
        << ", " << module.resources.size() << "};\n\n";
    out << "}  // namespace\n\n";
    out << "extern const HINSTANCE " << symbol << ";\n";
    out << "const HINSTANCE " << symbol << " = &module;\n";
    return out.str();
}

}  // namespace vxrc
