// A compiler and interpreter sharing one code, with a small test vocabulary registered in both as a host
// registers its own: Record keeps every value it is given, in order, for the test to read.
#pragma once

#include <string>
#include <vector>

#include "game/ai/Code.h"
#include "game/ai/Compiler.h"
#include "game/ai/Interpreter.h"

namespace aitest {

// The values Record was called with since the last host was built.
inline std::vector<int32_t>& RecordLog() {
    static std::vector<int32_t> log;
    return log;
}

struct TestNative {
    const char* name;
    const char* signature;
    NativeFunction function;
};

// The natives in registration order.
inline const std::vector<TestNative>& TestNatives() {
    static const std::vector<TestNative> natives{
        {"Record", "1", NativeFunction1([](VXAI*, NativeArg value) {
             RecordLog().push_back(value.value);
             return 1;
         })},
        {"Add", "11", NativeFunction2([](VXAI*, NativeArg a, NativeArg b) { return a.value + b.value; })},
        // SetTo(var target, value): stores through the reference it was given.
        {"SetTo", "01", NativeFunction2([](VXAI*, NativeArg target, NativeArg value) {
             if (target.reference == nullptr) return 0;
             *target.reference = value.value;
             return 1;
         })},
        {"Digits", "111", NativeFunctionN([](VXAI*, const NativeArg* arguments, int32_t count) {
             int32_t digits = 0;
             for (int32_t k = 0; k < count; ++k) digits = digits * 10 + arguments[k].value;
             return digits;
         })},
        {"Seven", "", NativeFunction0([](VXAI*) { return 7; })},
    };
    return natives;
}

inline void AddTestNatives(Interpreter& interpreter) {
    for (const TestNative& native : TestNatives()) interpreter.AddNative(native.function);
}

class ScriptHost {
  public:
    ScriptHost() {
        RecordLog().clear();
        compiler.RegisterConstant("SIZE", 3);
        compiler.RegisterConstant("TRUE", 1);
        compiler.RegisterConstant("FALSE", 0);
        for (const TestNative& native : TestNatives()) compiler.RegisterNative(native.name, native.signature);
        AddTestNatives(interpreter);
    }

    Code code;
    Compiler compiler{code};
    Interpreter interpreter{code, nullptr};
};

}  // namespace aitest
