// The resource compiler's parser: the statements of a script read from its lexer into a module, each kind
// of resource built in the binary form the module keeps it in, and the names a script may give for keys,
// styles and window classes.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "tools/vxrc/Compiler.h"
#include "tools/vxrc/Lexer.h"

namespace vxrc {

// The names a script gives: virtual keys, window, dialog and control styles, and the classes a dialog item
// may name by ordinal.
const std::map<std::string, int>& VirtualKeys();
const std::map<std::string, uint32_t>& StyleConstants();
const std::map<std::string, uint16_t>& ClassOrdinals();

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

// `text` in upper case, as keywords and names are compared.
std::string Upper(std::string text);

// Reads a script's statements into a module; throws CompileError at the first fault.
class Parser {
  public:
    Parser(const std::string& script, const std::string& fileName, Module& module)
        : lexer_(script, fileName), module_(module), folder_(std::filesystem::path(fileName).parent_path()) {
        Advance();
    }

    void Script();

  private:
    // The tokens.
    static bool IsKeyword(const Token& token, const char* keyword) {
        return token.kind == Kind::Identifier && Upper(token.text) == keyword;
    }
    static std::string Describe(const Token& token);
    [[noreturn]] void Fail(const std::string& what) const { lexer_.Fail(token_.line, what); }
    void Advance() { token_ = lexer_.Next(); }
    bool IsOpen() const {
        return (token_.kind == Kind::Punctuation && token_.text == "{") || IsKeyword(token_, "BEGIN");
    }
    bool IsClose() const {
        return (token_.kind == Kind::Punctuation && token_.text == "}") || IsKeyword(token_, "END");
    }
    bool IsComma() const { return token_.kind == Kind::Punctuation && token_.text == ","; }
    bool IsPunctuation(const char* p) const { return token_.kind == Kind::Punctuation && token_.text == p; }
    void SkipComma() {
        if (IsComma()) Advance();
    }
    void Open(const char* what);

    // The values statements are made of (Parser.cpp).
    uint16_t Word(const char* what);
    void NameOrId(const Token& name, std::string* upper, uint16_t* id) const;
    BinaryResource Named(const Token& name, uint16_t type, const char* what);
    int32_t Signed(const char* what);
    uint32_t Style(uint32_t start);
    std::string Text(const char* what);
    static void NameOrOrdinal(Bytes& out, const Token& token);

    // String and accelerator tables (Tables.cpp).
    void StringTable();
    void Accelerators(const Token& name);
    AcceleratorEntry Entry();
    uint16_t KeyCode(const Token& key, bool virtualKey, int line) const;

    // Icons, cursors and bitmaps (Images.cpp).
    enum class ImageKind { kIcon, kCursor, kBitmap };
    void Image(const Token& name, ImageKind kind);

    // Dialogs (Dialogs.cpp).
    void Dialog(const Token& name);
    void Control(Bytes& out);

    // Menus (Menus.cpp).
    void Menu(const Token& name);
    void MenuItems(Bytes& out, const char* what);
    uint32_t MenuOptions();

    Lexer lexer_;
    Module& module_;
    std::filesystem::path folder_;  // where the script lies: image files are named from there
    Token token_{Kind::End, "", 0, 1};
};

}  // namespace vxrc
