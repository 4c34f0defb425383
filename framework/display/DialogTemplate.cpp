// Template scaling: the template is first read whole by the platform's reader, which checks every count
// and text against the bytes, and only then walked and rewritten.
#include "framework/display/DialogTemplate.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "platform/display/dialogs.h"

namespace {

constexpr uint16_t kStaticOrdinal = 0x0082;
constexpr std::size_t kHeaderBytes = 18;  // style, extended style, count, x, y, cx, cy
constexpr std::size_t kItemBytes = 18;    // style, extended style, x, y, cx, cy, id
constexpr std::size_t kHeaderCount = 8;
constexpr std::size_t kHeaderBox = 10;
constexpr std::size_t kItemBox = 8;
constexpr std::size_t kItemId = 16;

int16_t Clamp16(double value) {
    return static_cast<int16_t>(std::clamp(std::trunc(value), -32768.0, 32767.0));
}

// A dialog is never shrunk below half its size to fit a screen: one that would need more keeps its
// caption on the screen and lets the rest run off it.
constexpr double kLeastFit = 0.5;
constexpr double kFitStep = 0.005;

int16_t Fitted(int16_t scaled, double fit) {
    if (fit >= 1.0) return scaled;
    return Clamp16(std::round(static_cast<double>(scaled) * fit));
}

// The size of the window the dialog manager makes for the template scaled by `scale`: its client area in
// the pixels of the template's font, with the frame, caption and menu bar its style asks for.
SIZE WindowSize(const platform::DialogTemplate& t, const DialogScale& scale, SIZE base) {
    const RECT client =
        platform::DialogUnitsToPixels(base, scale.X(t.x), scale.Y(t.y), scale.X(t.cx), scale.Y(t.cy));
    RECT window{0, 0, client.right - client.left, client.bottom - client.top};
    const DWORD exStyle = t.exStyle | ((t.style & DS_MODALFRAME) != 0 ? WS_EX_DLGMODALFRAME : 0);
    AdjustWindowRectEx(&window, t.style & ~WS_VISIBLE, t.menu.empty() ? FALSE : TRUE, exStyle);
    return SIZE{window.right - window.left, window.bottom - window.top};
}

// Shrinks the scale of a top-level dialog whose window would not fit `room` across or down until it does.
void FitToRoom(DialogScale& scale, const platform::DialogTemplate& t, SIZE base, DialogRoom room) {
    if ((t.style & WS_CHILD) != 0) return;
    const auto fit = [&](double DialogScale::*factor, LONG SIZE::*side, int32_t most) {
        const LONG whole = WindowSize(t, scale, base).*side;
        if (most <= 0 || whole <= most) return;
        // The frame and caption keep their size, so the window's share is only a first guess.
        scale.*factor = std::max(kLeastFit, static_cast<double>(most) / whole);
        while (scale.*factor > kLeastFit && WindowSize(t, scale, base).*side > most)
            scale.*factor = std::max(kLeastFit, scale.*factor - kFitStep);
    };
    fit(&DialogScale::fitX, &SIZE::cx, room.width);
    fit(&DialogScale::fitY, &SIZE::cy, room.height);
}

// A walk over a template the platform's reader has accepted; it still never steps past the bytes.
class Walker {
  public:
    explicit Walker(std::vector<uint8_t>& bytes) : bytes(bytes) {}

    uint16_t Word(std::size_t at) const {
        return at + 1 < bytes.size() ? static_cast<uint16_t>(bytes[at] | (bytes[at + 1] << 8)) : 0;
    }
    void SetWord(std::size_t at, uint16_t value) {
        if (at + 1 >= bytes.size()) return;
        bytes[at] = static_cast<uint8_t>(value & 0xFF);
        bytes[at + 1] = static_cast<uint8_t>(value >> 8);
    }
    // Past a zero-terminated text of 16-bit characters.
    std::size_t SkipText(std::size_t at) const {
        while (at + 1 < bytes.size() && Word(at) != 0) at += 2;
        return std::min(at + 2, bytes.size());
    }
    // Past nothing, a number (0xFFFF and the number) or a text.
    std::size_t SkipNameOrNumber(std::size_t at) const {
        return Word(at) == 0xFFFF ? std::min(at + 4, bytes.size()) : SkipText(at);
    }
    static std::size_t Aligned(std::size_t at) { return (at + 3) & ~std::size_t{3}; }
    // Scales the four coordinates x, y, cx, cy that start at `at`.
    void ScaleBox(std::size_t at, const DialogScale& scale) {
        for (std::size_t k = 0; k < 4; ++k) {
            const auto value = static_cast<int16_t>(Word(at + 2 * k));
            SetWord(at + 2 * k, static_cast<uint16_t>(k % 2 == 0 ? scale.X(value) : scale.Y(value)));
        }
    }

