// Interpreter: the instruction loop, calls and frames, natives, and the checks that keep a damaged or
// foreign image inside its own memory.
#include "game/ai/Interpreter.h"

#include <algorithm>

#include "game/ai/Opcodes.h"

namespace {

// Executes the words of a compiled script. Run resets level, frame base and address and hands over
// to Execute, which goes from instruction to instruction until OP_END, a failure or the step
// limit; Step resets nothing and goes on from where the members stand. Operands and answers pass
// over the value stack, variables live in the data memory, which Slot extends in blocks, and each
// call leaves a record for its return. CallNative hands script arguments to the host's functions.
// Failures end in Fail, which empties both stacks but leaves the data memory as it is.
constexpr int32_t kDataGrowth = 100;

// Keeps the low 32 bits, so arithmetic done in 64 bits wraps: 2147483647 + 1 gives -2147483648.
// The same sum in 32-bit signed integers would be undefined.
int32_t Wrap(int64_t value) {
    return static_cast<int32_t>(static_cast<uint32_t>(value));
}

}  // namespace

// The code is held by reference and must outlive the interpreter. The display has its full size
// from the start, so a level that passes VX_LEVEL can index it directly; data memory and call
// records start empty.
Interpreter::Interpreter(Code& code, VXAI* owner)
    : code(code), display(kMaxLevels, 0), values(kFirstValueStack, 0), owner(owner) {}

void Interpreter::AddNative(NativeFunction function) {
    natives.push_back(function);
}

int32_t Interpreter::Run(int32_t entry) {
    if (!code.IsValid()) return 0;
    level = 0;
    base = 0;
    pc = entry;
    Outcome outcome = Execute<false>(stepBudget);
    // Execute gives Running here only when the budget is used up. Fail turns that into a failed
    // run and empties the stacks for the next one.
    if (outcome == Outcome::Running)
        outcome = Fail("the run did not end within " + std::to_string(stepBudget) + " steps");
    if (outcome == Outcome::Failed) return 0;
    return depth == 0 ? 1 : 0;
}

int32_t Interpreter::RunConditions() {
    return code.ConditionsEntry() == -1 ? -1 : Run(code.ConditionsEntry());
}

int32_t Interpreter::RunExceptions() {
    return code.ExceptionsEntry() == -1 ? -1 : Run(code.ExceptionsEntry());
}

int32_t Interpreter::RunExceptionsFor(const std::string& groupName) {
    int32_t entry = 0;
    // A missing group and a failed run both give 0. A run does not clear lastFault when it starts,
    // so call ClearFault first if the two must be told apart.
    return code.FindExceptions(groupName, entry) ? Run(entry) : 0;
}

int32_t Interpreter::RunOrdersFor(const std::string& groupName) {
    int32_t entry = 0;
    return code.FindOrders(groupName, entry) ? Run(entry) : 0;
}

int32_t Interpreter::Step() {
    if (!code.IsValid()) return 0;
    return Execute<true>(1) == Outcome::Running ? 1 : 0;
}

int32_t Interpreter::DataWord(int32_t address) const {
    return address >= 0 && static_cast<size_t>(address) < data.size() ? data[static_cast<size_t>(address)]
                                                                      : 0;
}

// Leaving out the zeros at the end loses nothing, since words beyond the stored ones read as 0 and
// new ones are filled with 0.
std::vector<int32_t> Interpreter::DataWords() const {
    auto end = data.end();
    while (end != data.begin() && *(end - 1) == 0) --end;
    return {data.begin(), end};
}

void Interpreter::SetDataWords(const std::vector<int32_t>& words) {
    const size_t kept = std::min(words.size(), static_cast<size_t>(kMaxDataWords));
    data.assign(words.begin(), words.begin() + static_cast<std::ptrdiff_t>(kept));
    // Rounds up to whole blocks: 250 words give (249 / 100 + 1) * 100 = 300, and 100 stay 100. An
    // empty memory is left out because size() - 1 would wrap around.
    if (!data.empty()) data.resize(((data.size() - 1) / kDataGrowth + 1) * kDataGrowth, 0);
}

// The message takes its address from pc, so pc must be up to date before this is called. Execute
// returns right after it, without writing its own copies back over the emptied depth.
Interpreter::Outcome Interpreter::Fail(const std::string& what) {
    lastFault = "Script failed at " + std::to_string(pc) + ": " + what;
    depth = 0;
    calls.clear();
    return Outcome::Failed;
}

