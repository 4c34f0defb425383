// Compiler: the compile entry, host registration, symbol tables, code generation, and the global objects
// of a program (imports, the Conditions, Orders and Exceptions tables, variable, constant and procedure
// declarations).
#include "game/ai/Compiler.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <span>

#include "framework/bus/Application.h"
#include "framework/bus/Utils.h"
#include "game/ai/Opcodes.h"
#include "platform/core/files.h"

namespace {

// The folder kind of AI scripts and the scripts they import.
constexpr int16_t kScriptFolderKind = 6;

// A path as the file system resolves it, so that two spellings of one file compare equal.
std::string ResolvedPath(const std::string& path) {
    // weakly_canonical also resolves a path whose last parts do not exist yet, so a missing file
    // still gets a comparable spelling. If resolving fails, the mapped path is used as it is.
    std::error_code error;
    const std::filesystem::path resolved = std::filesystem::weakly_canonical(platform::MapPath(path), error);
    return error ? platform::MapPath(path) : resolved.string();
}

}  // namespace

Compiler::Compiler(Code& code) : code(code) {
    SetCharClass('\'', CHAR_COMMENT);
}

Compiler::Nesting::Nesting(Compiler& compiler) : compiler_(compiler) {
    // When this raises, the object was never fully constructed and its destructor does not run, so
    // the count stays one too high until CompileFile sets nesting back to 0.
    if (++compiler_.nesting > kMaxNesting) compiler_.Raise("Statements or expressions nest too deeply");
}

// What a successful compile into an empty code left behind, with everything its outcome depended on: the
// host's vocabulary and character classes, and the files read with their bytes.
struct Compiler::KeptCompile {
    // The four members from here to sources are what Matches compares. The rest is the outcome
    // that TakeKept copies back into a compiler.
    std::vector<CONSTANT_INFO> hostConstants;
    std::vector<PROCEDURE_INFO> hostProcedures;
    std::vector<uint32_t> classes;
    // The compiled source comes first, then its imports in the order they were opened, so a file's
    // parent index is always lower than its own.
    std::vector<SourceRead> sources;
    Code code;
    std::string scriptName;
    int32_t globalWords = 0;
    // The scanner as the compile left it.
    int32_t line = 1;
    // The scanner fields are kept so that a compiler that takes this outcome ends with the same
    // scanner state as one that parsed the files.
    char pushedBack = 0;
    uint32_t pushedBackClass = 0;
    std::string token;
    uint32_t tokenClass = 0;
};

namespace {

// The kept compiles, newest last, at most kKeptCompiles of them.
constexpr size_t kKeptCompiles = 16;
// Guards the list that KeptCompiles returns. Take it before touching that list; the entries
// themselves are const and can be read without it.
std::mutex keptMutex;
// Atomic because TakeKept raises it after it has let go of keptMutex.
std::atomic<int64_t> keptTaken{0};

// The bytes of an open file from where it stands to its end.
std::string RestOf(std::FILE* file) {
    std::string bytes;
    char block[4096];
    size_t got = 0;
    while ((got = std::fread(block, 1, sizeof block, file)) > 0) bytes.append(block, got);
    return bytes;
}

// A file's bytes; nothing when it does not open.
std::optional<std::string> ReadBytes(const std::string& path) {
    std::FILE* file = std::fopen(platform::MapPath(path).c_str(), "rb");
    if (file == nullptr) return std::nullopt;
    std::string bytes = RestOf(file);
    std::fclose(file);
    return bytes;
}

// The order of the natives counts as well as their content, because a native's position is its
// index in the code. Two lists of different length are never equal.
bool SameNatives(const std::vector<PROCEDURE_INFO>& a, std::span<const PROCEDURE_INFO> b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const auto& x, const auto& y) {
        return x.name == y.name && x.parameterCount == y.parameterCount && x.mask == y.mask &&
               x.level == y.level && x.entry == y.entry && x.variableBase == y.variableBase &&
               x.fixups == y.fixups;
    });
}

bool SameConstants(const std::vector<CONSTANT_INFO>& a, std::span<const CONSTANT_INFO> b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](const auto& x, const auto& y) { return x.name == y.name && x.value == y.value; });
}

