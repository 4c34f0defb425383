// Fuzz target: a compiled script's image file, loaded as the game loads it and, when accepted, run from
// each of its entries. A refused file leaves the code invalid; an accepted one saves and loads back to the
// same image, and no run reaches outside the interpreter's memory or raises a failure report.
#include <cstddef>
#include <cstdint>

#include "game/ai/Code.h"
#include "game/ai/Interpreter.h"
#include "tests/fuzz/FuzzSupport.h"

namespace {

int32_t None(VXAI*) {
    return 1;
}
int32_t One(VXAI*, NativeArg a) {
    if (a.reference != nullptr) *a.reference = a.value + 1;
    return a.value;
}
int32_t Two(VXAI*, NativeArg a, NativeArg b) {
    return a.value - b.value;
}
int32_t Many(VXAI*, const NativeArg* arguments, int32_t count) {
    return count > 0 ? arguments[count - 1].value : 0;
}

void RunEverywhere(Code& code) {
    Interpreter interpreter(code, nullptr);
    interpreter.AddNative(&None);
    interpreter.AddNative(&One);
    interpreter.AddNative(&Two);
    interpreter.AddNative(&Many);
    interpreter.SetStepBudget(2000);
    interpreter.RunStart();
    interpreter.RunConditions();
    interpreter.RunExceptions();
    for (const ORDERS_INFO& entry : code.OrdersTable()) interpreter.RunOrdersFor(entry.groupName);
    for (const EXCEPTIONS_INFO& entry : code.ExceptionsTable()) interpreter.RunExceptionsFor(entry.groupName);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Sandbox();
    static fuzz::ScratchFile file("plan.aic");
    const fuzz::NoFailureReports quiet("damaged code is refused or fails its run, never a failure report");
    Code code;
    if (code.Load(file.Write(data, size)) != 1) {
        fuzz::Require(code.IsValid() == 0 && code.Size() == 0 && code.OrdersTable().empty(),
                      "a refused image leaves the code as it was, and not valid");
        return 0;
    }
    const std::string copy = file.Path() + ".copy";
    fuzz::Require(code.Save(copy) == 1, "an accepted image saves");
    Code again;
    fuzz::Require(again.Load(copy) == 1, "a saved image loads");
    fuzz::Require(again.Size() == code.Size() && again.ConditionsEntry() == code.ConditionsEntry() &&
                      again.ExceptionsEntry() == code.ExceptionsEntry() &&
                      again.OrdersTable().size() == code.OrdersTable().size(),
                  "a saved image loads back the same");
    for (int32_t n = 0; n < code.Size(); ++n) fuzz::Require(again.Word(n) == code.Word(n), "the same words");
    RunEverywhere(code);
    return 0;
}
