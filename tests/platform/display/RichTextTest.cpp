// The rich-edit control's kept lines: after any changes of its text and formats they are the lines a whole
// layout of the text gives.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "platform/core/testing.h"
#include "platform/display/richtext.h"
#include "platform/display/screen.h"

namespace {

using platform::controls::FormattedText;
using platform::controls::LaidLine;
using platform::controls::LayOut;
using platform::controls::LineLayout;

std::vector<std::tuple<std::size_t, std::size_t, int, int, int>> RichTextLawFields(
    const std::vector<LaidLine>& lines) {
    std::vector<std::tuple<std::size_t, std::size_t, int, int, int>> fields;
    for (const LaidLine& line : lines)
        fields.emplace_back(line.from, line.to, line.top, line.height, line.ascent);
    return fields;
}

// A text and its formats changed at random as the controls change them: text put in (mostly at the end,
// as the commentary does) and taken out (mostly whole lines at the start, as its limit does), formats and
// tab stops set on ranges, the format typing at the start takes, and now and then another width.
class RichTextLawEditor {
  public:
    explicit RichTextLawEditor(unsigned seed) : random(seed) {}

    void Change() {
        const int choice = Below(20);
        if (choice < 7 || text.empty()) {
            static const char* const kPieces[] = {
                "Legio ", "charges", " ", "\r\n", "\n", "\t", "Aaaaaaaaaaaaaaaaaaaaaaaaaaaaaa",
                "  ",     "x",       "\r"};
            std::string added;
            for (int n = Below(6) + 1; n > 0; --n) added += kPieces[Below(std::size(kPieces))];
            std::size_t at = choice < 4 ? text.size() : Below(text.size() + 1);
            if (const std::size_t word = text.find(" A", at); choice == 6 && word != std::string::npos) {
                // A line break before a long word, which often starts a wrapped line.
                at = word + 1;
                added = kPieces[3 + Below(2)];
            }
            Insert(at, added);
        } else if (choice < 10 || text.size() > 700) {
            // Up to and with a line feed from the start, or any range.
            std::size_t end = text.find('\n', Below(text.size()));
            std::size_t from = 0;
            if (end == std::string::npos || Below(3) == 0) {
                from = Below(text.size());
                end = from + Below(text.size() - from) + 1;
            } else {
                ++end;
            }
            formats.Replace(from, end - from, 0, from);
            text.erase(from, end - from);
        } else if (choice < 14) {
            const std::size_t from = Below(text.size());
            formats.Apply(from, from + Below(text.size() - from) + 1, RandomFormat());
        } else if (choice < 16) {
            formats.SetInsertion(0, formats.Intern(platform::controls::Applied(
                                        formats.Format(formats.InsertionFormat(0)), RandomFormat())));
        } else if (choice < 17) {
            formats.CaretMoved(Below(text.size() + 1));
        } else if (choice < 18) {
            const std::size_t from = Below(text.size());
            formats.SetTabStops(text, from, from + Below(40), {static_cast<LONG>(Below(2000) + 100)});
        } else if (choice < 19) {
            width = Below(3) == 0 ? 400 : 40 + Below(120);
        } else {
            formats.ApplyToDefault(RandomFormat());
        }
    }

    void Insert(std::size_t at, const std::string& added) {
        formats.Replace(at, 0, added.size(), at);
        text.insert(at, added);
    }

    std::string text;
    FormattedText formats;
    int width = 120;

  private:
    std::size_t Below(std::size_t bound) {
        return bound == 0 ? 0 : std::uniform_int_distribution<std::size_t>(0, bound - 1)(random);
    }
    CHARFORMAT RandomFormat() {
        CHARFORMAT format{};
        format.cbSize = sizeof format;
        format.dwMask = static_cast<DWORD>(Below(2) == 0 ? CFM_BOLD : CFM_BOLD | CFM_SIZE | CFM_FACE);
        format.dwEffects = Below(2) == 0 ? CFE_BOLD : 0;
        format.yHeight = static_cast<LONG>(120 + Below(4) * 80);
        std::strncpy(format.szFaceName, "Arial", sizeof format.szFaceName - 1);
        return format;
    }

    std::mt19937 random;
};

TEST(RichTextLaw, KeptLinesAreTheLinesOfAWholeLayoutAfterAnyChanges) {
    platform::TestPlatform test;
    platform::TestDisplay display;
    HDC dc = CreateCompatibleDC(nullptr);
    const auto base = static_cast<HFONT>(GetStockObject(SYSTEM_FONT));
    HGDIOBJ previous = SelectObject(dc, base);
    for (unsigned seed = 1; seed <= 12; ++seed) {
        RichTextLawEditor editor(seed);
        LineLayout kept;
        for (int step = 0; step < 150; ++step) {
            editor.Change();
            // Now and then a few changes come before the lines are asked for.
            if (step % 3 == 1) continue;
            const auto& lines = kept.Lines(dc, editor.text, editor.formats, base, editor.width);
            ASSERT_EQ(RichTextLawFields(lines),
                      RichTextLawFields(LayOut(dc, editor.text, editor.formats, base, editor.width)))
                << "seed " << seed << ", step " << step;
        }
    }
    SelectObject(dc, previous);
    DeleteDC(dc);
}

}  // namespace
