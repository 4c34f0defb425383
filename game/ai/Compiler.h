// Compiler: compiles a script source file in one pass into the words of a Code, with the symbol tables of
// variables, constants and procedures, and the host's constants and natives registered once beforehand.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "game/ai/Code.h"
#include "game/ai/StreamTokenizer.h"

struct VARIABLE_INFO {
    std::string name;
    uint32_t kind = 0;  // 0 a value, 1 a reference (a by-reference parameter holding an address)
    int32_t level = 0;  // the procedure level of its declaration
};

struct CONSTANT_INFO {
    std::string name;
    int32_t value = 0;
};

struct PROCEDURE_INFO {
    std::string name;
    int32_t parameterCount = 0;
    uint8_t mask = 0;   // bit i: parameter i by value; plus the bit at parameterCount
    int32_t level = 0;  // 0 a native, -1 a prototype still without body, else the declaration level
    int32_t entry = 0;  // the prologue's address (unused for a native)
    int32_t variableBase = 0;
    std::vector<int32_t> fixups;  // addresses of the entry words of calls made before the body
};

struct LOOP_INFO {
    int32_t start = -1;  // the target of "continue"; -1 outside every loop
    std::vector<int32_t> breaks;
};

struct BLOCK_INFO {
    int32_t variableCount = 0;
    int32_t procedureCount = 0;
};

class Compiler : public StreamTokenizer {
  public:
    // A procedure takes at most this many parameters: its mask is one byte that also holds the count bit.
    static constexpr int32_t kMaxParameters = 7;
    // Imports nest at most this deep.
    static constexpr int32_t kMaxImportDepth = 8;
    // Statements and expressions nest at most this deep.
    static constexpr int32_t kMaxNesting = 400;

    explicit Compiler(Code& code);

    // Compiles one source file into the code: 1 on success, 0 on the first error, whose text and line
    // ErrorText and ErrorLine then give. Either way the compiler is left holding only the host's constants
    // and natives, ready for the next file.
    // A successful compile into a code that holds no words is kept, process-wide, with the bytes of every
    // file it read. A later such compile, with the same vocabulary, whose source and imports (from the data
    // folder as it is then) read the same bytes, none of them on its own way in, takes the kept outcome
    // instead of parsing anew.
    int32_t CompileFile(const std::string& path);
    // How many compiles took a kept outcome, for tests.
    static int64_t KeptCompilesTaken();
    const std::string& ErrorText() const { return errorText; }
    int32_t ErrorLine() const { return errorLine; }
    const std::string& ScriptName() const { return scriptName; }
    // The data words the last script compiled gives its variables outside procedures, which keep their
    // values from one run to the next; 0 after a failed compile.
    int32_t GlobalWords() const { return globalWords; }

    // Host vocabulary, registered before any compile. A native's signature has one character per argument,
    // '1' by value or '0' by reference; its position among the natives is its index in the code.
    void RegisterConstant(const std::string& name, int32_t value);
    void RegisterNative(const std::string& name, const std::string& signature);

    // Lookups by exact name from the newest entry: the index, or -1.
    int32_t FindVariable(const std::string& name) const;
    int32_t FindConstant(const std::string& name) const;
    int32_t FindProcedure(const std::string& name) const;
    int32_t FindProcedureByCount(const std::string& name, int32_t count) const;
    bool IsKnownIdentifier(const std::string& name) const;

  private:
    // The text of a compile error, raised and caught inside CompileFile.
    struct CompileError {
        std::string text;
        int32_t line;
    };
    [[noreturn]] void Raise(const std::string& text) const;
    // Raises an error found after reading on from the line it belongs to.
    [[noreturn]] void RaiseAt(const std::string& text, int32_t atLine) const;
    // What a compile left behind, kept for the next compile of the same files (Compiler.cpp).
    struct KeptCompile;
    // A file the compile read: the name it was imported by (empty for the source itself), the file that
    // imported it and its bytes.
    struct SourceRead {
        std::string name;
        int32_t parent = -1;
        std::string bytes;
    };
    // Opens a source file and notes its bytes; 0 when it did not open.
    int32_t OpenSource(const std::string& path, const std::string& name);
    // Whether `kept` is what compiling the source with `bytes` now would give, its imports read from
    // `folder`.
    bool Matches(const KeptCompile& kept, const std::string& path, const std::string& bytes,
                 const std::string& folder) const;
    int32_t TakeKept(const std::string& path, const std::string& folder);
    void Keep() const;
    static std::vector<std::shared_ptr<const KeptCompile>>& KeptCompiles();
    // The compiler left with only the host's vocabulary, after any compile.
    void ResetSymbols();
    // FindProcedureByCount among the first `limit` procedures.
    int32_t FindProcedureBelow(const std::string& name, int32_t count, int32_t limit) const;

