// Fuzz target: rich text as the rich-edit control streams it in. It is read whole or up to a fault it
// names, and its runs cover the text read, in order.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/display/richtext.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    platform::controls::RichText read = platform::controls::ReadRichText(
        std::string(reinterpret_cast<const char*>(data), size), platform::controls::CharacterFormat{});
    fuzz::Require(read.error.empty() || read.error.starts_with("the rich text "),
                  "a fault says what is wrong");
    fuzz::Require(read.text.size() <= size, "no more text than bytes");
    fuzz::Require(read.text.empty() == read.runs.empty(), "text and runs go together");
    for (std::size_t run = 0; run < read.runs.size(); ++run)
        fuzz::Require(
            read.runs[run].first < read.text.size() &&
                (run == 0 ? read.runs[run].first == 0 : read.runs[run].first > read.runs[run - 1].first),
            "the runs cover the text in order");
    return 0;
}
