// The line-by-line text sources of the data tools: '#' starts a comment, blank lines are skipped, and
// each line is a keyword and its words.
#pragma once

#include <functional>
#include <sstream>
#include <string>

namespace tools {

// Calls `line` with each line's number, its keyword and the stream of its other words; stops and answers
// false as soon as `line` does.
bool ForEachLine(
    const std::string& text,
    const std::function<bool(int number, const std::string& keyword, std::istringstream& words)>& line);

// "line <number>: ", the start of an error about that line.
std::string Where(int number);

}  // namespace tools