// Gives the word at the address, growing the memory to the end of its block: address 250 makes 300
// words. Growth may move the memory, so pointers into it from before the call must not be used
// afterwards. Gives null outside 0 to kMaxDataWords - 1.
int32_t* Interpreter::Slot(int64_t address) {
    if (address < 0 || address >= kMaxDataWords) return nullptr;
    const auto at = static_cast<size_t>(address);
    if (at >= data.size()) data.resize((at / kDataGrowth + 1) * kDataGrowth, 0);
    return &data[at];
}

bool Interpreter::GrowValues() {
    if (values.size() >= kMaxValueStack) return false;
    values.resize(std::min(kMaxValueStack, 2 * values.size()), 0);
    return true;
}

// Step uses the true form, where the limit counts instructions, and Run the false form, where code
// words are counted at jumps, calls and returns. The false form thus has no counter to check on
// each instruction.
template <bool kEveryInstruction>
Interpreter::Outcome Interpreter::Execute(int64_t limit) {
    // The machine's registers live in locals while instructions run (stores into the data memory could
    // otherwise alias them); VX_SYNC writes them back before anything else looks at them. Around every
    // call the instructions make, VX_SYNC and VX_RELOAD carry them through the members, so that no local
    // lives across a call and the compiler may keep them all in registers.
    const int32_t* words = code.Words();
    int32_t size = code.Size();
    // The instruction running; set once its address is known to lie in the code.
    const int32_t* at = words;
    int32_t frame = base;
    int32_t* stack = values.data();
    size_t room = values.size();
    size_t top = depth;
    int32_t* dataWords = data.data();
    size_t dataSize = data.size();
    int32_t x = 0;
    int32_t* slot = nullptr;
#define VX_SYNC() (pc = static_cast<int32_t>(at - words), base = frame, depth = top)
#define VX_RELOAD()                                                                                  \
    (words = code.Words(), size = code.Size(), at = words + pc, frame = base, stack = values.data(), \
     room = values.size(), top = depth, dataWords = data.data(), dataSize = data.size())

    // Each of these ends the instruction with a failure when its condition does not hold.
#define VX_FAIL(what)      \
    do {                   \
        VX_SYNC();         \
        return Fail(what); \
    } while (false)
// The unsigned comparison catches both ends at once: -1 becomes a huge number and takes the slow
// path, where Slot refuses it. The address is copied to `reach` first, so it may itself be read
// through `slot`. The reload is needed because Slot may move the data memory.
#define VX_SLOT(address)                                                                             \
    do {                                                                                             \
        const int64_t reach = (address);                                                             \
        if (static_cast<uint64_t>(reach) < dataSize) {                                               \
            slot = dataWords + reach;                                                                \
        } else {                                                                                     \
            VX_SYNC();                                                                               \
            slot = Slot(reach);                                                                      \
            VX_RELOAD();                                                                             \
            if (slot == nullptr) VX_FAIL("data address " + std::to_string(reach) + " out of range"); \
        }                                                                                            \
    } while (false)
#define VX_LEVEL(l) \
    if ((l) < 0 || (l) >= kMaxLevels) VX_FAIL("procedure level " + std::to_string(l) + " out of range")
// Expands to two statements, so under an if it needs braces.
#define VX_POP(into)                                   \
    if (top == 0) VX_FAIL("the value stack is empty"); \
    (into) = stack[--top]
// The value is read after any growth. It may come through `slot`, which stays valid because only
// the value stack is moved.
#define VX_PUSH(value)                                  \
    if (top == room) {                                  \
        VX_SYNC();                                      \
        const bool grown = GrowValues();                \
        VX_RELOAD();                                    \
        if (!grown) VX_FAIL("the value stack is full"); \
    }                                                   \
    stack[top++] = (value)
// x is the right operand, pushed last; the left one is below it and is replaced by the result. For
// 7 - 2, x is 2 and the 7 becomes 5.
#define VX_BINARY(op, expression)                     \
    op:                                               \
    if (top < 2) VX_FAIL("the value stack is empty"); \
    x = stack[--top];                                 \
    stack[top - 1] = (expression);                    \
    ++at;                                             \
    VX_NEXT()

    // Threaded dispatch: every instruction ends by jumping straight to the next one's code.
    // clang-format off
    static const void* const kInstructions[98] = {
        &&other, &&op_push_var, &&op_push_ref, &&op_push_addr, &&op_push_const, &&op_pop_var,
        &&op_pop_ref, &&op_pop_copy, &&op_push_outer_var, &&op_push_outer_ref, &&op_push_outer_addr, &&other,
        &&other, &&other, &&other, &&other, &&op_pop_outer_var, &&op_pop_outer_ref,
        &&op_drop, &&other, &&other, &&other, &&other, &&other,
        &&other, &&other, &&other, &&other, &&other, &&other,
        &&other, &&other, &&op_and, &&op_or, &&op_not, &&op_xor,
        &&op_eq, &&op_ne, &&op_gt, &&op_lt, &&op_ge, &&op_le,
        &&op_add, &&op_sub, &&op_mul, &&op_div, &&other, &&other,
        &&other, &&other, &&other, &&other, &&other, &&other,
        &&other, &&other, &&other, &&other, &&other, &&other,
        &&other, &&other, &&other, &&other, &&op_jump, &&op_jump_if_zero,
        &&op_call, &&op_return, &&op_call_native, &&op_end, &&other, &&other,
        &&other, &&other, &&other, &&other, &&other, &&other,
        &&other, &&other, &&other, &&other, &&other, &&other,
        &&other, &&other, &&other, &&other, &&other, &&other,
        &&other, &&other, &&other, &&other, &&other, &&other,
        &&op_watch, &&op_write,
    };
    // clang-format on
    int64_t left = limit;
    // Start of the words run through without a jump; VX_COUNT measures from here.
    const int32_t* segment = words;
// The opcode is the index into the table. Words outside 0 to 97, negative ones included through
// the cast, use entry 0, which is `other`. A new opcode needs its label at its own position, and
// one above 97 also a larger bound.
#define VX_NEXT()                                                                                  \
    do {                                                                                           \
        if (kEveryInstruction && --left < 0) goto exhausted;                                       \
        goto* kInstructions[static_cast<uint32_t>(at[0]) < 98 ? static_cast<uint32_t>(at[0]) : 0]; \
    } while (false)
    // After a jump, a call or a return the address may be anywhere, and is checked against the code once;
    // running on from an instruction it stays inside the code or steps onto the padding, which no
    // instruction has as its opcode.
#define VX_GO(address)                                                  \
    do {                                                                \
        const int32_t to = (address);                                   \
        if (static_cast<uint32_t>(to) >= static_cast<uint32_t>(size)) { \
            pc = to;                                                    \
            goto outside;                                               \
        }                                                               \
        at = segment = words + to;                                      \
        VX_NEXT();                                                      \
    } while (false)
    // A run counts the words it has run through since the last jump, call or return at the next one (at
    // least one per instruction, and every endless run makes them); a step counts every instruction.
#define VX_COUNT() \
    if (!kEveryInstruction && (left -= at - segment + 1) < 0) goto exhausted
    // The first address gets the same check as a jump target, so an entry outside the code fails
    // before a word is read there.
    VX_GO(pc);
op_push_var:
    VX_SLOT(int64_t{frame} + at[1]);
    VX_PUSH(*slot);
    at += 2;
    VX_NEXT();
op_push_ref:
    // The variable holds the address of another word. With frame 10 and operand 2, word 12 is
    // read; if it holds 5, word 5 is pushed.
    VX_SLOT(int64_t{frame} + at[1]);
    VX_SLOT(*slot);
    VX_PUSH(*slot);
    at += 2;
    VX_NEXT();
op_push_addr:
    // Nothing is read here, but the check proves that the sum below fits and that the word exists.
    // The address pushed is absolute, so it still names the same word in a callee with another
    // frame.
    VX_SLOT(int64_t{frame} + at[1]);
    VX_PUSH(frame + at[1]);
    at += 2;
    VX_NEXT();
op_push_const:
    VX_PUSH(at[1]);
    at += 2;
    VX_NEXT();
op_pop_var:
    VX_SLOT(int64_t{frame} + at[1]);
    VX_POP(*slot);
    at += 2;
    VX_NEXT();
op_pop_ref:
    VX_SLOT(int64_t{frame} + at[1]);
    VX_SLOT(*slot);
    VX_POP(*slot);
    at += 2;
    VX_NEXT();
op_pop_copy:
    VX_POP(x);
    VX_SLOT(x);
    // The word is held in x because finding the target may move the data memory and leave the
    // first pointer invalid.
    x = *slot;
    VX_SLOT(int64_t{frame} + at[1]);
    *slot = x;
    at += 2;
    VX_NEXT();
// The five share their address: the display gives the frame of the level in the first operand, and
// the second is the offset. With display[1] at 20 and offset 3 the word is 23. The reference forms
// then follow the address stored there.
op_push_outer_var:
op_push_outer_ref:
op_push_outer_addr:
op_pop_outer_var:
op_pop_outer_ref : {
    VX_LEVEL(at[1]);
    const int64_t address = int64_t{display[static_cast<size_t>(at[1])]} + at[2];
    VX_SLOT(address);
    if (at[0] == OP_PUSH_OUTER_ADDR) {
        VX_PUSH(static_cast<int32_t>(address));
    } else {
        if (at[0] == OP_PUSH_OUTER_REF || at[0] == OP_POP_OUTER_REF) VX_SLOT(*slot);
        if (at[0] == OP_PUSH_OUTER_VAR || at[0] == OP_PUSH_OUTER_REF) {
            VX_PUSH(*slot);
        } else {
            VX_POP(*slot);
        }
    }
    at += 3;
    VX_NEXT();
}
op_drop:
    VX_POP(x);
    ++at;
    VX_NEXT();
op_not:
    if (top == 0) VX_FAIL("the value stack is empty");
    stack[top - 1] = stack[top - 1] == 0;
    ++at;
    VX_NEXT();
    VX_BINARY(op_and, stack[top - 1] != 0 && x != 0);
    VX_BINARY(op_or, stack[top - 1] != 0 || x != 0);
    VX_BINARY(op_xor, stack[top - 1] > 0 ? x == 0 : x > 0);
    VX_BINARY(op_eq, stack[top - 1] == x);
    VX_BINARY(op_ne, stack[top - 1] != x);
    VX_BINARY(op_gt, stack[top - 1] > x);
    VX_BINARY(op_lt, stack[top - 1] < x);
    VX_BINARY(op_ge, stack[top - 1] >= x);
    VX_BINARY(op_le, stack[top - 1] <= x);
    VX_BINARY(op_add, Wrap(int64_t{stack[top - 1]} + x));
    VX_BINARY(op_sub, Wrap(int64_t{stack[top - 1]} - x));
    VX_BINARY(op_mul, Wrap(int64_t{stack[top - 1]} * x));
op_div:
    if (top < 2) VX_FAIL("the value stack is empty");
    x = stack[--top];
    if (x == 0) {
        stack[top - 1] = 0;
        VX_SYNC();
        lastFault = "Script divided by zero at " + std::to_string(pc);
        VX_RELOAD();
    } else {
        // A 32-bit division; only the smallest value divided by -1 leaves the 32-bit range, and wraps.
        stack[top - 1] = x == -1 ? Wrap(-int64_t{stack[top - 1]}) : stack[top - 1] / x;
    }
    ++at;
    VX_NEXT();
op_jump:
    // Counted before the address changes: a segment from word 10 to a jump at word 15 costs 15 -
    // 10 + 1 = 6 steps.
    VX_COUNT();
    VX_GO(at[1]);
op_jump_if_zero:
    VX_COUNT();
    VX_POP(x);
    // Going on without jumping also uses VX_GO, which starts a new segment, so the words just
    // counted are not counted again.
    VX_GO(x == 0 ? at[1] : static_cast<int32_t>(at - words) + 2);
op_call : {
    VX_COUNT();
    VX_LEVEL(at[1]);
    const int64_t callee = int64_t{frame} + at[2];
    if (callee < 0 || callee >= kMaxDataWords) VX_FAIL("the frame is out of range");
    // Each call takes four words of `calls`, hence the factor.
    if (calls.size() >= 4 * kMaxCallDepth) VX_FAIL("calls are nested too deeply");
    // `level` can index the display unchecked: it is 0 at the start of a run, and later values
    // have passed VX_LEVEL or come from a call's record.
    const auto callerLevel = static_cast<size_t>(level);
    VX_SYNC();
    // Saved in the order OP_RETURN reads them. The call itself is four words long, so the return
    // address is pc + 4.
    calls.insert(calls.end(), {frame, level, display[callerLevel], pc + 4});
    VX_RELOAD();
    // While the callee runs, the display leads it to the caller's frame at the caller's level. The
    // old entry is in the record, which is what lets a procedure call itself and still find its
    // way back.
    display[callerLevel] = frame;
    level = at[1];
    frame = static_cast<int32_t>(callee);
    VX_GO(at[3]);
}
op_return : {
    VX_COUNT();
    // A return outside any call has no record to read and fails the run.
    if (calls.size() < 4) VX_FAIL("a return without a call");
    const int32_t* saved = calls.data() + calls.size() - 4;
    frame = saved[0];
    level = saved[1];
    // Undoes what the call wrote to the caller's level. The procedure's answer is not touched; it
    // stays on the value stack.
    display[static_cast<size_t>(level)] = saved[2];
    const int32_t back = saved[3];
    calls.erase(calls.end() - 4, calls.end());
    VX_GO(back);
}
op_call_native:
    // CallNative works on the members and may grow the data memory or the value stack, so the
    // locals are written back before it and read again after it.
    VX_SYNC();
    if (CallNative(at[1], at[2]) == Outcome::Failed) return Outcome::Failed;
    VX_RELOAD();
    at += 3;
    VX_NEXT();
op_end:
    VX_SYNC();
    return Outcome::Ended;
op_watch:
    // The value is taken off so that the stack stays level; the second word, the source line, is
    // stepped over.
    VX_POP(x);
    at += 2;
    VX_NEXT();
op_write:
    // With 20 words of code and the instruction at 15, at most 20 - 15 - 2 = 3 characters fit. A
    // negative count could lead backwards without a jump, and the step budget would never see such
    // a loop.
    if (at[1] < 0 || at[1] > size - (at - words) - 2) VX_FAIL("a text runs past the end of the code");
    at += 2 + at[1];
    VX_NEXT();
// An unknown word inside the code is stepped over as an instruction of one word; at or past the
// end it is the padding, and the run fails.
other:
    if (at - words >= size) {
        pc = static_cast<int32_t>(at - words);
        goto outside;
    }
    ++at;
    VX_NEXT();
#undef VX_FAIL
#undef VX_SLOT
#undef VX_LEVEL
#undef VX_POP
#undef VX_PUSH
#undef VX_BINARY
#undef VX_NEXT
#undef VX_GO
#undef VX_COUNT
// pc already holds the offending address for the message. VX_SYNC would overwrite it, so only the
// other two registers are written back.
outside:
    base = frame;
    depth = top;
    return Fail("the address is outside the code");
// For Step, pc is now the next instruction to run.
exhausted:
    VX_SYNC();
    return Outcome::Running;
#undef VX_SYNC
#undef VX_RELOAD
}

