// Template scaling: the golden factors of two fonts, static items taken out as text with their pixel
// boxes, and damaged or extended templates refused without a byte changed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/display/DialogTemplate.h"
#include "platform/display/dialogs.h"
#include "tools/vxrc/Compiler.h"

namespace {

std::vector<uint8_t> Compiled(const std::string& script) {
    vxrc::Module module;
    vxrc::Parse(script, "dialogs.rc", module);
    return module.resources.at(0).data;
}

platform::DialogTemplate Read(const std::vector<uint8_t>& bytes) {
    platform::DialogTemplate read;
    std::string error;
    EXPECT_TRUE(platform::ReadDialogTemplate(bytes.data(), bytes.size(), &read, &error)) << error;
    return read;
}

const char* const kBoxes =
    "Boxes DIALOG 40, 40, 40, 40\n"
    "STYLE WS_POPUP\n"
    "FONT 8, \"MS Sans Serif\"\n"
    "{ PUSHBUTTON \"Go\", 1, 40, 40, 40, 40\n"
    "  EDITTEXT 3, -40, 7, 13, 300 }\n";

struct TemplateGolden {
    const char* name;
    DialogFontMetrics metrics;
    std::vector<int16_t> header;  // x, y, cx, cy
    std::vector<int16_t> button;
    std::vector<int16_t> edit;
};

class ScaleGoldenTest : public ::testing::TestWithParam<TemplateGolden> {};

TEST_P(ScaleGoldenTest, CoordinatesComeOutAsTheFontWants) {
    std::vector<uint8_t> bytes = Compiled(kBoxes);
    std::string error;
    ASSERT_TRUE(ScaleDialogTemplate(bytes, GetParam().metrics, nullptr, &error)) << error;
    platform::DialogTemplate scaled = Read(bytes);
    auto box = [](auto& item) { return std::vector<int16_t>{item.x, item.y, item.cx, item.cy}; };
    EXPECT_EQ(box(scaled), GetParam().header);
    ASSERT_EQ(scaled.items.size(), 2u);
    EXPECT_EQ(box(scaled.items[0]), GetParam().button);
    EXPECT_EQ(box(scaled.items[1]), GetParam().edit);
    EXPECT_EQ(scaled.items[1].id, 3);
}

// 1.75 / 2.5 is the float just below 0.7, so 40 becomes 27, not 28; 1.625 / 2 is 0.8125 exactly. Negative
// values are truncated toward zero.
INSTANTIATE_TEST_SUITE_P(
    Fonts, ScaleGoldenTest,
    ::testing::Values(
        TemplateGolden{"Width7Ascent13", {7, 13}, {40, 40, 40, 40}, {40, 40, 40, 40}, {-40, 7, 13, 300}},
        TemplateGolden{"Width10Ascent16", {10, 16}, {27, 32, 27, 32}, {27, 32, 27, 32}, {-27, 5, 9, 243}},
        TemplateGolden{
            "NoWidthKeepsTheTemplate", {0, 16}, {40, 40, 40, 40}, {40, 40, 40, 40}, {-40, 7, 13, 300}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ScaleDialogTemplate, StaticItemsBecomeTextAndTheRestMovesDown) {
    std::vector<uint8_t> bytes = Compiled(
        "Mixed DIALOG 0, 0, 200, 100\n"
        "STYLE WS_POPUP | WS_CAPTION\n"
        "CAPTION \"Mixed\"\n"
        "{ LTEXT \"Name:\", -1, 4, 4, 40, 8\n"
        "  RADIOBUTTON \"Rome\", 10, 4, 20, 60, 10, WS_GROUP\n"
        "  CTEXT \"Left\\xe9\", 12, 8, 40, 80, 16\n"
        "  LTEXT \"\", -1, 0, 0, 1, 1\n"
        "  CONTROL \"\", 11, \"msctls_progress32\", 0, 4, 60, 100, 8\n"
        "  LTEXT \"Last\", 13, 1, 1, 2, 2 }\n");
    std::vector<DialogStaticItem> statics;
    std::string error;
    ASSERT_TRUE(ScaleDialogTemplate(bytes, {7, 13}, &statics, &error)) << error;
    platform::DialogTemplate scaled = Read(bytes);
    ASSERT_EQ(scaled.items.size(), 2u);
    EXPECT_EQ(scaled.items[0].title, "Rome");
    EXPECT_EQ(scaled.items[0].style & WS_GROUP, static_cast<DWORD>(WS_GROUP));
    EXPECT_EQ(scaled.items[1].className, "msctls_progress32");
    EXPECT_EQ(scaled.items[1].y, 60);
    // Pixels of the template's font, the system font (7 wide, 16 high): each edge x × 7 / 4 and
    // y × 16 / 8, rounded, as the dialog manager places its controls.
    ASSERT_EQ(statics.size(), 4u);
    EXPECT_EQ(statics[0].id, -1);
    EXPECT_EQ(statics[0].text, "Name:");
    EXPECT_EQ(statics[0].placement, Point(7, 8));
    EXPECT_EQ(statics[0].size, Dim(70, 16));
    EXPECT_EQ(statics[1].id, 12);
    EXPECT_EQ(statics[1].text, "Left\xe9");
    EXPECT_EQ(statics[1].placement, Point(14, 80));
    EXPECT_EQ(statics[1].size, Dim(140, 32));
    EXPECT_EQ(statics[2].text, "");
    EXPECT_EQ(statics[3].text, "Last");
}

TEST(ScaleDialogTemplate, DamagedAndExtendedTemplatesAreRefusedUnchanged) {
    const std::vector<uint8_t> whole = Compiled(kBoxes);
    for (std::size_t size = 0; size < whole.size(); ++size) {
        // A copy of exactly that size, so that the sanitizer sees any read past it.
        std::vector<uint8_t> cut(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(size));
        const std::vector<uint8_t> before = cut;
        std::string error;
        EXPECT_FALSE(ScaleDialogTemplate(cut, {10, 16}, nullptr, &error)) << size;
        EXPECT_FALSE(error.empty());
        EXPECT_EQ(cut, before);
    }
    std::vector<uint8_t> extended = whole;
    extended[0] = 1;
    extended[1] = 0;
    extended[2] = 0xFF;
    extended[3] = 0xFF;
    std::string error;
    EXPECT_FALSE(ScaleDialogTemplate(extended, {10, 16}, nullptr, &error));
    EXPECT_NE(error.find("extended"), std::string::npos) << error;
}

// The window the dialog manager makes for a scaled template, frame and caption included.
SIZE WindowOf(const platform::DialogTemplate& t) {
    const RECT client =
        platform::DialogUnitsToPixels(platform::DialogTemplateBaseUnits(t), t.x, t.y, t.cx, t.cy);
    RECT window{0, 0, client.right - client.left, client.bottom - client.top};
    AdjustWindowRectEx(&window, t.style, FALSE, t.exStyle);
    return SIZE{window.right - window.left, window.bottom - window.top};
}

// A dialog too large for its room shrinks that way only, and only as far as it must: its window fits, its
// items keep their order and stay inside it. One that fits, and a child dialog, keep their units.
TEST(ScaleDialogTemplate, ADialogLargerThanItsRoomShrinksThatWayToFitIt) {
    constexpr DialogRoom kRoom{640, 480};
    const struct {
        const char* style;
        int cx, cy;
        bool across, down;  // whether it must shrink that way
    } cases[] = {
        {"WS_POPUP | WS_CAPTION", 200, 200, false, false}, {"WS_POPUP | WS_CAPTION", 200, 250, false, true},
        {"WS_POPUP | WS_CAPTION", 200, 400, false, true},  {"WS_POPUP", 400, 100, true, false},
        {"WS_POPUP | WS_CAPTION", 420, 300, true, true},   {"WS_CHILD", 400, 400, false, false}};
    for (const auto& c : cases) {
        const std::string size = std::to_string(c.cx) + " x " + std::to_string(c.cy) + " " + c.style;
        std::vector<uint8_t> bytes =
            Compiled("Big DIALOG 0, 0, " + std::to_string(c.cx) + ", " + std::to_string(c.cy) + "\nSTYLE " +
                     c.style + "\n{ PUSHBUTTON \"Go\", 1, 20, " + std::to_string(c.cy - 24) +
                     ", 50, 14\n  PUSHBUTTON \"Stop\", 2, " + std::to_string(c.cx - 60) + ", " +
                     std::to_string(c.cy - 24) + ", 50, 14 }\n");
        std::string error;
        ASSERT_TRUE(ScaleDialogTemplate(bytes, {7, 13}, nullptr, &error, kRoom)) << error;
        const platform::DialogTemplate t = Read(bytes);
        const SIZE window = WindowOf(t);
        ASSERT_EQ(t.items.size(), 2u);
        const platform::DialogItem &go = t.items[0], &stop = t.items[1];
        EXPECT_EQ(t.cx != c.cx, c.across) << size;
        EXPECT_EQ(t.cy != c.cy, c.down) << size;
        if (c.across) EXPECT_GT(window.cx, kRoom.width - 8) << size << ": shrunk further than it must";
        if (c.down) EXPECT_GT(window.cy, kRoom.height - 8) << size << ": shrunk further than it must";
        if (std::string(c.style) == "WS_CHILD") continue;
        EXPECT_LE(window.cx, kRoom.width) << size;
        EXPECT_LE(window.cy, kRoom.height) << size;
        EXPECT_LT(go.x + go.cx, stop.x) << size;
        EXPECT_LE(stop.x + stop.cx, t.cx) << size;
        EXPECT_LE(go.y + go.cy, t.cy) << size;
    }
}

}  // namespace
