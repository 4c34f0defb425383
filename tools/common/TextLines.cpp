// Walking the lines of a text source.
#include "tools/common/TextLines.h"

namespace tools {

bool ForEachLine(
    const std::string& text,
    const std::function<bool(int number, const std::string& keyword, std::istringstream& words)>& line) {
    std::istringstream lines(text);
    std::string content;
    for (int number = 1; std::getline(lines, content); ++number) {
        // Without a '#', find gives npos and substr keeps the whole line.
        std::istringstream words(content.substr(0, content.find('#')));
        std::string keyword;
        // Lines left blank or holding just a comment are skipped yet still counted, so `number`
        // stays the line's place in the text.
        if (!(words >> keyword)) continue;
        if (!line(number, keyword, words)) return false;
    }
    return true;
}

std::string Where(int number) {
    return "line " + std::to_string(number) + ": ";
}

}  // namespace tools
