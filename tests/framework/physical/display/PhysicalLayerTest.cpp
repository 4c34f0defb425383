// The physical layer and its objects: figures cloned from prototypes, commands to the one object they
// concern, an object's command queue with its activation and completion, the animation tick running
// exactly while an object is busy, the draw order, clicks and pointer moves turned into regions, viewports
// and the end of a battle.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "framework/bus/Application.h"
#include "framework/bus/Bus.h"
#include "framework/bus/FrameworkMessages.h"
#include "framework/display/Bitmap.h"
#include "framework/display/ChildWindow.h"
#include "framework/display/Viewport.h"
#include "framework/display/WindowMessages.h"
#include "framework/physical/PhysicalMessages.h"
#include "framework/physical/display/PhysicalLayer.h"
#include "framework/physical/display/PhysicalObject.h"
#include "framework/physical/display/Sprite.h"
#include "framework/physical/display/SpriteMessages.h"
#include "tests/fixtures/Recorder.h"
#include "tests/fixtures/TestApp.h"
#include "tests/framework/display/DisplayTree.h"

namespace {

// The type number under which the fixture registers its one-sprite figure; one test also uses the
// next number, for a figure without sprites.
constexpr int16_t kFigureType = 3;

// A figure with `count` sprites of one 4 x 4 image at its location, the sprites spread down the screen.
class Figure : public PhysicalObject {
  public:
    // A count of 0 is allowed and gives a figure whose moves have no sprite to play. Otherwise
    // sprite i is offset by i in y, so the sprites of one figure differ in their place.
    Figure(int16_t hex, int count) : PhysicalObject("", hex, 0), count(count) {
        for (int i = 0; i < count; ++i)
            AddSprite(new Sprite(hex, Point3D(0, 0, 0), &image, -1, this, 1),
                      Point3D(0, static_cast<int16_t>(i), 0));
    }
    // Hands on the sprite count, so a prototype without sprites yields figures without sprites;
    // the region comes from the argument, not from the prototype.
    PhysicalObject* Clone(int16_t hex) override { return new Figure(hex, count); }
    // Keeps the hex of each finished command, in the order in which they finish.
    void CommandFinished(const LogicalCommandInfo& record) override { finished.push_back(record.hex); }

    std::vector<int16_t> finished;

  private:
    Bitmap image{Dim(4, 4), kPixelsOpaque};
    int count;
};

// The landscape's part: the region under a point is column * 100 + row of a 100-pixel grid of ten by ten,
// -1 off it; a region stands at the grid point of its cell. It counts the questions and keeps the boxes to
// redraw.
struct Landscape : Component {
    Landscape() : Component("landscape") {}
    void RegisterHandlers() override {
        Subscribe<&Landscape::FindRegion>(msg::FindRegion);
        Subscribe<&Landscape::Location>(msg::GetRegionLocation);
        // Subscribed by id with a static handler that unpacks the payload itself, since this
        // message comes with either of two payload types; the two subscriptions above have one
        // fixed type each.
        Subscribe(INVALIDATE_VIEW, &Landscape::Redraw);
    }
    short FindRegion(const Point& p) {
        // Counted before the range check, so a question about a point off the grid counts too.
        ++questions;
        if (p.x < 0 || p.y < 0 || p.x >= 1000 || p.y >= 1000) return -1;
        // Integer division drops the place within the cell: (500, 300) gives 5 * 100 + 3 = 503,
        // and (550, 320) gives 503 as well.
        return static_cast<short>(p.x / 100 * 100 + p.y / 100);
    }
    // The way back from FindRegion, to the cell's corner: 305 gives x = 305 / 100 * 100 = 300 and
    // y = 305 % 100 * 100 = 500.
    Point3D Location(short region) {
        return Point3D(static_cast<int16_t>(region / 100 * 100), static_cast<int16_t>(region % 100 * 100), 0);
    }
    // INVALIDATE_VIEW carries one box or a list of them.
    static ContainerBase* Redraw(void* object, int32_t, const ContainerBase* data) {
        // The untyped pointer stands for a Component, so the cast goes back to that type first and
        // only then down to Landscape.
        auto* self = static_cast<Landscape*>(static_cast<Component*>(object));
        List<Box> boxes;
        Box box;
        if (ExtractPayload(data, box)) {
            // A single box is wrapped in a list of one, so that `redrawn` has one list per message
            // whichever form arrived.
            boxes.Append(box);
        } else {
            // EXPECT does not stop the handler, so a payload of another type fails the test and is
            // still noted, as an empty list.
            EXPECT_TRUE(ExtractPayload(data, boxes)) << "a box or a list of boxes";
        }
        self->redrawn.push_back(boxes);
        return nullptr;
    }

