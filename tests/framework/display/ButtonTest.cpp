// Buttons in a display tree, driven through the root's mouse dispatch: what the bus and the status bar
// receive for each press, move and release, the toggle, the command messages on the low 28 bits, and the
// states of a multi-state button.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "framework/bus/FrameworkMessages.h"
#include "framework/display/Button.h"
#include "tests/fixtures/CaseNames.h"
#include "tests/fixtures/TestApp.h"
#include "tests/framework/display/DisplayTree.h"
#include "tests/framework/display/GlyphFiles.h"

namespace {

using fixtures::PixelAt;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// The application with the status texts written into the transcript.
class StatusApp : public fixtures::TestApp {
  public:
    using TestApp::TestApp;
    // The text goes between quotes so that clearing a pane still leaves a visible entry, "status 1
    // ''", which differs from no call at all.
    void SetStatusText(const std::string& text, uint16_t pane) override {
        log.push_back("status " + std::to_string(pane) + " '" + text + "'");
    }
    // Status calls and bus messages share this one list, so the tests can check their order
    // against each other as well as their content.
    std::vector<std::string> log;
};

// Writes the buttons' messages on the bus into the same transcript.
class Transcript : public Component {
  public:
    // Keeps a pointer to a log it does not own; the log has to outlive this component.
    explicit Transcript(std::vector<std::string>* log) : Component("transcript"), log(log) {}
    // Only these five messages leave an entry. Menu messages such as CheckMenuItem can therefore
    // be posted from this component without showing up in the expected lists.
    void RegisterHandlers() override {
        Subscribe<&Transcript::OnCommand>(msg::Command);
        Subscribe<&Transcript::OnToolTipText>(msg::ToolTipText);
        Subscribe<&Transcript::OnToolTipEnable>(msg::ToolTipEnable);
        Subscribe<&Transcript::OnToolTipKill>(msg::ToolTipKill);
        Subscribe<&Transcript::OnItemText>(msg::SetItemText);
    }

  private:
    void OnCommand(const BusMessage& command) { log->push_back("Command " + std::to_string(command.Id())); }
    void OnToolTipText(const std::string& text) { log->push_back("ToolTipText " + text); }
    void OnToolTipEnable(short show) { log->push_back("ToolTipEnable " + std::to_string(show)); }
    void OnToolTipKill() { log->push_back("ToolTipKill"); }
    // Logged although no test expects it: a button that sent this message would add an entry and
    // fail the exact list comparisons.
    void OnItemText(const SetTextData& data) { log->push_back("SetItemText " + data.text); }
    std::vector<std::string>* log;
};

// Small ids with the top four bits clear, so the log entries can be compared as plain "Command
// 300" or "Command 301".
constexpr int32_t kGo = 300, kStop = 301, kWait = 302;
// Ids as a delivery leaves them: the same commands with other top four bits.
constexpr int32_t kGoPosted = WithKind(kGo, POST_KIND), kStopQueried = WithKind(kStop, QUERY_KIND);

// Each group's four pictures are 8 x 6 in colours base (up), base + 1 (down), base + 2 (up, disabled)
// and base + 3 (down, disabled).
std::vector<fixtures::GroupSketch> Art() {
    std::vector<fixtures::GroupSketch> groups;
    // The bases lie 10 apart and each group uses four colours, so one pixel identifies both group
    // and state. For example, 32 is "Stop", up and disabled, and 41 is "Wait", down and enabled.
    for (const auto& [group, base] : {std::pair{"Go", 20}, {"Stop", 30}, {"Wait", 40}}) {
        groups.push_back({group, {}});
        int colour = base;
        // The order of these names sets the colours, as the colour goes up by one per item.
        // Reordering them would change what every expected number in the tests means.
        for (const char* item : {"UpEnabled", "DownEnabled", "UpDisabled", "DownDisabled"})
            groups.back().items.push_back(fixtures::Glyph(item, 8, 0, 6, static_cast<uint8_t>(colour++)));
    }
    return groups;
}

// Points of the root window on the button (placed at (10, 10), 8 x 6) and off it.
constexpr Point kInside{12, 12}, kAlsoInside{17, 15}, kOutside{30, 25};

class ButtonTest : public ::testing::Test {
  protected:
    // The members are built before this body runs, so the application already exists when the
    // files are written. The buttons are made later, in the tests or in a derived fixture, and
    // find the art in place.
    ButtonTest() {
        std::ofstream(folder + "art.vxs", std::ios::binary) << fixtures::Container(Art()).file;
        // The index ties the file to the container name "Toolbar Art", which the buttons are
        // constructed with. A name that is not listed here, such as "Nowhere", cannot be found.
        std::ofstream(folder + "tesselfile.map", std::ios::binary)
            << fixtures::IndexFile({{"art.vxs", "Toolbar Art"}});
        transcript.AttachToBus(&fixture.app);
    }

