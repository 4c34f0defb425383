// The resource compiler: reading scripts, writing the module's data, and its errors.
#include <gtest/gtest.h>

#include "platform/core/win32.h"
#include "tools/vxrc/Compiler.h"

namespace {

// Parse adds to the module it is given and throws a CompileError at a fault, which passes through
// here to the caller. The name "test.rc" is only a label: it opens each "where" and each message
// the tests below compare.
vxrc::Module Compile(const std::string& script) {
    vxrc::Module module;
    vxrc::Parse(script, "test.rc", module);
    return module;
}

// The two tables are written in different styles on purpose: braces or BEGIN and END, keywords in
// either case, a comma after the id or none, ids in decimal or hexadecimal. Their strings end up
// in one list.
TEST(ResourceCompiler, ReadsStringTablesInIdOrderWithEscapes) {
    vxrc::Module module = Compile(
        "/* two tables */\n"
        "STRINGTABLE { 20 \"B\\tC\"  3, \"say \\\"hi\\\"\\n\" }\n"
        "stringtable BEGIN 0x10 \"\\x41\\\\\" END // done\n");
    // The script gives the ids 20, 3 and 0x10, and the list holds 3, 16, 20, so the sorting runs
    // across both tables and not within each one.
    ASSERT_EQ(3u, module.strings.size());
    EXPECT_EQ(3u, module.strings[0].id);
    EXPECT_EQ("say \"hi\"\n", module.strings[0].text);
    EXPECT_EQ(16u, module.strings[1].id);
    EXPECT_EQ("A\\", module.strings[1].text);
    EXPECT_EQ(20u, module.strings[2].id);
    EXPECT_EQ("B\tC", module.strings[2].text);
    EXPECT_EQ("test.rc:3", module.strings[1].where);
}

// Each entry of the first table shows another way to write a key: a VK_ name, a letter with
// VIRTKEY, a control character, a plain character and a bare number.
TEST(ResourceCompiler, ReadsAcceleratorTablesWithTheirOptions) {
    vxrc::Module module = Compile(
        "Main ACCELERATORS {\n"
        "  VK_F1, 101, VIRTKEY\n"
        "  \"S\", 102, VIRTKEY, CONTROL, shift\n"
        "  \"^q\", 103\n"
        "  \"a\", 104, ASCII, ALT, NOINVERT\n"
        "  9, 105, VIRTKEY\n"
        "}\n"
        "7 ACCELERATORS { VK_ESCAPE, 1, VIRTKEY }\n");
    ASSERT_EQ(2u, module.accelerators.size());
    const vxrc::AcceleratorTable& main = module.accelerators[0];
    // Names are kept in upper case, which is why two spellings of one name clash in the error
    // cases further down.
    EXPECT_EQ("MAIN", main.name);
    ASSERT_EQ(5u, main.entries.size());
    struct Expected {
        uint8_t flags;
        uint16_t key;
        uint16_t command;
    };
    // The key "^q" becomes the control character 17, as q is the 17th letter, and needs no flag.
    // ASCII sets no flag either, so the fourth entry has only FALT and FNOINVERT. The lower-case
    // "shift" counts like SHIFT.
    const Expected expected[] = {{FVIRTKEY, VK_F1, 101},
                                 {FVIRTKEY | FCONTROL | FSHIFT, 'S', 102},
                                 {0, 17, 103},
                                 {FALT | FNOINVERT, 'a', 104},
                                 {FVIRTKEY, 9, 105}};
    // The loop may index five entries only because the ASSERT_EQ on the size above stops the test
    // when there are fewer.
    for (std::size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(expected[i].flags, main.entries[i].flags) << i;
        EXPECT_EQ(expected[i].key, main.entries[i].key) << i;
        EXPECT_EQ(expected[i].command, main.entries[i].command) << i;
    }
    // A table headed by a number is known by its id, and its name stays empty.
    EXPECT_EQ("", module.accelerators[1].name);
    EXPECT_EQ(7, module.accelerators[1].id);
}

// The text passes through two layers of escapes: the compiler reads those of the script, then
// Generate writes new ones for the C++ source it makes.
TEST(ResourceCompiler, WritesDataThatEscapesEveryAwkwardCharacter) {
    vxrc::Module module = Compile("STRINGTABLE { 1 \"a\\\"b\\\\c?\\x01\\xe9\" }");
    std::string source = vxrc::Generate(module, "Test", {"test.rc"});
    // Bytes outside plain ASCII come out as three octal digits: 0x01 as \001 and 0xe9, which is
    // 233 = 3*64 + 5*8 + 1, as \351. An octal escape ends after three digits, while a hexadecimal
    // one would swallow any hex digits that follow. The escaped question mark cannot become part
    // of a trigraph.
    EXPECT_NE(std::string::npos, source.find("{1, \"a\\\"b\\\\c\\?\\001\\351\"}")) << source;
    // The second argument of Generate becomes the name of the handle that the program uses to
    // reach the module.
    EXPECT_NE(std::string::npos, source.find("const HINSTANCE Test = &module;")) << source;
    EXPECT_NE(std::string::npos, source.find("nullptr, 0};")) << source;
}

TEST(ResourceCompiler, ReportsTheFileLineAndFaultOfABadScript) {
    using namespace std::string_literals;
    // The script is a std::string because some cases hold a zero byte, and a plain C string would
    // end there.
    struct Case {
        std::string script;
        const char* message;
    };
    // The s suffix keeps the literal's full length; without it the script would be cut at its
    // first zero byte and another error would come up. A raw zero byte, the escape \x00 and a zero
    // byte outside a text each have their own message. Where a name is defined twice, the message
    // spells it as the second definition does and also gives the place of the first.
    const Case cases[] = {
        {"STRINGTABLE { 1 \"cut\0here\" }"s, "test.rc:1: a text cannot hold a zero byte"},
        {"STRINGTABLE { 1 \"cut\\x00here\" }", "test.rc:1: a text cannot hold \\x00"},
        {"Main ACCELERATORS {\n \"\0\", 1 }"s, "test.rc:2: a text cannot hold a zero byte"},
        {"Main ACCELERATORS { \"\\x00\", 1 }", "test.rc:1: a text cannot hold \\x00"},
        {"STRINGTABLE { 1 \"a\" }\0"s, "test.rc:1: unexpected character 0x00"},
        {"STRINGTABLE { 1 \"a\"\n 1 \"b\" }", "test.rc:2: string 1 is defined twice (first at test.rc:1)"},
        {"STRINGTABLE {\n 70000 \"a\" }", "test.rc:2: a string id 70000 is larger than 65535"},
        {"STRINGTABLE { 1 \"open\n\" }", "test.rc:1: text is not closed on its line"},
        {"STRINGTABLE { 1 \"\\q\" }", "test.rc:1: unknown escape '\\q' in text"},
        {"STRINGTABLE { 1 \"a\"", "test.rc:1: STRINGTABLE is not closed"},
        {"STRINGTABLE 1 \"a\" }", "test.rc:1: expected '{' or BEGIN after STRINGTABLE, found the number 1"},
        {"STRINGTABLE { 1 2 }", "test.rc:1: expected the text of string 1, found the number 2"},
        {"\n\nMENU { }", "test.rc:3: unknown statement 'MENU'"},
        {"Main DIALOG { }", "test.rc:1: expected a dialog coordinate, found '{'"},
        {"D DIALOG 0, 0, 1, 1 STYLE WS_NOPE { }", "test.rc:1: unknown style 'WS_NOPE'"},
        {"D DIALOG 0, 0, 1, 1 SIZE 3 { }", "test.rc:1: unknown dialog option 'SIZE'"},
        {"D DIALOG 0, 0, 1, 1 {\n BOGUS 1 }", "test.rc:2: unknown control 'BOGUS'"},
        {"D DIALOG 0, 0, 1, 1 { PUSHBUTTON \"a\", 70000, 0, 0, 1, 1 }",
         "test.rc:1: a control id 70000 does not fit in 16 bits"},
        {"D DIALOG 0, 0, 1, 1 { LTEXT \"a\", 1, 0, 0, 1, 1", "test.rc:1: DIALOG is not closed"},
        {"D DIALOG 0, 0, 1, 1 { }\nd DIALOG 0, 0, 1, 1 { }",
         "test.rc:2: dialog d is defined twice (first at test.rc:1)"},
        {"M MENU { }", "test.rc:1: MENU has no items"},
        {"M MENU { POPUP \"a\" { } }", "test.rc:1: POPUP has no items"},
        {"M MENU { MENUITEM \"a\", 1, BOLD }", "test.rc:1: unknown menu option 'BOLD'"},
        {"M MENU { ITEM \"a\", 1 }", "test.rc:1: expected MENUITEM or POPUP, found 'ITEM'"},
        {"Main ACCELERATORS { VK_NOPE, 1, VIRTKEY }", "test.rc:1: unknown virtual key 'VK_NOPE'"},
        {"Main ACCELERATORS { VK_F1, 1 }", "test.rc:1: virtual key VK_F1 needs VIRTKEY"},
        {"Main ACCELERATORS { \"s\", 1, VIRTKEY }",
         "test.rc:1: with VIRTKEY the key \"s\" must be an upper-case letter or a digit"},
        {"Main ACCELERATORS { \"S\", 1, CONTROL }",
         "test.rc:1: SHIFT and CONTROL need VIRTKEY (write \"^X\" for a control character)"},
        {"Main ACCELERATORS { \"ab\", 1 }",
         "test.rc:1: accelerator key \"ab\" must be one character, or ^ and a letter"},
        {"Main ACCELERATORS { \"S\", 1, VIRTKEY, FAST }", "test.rc:1: unknown accelerator option 'FAST'"},
        {"Main ACCELERATORS { \"S\" 1 }", "test.rc:1: expected ',' after the accelerator key"},
        {"Main ACCELERATORS { }\nmain ACCELERATORS { }",
         "test.rc:2: accelerator table main is defined twice (first at test.rc:1)"},
        {"/* open", "test.rc:1: comment is not closed"},
        {"STRINGTABLE { 0x \"a\" }", "test.rc:1: bad number '0x'"},
        {"STRINGTABLE { 1 \"a\" } @", "test.rc:1: unexpected character '@'"},
    };
    for (const Case& c : cases) {
        try {
            Compile(c.script);
            ADD_FAILURE() << "accepted: " << c.script;
        } catch (const vxrc::CompileError& error) {
            // Both sides are C strings, so one is wrapped in std::string; otherwise EXPECT_EQ
            // would compare their addresses. The whole message must match, so a changed wording in
            // the compiler needs a change here.
            EXPECT_EQ(c.message, std::string(error.what())) << c.script;
        }
    }
}

}  // namespace

