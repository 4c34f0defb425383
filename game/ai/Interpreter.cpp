// Interpreter: the instruction loop, calls and frames, natives, and the checks that keep a damaged or
// foreign image inside its own memory.
#include "game/ai/Interpreter.h"

#include <algorithm>

#include "game/ai/Opcodes.h"

namespace {

constexpr int32_t kDataGrowth = 100;

// The operators that pop a right operand x and a left operand y and push one result.
int32_t Binary(int32_t op, int32_t y, int32_t x, bool& divisionByZero) {
    const auto wrap = [](int64_t value) { return static_cast<int32_t>(static_cast<uint32_t>(value)); };
    switch (op) {
        case OP_AND:
            return y != 0 && x != 0;
        case OP_OR:
            return y != 0 || x != 0;
        case OP_XOR:
            return y > 0 ? x == 0 : x > 0;
        case OP_EQ:
            return y == x;
        case OP_NE:
            return y != x;
        case OP_GT:
            return y > x;
        case OP_LT:
            return y < x;
        case OP_GE:
            return y >= x;
        case OP_LE:
            return y <= x;
        case OP_ADD:
            return wrap(int64_t{y} + x);
        case OP_SUB:
            return wrap(int64_t{y} - x);
        case OP_MUL:
            return wrap(int64_t{y} * x);
        default:
            if (x == 0) {
                divisionByZero = true;
                return 0;
            }
            return wrap(int64_t{y} / x);
    }
}

}  // namespace

Interpreter::Interpreter(Code& code, VXAI* owner) : code(code), display(kMaxLevels, 0), owner(owner) {}

void Interpreter::AddNative(NativeFunction function) {
    natives.push_back(function);
}

int32_t Interpreter::Run(int32_t entry) {
    if (!code.IsValid()) return 0;
    level = 0;
    base = 0;
    pc = entry;
    Outcome outcome = Execute(stepBudget);
    if (outcome == Outcome::Running)
        outcome = Fail("the run did not end within " + std::to_string(stepBudget) + " instructions");
    if (outcome == Outcome::Failed) return 0;
    return values.empty() ? 1 : 0;
}

int32_t Interpreter::RunConditions() {
    return code.ConditionsEntry() == -1 ? -1 : Run(code.ConditionsEntry());
}

int32_t Interpreter::RunExceptions() {
    return code.ExceptionsEntry() == -1 ? -1 : Run(code.ExceptionsEntry());
}

int32_t Interpreter::RunExceptionsFor(const std::string& groupName) {
    int32_t entry = 0;
    return code.FindExceptions(groupName, entry) ? Run(entry) : 0;
}

int32_t Interpreter::RunOrdersFor(const std::string& groupName) {
    int32_t entry = 0;
    return code.FindOrders(groupName, entry) ? Run(entry) : 0;
}

int32_t Interpreter::Step() {
    if (!code.IsValid()) return 0;
    return Execute(1) == Outcome::Running ? 1 : 0;
}

int32_t Interpreter::DataWord(int32_t address) const {
    return address >= 0 && static_cast<size_t>(address) < data.size() ? data[static_cast<size_t>(address)]
                                                                      : 0;
}

Interpreter::Outcome Interpreter::Fail(const std::string& what) {
    lastFault = "Script failed at " + std::to_string(pc) + ": " + what;
    values.clear();
    calls.clear();
    return Outcome::Failed;
}

int32_t* Interpreter::Slot(int64_t address) {
    if (address < 0 || address >= kMaxDataWords) return nullptr;
    const auto at = static_cast<size_t>(address);
    if (at >= data.size()) data.resize((at / kDataGrowth + 1) * kDataGrowth, 0);
    return &data[at];
}

