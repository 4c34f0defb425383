// Drawn dialog controls: where their art and text go in each state, the focus outline, clicks that check,
// uncheck and post, radio groups, the shared font's life, and art that lacks an item.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "framework/display/DialogControl.h"
#include "tests/fixtures/CaseNames.h"
#include "tests/fixtures/Recorder.h"
#include "tests/fixtures/TestApp.h"
#include "tests/framework/display/FixedPalette.h"
#include "tests/framework/display/GlyphFiles.h"

namespace {

using fixtures::PixelAt;
using fixtures::WhereColour;

class DialogControlTest : public ::testing::Test {
  protected:
    // Three containers are written: the font, the full button art, and "Bare", whose one group has
    // a single item of another name in colour 9, for the test of missing items.
    DialogControlTest() {
        std::ofstream(folder + "glyphs.vxs", std::ios::binary)
            << fixtures::Container(fixtures::DialogGlyphs()).file;
        std::ofstream(folder + "buttons.vxs", std::ios::binary)
            << fixtures::Container(fixtures::DialogButtonArt()).file;
        std::ofstream(folder + "bare.vxs", std::ios::binary)
            << fixtures::Container({{"Pushbutton", {fixtures::Glyph("Other", 1, 0, 1, 9)}}}).file;
        std::ofstream(folder + "tesselfile.map", std::ios::binary) << fixtures::IndexFile(
            {{"glyphs.vxs", "MS Sans Serif 2"}, {"buttons.vxs", "DialogButtons"}, {"bare.vxs", "Bare"}});
        fixture.app.SetPalette(&palette);
        // Starts from colour 0 so that a search for a colour finds only what a control has drawn.
        target.Fill(0);
    }
    // The palette is declared after the application fixture and so is destroyed before it; the
    // application must let go of its pointer first.
    ~DialogControlTest() override { fixture.app.SetPalette(nullptr); }

