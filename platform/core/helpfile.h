// The text help files that WinHelpA shows. Each topic is a line "[context]" (a context number, or
// "[contents]" for the contents), then its title line, then its text up to the next topic; lines before
// the first topic are comments. A text line "See also: A; B." links to the topics titled A and B, and a
// line "Topics: A; B." lists them as entries of a contents page.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/win32/types.h"

namespace platform {

struct HelpTopic {
    std::string key;    // "contents" or the context number, as written between the brackets
    std::string title;  // empty when the file ends before the topic's title line
    std::string text;   // its lines joined by '\n', without trailing blank lines
};

struct HelpFile {
    std::vector<HelpTopic> topics;

    // The first topic of that key or title; null when there is none.
    const HelpTopic* ByKey(const std::string& key) const;
    const HelpTopic* ByTitle(const std::string& title) const;
};

// The largest help file read: anything longer is no help file of ours.
constexpr std::uintmax_t kMostHelpFileBytes = 4u << 20;

// Reads a help file (its path mapped as the file functions map it). Nothing, with the reason for the
// player in `error`, when it cannot be read, is too large, or holds no topic.
std::optional<HelpFile> ReadHelpFile(const std::string& path, std::string* error);

// The key of the topic a WinHelpA command opens: the context number for HELP_CONTEXT, "contents" for
// HELP_CONTENTS and HELP_FINDER; empty for any other command.
std::string HelpKey(UINT command, uintptr_t data);

// A line of links: its label ("See also:" or "Topics:") and the titles it names, in order. Nothing for a
// line of plain text.
struct HelpLinkLine {
    std::string label;
    std::vector<std::string> titles;
};
std::optional<HelpLinkLine> LinksOfHelpLine(const std::string& line);

}  // namespace platform