// Where an import of `name` is read from.
std::string ImportPath(const std::string& folder, const std::string& name) {
    // The result is still an unmapped path: ResolvedPath and ReadBytes pass it through MapPath
    // themselves.
    return folder + "\\" + name;
}

}  // namespace

std::vector<std::shared_ptr<const Compiler::KeptCompile>>& Compiler::KeptCompiles() {
    // One list for the whole process, shared by all Compiler objects, created on the first call.
    // Callers hold keptMutex while they use the reference.
    static std::vector<std::shared_ptr<const KeptCompile>> kept;
    return kept;
}

int64_t Compiler::KeptCompilesTaken() {
    return keptTaken.load();
}

int32_t Compiler::OpenSource(const std::string& path, const std::string& name) {
    if (!Open(path)) return 0;
    // The parent is the file on top of sourceStack before this one is pushed: -1 for the source
    // itself, the importing file's index for an import.
    SourceRead read{name, sourceStack.empty() ? -1 : sourceStack.back(), RestOf(stream)};
    // The scanner reads the file from its start, as the bytes were noted.
    std::rewind(stream);
    // The size before the push below is the index the new entry will get, so these two pushes must
    // stay in this order.
    sourceStack.push_back(static_cast<int32_t>(sourcesRead.size()));
    sourcesRead.push_back(std::move(read));
    return 1;
}

// Cheap comparisons in memory come first; imports are read from disk only once the source bytes,
// vocabulary and character classes all agree. The source's path is not compared, so equal bytes
// under another path can match too.
bool Compiler::Matches(const KeptCompile& kept, const std::string& path, const std::string& bytes,
                       const std::string& folder) const {
    if (kept.sources.empty() || kept.sources.front().bytes != bytes ||
        !SameConstants(kept.hostConstants,
                       std::span(constants).first(static_cast<size_t>(hostConstantCount))) ||
        !SameNatives(kept.hostProcedures,
                     std::span(procedures).first(static_cast<size_t>(hostProcedureCount))) ||
        !std::equal(kept.classes.begin(), kept.classes.end(), std::begin(classTable), std::end(classTable)))
        return false;
    // ParseImport raises when there is no script folder, so an outcome that had imports cannot be
    // what a compile would give now.
    if (kept.sources.size() > 1 && folder.empty()) return false;
    // Each import reads the same bytes from the folder as it is now, and is none of the files on its way in.
    std::vector<std::string> resolved{ResolvedPath(path)};
    // Starts at 1 because entry 0 is the source itself, whose bytes were compared above. resolved
    // stays parallel to kept.sources, entry for entry.
    for (size_t k = 1; k < kept.sources.size(); ++k) {
        const SourceRead& source = kept.sources[k];
        const std::string importPath = ImportPath(folder, source.name);
        const std::optional<std::string> now = ReadBytes(importPath);
        if (!now || *now != source.bytes) return false;
        resolved.push_back(ResolvedPath(importPath));
        // Walks from the importer up to the source, whose parent is -1. With equal bytes an import
        // can still be a cycle now, because the source may lie at a different path than it did
        // then; ParseImport would raise, so the outcome must not be taken. A file imported twice
        // side by side is no cycle and passes.
        for (int32_t on = source.parent; on >= 0; on = kept.sources[static_cast<size_t>(on)].parent)
            if (resolved[static_cast<size_t>(on)] == resolved.back()) return false;
    }
    return true;
}

// Answers 1 when a kept outcome was copied in and -1 when the caller must compile. It never
// answers 0, as failed compiles are not kept.
int32_t Compiler::TakeKept(const std::string& path, const std::string& folder) {
    std::vector<std::shared_ptr<const KeptCompile>> candidates;
    {
        // Only the shared pointers are copied under the lock, newest first. Matching reads files,
        // so it runs unlocked, and an entry that another thread pushes out meanwhile stays alive
        // through its pointer here.
        const std::lock_guard<std::mutex> lock(keptMutex);
        candidates.assign(KeptCompiles().rbegin(), KeptCompiles().rend());
    }
    if (candidates.empty()) return -1;
    const std::optional<std::string> bytes = ReadBytes(path);
    // A source that cannot be read goes on to the ordinary compile, which raises the proper error
    // for it.
    if (!bytes) return -1;
    for (const auto& kept : candidates) {
        if (!Matches(*kept, path, *bytes, folder)) continue;
        code = kept->code;
        scriptName = kept->scriptName;
        globalWords = kept->globalWords;
        errorText.clear();
        errorLine = 0;
        line = kept->line;
        pushedBack = kept->pushedBack;
        pushedBackClass = kept->pushedBackClass;
        std::snprintf(token, sizeof token, "%s", kept->token.c_str());
        tokenClass = kept->tokenClass;
        // Puts the compiler in the same state as the end of a parsed compile, with just the host's
        // constants and procedures in its tables.
        ResetSymbols();
        ++keptTaken;
        return 1;
    }
    return -1;
}

