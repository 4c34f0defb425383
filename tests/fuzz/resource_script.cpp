// Fuzz target: a resource script, compiled as the build compiles the game's resources. A script is either
// refused with its error or compiled into a source.
#include <cstddef>
#include <cstdint>
#include <string>

#include "tests/fuzz/FuzzSupport.h"
#include "tools/vxrc/Compiler.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string script(reinterpret_cast<const char*>(data), size);
    vxrc::Module module;
    try {
        vxrc::Parse(script, "fuzz.rc", module);
    } catch (const vxrc::CompileError& error) {
        fuzz::Require(std::string(error.what()).starts_with("fuzz.rc:"),
                      "an error names the script and line");
        return 0;
    }
    for (const vxrc::StringEntry& entry : module.strings)
        fuzz::Require(entry.text.find('\0') == std::string::npos, "no text holds a zero byte");
    vxrc::Generate(module, "Fuzz", {"fuzz.rc"});
    return 0;
}
