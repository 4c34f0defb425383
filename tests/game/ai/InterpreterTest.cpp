// The interpreter on hand-assembled code: each instruction, natives by value and by reference, frames,
// and the checks that end a run of damaged code without reaching outside its memory.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/ai/Interpreter.h"
#include "game/ai/Opcodes.h"
#include "tests/fixtures/CaseNames.h"

namespace {

// Lays the words out from address 0 and marks the code valid, since an interpreter runs nothing
// from an invalid one. No entry point is set, so a test starts by address with Run or sets the
// entry itself.
Code Assemble(const std::vector<int32_t>& words) {
    Code code;
    for (size_t n = 0; n < words.size(); ++n) *code.WordAt(static_cast<int32_t>(n)) = words[n];
    code.SetValid(1);
    return code;
}

struct BinaryCase {
    std::string what;
    int32_t op;
    int32_t left;
    int32_t right;
    int32_t result;
};

class BinaryOperatorTest : public testing::TestWithParam<BinaryCase> {};

TEST_P(BinaryOperatorTest, PopsTheRightOperandFirst) {
    const BinaryCase& c = GetParam();
    // The left operand is pushed first, so the right one lies on top. With 10 and 4, OP_SUB has to
    // give 6; operands taken the other way round would give -6.
    Code code = Assemble({OP_PUSH_CONST, c.left, OP_PUSH_CONST, c.right, c.op, OP_POP_VAR, 0, OP_END});
    Interpreter interpreter(code, nullptr);
    EXPECT_EQ(interpreter.Run(0), 1);
    EXPECT_EQ(interpreter.DataWord(0), c.result);
    EXPECT_EQ(interpreter.LastFault(), "");
}

// Division cuts towards zero, so 7 by -2 is -3 and not -4. The smallest number by -1 would be
// 2147483648, which does not fit, and wraps back to itself. The logical operators answer 0 or 1
// and do not work on bits: 2 xor 5 is 0. For OP_XOR a negative number is not true, so 0 xor -1 is
// 0, while OP_OR takes -5 as true.
INSTANTIATE_TEST_SUITE_P(
    Operators, BinaryOperatorTest,
    testing::Values(BinaryCase{"seven by minus two", OP_DIV, 7, -2, -3},
                    BinaryCase{"minus seven by two", OP_DIV, -7, 2, -3},
                    BinaryCase{"smallest by minus one wraps", OP_DIV, -2147483647 - 1, -1, -2147483647 - 1},
                    BinaryCase{"subtract", OP_SUB, 10, 4, 6}, BinaryCase{"multiply", OP_MUL, -6, 7, -42},
                    BinaryCase{"add wraps", OP_ADD, 2147483647, 1, -2147483647 - 1},
                    BinaryCase{"xor two and zero", OP_XOR, 2, 0, 1},
                    BinaryCase{"xor zero and three", OP_XOR, 0, 3, 1},
                    BinaryCase{"xor two and five", OP_XOR, 2, 5, 0},
                    BinaryCase{"xor zero and minus one", OP_XOR, 0, -1, 0},
                    BinaryCase{"and", OP_AND, 3, 0, 0}, BinaryCase{"or", OP_OR, 0, -5, 1},
                    BinaryCase{"equal", OP_EQ, 4, 4, 1}, BinaryCase{"not equal", OP_NE, 4, 4, 0},
                    BinaryCase{"greater", OP_GT, 5, 4, 1}, BinaryCase{"less", OP_LT, 5, 4, 0},
                    BinaryCase{"at least", OP_GE, 4, 4, 1}, BinaryCase{"at most", OP_LE, 5, 4, 0}),
    fixtures::NameFromWhat());

TEST(InterpreterTest, DivisionByZeroGivesZeroAndAReportAndTheRunGoesOn) {
    Code code = Assemble(
        {OP_PUSH_CONST, 5, OP_PUSH_CONST, 0, OP_DIV, OP_POP_VAR, 0, OP_PUSH_CONST, 3, OP_POP_VAR, 1, OP_END});
    Interpreter interpreter(code, nullptr);
    EXPECT_EQ(interpreter.Run(0), 1);
    EXPECT_EQ(interpreter.DataWord(0), 0);
    EXPECT_EQ(interpreter.DataWord(1), 3);
    // A text here does not by itself mean a failed run, since Run answered 1 above. The 4 is the
    // address of OP_DIV, behind two pushes of two words each.
    EXPECT_EQ(interpreter.LastFault(), "Script divided by zero at 4");
}

TEST(InterpreterTest, ARunAtAnEndChangesNothingAndAnInvalidCodeRunsNothing) {
    Code code = Assemble({OP_PUSH_CONST, 9, OP_POP_VAR, 0, OP_END});
    Interpreter interpreter(code, nullptr);
    EXPECT_EQ(interpreter.Run(4), 1);
    EXPECT_EQ(interpreter.DataWord(0), 0);
    EXPECT_EQ(interpreter.Address(), 4);
    code.SetValid(0);
    EXPECT_EQ(interpreter.Run(0), 0);
    EXPECT_EQ(interpreter.Step(), 0);
    EXPECT_EQ(interpreter.DataWord(0), 0);
    // The refusals differ: a run of a script-wide table answers -1, a run by group name 0.
    EXPECT_EQ(interpreter.RunConditions(), -1);
    EXPECT_EQ(interpreter.RunExceptions(), -1);
    EXPECT_EQ(interpreter.RunOrdersFor("G"), 0);
    EXPECT_EQ(interpreter.RunExceptionsFor("G"), 0);
}

TEST(InterpreterTest, StepsOneInstructionAtATimeAndOtherWordsDoNothing) {
    Code code = Assemble({0, 12, -5, 98, OP_PUSH_CONST, 2, OP_WRITE, 2, 'h', 'i', OP_WATCH, 7, OP_END});
    Interpreter interpreter(code, nullptr);
    std::vector<int32_t> addresses;
    while (interpreter.Step() == 1) addresses.push_back(interpreter.Address());
    // The address after each step. The first four words are no instructions and take one word
    // each, a push takes two, OP_WRITE two and its length, here from 6 to 10, and OP_WATCH two.
    // The step at 12 meets OP_END and ends the loop.
    EXPECT_EQ(addresses, (std::vector<int32_t>{1, 2, 3, 4, 6, 10, 12}));
    EXPECT_EQ(interpreter.ValueStackDepth(), 0u);
}

TEST(InterpreterTest, AValueLeftOnTheStackMakesTheRunAnswerZero) {
    Code code = Assemble({OP_PUSH_CONST, 1, OP_END});
    Interpreter interpreter(code, nullptr);
    // Nothing failed, yet the answer is 0 because the stack is not empty at the end. The empty
    // fault text is what tells this from a failure.
    EXPECT_EQ(interpreter.Run(0), 0);
    EXPECT_EQ(interpreter.LastFault(), "");
}

TEST(InterpreterTest, VariablesPersistBetweenRuns) {
    // 0: data[0] = data[0] + 1
    Code code = Assemble({OP_PUSH_VAR, 0, OP_PUSH_CONST, 1, OP_ADD, OP_POP_VAR, 0, OP_END});
    code.SetConditionsEntry(0);
    Interpreter interpreter(code, nullptr);
    // Data memory starts at 0 and is not cleared between runs of one interpreter, so three runs
    // count to 3.
    for (int run = 0; run < 3; ++run) EXPECT_EQ(interpreter.RunConditions(), 1);
    EXPECT_EQ(interpreter.DataWord(0), 3);
}

int32_t gTripled = 0;

int32_t Triple(VXAI*, NativeArg a) {
    return gTripled = 3 * a.value;
}
// Copies b into the variable behind a; b keeps its value. An argument by reference brings a
// pointer and one by value brings none. If that is not so, a is left alone and data[0] would still
// be 4 in the test below.
int32_t Swap(VXAI*, NativeArg a, NativeArg b) {
    if (a.reference == nullptr || b.reference != nullptr) return -1;
    *a.reference = b.value;
    return 1;
}
// Strings its arguments together as decimal digits, so that their order shows in the result: 6, 5,
// 6 give 656.
int32_t Sum(VXAI*, const NativeArg* arguments, int32_t count) {
    int32_t sum = 0;
    for (int32_t k = 0; k < count; ++k) sum = sum * 10 + arguments[k].value;
    return sum;
}
int32_t Seven(VXAI*) {
    return 7;
}

// In a call's mask the highest set bit marks the count. The bits below it, with the first argument
// in the lowest, are 1 for a value and 0 for a reference, so 0b110 means two arguments, the first
// by reference. Arguments are pushed as addresses in both cases. Swap's answer has to be dropped,
// since a value left on the stack would make Run answer 0.
TEST(InterpreterTest, NativesTakeValuesOrReferencesInArgumentOrder) {
    // data[0] = 4, data[1] = 5, data[2] = 6
    Code code = Assemble(
        {OP_PUSH_CONST, 4, OP_POP_VAR, 0, OP_PUSH_CONST, 5, OP_POP_VAR, 1, OP_PUSH_CONST, 6, OP_POP_VAR, 2,
         // data[3] = Triple(data[1])
         OP_PUSH_ADDR, 1, OP_CALL_NATIVE, 0b11, 0, OP_POP_VAR, 3,
         // Swap(var data[0], data[2]): mask 0b110
         OP_PUSH_ADDR, 0, OP_PUSH_ADDR, 2, OP_CALL_NATIVE, 0b110, 1, OP_DROP,
         // data[4] = Sum(data[0], data[1], data[2])
         OP_PUSH_ADDR, 0, OP_PUSH_ADDR, 1, OP_PUSH_ADDR, 2, OP_CALL_NATIVE, 0b1111, 2, OP_POP_VAR, 4,
         // data[5] = 1 + Seven()
         OP_PUSH_CONST, 1, OP_CALL_NATIVE, 1, 3, OP_ADD, OP_POP_VAR, 5, OP_END});
    Interpreter interpreter(code, nullptr);
    // The order of these calls gives the natives the numbers 0 to 3 that the code above uses.
    interpreter.AddNative(&Triple);
    interpreter.AddNative(&Swap);
    interpreter.AddNative(&Sum);
    interpreter.AddNative(&Seven);
    EXPECT_EQ(interpreter.Run(0), 1) << interpreter.LastFault();
    EXPECT_EQ(interpreter.DataWord(3), 15);
    EXPECT_EQ(interpreter.DataWord(0), 6);
    EXPECT_EQ(interpreter.DataWord(4), 656);
    EXPECT_EQ(interpreter.DataWord(5), 8);
}

TEST(InterpreterTest, ASevenArgumentMaskCountsSevenArgumentsThoughItIsWidenedWithItsSign) {
    std::vector<int32_t> words;
    for (int k = 0; k < 7; ++k)
        words.insert(words.end(), {OP_PUSH_CONST, k + 1, OP_POP_VAR, k, OP_PUSH_ADDR, k});
    // 0xFF as a signed byte widens to -1, which has every bit of the word set. Just the low 8 bits
    // may count: the highest of them is the mark, and the seven below it stand for seven values.
    words.insert(words.end(), {OP_CALL_NATIVE, static_cast<int8_t>(0xFF), 0, OP_POP_VAR, 9, OP_END});
    Code code = Assemble(words);
    Interpreter interpreter(code, nullptr);
    interpreter.AddNative(&Sum);
    EXPECT_EQ(interpreter.Run(0), 1) << interpreter.LastFault();
    EXPECT_EQ(interpreter.DataWord(9), 1234567);
}

struct DamageCase {
    std::string what;
    std::vector<int32_t> words;
    std::string fault;
};

class DamagedCodeTest : public testing::TestWithParam<DamageCase> {};

TEST_P(DamagedCodeTest, FailsTheRunAndTheNextRunStartsClean) {
    // Each damaged script also gets an OP_END at 100, where the second run starts. That run
    // answers 1 only with an empty value stack, so it shows that the failed run left nothing on
    // it.
    Code code = Assemble(GetParam().words);
    *code.WordAt(100) = OP_END;
    *code.WordAt(code.Size() - 1) = OP_PUSH_CONST;  // its operand lies past the end and reads as 0
    Interpreter interpreter(code, nullptr);
    interpreter.AddNative(&Triple);
    // Low enough that the scripts which never end run into the budget before they fill a stack.
    interpreter.SetStepBudget(1000);
    EXPECT_EQ(interpreter.Run(0), 0);
    EXPECT_EQ(interpreter.LastFault(), GetParam().fault);
    EXPECT_EQ(interpreter.ValueStackDepth(), 0u);
    EXPECT_EQ(interpreter.CallStackDepth(), 0u);
    EXPECT_EQ(interpreter.Run(100), 1);
}

constexpr int32_t kFar = Interpreter::kMaxDataWords;

// A fault names the instruction that failed. A jump outside the code is noticed only at the next
// fetch, so it names its target, -4. A jump to 1999 lands on the OP_PUSH_CONST in the last of 2000
// words; with its operand read as 0 the run goes on to 2001 and fails there.
INSTANTIATE_TEST_SUITE_P(
    Damage, DamagedCodeTest,
    testing::Values(
        DamageCase{"negative data index",
                   {OP_PUSH_VAR, -1, OP_END},
                   "Script failed at 0: data address -1 out of range"},
        DamageCase{"data index beyond memory",
                   {OP_PUSH_CONST, 1, OP_POP_VAR, kFar, OP_END},
                   "Script failed at 2: data address 1048576 out of range"},
        DamageCase{"reference beyond memory",
                   {OP_PUSH_CONST, kFar, OP_POP_VAR, 0, OP_PUSH_CONST, 1, OP_POP_REF, 0, OP_END},
                   "Script failed at 6: data address 1048576 out of range"},
        DamageCase{"copy from beyond memory",
                   {OP_PUSH_CONST, -3, OP_POP_COPY, 0, OP_END},
                   "Script failed at 2: data address -3 out of range"},
        DamageCase{"display level out of range",
                   {OP_PUSH_OUTER_VAR, Interpreter::kMaxLevels, 0, OP_END},
                   "Script failed at 0: procedure level 256 out of range"},
        DamageCase{"call to a level out of range",
                   {OP_CALL, -1, 0, 100, OP_END},
                   "Script failed at 0: procedure level -1 out of range"},
        DamageCase{
            "frame out of range", {OP_CALL, 1, -5, 100}, "Script failed at 0: the frame is out of range"},
        DamageCase{"native not registered",
                   {OP_CALL_NATIVE, 1, 4, OP_END},
                   "Script failed at 0: native 4 is not registered"},
        DamageCase{"native of another argument count",
                   {OP_PUSH_ADDR, 0, OP_PUSH_ADDR, 0, OP_CALL_NATIVE, 0b111, 0, OP_END},
                   "Script failed at 4: native 0 does not take 2 arguments"},
        DamageCase{"native mask without a count",
                   {OP_CALL_NATIVE, 0, 0},
                   "Script failed at 0: a native call without an argument count"},
        DamageCase{"native argument beyond memory",
                   {OP_PUSH_CONST, kFar, OP_CALL_NATIVE, 0b11, 0, OP_END},
                   "Script failed at 2: data address 1048576 out of range"},
        DamageCase{
            "pop of an empty stack", {OP_DROP, OP_END}, "Script failed at 0: the value stack is empty"},
        DamageCase{"operator without operands",
                   {OP_PUSH_CONST, 1, OP_ADD, OP_END},
                   "Script failed at 2: the value stack is empty"},
        DamageCase{"return without a call", {OP_RETURN}, "Script failed at 0: a return without a call"},
        DamageCase{
            "jump outside the code", {OP_JUMP, -4}, "Script failed at -4: the address is outside the code"},
        DamageCase{"operand past the end",
                   {OP_JUMP, 1999},
                   "Script failed at 2001: the address is outside the code"},
        DamageCase{"text past the end",
                   {OP_WRITE, 5000},
                   "Script failed at 0: a text runs past the end of the code"},
        DamageCase{"loop that never ends",
                   {OP_JUMP, 0},
                   "Script failed at 0: the run did not end within 1000 steps"},
        DamageCase{"recursion that never ends",
                   {OP_CALL, 1, 1, 0},
                   "Script failed at 0: the run did not end within 1000 steps"},
        DamageCase{"values that never stop growing",
                   {OP_PUSH_CONST, 1, OP_JUMP, 0},
                   "Script failed at 2: the run did not end within 1000 steps"}),
    fixtures::NameFromWhat());

TEST(InterpreterTest, TheBudgetCountsTheWordsALoopRunsThroughNotOnlyItsJumps) {
    std::vector<int32_t> words(30000, 0);
    words.insert(words.end(), {OP_JUMP, 0});
    Code code = Assemble(words);
    Interpreter interpreter(code, nullptr);
    interpreter.SetStepBudget(100000);
    EXPECT_EQ(interpreter.Run(0), 0);
    // One round passes 30000 idle words and the jump. Three rounds spend about 90000, and the
    // fourth goes over 100000. The fault names the jump and not an idle word, so the overrun is
    // noticed there.
    EXPECT_EQ(interpreter.LastFault(), "Script failed at 30000: the run did not end within 100000 steps");
}

TEST(InterpreterTest, UnboundedStacksAreCutOffBeforeTheStepBudget) {
    Code code = Assemble({OP_PUSH_CONST, 1, OP_JUMP, 0});
    // No budget is set, so the default has to be large enough for both stacks to reach their
    // limits first.
    Interpreter interpreter(code, nullptr);
    EXPECT_EQ(interpreter.Run(0), 0);
    EXPECT_EQ(interpreter.LastFault(), "Script failed at 0: the value stack is full");
    Code calls = Assemble({OP_CALL, 1, 1, 0});
    Interpreter recursion(calls, nullptr);
    EXPECT_EQ(recursion.Run(0), 0);
    EXPECT_EQ(recursion.LastFault(), "Script failed at 0: calls are nested too deeply");
}

// Code that pushes `filled` values, counting in data[0], and then runs `tail`.
Code PushValuesThen(size_t filled, const std::vector<int32_t>& tail) {
    // The loop's own arithmetic takes two words above what it has pushed, so it stops two short and the
    // last two values are pushed straight.
    const auto looped = static_cast<int32_t>(filled) - 2;
    // The loop tests at its end and so pushes at least once, which means `filled` has to be 3 or
    // more. The two straight pushes take 18 to 21, so `tail` starts at 22, the address in the
    // expected fault. Each value pushed is 1, so a native that takes the top one as its argument
    // reads data[1].
    std::vector<int32_t> words{// 0: push a value; data[0] = data[0] + 1
                               OP_PUSH_CONST, 1, OP_PUSH_VAR, 0, OP_PUSH_CONST, 1, OP_ADD, OP_POP_VAR, 0,
                               // 9: again while data[0] < looped
                               OP_PUSH_VAR, 0, OP_PUSH_CONST, looped, OP_LT, OP_JUMP_IF_ZERO, 18, OP_JUMP, 0,
                               // 18: the last two
                               OP_PUSH_CONST, 1, OP_PUSH_CONST, 1};
    words.insert(words.end(), tail.begin(), tail.end());
    return Assemble(words);
}

int32_t gSevens = 0;

int32_t CountedSeven(VXAI*) {
    ++gSevens;
    return 7;
}

TEST(InterpreterTest, ANativesAnswerTakesRoomOnTheValueStackOrFailsTheRunBeforeTheCall) {
    // In the first case the answer is one value more than the first room holds, and the stack
    // grows. In the second no argument frees a place, so the run fails, its stack is emptied and
    // the native is not called. In the third the answer takes the place of the argument, and the
    // full stack stays full.
    const struct {
        const char* what;
        size_t filled;
        int32_t mask;
        int32_t native;
        std::string fault;
        size_t depth;
        int32_t sevens;
    } cases[] = {
        {"no argument, the stack as full as its first room", Interpreter::kFirstValueStack, 1, 1, "",
         Interpreter::kFirstValueStack + 1, 1},
        {"no argument, the stack full", Interpreter::kMaxValueStack, 1, 1,
         "Script failed at 22: the value stack is full", 0, 0},
        {"one argument, the stack full", Interpreter::kMaxValueStack, 0b11, 0, "",
         Interpreter::kMaxValueStack, 0},
    };
    for (const auto& c : cases) {
        // 22: Triple(data[1]) or Seven(), answering in place of the argument, if any.
        Code code = PushValuesThen(c.filled, {OP_CALL_NATIVE, c.mask, c.native, OP_END});
        Interpreter interpreter(code, nullptr);
        interpreter.AddNative(&Triple);
        interpreter.AddNative(&CountedSeven);
        gSevens = 0;
        // The answer is 0 in all three cases: in the second through the fault, in the others
        // because the pushed values are still on the stack.
        EXPECT_EQ(interpreter.Run(0), 0) << c.what;
        EXPECT_EQ(interpreter.LastFault(), c.fault) << c.what;
        EXPECT_EQ(interpreter.ValueStackDepth(), c.depth) << c.what;
        EXPECT_EQ(gSevens, c.sevens) << c.what;
    }
}

}  // namespace