// Must run after a successful compile and before ResetSymbols, which clears the sourcesRead copied
// here. The copy is built before the lock is taken, to hold the lock briefly.
void Compiler::Keep() const {
    auto kept = std::make_shared<KeptCompile>();
    kept->hostConstants.assign(constants.begin(), constants.begin() + hostConstantCount);
    kept->hostProcedures.assign(procedures.begin(), procedures.begin() + hostProcedureCount);
    kept->classes.assign(std::begin(classTable), std::end(classTable));
    kept->sources = sourcesRead;
    kept->code = code;
    kept->scriptName = scriptName;
    kept->globalWords = globalWords;
    kept->line = line;
    kept->pushedBack = pushedBack;
    kept->pushedBackClass = pushedBackClass;
    kept->token = token;
    kept->tokenClass = tokenClass;
    const std::lock_guard<std::mutex> lock(keptMutex);
    auto& all = KeptCompiles();
    // The front is the oldest entry. With 16 kept, one is dropped before the push, so the list
    // never grows past 16.
    if (all.size() >= kKeptCompiles) all.erase(all.begin());
    all.push_back(std::move(kept));
}

void Compiler::ResetSymbols() {
    codeCounter = 0;
    variables.clear();
    // Host entries sit at the front of both tables, so cutting each table to its host count
    // removes exactly what the script added. This also holds after an error that left scopes open.
    constants.resize(static_cast<size_t>(hostConstantCount));
    procedures.resize(static_cast<size_t>(hostProcedureCount));
    importStack.clear();
    sourcesRead.clear();
    sourceStack.clear();
}

// Tries a kept outcome first, then parses. Errors travel as CompileError from any depth of the
// parser to the one catch here. codeCounter is not set at the start: it relies on ResetSymbols
// having run at the end of the compile before.
int32_t Compiler::CompileFile(const std::string& path) {
    // Only a compile into an empty code gives the same words whatever the code held before.
    const bool keepable = code.Size() == 0;
    const std::string folder =
        GlobalApplication != nullptr ? GlobalApplication->DataPath(kScriptFolderKind) : "";
    if (keepable) {
        const int32_t kept = TakeKept(path, folder);
        if (kept >= 0) return kept;
    }
    code.Clear();
    // The code stays marked invalid until ParseProgram has returned, so a compile that stops on an
    // error leaves it invalid.
    code.SetValid(0);
    // -1 stands for a table not seen yet. The table parsers use it to detect duplicates, and
    // ParseProgram to require a Conditions block.
    code.SetConditionsEntry(-1);
    code.SetExceptionsEntry(-1);
    procedureLevel = 0;
    // The outermost block begins at the present table sizes, so the host's procedures count as
    // lying outside it.
    currentBlock = {static_cast<int32_t>(variables.size()), static_cast<int32_t>(procedures.size())};
    currentLoop = {};
    enclosingLoops.clear();
    enclosingBlocks.clear();
    liveTemporaries = 0;
    nesting = 0;
    line = 1;
    pushedBackClass = 0;
    scriptName.clear();
    globalWords = 0;
    errorText.clear();
    errorLine = 0;
    sourcesRead.clear();
    sourceStack.clear();

    int32_t compiled = 0;
    try {
        if (!OpenSource(path, "")) Raise("Failed to open source file");
        // The source is on the stack from the start, so an import that names the source itself is
        // found to be a cycle.
        importStack = {ResolvedPath(path)};
        ParseProgram();
        code.SetValid(1);
        compiled = 1;
    } catch (const CompileError& error) {
        errorText = error.text;
        errorLine = error.line;
    }
    Close();
    if (keepable && compiled) Keep();
    ResetSymbols();
    return compiled;
}

void Compiler::Raise(const std::string& text) const {
    RaiseAt(text, line);
}

