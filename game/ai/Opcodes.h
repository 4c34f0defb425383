// The instruction set of compiled scripts: an opcode word followed by its operand words. Every other
// value of an opcode word does nothing.
#pragma once

#include <cstdint>

enum OPCODE : int32_t {
    OP_PUSH_VAR = 1,          // i: push data[base + i]
    OP_PUSH_REF = 2,          // i: push data[data[base + i]]
    OP_PUSH_ADDR = 3,         // i: push base + i
    OP_PUSH_CONST = 4,        // v: push v
    OP_POP_VAR = 5,           // i: pop into data[base + i]
    OP_POP_REF = 6,           // i: pop into data[data[base + i]]
    OP_POP_COPY = 7,          // i: pop an address a; data[base + i] = data[a]
    OP_PUSH_OUTER_VAR = 8,    // l, i: push data[display[l] + i]
    OP_PUSH_OUTER_REF = 9,    // l, i: push data[data[display[l] + i]]
    OP_PUSH_OUTER_ADDR = 10,  // l, i: push display[l] + i (a variable of an enclosing level as argument)
    OP_POP_OUTER_VAR = 16,    // l, i: pop into data[display[l] + i]
    OP_POP_OUTER_REF = 17,    // l, i: pop into data[data[display[l] + i]]
    OP_DROP = 18,             // pop and discard
    OP_AND = 32,              // binary operators pop the right operand x, then the left y
    OP_OR = 33,
    OP_NOT = 34,  // unary: pop x; push x = 0
    OP_XOR = 35,  // y > 0 ? x = 0 : x > 0
    OP_EQ = 36,
    OP_NE = 37,
    OP_GT = 38,
    OP_LT = 39,
    OP_GE = 40,
    OP_LE = 41,
    OP_ADD = 42,
    OP_SUB = 43,
    OP_MUL = 44,
    OP_DIV = 45,           // truncated toward zero
    OP_JUMP = 64,          // a
    OP_JUMP_IF_ZERO = 65,  // a: pop x; jump when x = 0
    OP_CALL = 66,          // l, f, a: call the procedure of level l at a, its frame f words up
    OP_RETURN = 67,
    OP_CALL_NATIVE = 68,  // m, n: native n with the argument mask m
    OP_END = 69,
    OP_WATCH = 96,  // line: pop and discard
    OP_WRITE = 97,  // n, then n words: skipped
};
