// The capitals drawn as strokes, shared by the pages that write words.
#include "tools/vxart/StrokeLetters.h"

#include <cmath>
#include <map>
#include <utility>

namespace vxart {

namespace {

using Points = std::vector<std::pair<double, double>>;

// The capitals the pages and standards write, as strokes in a box one unit wide and one high.
const std::map<char, std::vector<Points>>& Letters() {
    // The map is built on the first call and kept for the whole run, so the iterators and point
    // lists that Word reads stay valid between calls.
    static const std::map<char, std::vector<Points>> letters = [] {
        // Angles are degrees counterclockwise from the right. The sine is subtracted because y
        // grows downwards, so 90 to -90 runs from the top over the right side to the bottom, the
        // bowl of D, P and R.
        auto arc = [](double cx, double cy, double rx, double ry, double from, double to) {
            Points points;
            for (int k = 0; k <= 16; ++k) {
                const double a = (from + (to - from) * k / 16.0) * kPi / 180.0;
                points.emplace_back(cx + rx * std::cos(a), cy - ry * std::sin(a));
            }
            return points;
        };
        std::map<char, std::vector<Points>> m;
        m['V'] = {{{0, 0}, {0.5, 1}, {1, 0}}};
        m['I'] = {{{0.5, 0}, {0.5, 1}}};
        m['C'] = {arc(0.55, 0.5, 0.45, 0.5, 45, 315)};
        m['T'] = {{{0, 0}, {1, 0}}, {{0.5, 0}, {0.5, 1}}};
        m['O'] = {arc(0.5, 0.5, 0.5, 0.5, 0, 360)};
        m['R'] = {{{0.1, 1}, {0.1, 0}, {0.6, 0}},
                  arc(0.6, 0.25, 0.35, 0.25, 90, -90),
                  {{0.6, 0.5}, {0.1, 0.5}},
                  {{0.5, 0.5}, {0.95, 1}}};
        m['Y'] = {{{0, 0}, {0.5, 0.5}, {1, 0}}, {{0.5, 0.5}, {0.5, 1}}};
        m['D'] = {{{0.1, 0}, {0.1, 1}},
                  {{0.1, 0}, {0.45, 0}},
                  arc(0.45, 0.5, 0.5, 0.5, 90, -90),
                  {{0.45, 1}, {0.1, 1}}};
        m['E'] = {{{0.9, 0}, {0.1, 0}, {0.1, 1}, {0.9, 1}}, {{0.1, 0.5}, {0.7, 0.5}}};
        m['F'] = {{{0.9, 0}, {0.1, 0}, {0.1, 1}}, {{0.1, 0.5}, {0.7, 0.5}}};
        m['A'] = {{{0, 1}, {0.5, 0}, {1, 1}}, {{0.25, 0.55}, {0.75, 0.55}}};
        m['S'] = {arc(0.5, 0.27, 0.4, 0.27, 20, 270), arc(0.5, 0.73, 0.4, 0.27, 90, -160)};
        m['P'] = {{{0.1, 1}, {0.1, 0}, {0.55, 0}},
                  arc(0.55, 0.27, 0.35, 0.27, 90, -90),
                  {{0.55, 0.54}, {0.1, 0.54}}};
        m['G'] = {arc(0.55, 0.5, 0.45, 0.5, 45, 345), {{0.98, 0.62}, {0.6, 0.62}}};
        m['H'] = {{{0.1, 0}, {0.1, 1}}, {{0.9, 0}, {0.9, 1}}, {{0.1, 0.5}, {0.9, 0.5}}};
        m['L'] = {{{0.1, 0}, {0.1, 1}, {0.9, 1}}};
        m['M'] = {{{0.05, 1}, {0.05, 0}, {0.5, 0.6}, {0.95, 0}, {0.95, 1}}};
        m['N'] = {{{0.1, 1}, {0.1, 0}, {0.9, 1}, {0.9, 0}}};
        m['U'] = {{{0.1, 0}, {0.1, 0.65}}, arc(0.5, 0.65, 0.4, 0.35, 180, 360), {{0.9, 0.65}, {0.9, 0}}};
        // The tail ends at y = 1.05, so a Q reaches a twentieth of its height below the box.
        m['Q'] = {arc(0.5, 0.5, 0.5, 0.5, 0, 360), {{0.6, 0.7}, {1, 1.05}}};
        return m;
    }();
    return letters;
}

}  // namespace

// With height 20 a letter is 14 wide and the gap 5, so three letters span 3 * 19 - 5 = 52 and
// start 26 left of cx. The last gap is taken off to keep the word centred. An empty word gives a
// shape that covers nothing.
Shape Word(const std::string& word, double cx, double top, double height, double thickness) {
    const double width = height * 0.7, gap = height * 0.25;
    const double total = static_cast<double>(word.size()) * (width + gap) - gap;
    std::vector<Shape> strokes;
    double left = cx - total / 2;
    for (char c : word) {
        // The lookup is exact, so lowercase letters and spaces find no strokes either.
        const auto found = Letters().find(c);
        if (found != Letters().end()) {
            for (const Points& line : found->second) {
                Points placed;
                for (const auto& [x, y] : line) placed.emplace_back(left + x * width, top + y * height);
                strokes.push_back(Stroke(placed, thickness));
            }
        }
        // This stands outside the lookup's branch, so a character without strokes still takes its
        // width, as the total above has counted it.
        left += width + gap;
    }
    // The strokes are captured by value because the returned shape outlives this call.
    return [strokes](double x, double y) {
        for (const Shape& stroke : strokes)
            if (stroke(x, y)) return true;
        return false;
    };
}

}  // namespace vxart