void Compiler::RaiseAt(const std::string& text, int32_t atLine) const {
    throw CompileError{text, atLine};
}

void Compiler::RegisterConstant(const std::string& name, int32_t value) {
    constants.push_back({name, value});
    // The whole table is taken to be the host's, which is why registration has to happen between
    // compiles and never during one.
    hostConstantCount = static_cast<int32_t>(constants.size());
}

void Compiler::RegisterNative(const std::string& name, const std::string& signature) {
    const auto count = static_cast<int32_t>(signature.size());
    const bool digits =
        std::all_of(signature.begin(), signature.end(), [](char c) { return c == '0' || c == '1'; });
    Assert(count <= kMaxParameters && digits, "A native's signature is at most 7 of '0' and '1': " + name,
           SourceName(__FILE__), __LINE__);
    // The bit at the parameter count marks where the parameters end. For "101" it is 8, and the
    // loop adds 1 and 4 to give 13; an empty signature gives 1. The min keeps the shifts within
    // one byte.
    uint32_t mask = 1u << std::min(count, kMaxParameters);
    for (int32_t k = 0; k < std::min(count, kMaxParameters); ++k)
        mask |= static_cast<uint32_t>(signature[static_cast<size_t>(k)] == '1') << k;
    PROCEDURE_INFO native;
    native.name = name;
    native.parameterCount = count;
    native.mask = static_cast<uint8_t>(mask);
    procedures.push_back(std::move(native));
    hostProcedureCount = static_cast<int32_t>(procedures.size());
}

int32_t Compiler::FindVariable(const std::string& name) const {
    for (auto k = static_cast<int32_t>(variables.size()) - 1; k >= 0; --k)
        if (variables[static_cast<size_t>(k)].name == name) return k;
    return -1;
}

int32_t Compiler::FindConstant(const std::string& name) const {
    for (auto k = static_cast<int32_t>(constants.size()) - 1; k >= 0; --k)
        if (constants[static_cast<size_t>(k)].name == name) return k;
    return -1;
}

int32_t Compiler::FindProcedure(const std::string& name) const {
    for (auto k = static_cast<int32_t>(procedures.size()) - 1; k >= 0; --k)
        if (procedures[static_cast<size_t>(k)].name == name) return k;
    return -1;
}

int32_t Compiler::FindProcedureByCount(const std::string& name, int32_t count) const {
    return FindProcedureBelow(name, count, static_cast<int32_t>(procedures.size()));
}

// Searches downward from limit - 1. ParseProcedureDeclaration passes the index of the entry it has
// just pushed, so that the search does not find that entry itself.
int32_t Compiler::FindProcedureBelow(const std::string& name, int32_t count, int32_t limit) const {
    for (int32_t k = limit - 1; k >= 0; --k) {
        const PROCEDURE_INFO& procedure = procedures[static_cast<size_t>(k)];
        if (procedure.parameterCount == count && procedure.name == name) return k;
    }
    return -1;
}

bool Compiler::IsKnownIdentifier(const std::string& name) const {
    return FindVariable(name) >= 0 || FindConstant(name) >= 0 || FindProcedure(name) >= 0;
}

// The name comes from the current token, so this has to be called before Next reads on.
void Compiler::AddVariable(uint32_t kind) {
    variables.push_back({token, kind, procedureLevel});
}

void Compiler::AddConstantFromToken() {
    constants.push_back({token, 0});
}

// A variable's index is also its operand in the code, so the indexes freed here are given out
// again to the variables declared next.
void Compiler::RemoveVariablesAbove(int32_t count) {
    if (static_cast<int32_t>(variables.size()) > count) variables.resize(static_cast<size_t>(count));
}

void Compiler::RemoveConstantsAbove(int32_t count) {
    if (static_cast<int32_t>(constants.size()) > count) constants.resize(static_cast<size_t>(count));
}

void Compiler::RemoveProceduresAbove(int32_t count) {
    // Entries go one at a time from the newest so that each can be checked: calls made through a
    // prototype wait for an entry address that only a body supplies.
    while (static_cast<int32_t>(procedures.size()) > count) {
        if (procedures.back().level == -1) Raise("Block contains prototype without body");
        procedures.pop_back();
    }
}

