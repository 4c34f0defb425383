// The reader of the rich text the rich-edit control streams in: its text and the bold, colour and size of
// each run.
#include <algorithm>
#include <cctype>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/display/richtext.h"

namespace platform::controls {

namespace {

// Deeper nesting than any document needs: a stream nesting deeper is taken as damaged.
constexpr std::size_t kDeepestGroup = 256;
// The largest size \fs may give: 1638 points, in half points.
constexpr long kLargestHalfPoints = 3276;

enum class Destination { kText, kColours, kSkipped };

// Opening a brace copies the whole state and closing it drops the copy, so formatting or a
// destination set inside a group ends with that group.
struct GroupState {
    CharacterFormat format;
    Destination destination = Destination::kText;
};

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// One pass over the bytes: Read splits off braces, control words and plain characters, ControlWord
// parses a word and its number, Word applies it to the innermost group, and Put sends each
// character where that group's destination says.
class Reader {
  public:
    Reader(const std::string& rtf, const CharacterFormat& base) : rtf_(rtf), base_(base) {
        groups_.push_back(GroupState{base, Destination::kText});
    }

    // Moves result_ out, so it can run only once per reader. Input without any group is accepted,
    // and empty input gives an empty result.
    RichText Read() {
        while (at_ < rtf_.size() && result_.error.empty()) {
            char c = rtf_[at_++];
            if (c == '{') {
                // The base state counts too, so 256 open groups pass and the 257th fails.
                if (groups_.size() > kDeepestGroup) {
                    result_.error = "the rich text nests its groups too deep";
                } else {
                    groups_.push_back(groups_.back());
                }
            } else if (c == '}') {
                if (groups_.size() == 1) {
                    result_.error = "the rich text closes a group it never opened";
                    break;
                }
                groups_.pop_back();
                // The outermost group has just closed: whatever follows it is ignored.
                if (groups_.size() == 1) return std::move(result_);
            } else if (c == '\\') {
                ControlWord();
            } else if (c != '\r' && c != '\n' && c != '\0') {
                Put(c);
            }
        }
        if (result_.error.empty() && groups_.size() > 1) result_.error = "the rich text ends inside a group";
        return std::move(result_);
    }

  private:
    GroupState& Here() { return groups_.back(); }

    void Put(char c) {
        GroupState& here = Here();
        if (here.destination == Destination::kColours) {
            // A semicolon ends one colour entry: "\red255;" adds RGB(255, 0, 0), while a semicolon
            // alone adds an empty entry that still takes up an index.
            if (c == ';') {
                colours_.push_back(colourGiven_ ? std::optional<COLORREF>(RGB(red_, green_, blue_))
                                                : std::nullopt);
                red_ = green_ = blue_ = 0;
                colourGiven_ = false;
            }
            return;
        }
        if (here.destination != Destination::kText) return;
        // A run starts at the text's length before the character is added, and only when the
        // format differs. With a base that is not bold, "a\b b" gives runs at 0 and 1; a format
        // change that no text follows leaves no run.
        if (result_.runs.empty() || !(result_.runs.back().second == here.format))
            result_.runs.emplace_back(result_.text.size(), here.format);
        result_.text += c;
    }

    void ControlWord() {
        if (at_ >= rtf_.size()) {
            result_.error = "the rich text ends inside a control word";
            return;
        }
        char symbol = rtf_[at_];
        if (!std::isalpha(static_cast<unsigned char>(symbol))) {
            ++at_;
            ControlSymbol(symbol);
            return;
        }
        std::size_t start = at_;
        while (at_ < rtf_.size() && std::isalpha(static_cast<unsigned char>(rtf_[at_]))) ++at_;
        std::string word = rtf_.substr(start, at_ - start);
        bool hasParameter = false;
        bool negative = false;
        long parameter = 0;
        if (at_ < rtf_.size() && rtf_[at_] == '-') {
            negative = true;
            ++at_;
        }
        while (at_ < rtf_.size() && std::isdigit(static_cast<unsigned char>(rtf_[at_]))) {
            hasParameter = true;
            // Parameters are at most ten digits; longer ones are held at a bound, not overflowed.
            if (parameter < 1000000000L) parameter = parameter * 10 + (rtf_[at_] - '0');
            ++at_;
        }
        if (negative) parameter = -parameter;
        // One space only ends the control word and is not text; a second one is.
        if (at_ < rtf_.size() && rtf_[at_] == ' ') ++at_;
        Word(word, hasParameter, parameter);
    }

