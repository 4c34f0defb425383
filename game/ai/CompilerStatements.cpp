// Compiler: statements, expressions and procedure calls, each compiled as it is read.
#include "game/ai/Compiler.h"
#include "game/ai/Opcodes.h"

// Compiles statements, expressions and procedure calls in one pass over the tokens, emitting code
// words as it reads. ParseStatement picks the form from the current token, the statement methods
// call back into it for their bodies, and ParseExpression compiles the values they need, leaving
// each on the interpreter's value stack. A construct starts on its first token and stops on the
// token after its last, which its caller relies on. Forward jumps are emitted with a hole from
// Reserve that Patch fills once the target is known. Open blocks, open loops and live temporaries
// are members, saved and restored around nested constructs.
void Compiler::ParseStatement() {
    const Nesting nested(*this);
    if (IsMark('{')) {
        ParseBlock();
    } else if (!IsWord()) {
        Raise("Illegal statement");
    } else if (IsKeyword("var")) {
        ParseVariableList();
    } else if (IsKeyword("const")) {
        ParseConstantList();
    } else if (IsKeyword("if")) {
        ParseIf();
    } else if (IsKeyword("for")) {
        ParseFor();
    } else if (IsKeyword("while")) {
        ParseWhile();
    } else if (IsKeyword("break")) {
        ParseBreak();
    } else if (IsKeyword("continue")) {
        ParseContinue();
    } else if (IsKeyword("procedure")) {
        ParseProcedureDeclaration();
    } else if (IsKeyword("return")) {
        ParseReturn();
    } else if (IsKeyword("watch")) {
        ParseWatch();
    } else if (IsKeyword("write")) {
        ParseWrite();
    } else if (FindVariable(token) >= 0) {
        ParseAssignment();
    } else {
        ParseProcedureCall();
        // A call leaves one answer on the value stack. Nothing uses it here, and a run only
        // answers 1 when that stack is empty at its end.
        Emit(OP_DROP);
    }
}

void Compiler::EnterBlock() {
    enclosingBlocks.push_back(currentBlock);
    currentBlock = {static_cast<int32_t>(variables.size()), static_cast<int32_t>(procedures.size())};
}

// Cuts both lists back to the counts EnterBlock noted, so names declared in the block go out of
// scope and their slots can be used again. The counts must be read before currentBlock is replaced
// by the enclosing one.
void Compiler::LeaveBlock() {
    RemoveVariablesAbove(currentBlock.variableCount);
    RemoveProceduresAbove(currentBlock.procedureCount);
    currentBlock = enclosingBlocks.back();
    enclosingBlocks.pop_back();
}

void Compiler::ParseBlock() {
    EnterBlock();
    Next();
    while (!IsMark('}')) {
        ParseStatement();
        // ParseStatement stops before the semicolon, so each statement in a block needs one, a
        // nested block or an if included.
        Expect(';', "Missing semicolon");
    }
    LeaveBlock();
    Next();
}

void Compiler::ParseAssignment() {
    const int32_t variable = FindVariable(token);
    if (variable < 0) Raise("Unknown identifier");
    Next();
    Expect('=', "Assignment missing '='");
    ParseExpression();
    EmitStore(variable);
}

void Compiler::ParseIf() {
    Next();
    ParseExpression();
    Emit(OP_JUMP_IF_ZERO);
    const int32_t otherwise = Reserve();
    ParseStatement();
    // The innermost if looks for the else first and so takes it. A semicolon before else ends the
    // if, because the token found here is then not the keyword.
    if (!IsKeyword("else")) {
        Patch(otherwise, codeCounter);
        return;
    }
    Emit(OP_JUMP);
    const int32_t done = Reserve();
    Patch(otherwise, codeCounter);
    Next();
    ParseStatement();
    Patch(done, codeCounter);
}

void Compiler::EnterLoop(int32_t start) {
    enclosingLoops.push_back(std::move(currentLoop));
    currentLoop = {start, {}};
}

void Compiler::LeaveLoop() {
    // Breaks land on the current code address, so the jump back to the loop's start must already
    // be emitted when this runs.
    for (int32_t at : currentLoop.breaks) Patch(at, codeCounter);
    currentLoop = std::move(enclosingLoops.back());
    enclosingLoops.pop_back();
}

// Expects the code of the test to be emitted already, its value on the stack. If a while test
// fills words 10 to 14, the conditional jump takes 15 and 16; with a body in 17 to 20, the jump
// back to 10 takes 21 and 22, and both the failed test and the breaks go to 23.
void Compiler::ParseLoopBody(int32_t start) {
    Emit(OP_JUMP_IF_ZERO);
    const int32_t exit = Reserve();
    EnterLoop(start);
    ParseStatement();
    Emit(OP_JUMP);
    Emit(start);
    Patch(exit, codeCounter);
    LeaveLoop();
}

void Compiler::ParseWhile() {
    const int32_t start = codeCounter;
    Next();
    ParseExpression();
    ParseLoopBody(start);
}