void Compiler::Next() {
    // When the scanner fails, the token buffer holds the text of its error.
    if (NextToken() == 0) Raise(token);
}

bool Compiler::IsKeyword(const char* keyword) const {
    return IsWord() && std::strcmp(token, keyword) == 0;
}

bool Compiler::IsMark(char mark) const {
    // The quote bit must be clear, so that a quoted string holding just ";" is not taken for the
    // mark itself.
    return (tokenClass & (CHAR_PUNCT | CHAR_QUOTE)) == CHAR_PUNCT && token[0] == mark && token[1] == 0;
}

int32_t Compiler::Expect(char mark, const char* error) {
    if (!IsMark(mark)) Raise(error);
    // Noted before Next, which may move on to a later line.
    const int32_t markLine = line;
    Next();
    return markLine;
}

int32_t Compiler::NumberValue(bool negative) const {
    int64_t value = 0;
    // The negative range reaches one further: 2147483648 is accepted after a minus sign and raises
    // without one. Checking after each digit keeps the 64-bit value far from overflow, however
    // long the number is.
    const int64_t limit = negative ? int64_t{1} << 31 : (int64_t{1} << 31) - 1;
    for (const char* digit = token; *digit != 0; ++digit) {
        value = value * 10 + (*digit - '0');
        if (value > limit) Raise("Number out of range");
    }
    return static_cast<int32_t>(negative ? -value : value);
}

void Compiler::Emit(int32_t word) {
    // A null slot means the code is full. The counter moves only after the word is stored, so it
    // is always the address of the next word.
    int32_t* slot = code.WordAt(codeCounter);
    if (slot == nullptr) Raise("Script exceeds 32000 code words");
    *slot = word;
    ++codeCounter;
}

int32_t Compiler::Reserve() {
    // The 0 only holds the place until Patch writes the real address, once that is known.
    Emit(0);
    return codeCounter - 1;
}

void Compiler::Patch(int32_t address, int32_t word) {
    *code.WordAt(address) = word;
}

void Compiler::EmitAccess(int32_t variable, const AccessForms& forms) {
    const VARIABLE_INFO& info = variables[static_cast<size_t>(variable)];
    // An outer access takes three words and a local one two. Variable 2 of level 0, pushed inside
    // a level 1 procedure, becomes OP_PUSH_OUTER_VAR, 0, 2; pushed at level 0 it is OP_PUSH_VAR,
    // 2.
    if (info.level < procedureLevel) {
        Emit(info.kind == 1 ? forms.outerReference : forms.outerValue);
        Emit(info.level);
    } else {
        Emit(info.kind == 1 ? forms.reference : forms.value);
    }
    Emit(variable);
}

void Compiler::EmitPush(int32_t variable) {
    EmitAccess(variable, {OP_PUSH_VAR, OP_PUSH_REF, OP_PUSH_OUTER_VAR, OP_PUSH_OUTER_REF});
}

void Compiler::EmitStore(int32_t variable) {
    EmitAccess(variable, {OP_POP_VAR, OP_POP_REF, OP_POP_OUTER_VAR, OP_POP_OUTER_REF});
}

void Compiler::EmitAddress(int32_t variable) {
    // A reference variable holds the address; a value variable's address is its slot. A variable of an
    // enclosing level lives in that level's frame, not in the current one.
    EmitAccess(variable, {OP_PUSH_ADDR, OP_PUSH_VAR, OP_PUSH_OUTER_ADDR, OP_PUSH_OUTER_VAR});
}

int32_t Compiler::BeginTable() {
    Emit(OP_JUMP);
    // After the first Emit the counter already points at this operand, so + 2 skips the operand
    // and the reserved word. With OP_JUMP at 10, the operand at 11 is 13, the end word lies at 12
    // and the table's own words start at 13.
    Emit(codeCounter + 2);
    return Reserve();
}

void Compiler::EndTable(int32_t endWord) {
    Emit(OP_END);
    // The end address is the word behind OP_END, where the code of the next object begins.
    Patch(endWord, codeCounter);
}