namespace {

// Icons, cursors and bitmaps are named from the script's folder and kept as their files' bytes once the
// loader accepts them.
TEST(ResourceCompiler, ReadsIconsCursorsAndBitmapsFromTheScriptsFolder) {
    const std::string folder = VX_IMAGE_FOLDER;
    // The script's text is passed in directly; this path supplies the folder in which relative
    // image names are looked up, and the start of each message.
    const std::string script = folder + "/images.rc";
    vxrc::Module module;
    vxrc::Parse("Shield ICON \"shield.ico\"\n7 CURSOR \"pointer.cur\"\n131 BITMAP \"flag.bmp\"", script,
                module);
    ASSERT_EQ(3u, module.resources.size());
    // The types are the Win32 resource numbers: 1 for a cursor, 2 for a bitmap, 3 for an icon. The
    // resources stay in the order of the script, so the bitmap is last.
    EXPECT_EQ(2, module.resources[2].type);
    EXPECT_EQ(131, module.resources[2].id);
    // This size and the two below belong to the image files in the folder, so replacing an image
    // means changing its number here.
    EXPECT_EQ(78u, module.resources[2].data.size());
    EXPECT_EQ(3, module.resources[0].type);
    EXPECT_EQ("SHIELD", module.resources[0].name);
    EXPECT_EQ(318u, module.resources[0].data.size());
    EXPECT_EQ(1, module.resources[1].type);
    EXPECT_EQ(7, module.resources[1].id);
    EXPECT_EQ(198u, module.resources[1].data.size());
    struct Case {
        std::string text;
        std::string message;
    };
    const Case cases[] = {
        {"A ICON \"none.ico\"", script + ":1: cannot read the icon file " + folder + "/none.ico"},
        {"A ICON \"/dev/zero\"", script + ":1: cannot read the icon file /dev/zero"},
        {"A ICON\n \"pointer.cur\"",
         script + ":2: the icon file " + folder +
             "/pointer.cur is refused: a cursor image where an icon was expected"},
        {"A CURSOR \"test.rc\"",
         script + ":1: the cursor file " + folder + "/test.rc is refused: not a cursor or icon image"},
        {"A ICON \"shield.ico\"\na ICON \"shield.ico\"",
         script + ":2: icon a is defined twice (first at " + script + ":1)"},
        {"A ICON 12", script + ":1: expected the image file's name, found the number 12"},
        {"131 BITMAP \"shield.ico\"",
         script + ":1: the bitmap file " + folder + "/shield.ico is refused: it is no bitmap file"},
    };
    for (const Case& c : cases) {
        // Each case gets a fresh module, since almost all of them use the name A and nothing left
        // by one may count as a duplicate in the next.
        vxrc::Module refused;
        try {
            vxrc::Parse(c.text, script, refused);
            ADD_FAILURE() << c.text;
        } catch (const vxrc::CompileError& error) {
            EXPECT_EQ(c.message, error.what()) << c.text;
        }
    }
}

}  // namespace
