// Fuzz target: a script's source text, compiled with a small vocabulary as the game compiles a scenario's
// script, and when it compiles, run from each of its entries. A refused script leaves the code invalid
// with an error text, and nothing the compiler emits makes a run fail a failure report or crash.
#include <cstddef>
#include <cstdint>

#include "game/ai/Code.h"
#include "game/ai/Compiler.h"
#include "game/ai/Interpreter.h"
#include "tests/fuzz/FuzzSupport.h"

namespace {

int32_t Seven(VXAI*) {
    return 7;
}
int32_t Keep(VXAI*, NativeArg a) {
    return a.value;
}
int32_t Store(VXAI*, NativeArg target, NativeArg value) {
    if (target.reference != nullptr) *target.reference = value.value;
    return 1;
}
int32_t Sum(VXAI*, const NativeArg* arguments, int32_t count) {
    int32_t sum = 0;
    for (int32_t k = 0; k < count; ++k) sum += arguments[k].value % 1000;
    return sum;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Sandbox();
    static fuzz::ScratchFile file("plan.ai");
    const fuzz::NoFailureReports quiet("a script is refused with its error, never a failure report");
    Code code;
    Compiler compiler(code);
    Interpreter interpreter(code, nullptr);
    compiler.RegisterConstant("TRUE", 1);
    compiler.RegisterConstant("SIZE", 3);
    const struct {
        const char* name;
        const char* signature;
        NativeFunction function;
    } natives[] = {
        {"Seven", "", &Seven}, {"Keep", "1", &Keep}, {"Store", "01", &Store}, {"Sum", "111", &Sum}};
    for (const auto& native : natives) {
        compiler.RegisterNative(native.name, native.signature);
        interpreter.AddNative(native.function);
    }
    if (compiler.CompileFile(file.Write(data, size)) != 1) {
        fuzz::Require(code.IsValid() == 0 && !compiler.ErrorText().empty(), "a refused script says why");
        return 0;
    }
    interpreter.SetStepBudget(2000);
    interpreter.RunStart();
    interpreter.RunConditions();
    interpreter.RunExceptions();
    for (const ORDERS_INFO& entry : code.OrdersTable()) interpreter.RunOrdersFor(entry.groupName);
    for (const EXCEPTIONS_INFO& entry : code.ExceptionsTable()) interpreter.RunExceptionsFor(entry.groupName);
    return 0;
}