void Compiler::ParseProgram() {
    Next();
    if (!IsWord()) Raise("Illegal script name");
    scriptName = std::string(token).substr(0, 15);
    Next();
    Expect('{', "Missing open bracket");
    while (!IsMark('}')) {
        ParseGlobalObject();
        if (!IsMark(';')) Raise("Missing semicolon");
        Next();
    }
    // Taken before the table is emptied. Procedures have dropped their own variables by now, so
    // what remains was declared outside them, including those of the Conditions block.
    globalWords = static_cast<int32_t>(variables.size());
    RemoveVariablesAbove(0);
    RemoveConstantsAbove(hostConstantCount);
    // Raises if a prototype never got its body.
    RemoveProceduresAbove(hostProcedureCount);
    Next();
    if (!IsEnd()) Raise("Expecting end of file");
    if (code.ConditionsEntry() == -1) Raise("Missing Conditions block");
    // Stops a run that started at the first word and passed through all the global objects.
    Emit(OP_END);
}

// Called with the object's keyword as the current token. The object's parser leaves the token
// behind the object current, where the callers require a semicolon.
void Compiler::ParseGlobalObject() {
    if (IsKeyword("import")) {
        ParseImport();
    } else if (IsKeyword("Conditions")) {
        ParseConditionsTable();
    } else if (IsKeyword("Orders")) {
        ParseOrdersTable();
    } else if (IsKeyword("Exceptions")) {
        ParseExceptionsTable();
    } else if (IsKeyword("var")) {
        ParseVariableList();
    } else if (IsKeyword("const")) {
        ParseConstantList();
    } else if (IsKeyword("procedure")) {
        ParseProcedureDeclaration();
    } else {
        Raise("Unknown object");
    }
}

void Compiler::ParseImport() {
    Next();
    if (!IsString()) Raise("Import file lacks quotes");
    // Only a plain name of a file in the data folder, and never a file already being read.
    const std::string name = token;
    if (!platform::IsPlainFileName(name)) Raise("Import file name is not a plain file name");
    // The stack holds the source as well, so its size is the depth of the import about to start.
    // At size 8 the eighth nested import is still allowed; at 9 this raises.
    if (static_cast<int32_t>(importStack.size()) > kMaxImportDepth) Raise("Imports nest too deeply");
    const std::string folder =
        GlobalApplication != nullptr ? GlobalApplication->DataPath(kScriptFolderKind) : "";
    if (folder.empty()) Raise("Import file would not open");
    const std::string path = ImportPath(folder, name);
    const std::string resolved = ResolvedPath(path);
    if (std::find(importStack.begin(), importStack.end(), resolved) != importStack.end())
        Raise("Import file is already being read");

    // The importing file's scanner state waits in this local and is restored on all three ways
    // out: a failed open, an error inside the import, and its end.
    const StreamState outer = SaveStream();
    stream = nullptr;
    pushedBackClass = 0;
    if (!OpenSource(path, name)) {
        RestoreStream(outer);
        Raise("Import file would not open");
    }
    line = 1;
    importStack.push_back(resolved);
    try {
        // An imported file has no name or outer brackets, just global objects. What they declare
        // goes into the same tables and stays there for the importing file. Next at the top reads
        // the first token and later steps past each semicolon.
        for (;;) {
            Next();
            if (IsEnd()) break;
            ParseGlobalObject();
            if (!IsMark(';')) Raise("Missing semicolon");
        }
    } catch (const CompileError&) {
        // The import is closed before the outer stream comes back, so that CompileFile's own Close
        // then deals with the source file. The two stacks are left as they are, since ResetSymbols
        // clears them.
        Close();
        RestoreStream(outer);
        throw;
    }
    Close();
    RestoreStream(outer);
    importStack.pop_back();
    sourceStack.pop_back();
    // The import overwrote the current token, so the importing file reads on to the one after the
    // file name.
    Next();
}

void Compiler::ParseConditionsTable() {
    const int32_t endWord = BeginTable();
    Next();
    Expect('{', "Missing open bracket");
    if (IsKeyword("var")) {
        // These variables outlive the table, so Orders tables further down can name them as
        // conditions.
        ParseVariableList();
        Expect(';', "Missing semicolon");
    }
    if (code.ConditionsEntry() != -1) Raise("Duplicate Conditions table");
    // The entry lies behind the words that set the declared variables to 0. A run that starts here
    // does not execute them.
    code.SetConditionsEntry(codeCounter);
    while (!IsMark('}')) {
        ParseAssignment();
        Expect(';', "Missing semicolon");
    }
    Next();
    EndTable(endWord);
}