    void ControlSymbol(char symbol) {
        switch (symbol) {
            case '\\':
            case '{':
            case '}':
                Put(symbol);
                return;
            case '~':
                Put(' ');
                return;
            case '*':
                // The rest of the group is dropped whatever word follows, nested groups included,
                // as they copy the destination.
                Here().destination = Destination::kSkipped;
                return;
            case '\'': {
                // Both digits are checked before at_ moves. For \'e9 they are 14 and 9, so the
                // byte put is 14 * 16 + 9 = 233.
                int high = at_ < rtf_.size() ? HexDigit(rtf_[at_]) : -1;
                int low = at_ + 1 < rtf_.size() ? HexDigit(rtf_[at_ + 1]) : -1;
                if (high < 0 || low < 0) {
                    result_.error = "the rich text has a \\' escape without two hex digits";
                    return;
                }
                at_ += 2;
                Put(static_cast<char>(high * 16 + low));
                return;
            }
            // Before a CR LF pair this gives one paragraph mark, as Read then drops the LF.
            case '\r':
            case '\n':
                // A backslash ending a line is a paragraph mark.
                Word("par", false, 0);
                return;
            default:
                return;
        }
    }

    // The order of the tests matters: \bin comes before any test for the colour table and works in
    // skipped groups too, since its data may hold braces that Read would otherwise count.
    void Word(const std::string& word, bool hasParameter, long parameter) {
        GroupState& here = Here();
        CharacterFormat& format = here.format;
        if (word == "fonttbl" || word == "stylesheet" || word == "info" || word == "pict" ||
            word == "header" || word == "footer") {
            here.destination = Destination::kSkipped;
        } else if (word == "colortbl") {
            // Only from text, so that a colour table inside a skipped group stays skipped.
            if (here.destination == Destination::kText) here.destination = Destination::kColours;
        } else if (word == "bin") {
            // Binary data of the given length follows, whatever bytes it holds.
            std::size_t length = hasParameter && parameter > 0 ? static_cast<std::size_t>(parameter) : 0;
            // at_ never passes the end, so the subtraction cannot wrap, and a length beyond the
            // input stops at its end.
            at_ += std::min(length, rtf_.size() - at_);
        } else if (here.destination == Destination::kColours) {
            LONG component = static_cast<LONG>(std::clamp(parameter, 0L, 255L));
            if (word == "red") red_ = component;
            if (word == "green") green_ = component;
            if (word == "blue") blue_ = component;
            // Tells a black given as \red0\green0\blue0 from an entry that names no colour.
            colourGiven_ = colourGiven_ || word == "red" || word == "green" || word == "blue";
        } else if (word == "par" || word == "line") {
            Put('\r');
            Put('\n');
        } else if (word == "tab") {
            Put('\t');
        } else if (word == "b") {
            format.bold = !hasParameter || parameter != 0;
        } else if (word == "cf") {
            // The index is looked up at once, so the table must come before its use. A negative or
            // unlisted index, or an empty entry, gives the automatic colour.
            bool listed = parameter >= 0 && static_cast<std::size_t>(parameter) < colours_.size() &&
                          colours_[static_cast<std::size_t>(parameter)].has_value();
            format.autoColour = !listed;
            format.colour = listed ? *colours_[static_cast<std::size_t>(parameter)] : 0;
        } else if (word == "fs") {
            // Half points become twips, ten to each: \fs24 gives 240, which is 12 points. A
            // missing, zero or negative size leaves the height as it was.
            if (hasParameter && parameter > 0)
                format.height = static_cast<LONG>(std::min(parameter, kLargestHalfPoints) * 10);
        } else if (word == "plain") {
            format = base_;
        }
    }

    // Not a copy: the string must outlive the reader.
    const std::string& rtf_;
    const CharacterFormat base_;
    std::size_t at_ = 0;
    // Never empty: the constructor adds the base state and Read refuses to pop it, which Here
    // relies on.
    std::vector<GroupState> groups_;
    std::vector<std::optional<COLORREF>> colours_;  // none: the window text colour
    LONG red_ = 0;
    LONG green_ = 0;
    LONG blue_ = 0;
    bool colourGiven_ = false;
    // Setting its error ends Read's loop; the text and runs gathered before stay in it.
    RichText result_;
};

}  // namespace

RichText ReadRichText(const std::string& rtf, const CharacterFormat& base) {
    return Reader(rtf, base).Read();
}

}  // namespace platform::controls
