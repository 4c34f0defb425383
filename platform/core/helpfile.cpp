// Reading the text help files: their topics, and the lines of a topic that link to others.
#include "platform/core/helpfile.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "platform/core/files.h"
#include "platform/core/win32/modules.h"

namespace platform {

namespace {

// Both separators count, since the path comes here as the caller spelled it, before mapping; the
// messages below name the file without its folder.
std::string BaseName(const std::string& path) {
    const size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

// The pointer goes into `topics`, so it holds only while this HelpFile lives and its vector is
// unchanged.
const HelpTopic* HelpFile::ByKey(const std::string& key) const {
    const auto found =
        std::find_if(topics.begin(), topics.end(), [&](const HelpTopic& t) { return t.key == key; });
    return found != topics.end() ? &*found : nullptr;
}

const HelpTopic* HelpFile::ByTitle(const std::string& title) const {
    // A topic cut off before its title line has an empty title, which an empty search would
    // otherwise match.
    if (title.empty()) return nullptr;
    const auto found =
        std::find_if(topics.begin(), topics.end(), [&](const HelpTopic& t) { return t.title == title; });
    return found != topics.end() ? &*found : nullptr;
}

// Each failure only sets `reason`, and the end turns that into the answer; on success `error` is
// left untouched.
std::optional<HelpFile> ReadHelpFile(const std::string& path, std::string* error) {
    const std::string mapped = MapPath(path);
    const std::string name = BaseName(path);
    std::string reason;
    std::error_code failed;
    // With an error code given, a missing file is reported in `failed` instead of thrown. The size
    // is known before any line is read.
    const std::uintmax_t size = std::filesystem::file_size(mapped, failed);
    std::ifstream in(mapped, std::ios::binary);
    HelpFile file;
    if (failed || !in) {
        reason = "The help file " + name + " cannot be opened.";
    } else if (size > kMostHelpFileBytes) {
        reason = "The help file " + name + " is too large to be a help file.";
    } else {
        std::string line;
        bool wantTitle = false;
        while (std::getline(in, line)) {
            // Binary mode keeps the '\r' of Windows line ends, which would otherwise stay on keys
            // and titles.
            if (!line.empty() && line.back() == '\r') line.pop_back();
            // A '[' in the first column starts a topic even where a title is due, so a text line
            // cannot begin with one.
            if (!line.empty() && line.front() == '[') {
                const size_t close = line.find(']');
                // "[12] note" gives the key "12"; without a closing bracket the rest of the line
                // is the key.
                file.topics.push_back(
                    {line.substr(1, close == std::string::npos ? std::string::npos : close - 1), {}, {}});
                wantTitle = true;
            } else if (file.topics.empty()) {
                continue;
            } else if (wantTitle) {
                // The line after the key is the title even when it is blank.
                file.topics.back().title = line;
                wantTitle = false;
            } else {
                std::string& text = file.topics.back().text;
                // No '\n' is added while the text is empty, so leading blank lines vanish and
                // inner ones stay: "", "A", "", "B" gives "A\n\nB".
                text += (text.empty() ? "" : "\n") + line;
            }
        }
        for (HelpTopic& topic : file.topics)
            while (!topic.text.empty() && topic.text.back() == '\n') topic.text.pop_back();
        if (file.topics.empty()) reason = "The help file " + name + " holds no help topics.";
    }
    if (reason.empty()) return file;
    if (error != nullptr) *error = reason;
    return std::nullopt;
}

// The result is a key for HelpFile::ByKey, in decimal for a context number.
std::string HelpKey(UINT command, uintptr_t data) {
    switch (command) {
        case HELP_CONTEXT:
            return std::to_string(data);
        case HELP_CONTENTS:
        case HELP_FINDER:
            return "contents";
        default:
            return {};
    }
}

std::optional<HelpLinkLine> LinksOfHelpLine(const std::string& line) {
    for (const char* label : {"See also:", "Topics:"}) {
        const std::string prefix = std::string(label) + " ";
        // The label must open the line, spelled exactly so and followed by a space.
        if (line.compare(0, prefix.size(), prefix) != 0) continue;
        std::string list = line.substr(prefix.size());
        while (!list.empty() && (list.back() == '.' || list.back() == ' ')) list.pop_back();
        HelpLinkLine links{label, {}};
        for (size_t start = 0; start < list.size();) {
            // The last title has no ';' after it: find then gives npos, and min cuts it to the
            // end. "A; B" yields 0 to 1, then 2 to 4, and start becomes 5, which ends the loop.
            const size_t end = std::min(list.find(';', start), list.size());
            std::string title = list.substr(start, end - start);
            // A piece of spaces alone finds npos and is erased whole, so "A; ; B" gives two
            // titles.
            title.erase(0, title.find_first_not_of(' '));
            while (!title.empty() && title.back() == ' ') title.pop_back();
            if (!title.empty()) links.titles.push_back(title);
            start = end + 1;
        }
        // A label that names no title counts as plain text.
        if (!links.titles.empty()) return links;
    }
    return std::nullopt;
}

}  // namespace platform