    // On the bus, drawn at (10, 10) of the root with the size of its art, the pointer resting on it.
    void Place(Button& button) {
        button.AttachToBus(&fixture.app);
        button.AttachTo(&root, LayoutMetrics());
        // With art of 8 x 6 the button covers x 10 to 17 and y 10 to 15, so kAlsoInside at (17,
        // 15) is its last pixel.
        button.SetBounds(Box::FromPointDim(Point(10, 10), button.GetArtSize()));
        button.Redraw();
        // The move makes the pointer enter the button, which writes entries of its own. Clearing
        // the log afterwards lets a test's expected list start with its own first action.
        Send(kMouseMove, kInside);
        Log().clear();
    }
    // Events go through the root and not straight to the button, so hit testing and the mouse
    // capture take part in every test.
    void Send(int16_t kind, Point p) { root.DispatchMouseEvent(kind, p); }
    // Sends no move between the two events, even if the points differ; a test that needs the
    // pointer to travel sends kMouseMove itself.
    void Click(Point down, Point up) {
        Send(kLeftButtonDown, down);
        Send(kLeftButtonUp, up);
    }
    // The colour of the picture the button shows.
    uint8_t Shown() const { return PixelAt(root, 10, 10); }
    // Returns the list itself, so Log().clear() empties the transcript that the application and
    // the component go on writing to.
    std::vector<std::string>& Log() { return fixture.app.log; }

