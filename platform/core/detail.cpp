// Small helpers shared by the parts of the platform core.
#include "platform/core/detail.h"

#include <cstdlib>
#include <cstring>

namespace platform::detail {

bool InTestRun() {
    const char* flag = std::getenv("VX_TEST");
    return flag != nullptr && std::strcmp(flag, "") != 0 && std::strcmp(flag, "0") != 0;
}

std::string Lower(const std::string& text) {
    std::string lower = text;
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return lower;
}

}  // namespace platform::detail