    // Lets a test show that a click was settled without asking the landscape.
    int questions = 0;
    std::vector<List<Box>> redrawn;
};

// A layer under a root bus with the landscape on it, a sender on each bus and a recorder on the root that
// hears the regions, the completion "MoveDone" and whatever of the layer's own traffic escapes.
class PhysicalLayerTest : public ::testing::Test {
  protected:
    PhysicalLayerTest() {
        // Registered through the class and not through a layer object. The prototype's region -1
        // is a placeholder: each clone gets its region from the message that creates it.
        PhysicalLayer::RegisterPrototype(kFigureType, new Figure(-1, 1));
        layer->AttachToBus(&root);
        rootSender.AttachToBus(&root);
        rootHears.AttachToBus(&root);
    }
    ~PhysicalLayerTest() override {
        // The layer is destroyed first, while the root bus, its listeners and the components on
        // the layer's own bus still exist. Left to the members' destructors, the landscape and the
        // layer's sender would go before the layer.
        layer.reset();
        rootHears.DetachFromBus();
        rootSender.DetachFromBus();
    }

    // Also puts the layer's sender on its bus, so a test has to call this before it posts through
    // `layerSender`.
    void AttachLandscape() {
        landscape.AttachToBus(layer.get());
        layerSender.AttachToBus(layer.get());
    }
    // The figure type travels as the record's payload; the number is the one by which later
    // commands name the object.
    void Create(uint16_t number, int16_t type, int16_t hex) {
        rootSender.Post(msg::LogicalUnitCreated,
                        LogicalCommandInfo(number, new Container<short>(type), hex, 0));
    }
    // `done` is the payload of the "MoveDone" message that answers the command, so a test can tell
    // by its value which command was completed.
    void Command(uint16_t number, int16_t hex, MessageId command = LOGICAL_OBJECT_MOVED, short done = 0) {
        rootSender.Post(msg::LogicalCommand, LogicalCommandInfo(number, nullptr, hex, command, moveDone,
                                                                new Container<short>(done)));
    }
    // Null when the object is not a Figure, through the dynamic_cast.
    Figure* FigureOf(uint16_t number) { return dynamic_cast<Figure*>(layer->ObjectOf(number)); }
    // Picks the values of one message out of the trace, whose lines read "root <id>/<n>=<value>".
    // The slash belongs to the prefix so that an id such as 12 does not also match 123; the value
    // is what follows the first equals sign.
    std::vector<std::string> Heard(MessageId id) {
        std::vector<std::string> heard;
        const std::string prefix = "root " + std::to_string(id) + "/";
        for (const std::string& line : trace)
            if (line.rfind(prefix, 0) == 0) heard.push_back(line.substr(line.find('=') + 1));
        return heard;
    }

