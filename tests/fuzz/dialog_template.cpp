// Fuzz target: a dialog template as a resource holds it. It is either refused with what is wrong or read
// whole, and what it reads keeps inside the bytes given.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/display/dialogs.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    platform::DialogTemplate dialog;
    std::string error;
    if (!platform::ReadDialogTemplate(data, size, &dialog, &error)) {
        fuzz::Require(error.starts_with("the dialog template "), "a refusal says what is wrong");
        return 0;
    }
    fuzz::Require(18 + 18 * dialog.items.size() <= size, "every item was read from the bytes given");
    for (const platform::DialogItem& item : dialog.items)
        fuzz::Require(!item.className.empty(), "every item has a class");
    return 0;
}