    const std::string folder = fixtures::TestFolder("vx-controls");
    fixtures::AppFixture fixture{folder};
    fixtures::ShiftPalette palette;
    // A control 40 x 20: glyphs are 4 wide with an ascent of 4, so a centred baseline is at 12.
    Bitmap target{Dim(40, 20), kPixelsOpaque};
};

TEST_F(DialogControlTest, TextStartsWhereEachKindPutsItOnTheCentredBaseline) {
    DialogControl label(nullptr, "ab", Point(0, -1), "DialogButtons");
    DialogCheck check(nullptr, "ab", "DialogButtons", 0);
    DialogRadio radio(nullptr, "ab", "DialogButtons");
    DialogButton button(nullptr, "ab", Point(-1, -1), "DialogButtons", 0, 0);
    // A coordinate of -1 centres the text that way: "ab" is 8 wide, so the button puts it at (40 -
    // 8) / 2 = 16. The check and the radio start theirs at a fixed distance, right of their box.
    const std::vector<std::pair<DialogControl*, int16_t>> cases = {
        {&label, 0}, {&check, 18}, {&radio, 16}, {&button, 16}};
    for (const auto& [control, x] : cases) {
        target.Fill(0);
        control->Draw(&target, 0);
        // Each glyph is drawn in the colour of its character code, so the first pixel of colour
        // 'a' is the top left of the text: baseline 12 less the ascent of 4 gives 8.
        EXPECT_EQ(WhereColour(target, 'a'), Point(x, 8)) << control->GetText() << " at " << x;
    }
}

struct StateCase {
    std::string what;
    // The ODS_ flags handed to Draw; whether the control is checked is not among them and is set
    // through SetState.
    uint32_t itemState;
    int16_t checked;
    std::vector<std::pair<uint8_t, Point>> drawn;  // colours and their top-left pixels
    // Colours that must appear on neither target, which shows that the art of another state was
    // not drawn as well.
    std::vector<uint8_t> absent;
};

class ButtonStateTest : public DialogControlTest, public ::testing::WithParamInterface<StateCase> {};

// Disabled art goes through table 2 (+2); the pressed text moves by (2, 2); pressed boxes are 8 high.
TEST_P(ButtonStateTest, DrawsTheArtOfItsStateUnderItsText) {
    DialogButton button(nullptr, "a", Point(-1, -1), "DialogButtons", 0, 0);
    DialogCheck check(nullptr, "a", "DialogButtons", 0);
    button.SetState(GetParam().checked);
    check.SetState(GetParam().checked);
    // The check gets a bitmap of its own, since both controls draw their text and art in the same
    // area and would cover each other.
    Bitmap boxTarget(Dim(40, 20), kPixelsOpaque);
    boxTarget.Fill(0);
    button.Draw(&target, GetParam().itemState);
    check.Draw(&boxTarget, GetParam().itemState);
    for (const auto& [colour, at] : GetParam().drawn) {
        // Colours 30 to 39 belong to the check's box and are looked up on its bitmap; the button's
        // art and the text are looked up on the other.
        const Bitmap& where = colour >= 30 && colour < 40 ? boxTarget : target;
        EXPECT_EQ(WhereColour(where, colour), at) << int{colour};
    }
    for (uint8_t colour : GetParam().absent) {
        EXPECT_EQ(WhereColour(target, colour), Point(-1, -1)) << int{colour};
        EXPECT_EQ(WhereColour(boxTarget, colour), Point(-1, -1)) << int{colour};
    }
}

// Boxes are centred by height: 6 high starts at (20 - 6) / 2 = 7, 8 high at 6. A single glyph
// starts at 18, or at (20, 10) when pressed. Colour 32 stands for two things, told apart by place:
// the disabled box at (0, 7) and the check mark at (0, 6).
INSTANTIATE_TEST_SUITE_P(
    States, ButtonStateTest,
    ::testing::Values(
        StateCase{"up", 0, 0, {{20, {15, 7}}, {'a', {18, 8}}, {30, {0, 7}}}, {21, 22, 31, 32}},
        StateCase{"focused", ODS_FOCUS, 0, {{20, {15, 7}}, {30, {0, 7}}}, {21}},
        StateCase{"pressed", ODS_SELECTED, 0, {{21, {15, 7}}, {'a', {20, 10}}, {31, {0, 6}}}, {20, 30}},
        StateCase{"pressed and focused", ODS_SELECTED | ODS_FOCUS, 0, {{21, {15, 7}}}, {20}},
        StateCase{"pressed while disabled", ODS_SELECTED | ODS_DISABLED, 0, {{20, {15, 7}}}, {21, 22}},
        StateCase{"disabled", ODS_DISABLED, 0, {{22, {15, 7}}, {32, {0, 7}}}, {20, 30, 31}},
        // The check mark covers the box's first four columns.
        StateCase{"checked", 0, 1, {{20, {15, 7}}, {30, {4, 7}}, {32, {0, 6}}}, {21, 31}}),
    fixtures::NameFromWhat());

TEST_F(DialogControlTest, FocusFramesTheTextAndDisabledTextHasALightUnderline) {
    // The ampersand is not drawn but underlines the letter after it. The point given is the start
    // of the baseline, so the text's top is at 10 - 4 = 6.
    DialogControl label(nullptr, "&ab", Point(10, 10), "DialogButtons");
    label.Draw(&target, ODS_FOCUS);
    // The text box (8 x ascent 4) grown by 4 and placed 2 up and left of the text's top.
    EXPECT_EQ(WhereColour(target, 100), Point(8, 4));
    // The frame is 8 + 4 by 4 + 4, so from (8, 4) it ends at x 19 and y 11; these two pixels are
    // its far corners.
    EXPECT_EQ(PixelAt(target, 19, 4), 100);
    EXPECT_EQ(PixelAt(target, 8, 11), 100);
    EXPECT_EQ(PixelAt(target, 11, 12), 10);
    target.Fill(0);
    label.Draw(&target, ODS_DISABLED);
    EXPECT_EQ(PixelAt(target, 11, 12), 150);
    EXPECT_EQ(WhereColour(target, 100), Point(-1, -1));
}

TEST_F(DialogControlTest, ClicksCheckUncheckAndSelectWithinTheGroup) {
    // Starts checked, so the first click unchecks it. A notification code other than BN_CLICKED
    // leaves the state as it is.
    DialogCheck check(nullptr, "c", "DialogButtons", 1);
    check.OnNotify(BN_CLICKED);
    EXPECT_EQ(check.GetState(), 0);
    check.OnNotify(1);
    EXPECT_EQ(check.GetState(), 0);
    check.OnNotify(BN_CLICKED);
    EXPECT_EQ(check.GetState(), 1);

    DialogRadio a(nullptr, "a", "DialogButtons"), b(nullptr, "b", "DialogButtons"),
        c(nullptr, "c", "DialogButtons"), other(nullptr, "o", "DialogButtons");
    List<DialogRadio*> group;
    for (DialogRadio* radio : {&a, &b, &c}) group.Append(radio);
    // A second loop, so that the list is complete before any radio receives it.
    for (DialogRadio* radio : {&a, &b, &c}) radio->SetGroup(group);
    other.SetState(1);
    // None of the three is checked yet and the selection still reads 0, so 0 alone does not prove
    // that the first one is checked.
    EXPECT_EQ(a.GetGroupSelection(), 0);
    c.OnClick();
    EXPECT_EQ(a.GetGroupSelection(), 2);
    b.OnNotify(BN_CLICKED);
    EXPECT_EQ(c.GetGroupSelection(), 1);
    EXPECT_EQ(c.GetState(), 0);
    // This radio was not put in the group, so selecting within the group must not uncheck it.
    EXPECT_EQ(other.GetState(), 1);
    a.SetGroupSelection(2);
    EXPECT_EQ(b.GetState(), 0);
    EXPECT_EQ(c.GetState(), 1);
    EXPECT_EQ(a.GetGroupSelection(), 2);
}

TEST_F(DialogControlTest, AClickPostsTheButtonsMessageFromItsBus) {
    const int32_t pressed = RegisterMessageName("ControlPressed");
    fixtures::Trace trace;
    fixtures::Recorder recorder("recorder", &trace, {pressed});
    recorder.AttachToBus(&fixture.app);
    DialogButton button(nullptr, "go", Point(-1, -1), "DialogButtons", 1, pressed);
    DialogButton silent(nullptr, "no", Point(-1, -1), "DialogButtons", 0, 0);
    // Has no message to post, so its click must add nothing to the trace.
    button.AttachToBus(&fixture.app);
    button.OnNotify(BN_CLICKED);
    silent.OnNotify(BN_CLICKED);
    EXPECT_THAT(trace, ::testing::ElementsAre("recorder " + std::to_string(MessageIdOf(pressed)) + "/3=0"));
    button.DetachFromBus();
    recorder.DetachFromBus();
}

TEST_F(DialogControlTest, TheFontIsSharedWhileAnyControlLives) {
    // Holds only if no control from another test is still alive, as the font is shared by all of
    // them.
    EXPECT_EQ(DialogControl::SharedFont(), nullptr);
    auto first = std::make_unique<DialogControl>(nullptr, "a", Point(0, 0), "DialogButtons");
    DialogFont* font = DialogControl::SharedFont();
    ASSERT_NE(font, nullptr);
    auto second = std::make_unique<DialogControl>(nullptr, "b", Point(0, 0), "DialogButtons");
    EXPECT_EQ(DialogControl::SharedFont(), font);
    // The control that brought the font into being goes first; the font has to stay for the second
    // and goes only with the last.
    first.reset();
    EXPECT_EQ(DialogControl::SharedFont(), font);
    second.reset();
    EXPECT_EQ(DialogControl::SharedFont(), nullptr);
}

TEST_F(DialogControlTest, ArtWithoutTheItemsDrawsOnlyTheText) {
    DialogCheck check(nullptr, "a", "Bare", 1);
    DialogButton button(nullptr, "a", Point(-1, -1), "Bare", 0, 0);
    check.Draw(&target, ODS_SELECTED);
    // The text keeps its usual place beside the missing box, and the pressed state does not move
    // it.
    EXPECT_EQ(WhereColour(target, 'a'), Point(18, 8));
    target.Fill(0);
    button.Draw(&target, ODS_DISABLED);
    EXPECT_EQ(WhereColour(target, 'a'), Point(18, 8));
    // The group has an item, but under another name; it must not be drawn as a substitute.
    EXPECT_EQ(WhereColour(target, 9), Point(-1, -1));
}

}  // namespace
