// The resource compiler's lexer, parser and code writer.
#include "tools/vxrc/Compiler.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <map>
#include <sstream>

#include "platform/core/win32.h"

namespace vxrc {

namespace {

enum class Kind { Identifier, Number, Text, Punctuation, End };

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
        if (c == '{' || c == '}' || c == ',') {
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
        : lexer_(script, fileName), module_(module) {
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
        if (name.kind == Kind::Number) {
            if (name.number > 0xFFFF)
                lexer_.Fail(name.line, "resource number " + name.text + " is larger than 65535");
            table.id = static_cast<uint16_t>(name.number);
        } else {
            table.name = Upper(name.text);
            table.id = 0;
        }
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

    Lexer lexer_;
    Module& module_;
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
    out << "const ModuleObject module = {" << Literal(symbol) << ", "
        << (module.strings.empty() ? "nullptr" : "strings") << ", " << module.strings.size() << ", "
        << (module.accelerators.empty() ? "nullptr" : "acceleratorTables") << ", "
        << module.accelerators.size() << "};\n\n";
    out << "}  // namespace\n\n";
    out << "extern const HINSTANCE " << symbol << ";\n";
    out << "const HINSTANCE " << symbol << " = &module;\n";
    return out.str();
}

}  // namespace vxrc
