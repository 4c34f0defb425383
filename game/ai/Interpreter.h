// Interpreter: runs the code of a compiled script on a stack machine with a data memory, a display of
// the frames of enclosing procedure levels, and the host's native functions.
#pragma once

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "game/ai/Code.h"

class VXAI;

// One argument of a native: its value, and for an argument passed by reference the data word it names,
// through which the native may store while it runs (null for an argument passed by value).
struct NativeArg {
    int32_t value = 0;
    int32_t* reference = nullptr;
};

// Natives take the owner and their arguments: none, one, two, or an array of three or more.
using NativeFunction0 = int32_t (*)(VXAI* owner);
using NativeFunction1 = int32_t (*)(VXAI* owner, NativeArg a);
using NativeFunction2 = int32_t (*)(VXAI* owner, NativeArg a, NativeArg b);
using NativeFunctionN = int32_t (*)(VXAI* owner, const NativeArg* arguments, int32_t count);
using NativeFunction = std::variant<NativeFunction0, NativeFunction1, NativeFunction2, NativeFunctionN>;

class Interpreter {
  public:
    // Bounds of one interpreter's memory; code that reaches past them fails its run.
    static constexpr int32_t kMaxDataWords = 1 << 20;
    static constexpr int32_t kMaxLevels = 256;
    static constexpr size_t kMaxValueStack = 1 << 16;
    // The value stack's room when the interpreter is made; it doubles as a run needs, up to the bound.
    static constexpr size_t kFirstValueStack = 256;
    static constexpr size_t kMaxCallDepth = 1 << 14;
    // Steps one run may take unless told otherwise.
    static constexpr int64_t kDefaultStepBudget = 50'000'000;

    Interpreter(Code& code, VXAI* owner);

    // Appends a native; its position is the index under which the compiler registered it.
    void AddNative(NativeFunction function);

    // Runs from the entry until an OP_END: 1 when the value stack is then empty, 0 when it is not, when
    // the code is not valid, or when the run failed (see LastFault). Level and frame base start at 0; the
    // data memory, the display and the stacks go on from the previous run.
    int32_t Run(int32_t entry);
    int32_t RunStart() { return Run(0); }
    // -1 when the code has no such entry, else the run's answer.
    int32_t RunConditions();
    int32_t RunExceptions();
    // 0 when the group has no such table, else the run's answer.
    int32_t RunExceptionsFor(const std::string& groupName);
    int32_t RunOrdersFor(const std::string& groupName);
    // Executes the instruction at the current address: 0 after OP_END (or a failure), else 1.
    int32_t Step();

    // Bounds the steps of each later run, the code words it runs through (at least one per instruction);
    // a run that reaches the bound fails.
    void SetStepBudget(int64_t steps) { stepBudget = steps; }
    // What went wrong last: a failed run (it ended at once, its stacks emptied) or a division by zero
    // (it gave 0 and the run went on). Empty when nothing has.
    const std::string& LastFault() const { return lastFault; }
    void ClearFault() { lastFault.clear(); }

    int32_t Address() const { return pc; }
    // Data word a as it stands; 0 for a word never reached.
    int32_t DataWord(int32_t address) const;
    // The data memory as it stands, up to its last word that is not 0: what a later run finds there.
    std::vector<int32_t> DataWords() const;
    // Replaces the data memory with `words` (at most kMaxDataWords), every word beyond them 0.
    void SetDataWords(const std::vector<int32_t>& words);
    size_t ValueStackDepth() const { return depth; }
    size_t CallStackDepth() const { return calls.size(); }

  private:
    enum class Outcome { Running, Ended, Failed };

    // Executes from pc until an end, a failure, or `limit` instructions (kEveryInstruction) or steps
    // (otherwise) have run.
    template <bool kEveryInstruction>
    Outcome Execute(int64_t limit);
    // The work of OP_CALL_NATIVE with mask m and native n: Running, or Failed.
    Outcome CallNative(int32_t mask, int32_t native);
    // Ends the run with `what`; the stacks are emptied so that later runs start clean.
    Outcome Fail(const std::string& what);
    int32_t* Slot(int64_t address);
    // Doubles the value stack's room up to kMaxValueStack; false when it is there already.
    bool GrowValues();

    Code& code;
    int32_t level = 0;
    int32_t base = 0;
    int32_t pc = 0;
    std::vector<NativeFunction> natives;
    std::vector<int32_t> data;
    std::vector<int32_t> display;
    // Four words per call: the caller's frame base, level, its display entry and the return address.
    std::vector<int32_t> calls;
    // The value stack: its first `depth` words, of room that grows to kMaxValueStack.
    std::vector<int32_t> values;
    size_t depth = 0;
    VXAI* owner;
    int64_t stepBudget = kDefaultStepBudget;
    std::string lastFault;
};