void Compiler::ParseOrdersTable() {
    const int32_t endWord = BeginTable();
    Next();
    if (!IsKeyword("for")) Raise("Missing 'for' keyword");
    Next();
    if (!IsWord()) Raise("Illegal group name");
    int32_t entry = 0;
    if (code.FindOrders(token, entry)) Raise("Duplicate group Orders table");
    // No word has been emitted since BeginTable, so the word just before this entry is the table's
    // end address.
    code.AddOrders(token, codeCounter);
    Next();
    Expect('{', "Missing open bracket");
    while (!IsMark('}')) {
        // The 1 gives the first OP_AND a left operand, so one condition compiles the same way as
        // several. A row with a and b becomes push 1, push a, and, push b, and, then the jump.
        Emit(OP_PUSH_CONST);
        Emit(1);
        for (;;) {
            const int32_t condition = FindVariable(token);
            if (condition < 0) Raise("Unknown condition");
            EmitPush(condition);
            Emit(OP_AND);
            Next();
            if (!IsMark(',')) break;
            Next();
        }
        Emit(OP_JUMP_IF_ZERO);
        const int32_t skip = Reserve();
        ParseProcedureCall();
        Emit(OP_DROP);
        // Ends the run after the row's call, so at most one row is carried out: the first whose
        // conditions hold. The skip jump lands behind this word, on the next row.
        Emit(OP_END);
        Patch(skip, codeCounter);
        Expect(';', "Missing semicolon");
    }
    Next();
    EndTable(endWord);
}

void Compiler::ParseExceptionsTable() {
    const int32_t endWord = BeginTable();
    Next();
    if (IsKeyword("for")) {
        Next();
        if (!IsWord()) Raise("Illegal group name");
        int32_t entry = 0;
        if (code.FindExceptions(token, entry)) Raise("Duplicate group Exceptions table");
        code.AddExceptions(token, codeCounter);
        Next();
    } else {
        if (code.ExceptionsEntry() != -1) Raise("Duplicate Exceptions table");
        code.SetExceptionsEntry(codeCounter);
    }
    Expect('{', "Missing open bracket");
    while (!IsMark('}')) {
        // Unlike an Orders table there is no test and no OP_END between rows, so the calls follow
        // one another, each with its result dropped.
        ParseProcedureCall();
        Emit(OP_DROP);
        Expect(';', "Missing semicolon");
    }
    Next();
    EndTable(endWord);
}

void Compiler::ParseVariableList() {
    do {
        // Steps past "var" the first time round and past the comma after that.
        Next();
        if (!IsWord()) Raise("Illegal variable identifier");
        if (IsKnownIdentifier(token)) Raise("Duplicate identifier");
        Emit(OP_PUSH_CONST);
        Emit(0);
        Emit(OP_POP_VAR);
        // The size before AddVariable is the index the new variable gets. A fourth variable
        // becomes OP_PUSH_CONST, 0, OP_POP_VAR, 3.
        Emit(static_cast<int32_t>(variables.size()));
        AddVariable(0);
        Next();
    } while (IsMark(','));
}

void Compiler::ParseConstantList() {
    do {
        Next();
        if (!IsWord()) Raise("Illegal constant identifier");
        if (IsKnownIdentifier(token)) Raise("Duplicate identifier");
        // The name has to be stored before Next overwrites the token; the value is filled in
        // below, once it has been read.
        AddConstantFromToken();
        Next();
        const bool negative = IsMark('-');
        if (negative) Next();
        if (!IsNumber()) Raise("Illegal constant");
        constants.back().value = NumberValue(negative);
        Next();
    } while (IsMark(','));
}

