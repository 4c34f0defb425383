// String tables and accelerator tables.
#include <algorithm>
#include <cctype>

#include "platform/core/win32.h"
#include "tools/vxrc/Parser.h"

namespace vxrc {

// Keeps module_.strings sorted by id across however many STRINGTABLE statements feed the module;
// the binary search below depends on that order.
void Parser::StringTable() {
    Open("STRINGTABLE");
    while (!IsClose()) {
        if (token_.kind == Kind::End) Fail("STRINGTABLE is not closed");
        // Remembered before the id is read, so that a duplicate is reported at the id even when
        // its text stands on a later line.
        int line = token_.line;
        unsigned id = Word("a string id");
        if (IsComma()) Advance();
        if (token_.kind != Kind::Text)
            Fail("expected the text of string " + std::to_string(id) + ", found " + Describe(token_));
        // Finds the first entry whose id is not below the new one. With ids 3, 7 and 9 stored, 7
        // lands on itself and is a duplicate, while 8 lands on 9 and is inserted before it.
        auto position =
            std::lower_bound(module_.strings.begin(), module_.strings.end(), id,
                             [](const StringEntry& entry, unsigned wanted) { return entry.id < wanted; });
        if (position != module_.strings.end() && position->id == id)
            lexer_.Fail(line, "string " + std::to_string(id) + " is defined twice (first at " +
                                  position->where + ")");
        module_.strings.insert(position, StringEntry{id, token_.text, lexer_.Where(line)});
        // Must follow the insertion, which still reads the text from token_.
        Advance();
    }
    Advance();
}

// The table is built in a local and joins the module after its closing token, so a fault in an
// entry leaves no partial table there.
void Parser::Accelerators(const Token& name) {
    AcceleratorTable table;
    table.where = lexer_.Where(name.line);
    NameOrId(name, &table.name, &table.id);
    // Named tables clash by name. Numbered ones have an empty name, so for them the ids decide: 5
    // and 6 may stand side by side.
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

// Reads key, command and options in that order, but leaves the key's meaning to KeyCode at the
// end, since VIRTKEY comes after the key it governs.
AcceleratorEntry Parser::Entry() {
    int line = token_.line;
    // A copy, because Advance overwrites token_.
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
            // ASCII sets no flag, being what an entry without VIRTKEY means anyway; it is noted to
            // catch the contradiction with VIRTKEY.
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

// Failures are reported at `line`, where the entry began, because the parser has already read past
// the key.
uint16_t Parser::KeyCode(const Token& key, bool virtualKey, int line) const {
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
        // Control characters count from A as 1: "^c" is raised to 'C' and gives 3.
        return static_cast<uint16_t>(letter - 'A' + 1);
    }
    if (text.size() != 1)
        lexer_.Fail(line, "accelerator key \"" + text + "\" must be one character, or ^ and a letter");
    auto c = static_cast<unsigned char>(text[0]);
    // Virtual-key codes of letters and digits equal their upper-case ASCII codes. A lower-case 'a'
    // is 0x61, which as a virtual key is the number pad's 1, so it is refused rather than taken
    // for A.
    if (virtualKey && !std::isupper(c) && !std::isdigit(c))
        lexer_.Fail(line, "with VIRTKEY the key \"" + text + "\" must be an upper-case letter or a digit");
    return c;
}

}  // namespace vxrc
