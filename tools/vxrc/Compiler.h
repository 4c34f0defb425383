// The resource compiler: reads resource scripts (string tables, accelerator tables, dialogs, menus, icons,
// cursors, bitmaps) into a module and writes it as C++ constant data in the layout of
// platform/core/resources.h.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace vxrc {

// A fault in a script, as "file:line: what is wrong".
class CompileError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

struct StringEntry {
    unsigned id;
    std::string text;
    std::string where;  // file:line of its definition
};

struct AcceleratorEntry {
    uint8_t flags;  // FVIRTKEY, FSHIFT, FCONTROL, FALT, FNOINVERT
    uint16_t key;
    uint16_t command;
};

struct AcceleratorTable {
    std::string name;  // upper case; empty when the table is known by its number
    uint16_t id;
    std::vector<AcceleratorEntry> entries;
    std::string where;
};

// A resource kept in its binary form: a DLGTEMPLATE or a menu template, little-endian, texts in 16-bit
// characters; an icon, cursor or bitmap as the bytes of its image file.
struct BinaryResource {
    uint16_t type;     // RT_DIALOG, RT_MENU, RT_ICON, RT_CURSOR, RT_BITMAP
    std::string name;  // upper case; empty when the resource is known by its number
    uint16_t id;
    std::vector<uint8_t> data;
    std::string where;
};

struct Module {
    std::vector<StringEntry> strings;            // in increasing order of id
    std::vector<AcceleratorTable> accelerators;  // in script order
    std::vector<BinaryResource> resources;       // in script order
};

// Adds the resources of one script to `module`; throws CompileError at the first fault.
//   STRINGTABLE { 1 "Vexillor"  2, "Second text" }
//   Main ACCELERATORS { VK_F1, 101, VIRTKEY   "S", 102, VIRTKEY, CONTROL   "^Q", 103   "a", 104, ALT }
//   Ask DIALOG 10, 10, 120, 60  STYLE DS_MODALFRAME | WS_CAPTION  CAPTION "Ask"  FONT 8, "Sans"  CLASS "Mine"
//   { LTEXT "Name:", -1, 4, 4, 40, 8   EDITTEXT 101, 48, 4, 60, 12, ES_AUTOHSCROLL | NOT WS_BORDER
//     DEFPUSHBUTTON "OK", 1, 4, 40, 50, 14   CONTROL "", 102, "msctls_progress32", 0, 4, 24, 100, 8 }
//   Main MENU { POPUP "&Game" { MENUITEM "&Save\tCtrl+S", 226, CHECKED  MENUITEM SEPARATOR } }
//   AppIcon ICON "app.ico"   Pointer CURSOR "pointer.cur"   131 BITMAP "water.bmp"
//   (image files named from the script's folder; a bitmap is an uncompressed file of 8 or 24 bits a pixel)
// Style expressions join constants and numbers with |; NOT removes bits from the statement's default.
// BEGIN and END may stand for the braces; keywords and options ignore case; // and /* */ are comments.
// Texts take the escapes \n \t \r \\ \" and \x followed by two hex digits; no text holds a zero byte,
// written raw or escaped.
void Parse(const std::string& script, const std::string& fileName, Module& module);

// The C++ source that defines the module's data and `const HINSTANCE <symbol>`.
std::string Generate(const Module& module, const std::string& symbol,
                     const std::vector<std::string>& sources);

}  // namespace vxrc