// Handles both prototypes and bodies. The new entry is pushed first, and its parameters are parsed
// into it. If an earlier prototype has the same name and count, that one takes over the data and
// the new entry is dropped, so the index earlier calls may have used stays valid.
void Compiler::ParseProcedureDeclaration() {
    Emit(OP_JUMP);
    // A run that reaches the declaration jumps over the body.
    const int32_t over = Reserve();
    Next();
    if (!IsWord()) Raise("Illegal procedure name");
    // An existing procedure of this name is no error yet, because procedures may share a name if
    // their parameter counts differ.
    if (FindVariable(token) >= 0 || FindConstant(token) >= 0) Raise("Duplicate identifier");
    // Raised before the parameters are parsed, so that they belong to the procedure's own level.
    ++procedureLevel;
    PROCEDURE_INFO declared;
    declared.name = token;
    declared.level = procedureLevel;
    declared.entry = codeCounter;
    declared.variableBase = static_cast<int32_t>(variables.size());
    // Already in the table while the parameters are read, so a parameter cannot take the
    // procedure's own name.
    procedures.push_back(declared);
    const auto index = static_cast<int32_t>(procedures.size()) - 1;
    // A loop around the declaration is not the body's: "break" and "continue" there are outside any loop.
    const LOOP_INFO outerLoop = std::move(currentLoop);
    currentLoop = {};

    Next();
    Expect('(', "Missing open parenthesis");
    ParseFormalParameters(index);
    const int32_t closeLine = Expect(')', "Missing close parenthesis");

    int32_t procedure = index;
    const int32_t count = procedures[static_cast<size_t>(index)].parameterCount;
    // Natives are searched too. Their level is 0, not -1, so a script procedure with a native's
    // name and count raises as a duplicate.
    const int32_t earlier = FindProcedureBelow(declared.name, count, index);
    if (earlier >= 0) {
        PROCEDURE_INFO& prototype = procedures[static_cast<size_t>(earlier)];
        if (prototype.level != -1) RaiseAt("Duplicate procedure identifier", closeLine);
        prototype.level = declared.level;
        prototype.variableBase = declared.variableBase;
        prototype.entry = declared.entry;
        // Each fixup is the last of three words. The first gets the level and the last the entry;
        // the middle one is reduced by the variable base, known only now: 9 with a base of 5
        // becomes 4.
        for (int32_t at : prototype.fixups) {
            Patch(at - 2, prototype.level);
            Patch(at - 1, code.Word(at - 1) - prototype.variableBase);
            Patch(at, prototype.entry);
        }
        prototype.fixups.clear();
        procedures.pop_back();
        procedure = earlier;
    }

    if (IsMark(';')) {
        if (earlier >= 0) Raise("Procedure has multiple prototypes");
        procedures[static_cast<size_t>(procedure)].level = -1;
    } else {
        if (!IsMark('{')) Raise("Missing open bracket");
        // Goes from the last parameter to the first, because the stack gives back the last pushed
        // argument first.
        for (int32_t k = count - 1; k >= 0; --k) {
            const int32_t parameter = declared.variableBase + k;
            // A reference parameter uses the plain OP_POP_VAR, which puts the address itself in
            // the slot; OP_POP_REF would store through an address.
            Emit(variables[static_cast<size_t>(parameter)].kind == 1 ? OP_POP_VAR : OP_POP_COPY);
            Emit(parameter);
        }
        ParseBlock();
        // A body that runs to its end without a return statement gives 0, so that the caller finds
        // a result on the stack in that case too.
        Emit(OP_PUSH_CONST);
        Emit(0);
        Emit(OP_RETURN);
    }
    --procedureLevel;
    // Drops the parameters along with anything declared after them, for a prototype as well as for
    // a body.
    RemoveVariablesAbove(declared.variableBase);
    currentLoop = outerLoop;
    Patch(over, codeCounter);
}

void Compiler::ParseFormalParameters(int32_t procedure) {
    // The reference stays valid because nothing below adds to procedures.
    PROCEDURE_INFO& info = procedures[static_cast<size_t>(procedure)];
    uint32_t mask = 0;
    int32_t count = 0;
    if (!IsMark(')')) {
        for (;;) {
            uint32_t kind = 0;
            if (IsKeyword("var")) {
                kind = 1;
                Next();
            }
            if (!IsWord()) Raise("Illegal formal parameter");
            if (IsKnownIdentifier(token)) Raise("Duplicate identifier");
            if (count == kMaxParameters) Raise("Procedure has more than 7 parameters");
            AddVariable(kind);
            if (kind == 0) mask |= 1u << count;
            ++count;
            Next();
            if (!IsMark(',')) break;
            Next();
        }
    }
    info.parameterCount = count;
    // Built like a native's mask. For (a, var b, c) the by-value bits are 1 and 4 and the count
    // bit is 8, giving 13. With 7 parameters the count bit is 128, the highest that fits in the
    // byte.
    info.mask = static_cast<uint8_t>(mask | 1u << count);
}