// The step is emitted before the test because the limit is read last, and the first pass jumps
// over it. The loop start is the step, so continue also moves the variable on. The limit is
// computed again on each pass. For 1 to 3 the body runs with 1, 2 and 3, and the variable is left
// at 4.
void Compiler::ParseFor() {
    Next();
    const int32_t variable = FindVariable(token);
    if (variable < 0) Raise("Unknown identifier");
    Next();
    if (!IsMark('=')) Raise("For statement missing '='");
    Next();
    ParseExpression();
    EmitStore(variable);
    const bool up = IsKeyword("to");
    if (!up && !IsKeyword("downto")) Raise("Missing directional keyword");
    Emit(OP_JUMP);
    const int32_t toTest = Reserve();
    const int32_t start = codeCounter;
    EmitPush(variable);
    Emit(OP_PUSH_CONST);
    Emit(up ? 1 : -1);
    Emit(OP_ADD);
    EmitStore(variable);
    Patch(toTest, codeCounter);
    Next();
    ParseExpression();
    // The limit lies below the variable on the stack, so OP_GE asks whether limit >= variable,
    // which is the test for counting up.
    EmitPush(variable);
    Emit(up ? OP_GE : OP_LE);
    ParseLoopBody(start);
}

void Compiler::ParseBreak() {
    if (currentLoop.start == -1) Raise("Keyword 'break' found outside of any loop");
    Emit(OP_JUMP);
    currentLoop.breaks.push_back(Reserve());
    Next();
}

void Compiler::ParseContinue() {
    if (currentLoop.start == -1) Raise("Keyword 'continue' found outside of any loop");
    Emit(OP_JUMP);
    Emit(currentLoop.start);
    Next();
}

void Compiler::ParseReturn() {
    if (procedureLevel == 0) Raise("Keyword 'return' found outside of any procedure");
    Next();
    if (IsMark(';')) {
        // The caller expects an answer from each call, so a bare return gives 0.
        Emit(OP_PUSH_CONST);
        Emit(0);
    } else {
        ParseExpression();
    }
    Emit(OP_RETURN);
}

// Writes the length and then one word per character, which the interpreter uses to step over the
// text. "Hi" with a line end becomes OP_WRITE, 3, 72, 105, 10. The cast keeps characters above 127
// from turning into negative words.
void Compiler::EmitText(const std::string& text, bool lineEnd) {
    Emit(OP_WRITE);
    Emit(static_cast<int32_t>(text.size()) + (lineEnd ? 1 : 0));
    for (char c : text) Emit(static_cast<unsigned char>(c));
    if (lineEnd) Emit('\n');
}

void Compiler::ParseWatch() {
    Next();
    if (IsString()) {
        EmitText(token, false);
        Next();
    }
    ParseExpression();
    Emit(OP_WATCH);
    Emit(line);
}

void Compiler::ParseWrite() {
    Next();
    if (!IsString()) Raise("Write string lacks quotes");
    EmitText(token, true);
    Next();
}

// AND, OR and XOR share one level and group to the right: a AND b OR c is a AND (b OR c). Both
// sides are computed in each case, as no jump skips the second.
void Compiler::ParseExpression() {
    const Nesting nested(*this);
    ParseSubExpression();
    const int32_t op = IsKeyword("AND") ? OP_AND : IsKeyword("OR") ? OP_OR : IsKeyword("XOR") ? OP_XOR : 0;
    if (op == 0) return;
    Next();
    ParseExpression();
    Emit(op);
}

// Takes at most one comparison; a second one needs parentheses. Equality is written with two
// marks, and a single '=' raises.
void Compiler::ParseSubExpression() {
    ParseSimpleExpression();
    int32_t op = 0;
    if (IsMark('<') || IsMark('>')) {
        const bool less = IsMark('<');
        Next();
        if (IsMark('=')) {
            op = less ? OP_LE : OP_GE;
            Next();
        } else {
            op = less ? OP_LT : OP_GT;
        }
    } else if (IsMark('=') || IsMark('!')) {
        const bool equal = IsMark('=');
        Next();
        if (!IsMark('=')) Raise("Illeagal relational operator");
        op = equal ? OP_EQ : OP_NE;
        Next();
    }
    if (op == 0) return;
    ParseSimpleExpression();
    Emit(op);
}

void Compiler::ParseSimpleExpression() {
    ParseOperatorLevel(&Compiler::ParseTerm, '+', OP_ADD, '-', OP_SUB);
}

void Compiler::ParseTerm() {
    ParseOperatorLevel(&Compiler::ParseFactor, '*', OP_MUL, '/', OP_DIV);
}

