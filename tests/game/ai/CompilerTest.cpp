// The compiler: the words it emits, one minimal script per compile error with its text and line, imports
// and their limits, and a compiler left ready for the next file whatever the last one held.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "game/ai/Compiler.h"
#include "game/ai/Opcodes.h"
#include "tests/fixtures/CaseNames.h"
#include "tests/fixtures/TestApp.h"
#include "tests/game/ai/ScriptFolder.h"
#include "tests/game/ai/ScriptHost.h"

namespace {

// Compiles scripts written to a folder of the test's own. The members are built in the order they
// stand: the folder first, since the app is given its path, then the host, whose compiler fills
// host.code. One host lasts a whole test, so a second Compile meets whatever the first one left
// behind.
class CompilerTest : public testing::Test {
  protected:
    // Answers what CompileFile answers: 1 for a compiled script, 0 for an error. The file name is
    // the same on each call, and the import test counts on it: a script that imports "test.ai"
    // imports itself.
    int32_t Compile(const std::string& source) {
        return host.compiler.CompileFile(folder.Write("test.ai", source));
    }

    aitest::ScriptFolder folder;
    fixtures::AppFixture app{folder.Path()};
    aitest::ScriptHost host;
};

// The 25 words by address: 0 jumps to 3 over word 2, which holds 15, the address just past the
// table; 3 to 6 set a to 0; 7 to 13 work out 1 + 2 and store it; 14 ends the table. The jump at 15
// passes over P to 24, the OP_END that closes the image. P starts at 17 and pops y into slot 2
// before x into slot 1, since the last argument lies on top of the stack.
TEST_F(CompilerTest, EmitsTablesBehindAJumpOverTheirEndWordAndEndsTheImage) {
    ASSERT_EQ(Compile("Plan { Conditions { var a; a = 1 + 2; }; procedure P(x, var y) { }; }"), 1);
    // The Conditions table behind its jump and end word, a = 1 + 2, then P jumped over: its prologue takes
    // y's address and a copy of x, and it answers 0.
    const std::vector<int32_t> expected{OP_JUMP,    3,
                                        15,         OP_PUSH_CONST,
                                        0,          OP_POP_VAR,
                                        0,          OP_PUSH_CONST,
                                        1,          OP_PUSH_CONST,
                                        2,          OP_ADD,
                                        OP_POP_VAR, 0,
                                        OP_END,     OP_JUMP,
                                        24,         OP_POP_VAR,
                                        2,          OP_POP_COPY,
                                        1,          OP_PUSH_CONST,
                                        0,          OP_RETURN,
                                        OP_END};
    std::vector<int32_t> words;
    // Reads as many words as are expected and not Size() of them, which can count room behind the
    // last word written.
    for (int32_t n = 0; n < static_cast<int32_t>(expected.size()); ++n) words.push_back(host.code.Word(n));
    EXPECT_EQ(words, expected);
    // The entry is 7, not 3: a run of the table from here leaves out the words that set a to 0, so
    // a keeps its value from one run to the next.
    EXPECT_EQ(host.code.ConditionsEntry(), 7);
    EXPECT_EQ(host.code.IsValid(), 1);
    EXPECT_EQ(host.compiler.ScriptName(), "Plan");
}

TEST_F(CompilerTest, KeepsTheFirst15CharactersOfTheScriptName) {
    ASSERT_EQ(Compile("A_very_long_script_name { Conditions { }; }"), 1);
    EXPECT_EQ(host.compiler.ScriptName(), "A_very_long_scr");
}

TEST_F(CompilerTest, AFailedCompileLeavesTheCodeInvalidAndTheCompilerReadyWithTheHostVocabularyOnly) {
    ASSERT_EQ(Compile("One { const K 1; var v; procedure P() { }; Conditions { }; Exceptions { }; }"), 1);
    // This script assigns to v without declaring it. A v left over from the first script would
    // make it compile, so the error shows that the name is gone.
    EXPECT_EQ(Compile("Two { Conditions { v = 1; }; }"), 0);
    EXPECT_EQ(host.compiler.ErrorText(), "Unknown identifier");
    EXPECT_EQ(host.code.IsValid(), 0);
    EXPECT_EQ(host.code.ExceptionsEntry(), -1);
    // Declares K, v and P once more and gives both tables again. Any of them left from the first
    // script would end this compile with a duplicate error.
    ASSERT_EQ(
        Compile("Three { const K 2; var v; procedure P() { }; Conditions { v = SIZE; }; Exceptions { }; }"),
        1)
        << host.compiler.ErrorText();
    // A lookup answers -1 for a name it does not know. Even after a successful compile the
    // script's own names are forgotten, while the host's constants and procedures stay for the
    // next file.
    EXPECT_EQ(host.compiler.FindConstant("SIZE"), 0);
    EXPECT_EQ(host.compiler.FindConstant("K"), -1);
    EXPECT_EQ(host.compiler.FindVariable("v"), -1);
    EXPECT_EQ(host.compiler.FindProcedure("P"), -1);
    EXPECT_EQ(host.compiler.FindProcedure("Record"), 0);
    EXPECT_EQ(host.compiler.FindProcedureByCount("Add", 2), 1);
    EXPECT_EQ(host.compiler.FindProcedureByCount("Add", 1), -1);
}

TEST_F(CompilerTest, ACompiledScriptSavedAndLoadedRunsAsItDid) {
    ASSERT_EQ(Compile("S { Conditions { var on; on = 1; }; procedure P(x) { Record(x); };\n"
                      "Orders for A { on P(1); }; Orders for B { on P(2); };\n"
                      "Exceptions for A { P(3); }; Exceptions for B { P(4); }; }"),
              1);
    ASSERT_EQ(host.code.Save(folder.PathOf("s.aic")), 1);
    Code loaded;
    ASSERT_EQ(loaded.Load(folder.PathOf("s.aic")), 1);
    // The newest group stands first in the tables of a compiled code. Loading keeps that order for
    // Orders but turns Exceptions around, so A leads there. A group has at most one table of each
    // kind, so a run by group name finds the same one either way.
    EXPECT_EQ(loaded.OrdersTable().front().groupName, "B");
    EXPECT_EQ(host.code.ExceptionsTable().front().groupName, "B");
    EXPECT_EQ(loaded.ExceptionsTable().front().groupName, "A");
    // Runs the loaded copy, not the code the compiler filled. Calls in the image name natives by
    // number, so the natives have to be added in the order in which the compiler knew them.
    Interpreter interpreter(loaded, nullptr);
    aitest::AddTestNatives(interpreter);
    EXPECT_EQ(interpreter.RunConditions(), 1);
    for (const char* group : {"A", "B"}) {
        EXPECT_EQ(interpreter.RunOrdersFor(group), 1);
        EXPECT_EQ(interpreter.RunExceptionsFor(group), 1);
    }
    EXPECT_EQ(aitest::RecordLog(), (std::vector<int32_t>{1, 3, 2, 4}));
}

TEST_F(CompilerTest, AMissingSourceFileFails) {
    EXPECT_EQ(host.compiler.CompileFile(folder.PathOf("missing.ai")), 0);
    EXPECT_EQ(host.compiler.ErrorText(), "Failed to open source file");
}

TEST_F(CompilerTest, CodePastTheImageLimitIsACompileError) {
    std::string source = "Big { Conditions { var a;\n";
    // Each line becomes 4 words, a push of 1 and a pop into a, so kMaxWords / 4 lines fill the
    // limit by themselves. The jump, the end word and the setting of a to 0 take 7 words before
    // them, and that carries the script past the limit.
    for (int k = 0; k < Code::kMaxWords / 4; ++k) source += "a = 1;\n";
    EXPECT_EQ(Compile(source + "}; }"), 0);
    EXPECT_EQ(host.compiler.ErrorText(), "Script exceeds 32000 code words");
}

TEST_F(CompilerTest, DeepNestingIsACompileErrorNotACrash) {
    const std::string deep = std::string(5000, '(') + "1" + std::string(5000, ')');
    EXPECT_EQ(Compile("Deep { Conditions { var a; a = " + deep + "; }; }"), 0);
    EXPECT_EQ(host.compiler.ErrorText(), "Statements or expressions nest too deeply");
    std::string chain = "1";
    // There are no parentheses here, yet the error is the same: a long run of + operators counts
    // as nesting too.
    for (int k = 0; k < 5000; ++k) chain += " + 1";
    EXPECT_EQ(Compile("Long { Conditions { var a; a = " + chain + "; }; }"), 0);
    EXPECT_EQ(host.compiler.ErrorText(), "Statements or expressions nest too deeply");
}

// One script that must fail. `what` feeds the name generator of the suite, and gtest wants the
// names to differ, so two cases may not share it. `line` counts from 1.
struct ErrorCase {
    std::string what;
    std::string source;
    std::string text;
    int32_t line;
};

// Takes WithParamInterface and not TestWithParam, because CompilerTest already derives from
// testing::Test and the latter would bring in a second one.
class CompileErrorTest : public CompilerTest, public testing::WithParamInterface<ErrorCase> {};

TEST_P(CompileErrorTest, EndsTheCompileWithItsTextAndLine) {
    EXPECT_EQ(Compile(GetParam().source), 0);
    EXPECT_EQ(host.compiler.ErrorText(), GetParam().text);
    EXPECT_EQ(host.compiler.ErrorLine(), GetParam().line);
    EXPECT_EQ(host.code.IsValid(), 0);
}

// A program around `objects`, which start on line 2.
std::string Program(const std::string& objects) {
    return "S {\n" + objects + "\n}";
}
// A program whose procedure Main holds `body`, which starts on line 2.
std::string InMain(const std::string& body) {
    // The empty Conditions table is there because a program without one is an error in itself;
    // with it in place, the body is what fails.
    return "S { Conditions { }; procedure Main() {\n" + body + "\n}; }";
}

INSTANTIATE_TEST_SUITE_P(
    Errors, CompileErrorTest,
    testing::Values(
        ErrorCase{"script name", "\"S\" { }", "Illegal script name", 1},
        ErrorCase{"program bracket", "S Conditions { }", "Missing open bracket", 1},
        ErrorCase{"semicolon after object", Program("Conditions { }\n}"), "Missing semicolon", 3},
        ErrorCase{"end of file", "S { Conditions { }; }\nmore", "Expecting end of file", 2},
        ErrorCase{"no Conditions", "S { }", "Missing Conditions block", 1},
        ErrorCase{"only Conditions and none", "S { var a; }", "Missing Conditions block", 1},
        ErrorCase{"unknown object", Program("if;"), "Unknown object", 2},
        ErrorCase{"import without quotes", Program("import lib;"), "Import file lacks quotes", 2},
        ErrorCase{"import missing", Program("import \"none.ai\";"), "Import file would not open", 2},
        ErrorCase{"second Conditions", Program("Conditions { };\nConditions { };"),
                  "Duplicate Conditions table", 3},
        ErrorCase{"Orders without for", Program("Orders G { };"), "Missing 'for' keyword", 2},
        ErrorCase{"group name", Program("Orders for \"G\" { };"), "Illegal group name", 2},
        ErrorCase{"Exceptions group name", Program("Exceptions for { };"), "Illegal group name", 2},
        ErrorCase{"second Orders", Program("Orders for G { };\nOrders for G { };"),
                  "Duplicate group Orders table", 3},
        ErrorCase{"line without condition", Program("Orders for G {\nRecord(1); };"), "Unknown condition", 3},
        ErrorCase{"second group Exceptions", Program("Exceptions for G { };\nExceptions for G { };"),
                  "Duplicate group Exceptions table", 3},
        ErrorCase{"second Exceptions", Program("Exceptions { };\nExceptions { };"),
                  "Duplicate Exceptions table", 3},
        ErrorCase{"table bracket", Program("Exceptions Record(1);"), "Missing open bracket", 2},
        ErrorCase{"break outside loops", InMain("break;"), "Keyword 'break' found outside of any loop", 2},
        ErrorCase{"continue outside loops", InMain("continue;"),
                  "Keyword 'continue' found outside of any loop", 2},
        ErrorCase{"break in a procedure inside a loop", InMain("while 1 {\nprocedure P() { break; };\n};"),
                  "Keyword 'break' found outside of any loop", 3},
        ErrorCase{"return at global level", Program("Conditions { };\nreturn 1;"), "Unknown object", 3},
        ErrorCase{"statement", InMain("\n;"), "Illegal statement", 3},
        ErrorCase{"else after a semicolon", InMain("var x, y;\nif x y = 1;\nelse y = 2;"),
                  "Unknown identifier", 4},
        ErrorCase{"variable name", Program("var ;"), "Illegal variable identifier", 2},
        ErrorCase{"host constant as variable", Program("var SIZE;"), "Duplicate identifier", 2},
        ErrorCase{"local named like a global", Program("var g;\nprocedure P() { var g; };"),
                  "Duplicate identifier", 3},
        ErrorCase{"parameter named like a procedure", Program("procedure P(P) { };"), "Duplicate identifier",
                  2},
        ErrorCase{"constant name", Program("const \"A\" 1;"), "Illegal constant identifier", 2},
        ErrorCase{"constant with equals", Program("const A = 5;"), "Illegal constant", 2},
        ErrorCase{"constant out of range", Program("const A 2147483648;"), "Number out of range", 2},
        ErrorCase{"assignment to nothing", Program("Conditions {\nx = 1; };"), "Unknown identifier", 3},
        ErrorCase{"Conditions holds assignments only", Program("Conditions {\nRecord(1); };"),
                  "Unknown identifier", 3},
        ErrorCase{"assignment without equals", InMain("var x;\nx 1;"), "Assignment missing '='", 3},
        ErrorCase{"for without variable", InMain("for 1 = 1 to 2 { };"), "Unknown identifier", 2},
        ErrorCase{"for without equals", InMain("var i;\nfor i 1 to 2 { };"), "For statement missing '='", 3},
        ErrorCase{"for without direction", InMain("var i;\nfor i = 1 up 2 { };"),
                  "Missing directional keyword", 3},
        ErrorCase{"procedure name", Program("procedure \"P\"() { };"), "Illegal procedure name", 2},
        ErrorCase{"procedure named like a variable", Program("var v;\nprocedure v() { };"),
                  "Duplicate identifier", 3},
        ErrorCase{"procedure parenthesis", Program("procedure P;"), "Missing open parenthesis", 2},
        ErrorCase{"parameter list end", Program("procedure P(a;"), "Missing close parenthesis", 2},
        ErrorCase{"formal parameter", Program("procedure P(a, \"b\") { };"), "Illegal formal parameter", 2},
        ErrorCase{"eight parameters", Program("procedure P(a, b, c, d, e, f, g, h) { };"),
                  "Procedure has more than 7 parameters", 2},
        ErrorCase{"procedure body bracket", Program("procedure P()\nreturn 1;"), "Missing open bracket", 3},
        ErrorCase{"second body", Program("procedure P(a) { };\nprocedure P(b) { };"),
                  "Duplicate procedure identifier", 3},
        ErrorCase{"body for a native", Program("procedure Record(a) { };"), "Duplicate procedure identifier",
                  2},
        ErrorCase{"second prototype", Program("procedure P(a);\nprocedure P(b);"),
                  "Procedure has multiple prototypes", 3},
        ErrorCase{"prototype never given a body", Program("Conditions { };\nprocedure P();"),
                  "Block contains prototype without body", 4},
        ErrorCase{"prototype left in a block", InMain("{ procedure Q(); };\nQ();"),
                  "Block contains prototype without body", 2},
        ErrorCase{"write without quotes", InMain("write 12;"), "Write string lacks quotes", 2},
        ErrorCase{"unknown procedure", InMain("Nobody(1);"), "Unknown identifier", 2},
        ErrorCase{"call parenthesis", InMain("Record 1;"), "Missing open parenthesis", 2},
        ErrorCase{"variable then operator as argument", InMain("var x;\nRecord(x + 1);"),
                  "Missing close parenthesis", 3},
        ErrorCase{"parenthesis in an expression", InMain("Record((1 + 2);"), "Missing close parenthesis", 2},
        ErrorCase{"argument count", InMain("Add(1, 2, 3);"), "Wrong number of arguments", 2},
        ErrorCase{"literal by reference", InMain("SetTo(5, 1);"), "Cannot pass non-variable by reference", 2},
        ErrorCase{"single equals as relation", InMain("var x;\nx = 1 = 2;"), "Illeagal relational operator",
                  3},
        ErrorCase{"not without equals", InMain("var x;\nx = 1 ! 2;"), "Illeagal relational operator", 3},
        ErrorCase{"two relations", InMain("var x;\nx = 1 < 2 < 3;"), "Missing semicolon", 3},
        ErrorCase{"minus before a variable", InMain("var x;\nx = -x;"), "Illegal number", 3},
        ErrorCase{"number out of range", InMain("Record(99999999999);"), "Number out of range", 2},
        ErrorCase{"scanner error", InMain("\nwrite \"open\n;"), "Scanner Error at 3: Unmatched quotation", 3},
        // Errors found once the closing parenthesis is read belong to its line, not the next token's.
        ErrorCase{"second body with the parenthesis ending its line",
                  Program("procedure P(a) { };\nprocedure P(b)\n{ };"), "Duplicate procedure identifier", 3},
        ErrorCase{"body for a native with the parenthesis ending its line",
                  Program("procedure Record(a)\n{ };"), "Duplicate procedure identifier", 2},
        ErrorCase{"argument count with the parenthesis ending its line", InMain("Add(1, 2, 3)\n;"),
                  "Wrong number of arguments", 2},
        ErrorCase{"literal by reference with the parenthesis ending its line", InMain("SetTo(5, 1)\n;"),
                  "Cannot pass non-variable by reference", 2}),
    fixtures::NameFromWhat());

TEST_F(CompilerTest, ImportsOnlyPlainNamesInTheDataFolderAndNoFileTwiceOnTheWay) {
    folder.Write("self.ai", "import \"self.ai\";");
    folder.Write("a.ai", "import \"b.ai\";");
    // Asks for A.ai while a.ai is still being read, so the circle is noticed only if names are
    // compared without regard to case.
    folder.Write("b.ai", "const B 1;\nimport \"A.ai\";");
    folder.Write("broken.ai", "const C 1;\n\nvar;");
    // chain0 to chain<kMaxImportDepth> each import the next file, and one more file ends the chain
    // with a constant. Starting at chain1 nests kMaxImportDepth + 1 files, one too many; starting
    // at chain2 nests exactly kMaxImportDepth, which is allowed.
    for (int k = 0; k <= Compiler::kMaxImportDepth; ++k)
        folder.Write("chain" + std::to_string(k) + ".ai",
                     "import \"chain" + std::to_string(k + 1) + ".ai\";");
    folder.Write("chain" + std::to_string(Compiler::kMaxImportDepth + 1) + ".ai", "const END 1;");
    const struct {
        std::string import;
        std::string text;
        int32_t line;
    } cases[] = {
        {"../test.ai", "Import file name is not a plain file name", 2},
        {"sub\\\\a.ai", "Import file name is not a plain file name", 2},
        {"/etc/hosts", "Import file name is not a plain file name", 2},
        {"test.ai", "Import file is already being read", 2},
        {"self.ai", "Import file is already being read", 1},
        {"a.ai", "Import file is already being read", 2},
        {"broken.ai", "Illegal variable identifier", 3},
        {"chain1.ai", "Imports nest too deeply", 1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Compile("S {\nimport \"" + c.import + "\";\nConditions { }; }"), 0) << c.import;
        EXPECT_EQ(host.compiler.ErrorText(), c.text) << c.import;
        EXPECT_EQ(host.compiler.ErrorLine(), c.line) << c.import;
    }
    // The same compiler has just failed eight times, so neither the import depth nor the names
    // being read may outlive a failure. The use of END shows that a constant from the innermost
    // file reaches the script.
    EXPECT_EQ(Compile("S {\nimport \"chain2.ai\";\nConditions { var x; x = END; }; }"), 1)
        << host.compiler.ErrorText();
}

TEST_F(CompilerTest, AfterAnImportTheOuterFileGoesOnAtItsOwnLine) {
    folder.Write("lib.ai", "const A 1;\n\n\n\nconst B 2;");
    EXPECT_EQ(Compile("S {\nimport \"lib.ai\";\nConditions { var x; x = A + B; };\n\n; }"), 0);
    EXPECT_EQ(host.compiler.ErrorText(), "Unknown object");
    EXPECT_EQ(host.compiler.ErrorLine(), 5);
}

// Everything a compile leaves that a host or a test can read.
struct CompileOutcome {
    int32_t compiled = 0;
    std::vector<int32_t> words;
    int32_t conditions = 0, exceptions = 0, valid = 0;
    // One text for each group table, made of its kind, group and address. They stay in table
    // order, so a change of order alone makes two outcomes differ.
    std::vector<std::string> tables;
    std::string name, error;
    int32_t globalWords = 0, errorLine = 0, line = 0;
    std::string token;
    // Not a count: 1 when the compiler still knows LIBRARY_VALUE after the compile, 0 when the
    // name is forgotten.
    size_t constants = 0;
    bool operator==(const CompileOutcome&) const = default;
};

// Uses a new host each time, since the keep answers only into an empty code, and copies everything
// out before that host is destroyed.
CompileOutcome CompileInFreshHost(const std::string& path, const std::string& extraConstant = "") {
    aitest::ScriptHost host;
    // Must come before the compile, because a kept compile is matched by the vocabulary registered
    // at that moment.
    if (!extraConstant.empty()) host.compiler.RegisterConstant(extraConstant, 1);
    CompileOutcome outcome;
    outcome.compiled = host.compiler.CompileFile(path);
    for (int32_t n = 0; n < host.code.Size(); ++n) outcome.words.push_back(host.code.Word(n));
    outcome.conditions = host.code.ConditionsEntry();
    outcome.exceptions = host.code.ExceptionsEntry();
    outcome.valid = host.code.IsValid();
    for (const ORDERS_INFO& entry : host.code.OrdersTable())
        outcome.tables.push_back("O " + entry.groupName + " " + std::to_string(entry.entry));
    for (const EXCEPTIONS_INFO& entry : host.code.ExceptionsTable())
        outcome.tables.push_back("E " + entry.groupName + " " + std::to_string(entry.entry));
    outcome.name = host.compiler.ScriptName();
    outcome.error = host.compiler.ErrorText();
    outcome.globalWords = host.compiler.GlobalWords();
    outcome.errorLine = host.compiler.ErrorLine();
    outcome.line = host.compiler.Line();
    outcome.token = host.compiler.Token();
    outcome.constants = host.compiler.IsKnownIdentifier("LIBRARY_VALUE") ? 1 : 0;
    return outcome;
}

// A compile into an empty code that the keep answers leaves what parsing anew leaves, and the keep answers
// only while the source and its imports read the same bytes from the data folder of the time and the host
// registered the same vocabulary.
TEST_F(CompilerTest, AKeptCompileLeavesWhatCompilingAnewLeavesAndOnlyForTheSameFilesAndVocabulary) {
    // Bytes no other test compiles, so that only this test's compiles are kept for them.
    const std::string unique = std::to_string(reinterpret_cast<uintptr_t>(this) % 100000);
    folder.Write("library.ai", "const LIBRARY_VALUE " + unique + ";\nprocedure Twice(x) { return x + x; };");
    const std::string source =
        "Kept" + unique +
        " {\nimport \"library.ai\";\nvar total;\nConditions { total = Twice(LIBRARY_VALUE); };\n"
        "Orders for A { total Record(total); };\nExceptions for A { Record(1); };\nExceptions { }; }\n";
    const std::string path = folder.Write("kept.ai", source);

    // The count belongs to the class and not to one compiler, so other tests in the same process
    // may have moved it. Only its distance from this value says anything.
    const int64_t before = Compiler::KeptCompilesTaken();
    const CompileOutcome parsed = CompileInFreshHost(path);
    ASSERT_EQ(parsed.compiled, 1) << parsed.error;
    EXPECT_EQ(Compiler::KeptCompilesTaken(), before);
    const CompileOutcome kept = CompileInFreshHost(path);
    EXPECT_EQ(Compiler::KeptCompilesTaken(), before + 1);
    EXPECT_EQ(kept, parsed);

    // The same bytes under another name are the same compile.
    EXPECT_EQ(CompileInFreshHost(folder.Write("elsewhere.ai", source)), parsed);
    EXPECT_EQ(Compiler::KeptCompilesTaken(), before + 2);

    // A changed import, source or vocabulary is compiled anew, with what it now says.
    folder.Write("library.ai", "const LIBRARY_VALUE 7" + unique + ";\nprocedure Twice(x) { return x + x; };");
    // The source is the same and only the import differs: a constant of 4242 has become 74242. A
    // keep that looked at the source alone would answer here with the old words.
    const CompileOutcome changedImport = CompileInFreshHost(path);
    EXPECT_EQ(Compiler::KeptCompilesTaken(), before + 2);
    EXPECT_EQ(changedImport.compiled, 1);
    EXPECT_NE(changedImport.words, parsed.words);
    // One more newline changes nothing in the program, yet it is compiled anew, because the bytes
    // are what is compared.
    folder.Write("kept.ai", source + "\n");
    EXPECT_EQ(CompileInFreshHost(path).compiled, 1);
    EXPECT_EQ(Compiler::KeptCompilesTaken(), before + 2);
    // The files are those of the compile just before, so the extra constant alone has to prevent a
    // kept answer.
    const CompileOutcome moreVocabulary = CompileInFreshHost(path, "EXTRA");
    EXPECT_EQ(Compiler::KeptCompilesTaken(), before + 2);
    EXPECT_EQ(moreVocabulary.compiled, 1);

    // An import gone, or a source that no longer compiles, is an error again, never a kept success.
    std::filesystem::remove(folder.PathOf("library.ai"));
    // This source compiled a moment ago while the library was there. The imports have to be read
    // again before a kept result may be used, or the old success would come back.
    EXPECT_EQ(CompileInFreshHost(path).error, "Import file would not open");
    folder.Write("kept.ai", "Broken { Conditions { v = 1; }; }");
    const CompileOutcome broken = CompileInFreshHost(path);
    EXPECT_EQ(broken.compiled, 0);
    // The same failure twice gives the same outcome, and the count below stands still, so the
    // second one was found by parsing and not taken from the keep.
    EXPECT_EQ(CompileInFreshHost(path), broken);
    EXPECT_EQ(Compiler::KeptCompilesTaken(), before + 2);
}

// Does without CompilerTest, whose app would set a data folder. The library lies beside the
// script, which does not help: an import is not looked for next to the file that asks for it.
TEST(CompilerWithoutDataFolderTest, OpensNoImportOutsideADataFolder) {
    aitest::ScriptFolder folder;
    folder.Write("lib.ai", "const A 1;");
    aitest::ScriptHost host;
    EXPECT_EQ(host.compiler.CompileFile(folder.Write("s.ai", "S { import \"lib.ai\"; Conditions { }; }")), 0);
    EXPECT_EQ(host.compiler.ErrorText(), "Import file would not open");
}

}  // namespace
