// The resource compiler's lexer: a script read as identifiers, numbers, texts and punctuation, with the line
// of each, and the faults it finds given as "file:line: what is wrong".
#pragma once

#include <cstddef>
#include <string>

#include "tools/vxrc/Compiler.h"

namespace vxrc {

enum class Kind { Identifier, Number, Text, Punctuation, End };

struct Token {
    Kind kind;
    std::string text;  // identifier, punctuation, or the text with escapes resolved
    unsigned long number;
    int line;
};

class Lexer {
  public:
    Lexer(const std::string& script, const std::string& fileName) : script_(script), file_(fileName) {}

    [[noreturn]] void Fail(int line, const std::string& what) const {
        throw CompileError(file_ + ":" + std::to_string(line) + ": " + what);
    }
    std::string Where(int line) const { return file_ + ":" + std::to_string(line); }

    Token Next();

  private:
    void SkipSpaceAndComments();
    Token ReadNumber();
    Token ReadText();

    const std::string& script_;
    std::string file_;
    std::size_t at_ = 0;
    int line_ = 1;
};

}  // namespace vxrc