    // The order of these members matters: the application is built on the folder, and the
    // transcript takes the address of the application's log. Destruction runs backwards, so the
    // transcript goes before the log it points to.
    const std::string folder = fixtures::TestFolder("vx-buttons");
    fixtures::BasicAppFixture<StatusApp> fixture{folder};
    // Large enough that kOutside at (30, 25) still lies in the root but off the button.
    fixtures::Root root{Dim(40, 30)};
    Transcript transcript{&fixture.app.log};
};

TEST_F(ButtonTest, APointerThatEntersRestsClicksAndLeavesFeedsTheTipTheStatusBarAndTheBus) {
    Button button("Toolbar Art", "Go", kGo, "Advance", "Go ahead", "Go button");
    button.AttachToBus(&fixture.app);
    button.AttachTo(&root, LayoutMetrics());
    button.SetBounds(Box::FromPointDim(Point(10, 10), button.GetArtSize()));
    EXPECT_EQ(button.GetArtSize(), Dim(8, 6));
    button.Redraw();
    EXPECT_EQ(Shown(), 20);

    // Entering brings the status text and the tip's text; the tip is switched on only by the hover
    // ticks that follow.
    Send(kMouseMove, kInside);
    fixture.app.HoverTick();
    fixture.app.HoverTick();
    EXPECT_THAT(Log(), ElementsAre("status 1 'Advance'", "ToolTipText Go ahead", "ToolTipEnable 1"));
    Log().clear();

    // A press shows the down picture, 20 + 1, and takes the capture, so that later events reach
    // the button wherever the pointer is.
    Send(kLeftButtonDown, kInside);
    EXPECT_EQ(Shown(), 21);
    EXPECT_EQ(root.GetCaptureHolder(), &button);
    // Resting while pressed asks for no tip.
    fixture.app.HoverTick();
    fixture.app.HoverTick();
    // The release is at a different point from the press, the button's far corner: a press counts
    // as ended on the button anywhere inside its bounds.
    Send(kLeftButtonUp, kAlsoInside);
    EXPECT_EQ(Shown(), 20);
    EXPECT_EQ(root.GetCaptureHolder(), nullptr);
    EXPECT_FALSE(button.IsPressed());
    // No "SetItemText": the end of a press leaves the status bar's panes alone.
    EXPECT_THAT(Log(), ElementsAre("ToolTipKill", "Command 300"));
    Log().clear();

    // Leaving blanks the status pane with an empty text and switches the tip off.
    Send(kMouseMove, kOutside);
    EXPECT_THAT(Log(), ElementsAre("status 1 ''", "ToolTipEnable 0"));
}

// An empty status text means that neither leaving nor entering touches the pane, while the tip
// works as usual. Place leaves the pointer on the button, hence the move out comes first.
TEST_F(ButtonTest, WithoutAStatusTextTheStatusBarIsLeftAlone) {
    Button button("Toolbar Art", "Go", kGo, "", "Go ahead");
    Place(button);
    Send(kMouseMove, kOutside);
    Send(kMouseMove, kInside);
    EXPECT_THAT(Log(), ElementsAre("ToolTipEnable 0", "ToolTipText Go ahead"));
}

// One sequence of mouse events with the result it must have. The picture and the command are
// expected separately, since a toggle can change the one only together with the other while a
// plain button always returns to its picture.
struct PressCase {
    std::string what;
    // Passed on as the button's last constructor argument: 1 makes a button that changes between
    // up and down with each completed press, 0 one that springs back.
    int16_t toggle;
    bool checkedFirst;  // CHECK_MENU_ITEM before the press: shown down
    std::vector<std::pair<int16_t, Point>> events;
    bool fires;
    uint8_t shown;  // 20 up, 21 down
    // Makes a failing case print its description in place of a dump of the structure's bytes.
    friend void PrintTo(const PressCase& c, std::ostream* out) { *out << c.what; }
};

class ButtonPressTest : public ButtonTest, public ::testing::WithParamInterface<PressCase> {};

TEST_P(ButtonPressTest, PostsItsCommandOnlyWhenThePressEndsOnIt) {
    const PressCase& c = GetParam();
    Button button("Toolbar Art", "Go", kGo, "", "Go ahead", "", c.toggle);
    Place(button);
    // The check message reaches the button over the bus and puts it down before the first event.
    // It adds nothing to the log, which Place has just emptied.
    if (c.checkedFirst) transcript.Post(msg::CheckMenuItem, BusMessage(kGo));
    for (const auto& [kind, at] : c.events) Send(kind, at);
    std::vector<std::string> expected;
    // The tip is killed when a press begins, so a sequence that starts with a release expects no
    // entry, nor does a checked button that is no toggle, as it ignores the press. A second press
    // inside the first adds no second entry.
    if (c.events.front().first == kLeftButtonDown && !(c.checkedFirst && c.toggle == 0))
        expected.push_back("ToolTipKill");
    if (c.fires) expected.push_back("Command 300");
    EXPECT_EQ(Log(), expected);
    EXPECT_EQ(Shown(), c.shown);
    // Whatever the sequence was, no press and no capture may be left over, or the button would go
    // on receiving the root's mouse events.
    EXPECT_FALSE(button.IsPressed());
    EXPECT_EQ(root.GetCaptureHolder(), nullptr);
}

constexpr Point kIn = kInside, kOut = kOutside;

// The toggle cases start from both pictures. One that is checked first shows 21, and a press
// released on it posts the command and ends at 20; released off it, it posts nothing and stays at
// 21.
INSTANTIATE_TEST_SUITE_P(
    Presses, ButtonPressTest,
    ::testing::Values(
        PressCase{"released on it", 0, false, {{kLeftButtonDown, kIn}, {kLeftButtonUp, kIn}}, true, 20},
        PressCase{"released off it",
                  0,
                  false,
                  {{kLeftButtonDown, kIn}, {kMouseMove, kOut}, {kLeftButtonUp, kOut}},
                  false,
                  20},
        PressCase{"dragged off and back",
                  0,
                  false,
                  {{kLeftButtonDown, kIn}, {kMouseMove, kOut}, {kMouseMove, kIn}, {kLeftButtonUp, kIn}},
                  true,
                  20},
        PressCase{"release without a press", 0, false, {{kLeftButtonUp, kIn}}, false, 20},
        PressCase{
            "checked ignores presses", 0, true, {{kLeftButtonDown, kIn}, {kLeftButtonUp, kIn}}, false, 21},
        PressCase{
            "toggle up released on it", 1, false, {{kLeftButtonDown, kIn}, {kLeftButtonUp, kIn}}, true, 21},
        PressCase{
            "toggle down released on it", 1, true, {{kLeftButtonDown, kIn}, {kLeftButtonUp, kIn}}, true, 20},
        PressCase{"toggle down released off it",
                  1,
                  true,
                  {{kLeftButtonDown, kIn}, {kMouseMove, kOut}, {kLeftButtonUp, kOut}},
                  false,
                  21},
        PressCase{"toggle up dragged off",
                  1,
                  false,
                  {{kLeftButtonDown, kIn}, {kMouseMove, kOut}, {kLeftButtonUp, kOut}},
                  false,
                  20},
        // The window lost the first release: the second press is part of the first.
        PressCase{"toggle pressed again before its release",
                  1,
                  false,
                  {{kLeftButtonDown, kIn}, {kLeftButtonDown, kIn}, {kLeftButtonUp, kIn}},
                  true,
                  21},
        // No move came between: the button still goes back up, as nothing was toggled.
        PressCase{"toggle up released off it at once",
                  1,
                  false,
                  {{kLeftButtonDown, kIn}, {kLeftButtonUp, kOut}},
                  false,
                  20}),
    fixtures::NameFromWhat());

TEST_F(ButtonTest, ATogglePressedTwiceShowsDownWhileEachPressLasts) {
    Button button("Toolbar Art", "Go", kGo, "", "Go ahead", "", 1);
    Place(button);
    // First press, from up: 21 under the pointer, 20 when it leaves, 21 when it returns. The
    // release on the button then makes down its resting picture.
    Send(kLeftButtonDown, kInside);
    Send(kMouseMove, kOutside);
    EXPECT_EQ(Shown(), 20) << "a toggle pressed while up follows the pointer";
    Send(kMouseMove, kInside);
    EXPECT_EQ(Shown(), 21);
    Send(kLeftButtonUp, kInside);
    // Second press, from down: the picture is 21 on and off the button, and only the release
    // brings it to 20.
    Send(kLeftButtonDown, kInside);
    Send(kMouseMove, kOutside);
    EXPECT_EQ(Shown(), 21) << "pressed while down, it stays down while the pointer wanders";
    // Released on the button without a move back first, so the point of the release decides, not
    // the last move.
    Send(kLeftButtonUp, kInside);
    EXPECT_EQ(Shown(), 20);
    EXPECT_THAT(Log(), ElementsAre("ToolTipKill", "Command 300", "ToolTipKill", "Command 300"));
}

TEST_F(ButtonTest, DisablingTheCommandDuringAPressEndsItWithoutACommand) {
    for (int16_t toggle : {0, 1}) {
        Button button("Toolbar Art", "Go", kGo, "", "Go ahead", "", toggle);
        Place(button);
        Send(kLeftButtonDown, kInside);
        // Arrives in the middle of the press and with other top bits than the button's id. It has
        // to end the press and give up the capture by itself, as the release comes only
        // afterwards.
        transcript.Post(msg::DisableMenuItem, BusMessage(kGoPosted));
        EXPECT_FALSE(button.IsPressed());
        EXPECT_EQ(root.GetCaptureHolder(), nullptr);
        // Also a toggle button: the press toggled nothing, so it shows up, as it was before.
        EXPECT_EQ(Shown(), 22) << "toggle " << toggle;
        // Neither the late release of the ended press nor a whole click on the disabled button
        // adds to the log; the single "ToolTipKill" dates from the first press.
        Send(kLeftButtonUp, kInside);
        Click(kInside, kInside);
        EXPECT_THAT(Log(), ElementsAre("ToolTipKill")) << "toggle " << toggle;
        EXPECT_EQ(Shown(), 22);

        transcript.Post(msg::EnableMenuItem, BusMessage(kGo));
        EXPECT_EQ(Shown(), 20);
        Click(kInside, kInside);
        // The log was not cleared in between, so the first entry is still the interrupted press
        // and the other two belong to the click after enabling.
        EXPECT_THAT(Log(), ElementsAre("ToolTipKill", "ToolTipKill", "Command 300")) << "toggle " << toggle;
    }
}

TEST_F(ButtonTest, CommandMessagesCompareTheLow28BitsOfTheId) {
    // The button's own id carries top bits as well, so the comparison has to drop them on both
    // sides.
    Button button("Toolbar Art", "Go", WithKind(kGo, DIRECT_QUERY_KIND), "", "Go ahead");
    Place(button);
    // Each step builds on the state the one before it left: disabled 22, then also checked 23,
    // enabled again 21, unchecked 20. Reordering them would change the expected colours.
    const std::vector<std::pair<Message<BusMessage>, uint8_t>> steps = {{msg::DisableMenuItem, 22},
                                                                        {msg::CheckMenuItem, 23},
                                                                        {msg::EnableMenuItem, 21},
                                                                        {msg::UncheckMenuItem, 20}};
    for (const auto& [message, shown] : steps) {
        const uint8_t before = Shown();
        // The id of another command, again with foreign top bits, goes first, so a comparison that
        // looked only at those bits or at none would show here.
        transcript.Post(message, BusMessage(kStopQueried));
        EXPECT_EQ(Shown(), before) << "another command changes nothing";
        transcript.Post(message, BusMessage(kGoPosted));
        EXPECT_EQ(Shown(), shown);
    }
    // Unchecking during a press ends it.
    Send(kLeftButtonDown, kInside);
    transcript.Post(msg::UncheckMenuItem, BusMessage(kGo));
    EXPECT_FALSE(button.IsPressed());
    EXPECT_EQ(root.GetCaptureHolder(), nullptr);
    EXPECT_EQ(Shown(), 20);
}

TEST_F(ButtonTest, ACommandMessageOfAnotherPayloadIsReportedAndChangesNothing) {
    Button button("Toolbar Art", "Go", kGo, "", "Go ahead");
    Place(button);
    // The answer to the "Abort?" question is queued before the report can come up; answering No
    // lets the test go on.
    fixture.platform.ScriptMessageBox(IDNO);
    // Posts the raw message id with a short as payload in place of a BusMessage. The number
    // matches the button's command, so only the payload's type can be the reason for refusing it.
    transcript.Post(DISABLE_MENU_ITEM, Container<short>(kGo));
    // An assertion that stops the test, because the lines below read the first entry.
    ASSERT_EQ(fixture.platform.MessageBoxes().size(), 1u);
    EXPECT_EQ(fixture.platform.MessageBoxes()[0].text, "Bad data passed in bus message to function  Abort?");
    EXPECT_THAT(fixture.platform.MessageBoxes()[0].caption,
                ::testing::StartsWith("Failure in ..\\BASALT\\BUTTON"));
    EXPECT_EQ(Shown(), 20);
}

TEST_F(ButtonTest, AButtonWithoutItsArtHasNoSizeAndDrawsNothing) {
    // Has to come before the button is made, as the missing container is reported from the
    // constructor.
    fixture.platform.ScriptMessageBox(IDNO);
    Button button("Nowhere", "Go", kGo, "", "");
    EXPECT_EQ(fixture.platform.MessageBoxes().size(), 1u) << "the index lacks the container";
    EXPECT_EQ(button.GetArtSize(), Dim(0, 0));
    button.AttachTo(&root, LayoutMetrics());
    // The art gives a size of 0 x 0, so the bounds are set by hand. The button then has an area to
    // draw in, and a pixel that stays 0 shows that it drew nothing there.
    button.SetBounds(Box(10, 10, 8, 6));
    button.Redraw();
    EXPECT_EQ(Shown(), 0);
}

class MultiStateTest : public ButtonTest {
  protected:
    // The button is a member and exists before this body runs. Place comes last, so the texts and
    // states are complete when the pointer enters, and the log starts empty.
    MultiStateTest() {
        // State 1 has no texts of its own and shows the base ones.
        button.DefineState(1, "Stop", kStop, "", "");
        button.DefineState(2, "Wait", kWait, "Hold the line", "Wait");
        Place(button);
    }
    // Three states, numbered 0 to 2; the art, command and texts given here are those of state 0
    // and the base for states that have no texts.
    MultiStateButton button{3, "Toolbar Art", "Go", kGo, "Advance", "Go ahead"};
};

TEST_F(MultiStateTest, EachExecutedCurrentCommandShowsTheNextStateInTurn) {
    // State 0 is shown, and kStop belongs to state 1, so it must not advance the button.
    button.OnCommandExecuted(kStop);
    EXPECT_EQ(button.GetCurrentState(), 0) << "a command of a state that is not shown changes nothing";
    EXPECT_THAT(Log(), IsEmpty());

    button.OnCommandExecuted(kGoPosted);
    EXPECT_EQ(button.GetCurrentState(), 1);
    EXPECT_EQ(Shown(), 30);
    // State 1 has no texts, so the base ones are sent again. The status pane is written as well
    // because the pointer rests on the button.
    EXPECT_THAT(Log(), ElementsAre("ToolTipText Go ahead", "status 1 'Advance'"));
    Log().clear();
    // The click posts the shown state's command but leaves the state alone; it takes
    // OnCommandExecuted to move on.
    Click(kInside, kInside);
    EXPECT_THAT(Log(), ElementsAre("ToolTipKill", "Command 301"));
    Log().clear();

    button.OnCommandExecuted(kStopQueried);
    EXPECT_EQ(Shown(), 40);
    EXPECT_THAT(Log(), ElementsAre("ToolTipText Wait", "status 1 'Hold the line'"));
    // State 2 is the last one, so the next state is 0 again, with its own picture and command.
    button.OnCommandExecuted(kWait);
    EXPECT_EQ(button.GetCurrentState(), 0);
    EXPECT_EQ(Shown(), 20);
    Log().clear();
    Click(kInside, kInside);
    EXPECT_THAT(Log(), ElementsAre("ToolTipKill", "Command 300"));
}

TEST_F(MultiStateTest, AStateShownWhileThePointerIsElsewhereLeavesTheStatusBarAlone) {
    Send(kMouseMove, kOutside);
    Log().clear();
    // Two steps, from state 0 to 1 to 2. Each sends its tip text, but the status pane waits until
    // the pointer enters and then gets the text of state 2.
    button.OnCommandExecuted(kGo);
    button.OnCommandExecuted(kStop);
    EXPECT_THAT(Log(), ElementsAre("ToolTipText Go ahead", "ToolTipText Wait"));
    Log().clear();
    Send(kMouseMove, kInside);
    EXPECT_THAT(Log(), ElementsAre("status 1 'Hold the line'", "ToolTipText Wait"));
}

TEST_F(MultiStateTest, EachStateKeepsItsEnabledFlagAndAnyStatesUncheckBringsItUp) {
    // State 1 is disabled while state 0 is shown: the flag is stored with its state and appears
    // once that state is shown, as 30 + 2.
    transcript.Post(msg::DisableMenuItem, BusMessage(kStop));
    EXPECT_EQ(Shown(), 20) << "the shown state's command is still enabled";
    button.OnCommandExecuted(kGo);
    EXPECT_EQ(Shown(), 32);
    transcript.Post(msg::EnableMenuItem, BusMessage(kStop));
    EXPECT_EQ(Shown(), 30);

    transcript.Post(msg::CheckMenuItem, BusMessage(kGo));
    EXPECT_EQ(Shown(), 30) << "checking a state that is not shown does not show down";
    transcript.Post(msg::CheckMenuItem, BusMessage(kStop));
    EXPECT_EQ(Shown(), 31);
    // Checking needs the command of the shown state, but unchecking works with the command of any
    // state: kGo belongs to state 0 and still brings state 1 up.
    transcript.Post(msg::UncheckMenuItem, BusMessage(kGo));
    EXPECT_EQ(Shown(), 30);
    transcript.Post(msg::UncheckMenuItem, BusMessage(999));
    transcript.Post(msg::CheckMenuItem, BusMessage(kStop));
    transcript.Post(msg::UncheckMenuItem, BusMessage(999));
    EXPECT_EQ(Shown(), 31) << "a command none of its states has";
}

TEST_F(ButtonTest, StateNumbersOutsideTheButtonAreReportedAndChangeNothing) {
    // One answer for each report expected below: the count of 0, SetState(2), SetState(-1) and
    // DefineState(2).
    for (int box = 0; box < 4; ++box) fixture.platform.ScriptMessageBox(IDNO);
    // A count of 0 is reported and raised to 1, so the button still has a state to show.
    MultiStateButton none(0, "Toolbar Art", "Go", kGo, "", "Go ahead");
    EXPECT_EQ(none.GetStateCount(), 1);
    MultiStateButton two(2, "Toolbar Art", "Go", kGo, "", "Go ahead");
    Place(two);
    // A button of two states accepts 0 and 1, so 2 is the first number too high and -1 the first
    // too low.
    two.SetState(2);
    two.SetState(-1);
    two.DefineState(2, "Stop", kStop, "", "");
    EXPECT_EQ(two.GetCurrentState(), 0);
    EXPECT_EQ(Shown(), 20);
    EXPECT_THAT(Log(), IsEmpty());
    // With a single state the next one is state 0 again, and this step adds no fifth report.
    none.OnCommandExecuted(kGo);
    EXPECT_EQ(none.GetCurrentState(), 0);
    ASSERT_EQ(fixture.platform.MessageBoxes().size(), 4u);
    EXPECT_EQ(fixture.platform.MessageBoxes()[0].text,
              "A multi-state button needs at least one state  Abort?");
    EXPECT_EQ(fixture.platform.MessageBoxes()[1].text, "No state 2 in a button of 2  Abort?");
}

}  // namespace