    fixtures::AppFixture fixture;
    // Members are initialised in the order they are declared, so this id and the trace have to
    // stand above `rootHears`, which is built from both.
    MessageId moveDone = RegisterMessageName("MoveDone");
    Bus root{"root"};
    std::unique_ptr<PhysicalLayer> layer = std::make_unique<PhysicalLayer>();
    Landscape landscape;
    fixtures::Sender layerSender{"layer sender"};
    fixtures::Sender rootSender{"root sender"};
    fixtures::Trace trace;
    // Besides the messages meant for the root, the list has those that should stay inside the
    // layer, so that an empty answer from Heard means something.
    fixtures::Recorder rootHears{
        "root",
        &trace,
        {REGION_SELECTED, REGION_FLYBY, static_cast<int32_t>(moveDone), SPRITE_CREATED,
         PHYSICAL_OBJECT_ACTIVATED, PHYSICAL_OBJECT_DEACTIVATED, FIND_REGION, INVALIDATE_VIEW}};
    Bitmap image{Dim(4, 4), kPixelsOpaque};
};

TEST_F(PhysicalLayerTest, AFigureIsClonedFromItsPrototypeAndGetsOnlyItsOwnCommands) {
    AttachLandscape();
    Create(1, kFigureType, 101);
    Create(2, kFigureType, 202);
    ASSERT_EQ(layer->Objects().Count(), 2);
    EXPECT_EQ(FigureOf(2)->GetRegion(), 202);
    EXPECT_EQ(FigureOf(2)->GetTypeId(), kFigureType);
    // The base class can clone too. The original is a temporary that ends with this statement, so
    // the clone has to stand on its own, with region 9 from the argument and not the original's 5.
    const std::unique_ptr<PhysicalObject> clone(PhysicalObject("", 5, 0).Clone(9));
    EXPECT_EQ(clone->GetRegion(), 9);
    EXPECT_EQ(clone->GetFlags(), 1u);

    Command(2, 303);
    EXPECT_EQ(FigureOf(1)->CommandCount(), 0);
    // The command is still queued because no tick has run yet.
    EXPECT_EQ(FigureOf(2)->CommandCount(), 1);
    EXPECT_TRUE(Heard(PHYSICAL_OBJECT_ACTIVATED).empty()) << "activation stays inside the layer";
}

TEST_F(PhysicalLayerTest, AnUnknownFigureTypeOrObjectNumberIsReportedAndGoesNowhere) {
    // The objects come first, so that the first of them holds the layer's slot 0.
    Create(1, kFigureType, 101);
    // IDNO lets the program go on after the report, so the test can check that nothing was created
    // or queued.
    fixture.platform.ScriptMessageBox(IDNO);
    Create(2, 42, 202);
    EXPECT_EQ(layer->Objects().Count(), 1);
    fixture.platform.ScriptMessageBox(IDNO);
    Command(7, 303);
    EXPECT_EQ(FigureOf(1)->CommandCount(), 0) << "a command for another object must not reach this one";
    ASSERT_EQ(fixture.platform.MessageBoxes().size(), 2u);
    // The report names the number that was not found, the type in the first box and the object in
    // the second.
    EXPECT_NE(fixture.platform.MessageBoxes()[0].text.find("type 42"), std::string::npos);
    EXPECT_NE(fixture.platform.MessageBoxes()[1].text.find("object 7"), std::string::npos);
}

TEST_F(PhysicalLayerTest, CommandsPlayInTurnEachCompletedOneTickAfterItsLastEvent) {
    AttachLandscape();
    Create(1, kFigureType, 101);
    // A second trace on the layer's own bus, since activation and deactivation do not reach the
    // recorder on the root.
    fixtures::Trace inside;
    fixtures::Recorder activity("layer", &inside, {PHYSICAL_OBJECT_ACTIVATED, PHYSICAL_OBJECT_DEACTIVATED});
    activity.AttachToBus(layer.get());
    Command(1, 203, LOGICAL_OBJECT_MOVED, 1);
    Command(1, 305, LOGICAL_OBJECT_MOVED, 2);
    // The second command finds the object already active and only joins the queue.
    EXPECT_EQ(inside.size(), 1u) << "one activation for the two commands";

    std::vector<std::pair<long, std::string>> completions;
    // The ticks are given by hand, 100 apart, which makes the completion times exact.
    for (long time = 0; time <= 5000; time += 100) {
        const size_t before = trace.size();
        layer->AnimateFrame(time);
        // Whatever this tick added to the root's trace is stamped with the tick's time.
        for (size_t i = before; i < trace.size(); ++i) completions.emplace_back(time, trace[i]);
    }
    const std::string done = "root " + std::to_string(moveDone) + "/3=";
    // Completion comes one tick after the last event, so the last events fall at 2000 and 4200.
    // The second move waits for the first to be completed, which puts it at 4300 and not alongside
    // the first.
    EXPECT_EQ(completions,
              (std::vector<std::pair<long, std::string>>{{2100, done + "1"}, {4300, done + "2"}}));
    EXPECT_EQ(FigureOf(1)->finished, (std::vector<int16_t>{203, 305}));
    // The landscape's grid point for region 305, where the second move ended.
    EXPECT_EQ(FigureOf(1)->GetSprite(0)->GetPosition(), Point3D(300, 500, 0));
    EXPECT_EQ(FigureOf(1)->GetSprite(0)->GetRegion(), 305);
    // The deactivation names the object by its slot in the layer, not by the number 1 that the
    // commands use.
    EXPECT_EQ(inside.back(), "layer " + std::to_string(PHYSICAL_OBJECT_DEACTIVATED) +
                                 "/2=" + std::to_string(FigureOf(1)->Slot()));
    EXPECT_TRUE(layer->ActiveObjects().IsEmpty());
    // The recorder is local to the test, so it leaves the bus before the fixture destroys the
    // layer.
    activity.DetachFromBus();
}

TEST_F(PhysicalLayerTest, ACommandThatStartsNoSpriteIsCompletedAtOnce) {
    AttachLandscape();
    // Same class with a count of 0, under a type number of its own.
    PhysicalLayer::RegisterPrototype(kFigureType + 1, new Figure(-1, 0));
    Create(1, kFigureType + 1, 101);
    Create(2, kFigureType, 202);
    // A move of a figure without sprites, and a command the base does not play.
    Command(1, 203, LOGICAL_OBJECT_MOVED, 1);
    Command(2, 303, LOGICAL_OBJECT_SELECTED, 2);
    layer->AnimateFrame(0);
    // A single tick at time 0 completes both, where a move with a sprite takes until 2100.
    EXPECT_EQ(Heard(moveDone), (std::vector<std::string>{"1", "2"}));
    EXPECT_TRUE(layer->ActiveObjects().IsEmpty());
}

TEST_F(PhysicalLayerTest, TheTickRunsExactlyWhileAnObjectIsBusy) {
    AttachLandscape();
    // The timer count is shared by the whole application, so the test compares with the value at
    // its start and not with zero.
    const int16_t idle = Application::ActiveTimerCount;
    layer->ActivateObject(4);
    // Activating slot 4 again adds neither a second entry nor a second timer; one deactivation is
    // therefore enough to stop the tick.
    layer->ActivateObject(4);
    EXPECT_EQ(layer->ActiveObjects().Count(), 1);
    EXPECT_EQ(Application::ActiveTimerCount, idle + 1);
    // Slot 9 was not activated, and slot 4 is still busy, so the timer has to keep running.
    layer->DeactivateObject(9);
    EXPECT_EQ(Application::ActiveTimerCount, idle + 1) << "a slot not listed changes nothing";
    layer->DeactivateObject(4);
    EXPECT_EQ(Application::ActiveTimerCount, idle);

    // Driven by the application's timer, a move plays out and the tick stops with it.
    Create(1, kFigureType, 101);
    Command(1, 102, LOGICAL_OBJECT_MOVED, 5);
    EXPECT_EQ(Application::ActiveTimerCount, idle + 1);
    // Long enough for the move, which is completed at 2100 when ticked by hand every 100.
    fixture.platform.RunFor(3000);
    EXPECT_EQ(Heard(moveDone), (std::vector<std::string>{"5"}));
    EXPECT_EQ(Application::ActiveTimerCount, idle);
    EXPECT_FALSE(landscape.redrawn.empty());
}

TEST_F(PhysicalLayerTest, SpritesTakeTheirPlaceInDrawOrderAfterThoseOfAnEqualKey) {
    AttachLandscape();
    // The sprites share x and z, so y alone orders them: f (10), b and e (30), a and c (50), d
    // (70). Equal keys keep the order of arrival, which gives "fbeacd".
    const std::vector<std::pair<std::string, int16_t>> made = {{"a", 50}, {"b", 30}, {"c", 50},
                                                               {"d", 70}, {"e", 30}, {"f", 10}};
    std::vector<std::unique_ptr<Sprite>> sprites;
    // The layer's list holds plain pointers; this map turns them back into the letters.
    std::map<const Sprite*, std::string> names;
    for (const auto& [name, y] : made) {
        sprites.push_back(std::make_unique<Sprite>(0, Point3D(0, y, 0), &image, -1, nullptr, 1));
        names[sprites.back().get()] = name;
        layerSender.Post(msg::SpriteCreated, sprites.back().get());
    }
    // Reads the layer's list anew at each call.
    const auto order = [&] {
        std::string text;
        for (const Sprite* sprite : layer->Sprites()) text += names[sprite];
        return text;
    };
    EXPECT_EQ(order(), "fbeacd");
    EXPECT_TRUE(Heard(SPRITE_CREATED).empty()) << "sprite traffic stays inside the layer";

    // A sprite that moved is put where it now belongs on the next tick.
    Sprite* d = sprites[3].get();
    // Moves d from y 70 to 40, which belongs between e (30) and a (50). Update applies the event;
    // the layer's tick then puts the sprite in its new place and leaves it no longer dirty.
    d->AddEvent(0, Point4D(0, 40, 0, 0), List<Bitmap*>(), -1, kEventMove, 0);
    d->Update(0);
    layer->AnimateFrame(0);
    EXPECT_EQ(order(), "fbedac");
    EXPECT_FALSE(d->IsDirty());

    layerSender.Post(msg::SpriteDisabled, sprites[0].get());
    EXPECT_EQ(order(), "fbedc");
    layerSender.Post(msg::SpriteEnabled, sprites[0].get());
    // Enabling inserts the sprite like a new one: a has the same key as c, so it now comes after c
    // and not back in its old place before it.
    EXPECT_EQ(order(), "fbedca");
    // Sent while the test still owns the sprites, so the layer drops its pointers before they are
    // deleted.
    for (const auto& sprite : sprites) layerSender.Post(msg::SpriteDestroyed, sprite.get());
    EXPECT_TRUE(layer->Sprites().IsEmpty());
}

TEST_F(PhysicalLayerTest, AClickSelectsTheSpritesRegionElseTheLandscapesElseItBeeps) {
    AttachLandscape();
    // Region 77 is deliberately not the landscape's answer for this spot, which is 101, so the
    // region heard tells who answered. The 4 x 4 image at (150, 150) covers the clicked point
    // (151, 152).
    Sprite onTop(77, Point3D(150, 150, 0), &image, -1, nullptr, 1);
    layerSender.Post(msg::SpriteCreated, &onTop);
    layerSender.Post(msg::PointSelected, Point(151, 152));
    EXPECT_EQ(landscape.questions, 0) << "a sprite's region needs no landscape";
    layerSender.Post(msg::PointSelected, Point(500, 300));
    // Off the grid the landscape answers -1: the layer beeps and announces no selection.
    layerSender.Post(msg::PointSelected, Point(-5, 10));
    EXPECT_EQ(fixture.platform.Beeps().size(), 1u);
    // Neither a hidden sprite nor a disabled one catches the click.
    onTop.Hide();
    layerSender.Post(msg::PointSelected, Point(151, 152));
    // Shown again first, so that the next click misses the sprite only because it is disabled.
    onTop.Show();
    layerSender.Post(msg::SpriteDisabled, &onTop);
    layerSender.Post(msg::PointSelected, Point(151, 152));
    // In turn: the sprite, the landscape at (500, 300), then the landscape under the hidden and
    // under the disabled sprite. The click off the grid left nothing.
    EXPECT_EQ(Heard(REGION_SELECTED), (std::vector<std::string>{"77", "503", "101", "101"}));
    EXPECT_TRUE(Heard(FIND_REGION).empty()) << "region look-ups stay inside the layer";
    // The sprite lives on the stack, so the layer has to forget it before the test returns.
    layerSender.Post(msg::SpriteDestroyed, &onTop);
}

TEST_F(PhysicalLayerTest, APointerMovingOverOneRegionAnnouncesItOnce) {
    AttachLandscape();
    // (550, 320) is region 503 again and stays silent. (-5, 10) is off the grid: it announces
    // nothing and does not make the layer forget 503, so the return to (500, 300) is silent too.
    // Only (100, 100), region 101, is new.
    for (const Point& p : {Point(500, 300), Point(550, 320), Point(-5, 10), Point(500, 300), Point(100, 100)})
        layerSender.Post(msg::PointFlyby, p);
    EXPECT_EQ(Heard(REGION_FLYBY), (std::vector<std::string>{"503", "101"}));
    // Unlike a click, a pointer move off the grid does not beep.
    EXPECT_TRUE(fixture.platform.Beeps().empty());
}

// A map window that tells when it is deleted.
struct MapWindow : fixtures::RootWindow, ChildWindow {
    explicit MapWindow(bool* deleted) : RootWindow(Dim(8, 8)), deleted(deleted) {}
    ~MapWindow() override { *deleted = true; }
    bool* deleted;
};

TEST_F(PhysicalLayerTest, AClosedMapWindowTakesItsViewportAlong) {
    bool deleted = false;
    bool otherDeleted = false;
    // Made with new because it is deleted together with its viewport; the stranger stays on the
    // stack and is not handed to the layer.
    auto* window = new MapWindow(&deleted);
    MapWindow stranger(&otherDeleted);
    layer->AddViewport(new Viewport(window));
    // The message carries a ChildWindow pointer, so the window is cast to that one of its two
    // bases. A window that belongs to no viewport here changes nothing.
    rootSender.Post(msg::ViewportDestroyed, static_cast<ChildWindow*>(&stranger));
    EXPECT_EQ(layer->Viewports().Count(), 1);
    rootSender.Post(msg::ViewportDestroyed, static_cast<ChildWindow*>(window));
    EXPECT_TRUE(layer->Viewports().IsEmpty());
    EXPECT_TRUE(deleted);
}

TEST_F(PhysicalLayerTest, CloseGameEmptiesTheLayerAndThePrototypesStillClone) {
    AttachLandscape();
    bool deleted = false;
    layer->AddViewport(new Viewport(new MapWindow(&deleted)));
    Create(1, kFigureType, 101);
    // Owned by the test, so CloseGame may only drop the layer's pointer to it and not delete it.
    Sprite loose(0, Point3D(0, 0, 0), &image, -1, nullptr, 1);
    layerSender.Post(msg::SpriteCreated, &loose);
    // Puts the sprite in the disabled list, so that CloseGame has something to clear there as
    // well.
    layerSender.Post(msg::SpriteDisabled, &loose);
    Command(1, 202);
    // Taken after the command has made the object busy, so the count includes the layer's tick,
    // which closing has to stop.
    const int16_t busy = Application::ActiveTimerCount;
    rootSender.Post(msg::CloseGame);
    EXPECT_TRUE(layer->Objects().IsEmpty());
    EXPECT_TRUE(layer->Viewports().IsEmpty());
    EXPECT_TRUE(deleted);
    EXPECT_TRUE(layer->Sprites().IsEmpty());
    EXPECT_TRUE(layer->DisabledSprites().IsEmpty());
    EXPECT_TRUE(layer->ActiveObjects().IsEmpty());
    EXPECT_EQ(Application::ActiveTimerCount, busy - 1);
    fixture.platform.ScriptMessageBox(IDNO);
    // Number 1 is unknown after closing, so the command is reported like one for an object that
    // was never created.
    Command(1, 202);
    EXPECT_EQ(fixture.platform.MessageBoxes().size(), 1u) << "the closed battle's objects are gone";
    // The prototypes outlast the battle, and the number 1 can be used again.
    Create(1, kFigureType, 101);
    EXPECT_EQ(layer->Objects().Count(), 1);
}

}  // namespace
