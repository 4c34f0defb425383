// Fuzz target: a menu template as a resource holds it. It is either refused with what is wrong, leaving no
// menu behind, or read into a menu whose every pop-up can be walked.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/display/menus.h"
#include "tests/fuzz/FuzzSupport.h"

namespace {

int CountItems(HMENU menu) {
    int count = GetMenuItemCount(menu);
    fuzz::Require(count >= 0, "every pop-up read is a menu");
    int total = count;
    for (int i = 0; i < count; ++i)
        if (HMENU popup = GetSubMenu(menu, i)) total += CountItems(popup);
    return total;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string error;
    HMENU menu = platform::ReadMenuTemplate(data, size, &error);
    if (menu == nullptr) {
        fuzz::Require(error.starts_with("the menu template "), "a refusal says what is wrong");
        return 0;
    }
    fuzz::Require(static_cast<std::size_t>(CountItems(menu)) <= size / 4,
                  "every item was read from the bytes");
    fuzz::Require(DestroyMenu(menu) == TRUE, "the menu read can be destroyed");
    return 0;
}