// Compiles the rest of the chain before emitting its own operator, so operators of one level group
// to the right: 10 - 3 - 2 pushes 10, 3 and 2, takes 3 - 2 = 1 and then 10 - 1 = 9.
void Compiler::ParseOperatorLevel(void (Compiler::*operand)(), char first, int32_t firstOp, char second,
                                  int32_t secondOp) {
    const Nesting nested(*this);
    (this->*operand)();
    if (!IsMark(first) && !IsMark(second)) return;
    const int32_t op = IsMark(first) ? firstOp : secondOp;
    Next();
    ParseOperatorLevel(operand, first, firstOp, second, secondOp);
    Emit(op);
}

void Compiler::ParseFactor() {
    const Nesting nested(*this);
    if (IsMark('(')) {
        Next();
        ParseExpression();
        Expect(')', "Missing close parenthesis");
    } else if (IsKeyword("NOT")) {
        Next();
        // NOT covers just the next factor, so NOT a == b compares NOT a with b.
        ParseFactor();
        Emit(OP_NOT);
    } else if (IsKeyword("Can")) {
        Next();
        ParseProcedureCall();
    } else if (IsMark('-') || IsNumber()) {
        const bool negative = IsMark('-');
        if (negative) Next();
        if (!IsNumber()) Raise("Illegal number");
        Emit(OP_PUSH_CONST);
        Emit(NumberValue(negative));
        Next();
    } else if (const int32_t variable = FindVariable(token); variable >= 0) {
        // Variables are looked up before constants and procedures, so a variable hides either of
        // the same name.
        EmitPush(variable);
        Next();
    } else if (const int32_t constant = FindConstant(token); constant >= 0) {
        Emit(OP_PUSH_CONST);
        Emit(constants[static_cast<size_t>(constant)].value);
        Next();
    } else {
        ParseProcedureCall();
    }
}

void Compiler::ParseProcedureCall() {
    const std::string name = token;
    if (FindProcedure(name) < 0) Raise("Unknown identifier");
    Next();
    Expect('(', "Missing open parenthesis");
    // Expression arguments pass through temporaries above the variables and above the temporaries of the
    // calls whose arguments this call stands in, so that neither this call nor its frame overwrites them.
    const int32_t outerTemporaries = liveTemporaries;
    uint32_t callMask = 0;
    int32_t count = 0;
    if (!IsMark(')')) {
        for (;;) {
            // A variable at the start of an argument is taken as the whole argument and passed by
            // address. An expression beginning with one is written as (a + 1) or 1 + a.
            if (const int32_t variable = FindVariable(token); variable >= 0) {
                EmitAddress(variable);
                Next();
            } else {
                ParseExpression();
                // Read after the argument is compiled, when inner calls have given their
                // temporaries back. With 4 variables, f(1, g(2)) puts 1 in slot 4, 2 in slot 5
                // with g's frame at 6, then g's answer in slot 5 again.
                const int32_t slot = static_cast<int32_t>(variables.size()) + liveTemporaries;
                Emit(OP_POP_VAR);
                Emit(slot);
                Emit(OP_PUSH_ADDR);
                Emit(slot);
                ++liveTemporaries;
                // The bound keeps the shift in range however many arguments are written; a longer
                // list is refused below.
                if (count <= kMaxParameters) callMask |= 1u << count;
            }
            ++count;
            if (!IsMark(',')) break;
            Next();
        }
    }
    const int32_t closeLine = Expect(')', "Missing close parenthesis");

    const int32_t procedure = count <= kMaxParameters ? FindProcedureByCount(name, count) : -1;
    if (procedure < 0) RaiseAt("Wrong number of arguments", closeLine);
    // Bit j marks argument j as an expression, and the bit above the last argument gives the
    // count. A variable followed by an expression gives binary 110, which a parameter mask of 110
    // or 111 accepts and 100 does not, since there the second parameter is by reference.
    callMask |= 1u << count;
    PROCEDURE_INFO& info = procedures[static_cast<size_t>(procedure)];
    if ((info.mask & callMask) != callMask) RaiseAt("Cannot pass non-variable by reference", closeLine);
    const int32_t frame = static_cast<int32_t>(variables.size()) + liveTemporaries;
    if (procedure < hostProcedureCount) {
        Emit(OP_CALL_NATIVE);
        // With seven arguments bit 7 is set and this word turns negative; the interpreter cuts it
        // back to 8 bits.
        Emit(static_cast<int8_t>(info.mask));
        Emit(procedure);
    } else if (info.level != -1) {
        Emit(OP_CALL);
        Emit(info.level);
        // Variable numbers go on counting in the callee, so its base is taken off: with frame 6
        // and variableBase 2 the offset is 4, and the callee's variable 2 lands on word 6.
        Emit(frame - info.variableBase);
        Emit(info.entry);
    } else {
        Emit(OP_CALL);
        // A level of -1 means the procedure's place is not known yet. Level and entry are emitted
        // as 0 and the frame without the base taken off, and the address of the last word is kept
        // in fixups.
        Emit(0);
        Emit(frame);
        Emit(0);
        info.fixups.push_back(codeCounter - 1);
    }
    liveTemporaries = outerTemporaries;
}
