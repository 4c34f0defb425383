// Bytes for the rich-edit control to stream in: a source and the callback that hands it out, for the
// edit tests and the rich-edit benchmark.
#pragma once

#include <algorithm>
#include <cstring>
#include <string>

#include "platform/display/controls.h"

namespace platform::testing {

struct StreamSource {
    std::string bytes;
    std::size_t at = 0;
    LONG claim = -1;  // a callback that claims more than it gave
};

inline DWORD ReadSource(UINT_PTR cookie, LPBYTE buffer, LONG size, LONG* read) {
    auto* source = reinterpret_cast<StreamSource*>(cookie);
    std::size_t count =
        std::min<std::size_t>(static_cast<std::size_t>(size), source->bytes.size() - source->at);
    std::memcpy(buffer, source->bytes.data() + source->at, count);
    source->at += count;
    *read = source->claim >= 0 && count > 0 ? source->claim : static_cast<LONG>(count);
    return 0;
}

}  // namespace platform::testing