// The stack holds one data address per argument, the last on top, and the answer replaces them.
// Mask 6, binary 110, means two arguments, the first by reference and the second by value.
Interpreter::Outcome Interpreter::CallNative(int32_t mask, int32_t native) {
    // The mask is a byte: bit j set passes argument j by value, the highest bit set counts the arguments.
    const uint32_t bits = static_cast<uint32_t>(mask) & 0xFF;
    if (bits == 0) return Fail("a native call without an argument count");
    int32_t count = 0;
    while ((bits >> (count + 1)) != 0) ++count;
    if (native < 0 || static_cast<size_t>(native) >= natives.size())
        return Fail("native " + std::to_string(native) + " is not registered");
    if (depth < static_cast<size_t>(count)) return Fail("the value stack is empty");
    // The answer takes the place of the arguments; a native of none needs a word of room for it.
    if (depth - static_cast<size_t>(count) >= values.size() && !GrowValues())
        return Fail("the value stack is full");

    const NativeFunction& function = natives[static_cast<size_t>(native)];
    // The position in the variant matches the count for 0, 1 and 2, and 3 stands for the array
    // form. Eight mask bits allow at most seven arguments, so the array of eight below is large
    // enough.
    const size_t kind = static_cast<size_t>(count < 3 ? count : 3);
    if (function.index() != kind)
        return Fail("native " + std::to_string(native) + " does not take " + std::to_string(count) +
                    " arguments");

    const size_t first = depth - static_cast<size_t>(count);
    int32_t highest = 0;
    for (size_t k = first; k < depth; ++k) {
        if (values[k] < 0 || values[k] >= kMaxDataWords)
            return Fail("data address " + std::to_string(values[k]) + " out of range");
        highest = std::max(highest, values[k]);
    }
    // Grows the memory once for the highest address before references are taken. Growing per
    // argument could move the memory and leave earlier references pointing to the old place.
    if (count > 0) Slot(highest);
    NativeArg arguments[8];
    for (int32_t j = 0; j < count; ++j) {
        int32_t& word = data[static_cast<size_t>(values[first + static_cast<size_t>(j)])];
        arguments[j].value = word;
        arguments[j].reference = (bits >> j) & 1 ? nullptr : &word;
    }
    // The arguments are off the stack before the native runs; their values and references are
    // already in `arguments`.
    depth = first;

    int32_t answer = 0;
    switch (kind) {
        case 0:
            answer = std::get<NativeFunction0>(function)(owner);
            break;
        case 1:
            answer = std::get<NativeFunction1>(function)(owner, arguments[0]);
            break;
        case 2:
            answer = std::get<NativeFunction2>(function)(owner, arguments[0], arguments[1]);
            break;
        default:
            answer = std::get<NativeFunctionN>(function)(owner, arguments, count);
            break;
    }
    values[depth++] = answer;
    return Outcome::Running;
}
