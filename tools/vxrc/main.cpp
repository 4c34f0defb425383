// vxrc: compiles resource scripts into a C++ source of constant data.
//   vxrc --symbol GameResources --output GameResources.cpp game.rc [more.rc ...]
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tools/vxrc/Compiler.h"

namespace {

int Usage() {
    std::fputs("usage: vxrc --symbol NAME --output FILE.cpp SCRIPT...\n", stderr);
    return 2;
}

// The symbol goes into generated C++, so it must be nonempty, made of letters, digits and
// underscores, and not start with a digit. Keywords are not checked for.
bool IsIdentifier(const std::string& name) {
    if (name.empty() || std::isdigit(static_cast<unsigned char>(name[0]))) return false;
    for (char c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_') return false;
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    std::string symbol;
    std::string output;
    std::vector<std::string> sources;
    for (int i = 1; i < argc; ++i) {
        std::string argument = argv[i];
        // An option given last, without a value, falls through to the next branch and ends in the
        // usage text. When an option is repeated, the last value wins.
        if ((argument == "--symbol" || argument == "--output") && i + 1 < argc) {
            (argument == "--symbol" ? symbol : output) = argv[++i];
        } else if (argument.starts_with("--")) {
            return Usage();
        } else {
            sources.push_back(argument);
        }
    }
    if (output.empty() || sources.empty()) return Usage();
    if (!IsIdentifier(symbol)) {
        std::fprintf(stderr, "vxrc: the symbol '%s' is not a C++ name\n", symbol.c_str());
        return 2;
    }
    // One module collects the scripts in turn, so a string id used in two of them is caught as a
    // duplicate.
    vxrc::Module module;
    try {
        for (const std::string& source : sources) {
            // Binary mode hands the script's bytes to the parser without line-end translation.
            std::ifstream in(source, std::ios::binary);
            if (!in) {
                std::fprintf(stderr, "vxrc: cannot read %s\n", source.c_str());
                return 1;
            }
            std::ostringstream text;
            text << in.rdbuf();
            vxrc::Parse(text.str(), source, module);
        }
    } catch (const vxrc::CompileError& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    // Written beside the target and renamed, so that a failed run never leaves half a source behind.
    std::string temporary = output + ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << vxrc::Generate(module, symbol, sources);
        // Flushing brings buffered write errors to light before the rename can replace the output.
        // The block then closes the file, since Windows may refuse to rename an open one.
        if (!out.flush()) {
            std::fprintf(stderr, "vxrc: cannot write %s\n", temporary.c_str());
            return 1;
        }
    }
    std::error_code error;
    // Replaces an existing output; the error_code form reports failure without throwing.
    std::filesystem::rename(temporary, output, error);
    if (error) {
        std::fprintf(stderr, "vxrc: cannot write %s: %s\n", output.c_str(), error.message().c_str());
        return 1;
    }
    return 0;
}