    std::vector<uint8_t>& bytes;
};

}  // namespace

DialogScale::DialogScale(DialogFontMetrics metrics) {
    // A font without a width or an ascent cannot be scaled for: the template stays as it is.
    if (metrics.averageWidth <= 0 || metrics.ascent <= 0) return;
    ax = static_cast<float>(metrics.averageWidth) * 0.25f;
    ay = static_cast<float>(metrics.ascent) * 0.125f;
    fx = 1.75f / ax;
    fy = 1.625f / ay;
}

int16_t DialogScale::X(int16_t value) const {
    return Fitted(Clamp16(static_cast<double>(value) * static_cast<double>(fx)), fitX);
}

int16_t DialogScale::Y(int16_t value) const {
    return Fitted(Clamp16(static_cast<double>(value) * static_cast<double>(fy)), fitY);
}

bool ScaleDialogTemplate(std::vector<uint8_t>& bytes, DialogFontMetrics metrics,
                         std::vector<DialogStaticItem>* statics, std::string* error, DialogRoom room) {
    std::string problem;
    if (bytes.size() >= 4 && bytes[0] == 1 && bytes[1] == 0 && bytes[2] == 0xFF && bytes[3] == 0xFF) {
        problem = "the dialog template is of the extended form, which dialogs do not take";
    }
    platform::DialogTemplate read;
    if (problem.empty() && !platform::ReadDialogTemplate(bytes.data(), bytes.size(), &read, &problem)) {
        if (problem.empty()) problem = "the dialog template is damaged";
    }
    if (!problem.empty()) {
        if (error != nullptr) *error = problem;
        return false;
    }
    DialogScale scale(metrics);
    const SIZE base = platform::DialogTemplateBaseUnits(read);
    FitToRoom(scale, read, base, room);
    Walker in(bytes);
    in.ScaleBox(kHeaderBox, scale);
    const uint16_t count = in.Word(kHeaderCount);
    std::size_t at = in.SkipText(in.SkipNameOrNumber(in.SkipNameOrNumber(kHeaderBytes)));
    if ((in.Word(0) & DS_SETFONT) != 0) at = in.SkipText(at + 2);
    std::vector<uint8_t> kept(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(at));
    uint16_t keptCount = 0;
    for (uint16_t i = 0; i < count; ++i) {
        const std::size_t start = Walker::Aligned(at);
        in.ScaleBox(start + kItemBox, scale);
        const std::size_t classAt = start + kItemBytes;
        const bool isStatic = in.Word(classAt) == 0xFFFF && in.Word(classAt + 2) == kStaticOrdinal;
        const std::size_t titleAt = in.SkipNameOrNumber(classAt);
        const std::size_t extraAt = in.SkipNameOrNumber(titleAt);
        const uint16_t extra = in.Word(extraAt);
        at = std::min(extraAt + 2 + (extra >= 2 ? extra - 2u : 0u), bytes.size());
        if (!isStatic) {
            kept.resize(Walker::Aligned(kept.size()), 0);
            kept.insert(kept.end(), bytes.begin() + static_cast<std::ptrdiff_t>(start),
                        bytes.begin() + static_cast<std::ptrdiff_t>(at));
            ++keptCount;
            continue;
        }
        if (statics == nullptr) continue;
        DialogStaticItem item;
        item.id = static_cast<int16_t>(in.Word(start + kItemId));
        // A numbered title (an icon's resource) has no text to show.
        if (in.Word(titleAt) != 0xFFFF)
            for (std::size_t c = titleAt; c + 1 < extraAt && in.Word(c) != 0; c += 2)
                item.text.push_back(static_cast<char>(in.Word(c) & 0xFF));
        auto coordinate = [&](std::size_t k) {
            return static_cast<int16_t>(in.Word(start + kItemBox + 2 * k));
        };
        const RECT box =
            platform::DialogUnitsToPixels(base, coordinate(0), coordinate(1), coordinate(2), coordinate(3));
        item.placement = Point(Clamp16(box.left), Clamp16(box.top));
        item.size = Dim(Clamp16(box.right - box.left), Clamp16(box.bottom - box.top));
        statics->push_back(std::move(item));
    }
    Walker out(kept);
    out.SetWord(kHeaderCount, keptCount);
    bytes.swap(kept);
    return true;
}