Interpreter::Outcome Interpreter::Execute(int64_t limit) {
    const int32_t* const words = code.Words();
    const int32_t size = code.Size();
    int32_t x = 0;
    int32_t* slot = nullptr;

    // Each of these ends the instruction with a failure when its condition does not hold.
#define VX_NEED(operands) \
    if (size - pc <= (operands)) return Fail("an instruction runs past the end of the code")
#define VX_SLOT(address)                                                            \
    do {                                                                            \
        const int64_t reach = (address);                                            \
        if ((slot = Slot(reach)) == nullptr)                                        \
            return Fail("data address " + std::to_string(reach) + " out of range"); \
    } while (false)
#define VX_LEVEL(l) \
    if ((l) < 0 || (l) >= kMaxLevels) return Fail("procedure level " + std::to_string(l) + " out of range")
#define VX_POP(into)                                             \
    if (values.empty()) return Fail("the value stack is empty"); \
    (into) = values.back();                                      \
    values.pop_back()
#define VX_PUSH(value)                                                           \
    if (values.size() >= kMaxValueStack) return Fail("the value stack is full"); \
    values.push_back(value)

    for (int64_t step = 0; step < limit; ++step) {
        if (pc < 0 || pc >= size) return Fail("the address is outside the code");
        const int32_t* at = words + pc;
        switch (at[0]) {
            case OP_PUSH_VAR:
                VX_NEED(1);
                VX_SLOT(int64_t{base} + at[1]);
                VX_PUSH(*slot);
                pc += 2;
                break;
            case OP_PUSH_REF:
                VX_NEED(1);
                VX_SLOT(int64_t{base} + at[1]);
                VX_SLOT(*slot);
                VX_PUSH(*slot);
                pc += 2;
                break;
            case OP_PUSH_ADDR:
                VX_NEED(1);
                VX_SLOT(int64_t{base} + at[1]);
                VX_PUSH(base + at[1]);
                pc += 2;
                break;
            case OP_PUSH_CONST:
                VX_NEED(1);
                VX_PUSH(at[1]);
                pc += 2;
                break;
            case OP_POP_VAR:
                VX_NEED(1);
                VX_SLOT(int64_t{base} + at[1]);
                VX_POP(*slot);
                pc += 2;
                break;
            case OP_POP_REF:
                VX_NEED(1);
                VX_SLOT(int64_t{base} + at[1]);
                VX_SLOT(*slot);
                VX_POP(*slot);
                pc += 2;
                break;
            case OP_POP_COPY:
                VX_NEED(1);
                VX_POP(x);
                VX_SLOT(x);
                x = *slot;
                VX_SLOT(int64_t{base} + at[1]);
                *slot = x;
                pc += 2;
                break;
            case OP_PUSH_OUTER_VAR:
            case OP_PUSH_OUTER_REF:
            case OP_PUSH_OUTER_ADDR:
            case OP_POP_OUTER_VAR:
            case OP_POP_OUTER_REF: {
                VX_NEED(2);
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
                pc += 3;
                break;
            }
            case OP_DROP:
                VX_POP(x);
                pc += 1;
                break;
            case OP_NOT:
                if (values.empty()) return Fail("the value stack is empty");
                values.back() = values.back() == 0;
                pc += 1;
                break;
            case OP_AND:
            case OP_OR:
            case OP_XOR:
            case OP_EQ:
            case OP_NE:
            case OP_GT:
            case OP_LT:
            case OP_GE:
            case OP_LE:
            case OP_ADD:
            case OP_SUB:
            case OP_MUL:
            case OP_DIV: {
                if (values.size() < 2) return Fail("the value stack is empty");
                x = values.back();
                values.pop_back();
                bool divisionByZero = false;
                values.back() = Binary(at[0], values.back(), x, divisionByZero);
                if (divisionByZero) lastFault = "Script divided by zero at " + std::to_string(pc);
                pc += 1;
                break;
            }
            case OP_JUMP:
                VX_NEED(1);
                pc = at[1];
                break;
            case OP_JUMP_IF_ZERO:
                VX_NEED(1);
                VX_POP(x);
                pc = x == 0 ? at[1] : pc + 2;
                break;
            case OP_CALL: {
                VX_NEED(3);
                VX_LEVEL(at[1]);
                const int64_t frame = int64_t{base} + at[2];
                if (frame < 0 || frame >= kMaxDataWords) return Fail("the frame is out of range");
                if (calls.size() >= 4 * kMaxCallDepth) return Fail("calls are nested too deeply");
                const auto callerLevel = static_cast<size_t>(level);
                calls.insert(calls.end(), {base, level, display[callerLevel], pc + 4});
                display[callerLevel] = base;
                level = at[1];
                base = static_cast<int32_t>(frame);
                pc = at[3];
                break;
            }
            case OP_RETURN: {
                if (calls.size() < 4) return Fail("a return without a call");
                const int32_t* frame = calls.data() + calls.size() - 4;
                base = frame[0];
                level = frame[1];
                display[static_cast<size_t>(level)] = frame[2];
                pc = frame[3];
                calls.resize(calls.size() - 4);
                break;
            }
            case OP_CALL_NATIVE:
                VX_NEED(2);
                if (CallNative(at[1], at[2]) == Outcome::Failed) return Outcome::Failed;
                pc += 3;
                break;
            case OP_END:
                return Outcome::Ended;
            case OP_WATCH:
                VX_NEED(1);
                VX_POP(x);
                pc += 2;
                break;
            case OP_WRITE:
                VX_NEED(1);
                if (at[1] < 0 || at[1] > size - pc - 2) return Fail("a text runs past the end of the code");
                pc += 2 + at[1];
                break;
            default:
                pc += 1;
                break;
        }
    }
#undef VX_NEED
#undef VX_SLOT
#undef VX_LEVEL
#undef VX_POP
#undef VX_PUSH
    return Outcome::Running;
}

Interpreter::Outcome Interpreter::CallNative(int32_t mask, int32_t native) {
    // The mask is a byte: bit j set passes argument j by value, the highest bit set counts the arguments.
    const uint32_t bits = static_cast<uint32_t>(mask) & 0xFF;
    if (bits == 0) return Fail("a native call without an argument count");
    int32_t count = 0;
    while ((bits >> (count + 1)) != 0) ++count;
    if (native < 0 || static_cast<size_t>(native) >= natives.size())
        return Fail("native " + std::to_string(native) + " is not registered");
    if (values.size() < static_cast<size_t>(count)) return Fail("the value stack is empty");

    const NativeFunction& function = natives[static_cast<size_t>(native)];
    const size_t kind = static_cast<size_t>(count < 3 ? count : 3);
    if (function.index() != kind)
        return Fail("native " + std::to_string(native) + " does not take " + std::to_string(count) +
                    " arguments");

    const size_t first = values.size() - static_cast<size_t>(count);
    int32_t highest = 0;
    for (size_t k = first; k < values.size(); ++k) {
        if (values[k] < 0 || values[k] >= kMaxDataWords)
            return Fail("data address " + std::to_string(values[k]) + " out of range");
        highest = std::max(highest, values[k]);
    }
    if (count > 0) Slot(highest);
    NativeArg arguments[8];
    for (int32_t j = 0; j < count; ++j) {
        int32_t& word = data[static_cast<size_t>(values[first + static_cast<size_t>(j)])];
        arguments[j].value = word;
        arguments[j].reference = (bits >> j) & 1 ? nullptr : &word;
    }
    values.resize(first);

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
    if (values.size() >= kMaxValueStack) return Fail("the value stack is full");
    values.push_back(answer);
    return Outcome::Running;
}
