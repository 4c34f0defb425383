// The parser's statements and the values they are made of: names, numbers, styles and texts.
#include "tools/vxrc/Parser.h"

#include <algorithm>
#include <cctype>

#include "platform/core/win32.h"

namespace vxrc {

std::string Upper(std::string text) {
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

void Parser::Script() {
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
        } else if (IsKeyword(token_, "ICON") || IsKeyword(token_, "CURSOR") || IsKeyword(token_, "BITMAP")) {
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

std::string Parser::Describe(const Token& token) {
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

void Parser::Open(const char* what) {
    if (!IsOpen()) Fail(std::string("expected '{' or BEGIN after ") + what + ", found " + Describe(token_));
    Advance();
}

uint16_t Parser::Word(const char* what) {
    if (token_.kind != Kind::Number) Fail(std::string("expected ") + what + ", found " + Describe(token_));
    if (token_.number > 0xFFFF) Fail(std::string(what) + " " + token_.text + " is larger than 65535");
    auto value = static_cast<uint16_t>(token_.number);
    Advance();
    return value;
}

// A resource's upper-case name, or its number (with an empty name).
void Parser::NameOrId(const Token& name, std::string* upper, uint16_t* id) const {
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
BinaryResource Parser::Named(const Token& name, uint16_t type, const char* what) {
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
int32_t Parser::Signed(const char* what) {
    bool negative = IsPunctuation("-");
    if (negative) Advance();
    if (token_.kind != Kind::Number) Fail(std::string("expected ") + what + ", found " + Describe(token_));
    int64_t value = negative ? -static_cast<int64_t>(token_.number) : static_cast<int64_t>(token_.number);
    if (value < -32768 || value > 65535)
        Fail(std::string(what) + " " + (negative ? "-" : "") + token_.text + " does not fit in 16 bits");
    Advance();
    return static_cast<int32_t>(value);
}

// Constants and numbers joined by |; NOT x removes x from what the statement starts with.
uint32_t Parser::Style(uint32_t start) {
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

std::string Parser::Text(const char* what) {
    if (token_.kind != Kind::Text) Fail(std::string("expected ") + what + ", found " + Describe(token_));
    std::string text = token_.text;
    Advance();
    return text;
}

// A name or number given as an identifier, a text or a number, as the template stores it.
void Parser::NameOrOrdinal(Bytes& out, const Token& token) {
    if (token.kind == Kind::Number) {
        out.Word(0xFFFF);
        out.Word(static_cast<uint32_t>(token.number));
    } else {
        out.Text(token.text);
    }
}

void Parse(const std::string& script, const std::string& fileName, Module& module) {
    Parser(script, fileName, module).Script();
}

}  // namespace vxrc