    // Symbols.
    void AddVariable(uint32_t kind);
    void AddConstantFromToken();
    void RemoveVariablesAbove(int32_t count);
    void RemoveConstantsAbove(int32_t count);
    void RemoveProceduresAbove(int32_t count);

    // Tokens: the current token is the first one not yet used by the construct being parsed.
    void Next();
    bool IsWord() const { return (tokenClass & CHAR_WORD) != 0; }
    bool IsNumber() const { return (tokenClass & CHAR_DIGIT) != 0; }
    bool IsString() const { return (tokenClass & CHAR_QUOTE) != 0; }
    bool IsEnd() const { return (tokenClass & CHAR_END) != 0; }
    bool IsKeyword(const char* keyword) const;
    bool IsMark(char mark) const;
    // Requires the mark (else raises `error`) and reads past it; answers the mark's line.
    int32_t Expect(char mark, const char* error);
    int32_t NumberValue(bool negative) const;

    // Code generation.
    void Emit(int32_t word);
    int32_t Reserve();
    void Patch(int32_t address, int32_t word);
    // The instructions that reach a value or a reference variable, of this level or an enclosing one.
    struct AccessForms {
        int32_t value;
        int32_t reference;
        int32_t outerValue;
        int32_t outerReference;
    };
    void EmitAccess(int32_t variable, const AccessForms& forms);
    void EmitPush(int32_t variable);
    void EmitStore(int32_t variable);
    void EmitAddress(int32_t variable);
    // Reserves a table's end-address word behind a jump, so that a run from before the table never
    // executes it; answers its address.
    int32_t BeginTable();
    void EndTable(int32_t endWord);

    // Program and global objects.
    void ParseProgram();
    void ParseGlobalObject();
    void ParseImport();
    void ParseConditionsTable();
    void ParseOrdersTable();
    void ParseExceptionsTable();
    void ParseVariableList();
    void ParseConstantList();
    void ParseProcedureDeclaration();
    void ParseFormalParameters(int32_t procedure);

    // Statements.
    void ParseStatement();
    void ParseBlock();
    void ParseAssignment();
    void ParseIf();
    void ParseWhile();
    void ParseFor();
    void ParseBreak();
    void ParseContinue();
    void ParseReturn();
    void ParseWatch();
    void ParseWrite();
    void EmitText(const std::string& text, bool lineEnd);
    // After a loop's test: leaves when it is 0, else runs the statement and goes back to `start`.
    void ParseLoopBody(int32_t start);
    void EnterLoop(int32_t start);
    void LeaveLoop();
    void EnterBlock();
    void LeaveBlock();

    // Expressions and calls.
    void ParseExpression();
    void ParseSubExpression();
    void ParseSimpleExpression();
    void ParseTerm();
    // One level of right-associative binary operators: operand [ first|second level ].
    void ParseOperatorLevel(void (Compiler::*operand)(), char first, int32_t firstOp, char second,
                            int32_t secondOp);
    void ParseFactor();
    void ParseProcedureCall();

    // Counts the depth of nested constructs while it lives; raises past kMaxNesting.
    class Nesting {
      public:
        explicit Nesting(Compiler& compiler);
        ~Nesting() { --compiler_.nesting; }
        Nesting(const Nesting&) = delete;
        Nesting& operator=(const Nesting&) = delete;

      private:
        Compiler& compiler_;
    };

    std::string scriptName;
    int32_t globalWords = 0;
    Code& code;
    int32_t codeCounter = 0;
    std::vector<VARIABLE_INFO> variables;
    std::vector<CONSTANT_INFO> constants;
    std::vector<PROCEDURE_INFO> procedures;
    int32_t procedureLevel = 0;
    int32_t hostConstantCount = 0;
    int32_t hostProcedureCount = 0;
    std::vector<LOOP_INFO> enclosingLoops;
    std::vector<BLOCK_INFO> enclosingBlocks;
    LOOP_INFO currentLoop;
    BLOCK_INFO currentBlock;
    // Temporaries of the calls whose arguments are being compiled: a nested call takes its own above them.
    int32_t liveTemporaries = 0;
    int32_t nesting = 0;
    // The files being read, outermost first, by their resolved paths: an import of one of them is a cycle.
    std::vector<std::string> importStack;
    std::string errorText;
    int32_t errorLine = 0;
    // The files the compile under way has read.
    std::vector<SourceRead> sourcesRead;
    // The index in sourcesRead of each file on importStack.
    std::vector<int32_t> sourceStack;
};
