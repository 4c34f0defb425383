// A battlefield watched through the game's windows: the application on the build's data, its palette, the
// game's frame, both physical layers with their landscapes under the application's bus, a test map of 10
// columns and 12 rows begun on them, and a log of the menu messages and commands the windows send.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "framework/bus/Bus.h"
#include "framework/bus/FrameworkMessages.h"
#include "framework/display/WindowsPalette.h"
#include "framework/landscape/LandscapeMessages.h"
#include "game/presentation/MapViewMessages.h"
#include "game/presentation/VXMainWindow.h"
#include "game/presentation/VXMapWindow.h"
#include "game/presentation/VXPhysicalLayer.h"
#include "tests/fixtures/Recorder.h"
#include "tests/fixtures/TestApp.h"
#include "tests/game/presentation/FeatureMap.h"

namespace fixtures {

// "enable 251", "check 216", "command 250", in the order the messages came.
class MenuLog : public Component {
  public:
    MenuLog() : Component("menu log") {}
    void RegisterHandlers() override {
        for (int32_t id : {ENABLE_MENU_ITEM, DISABLE_MENU_ITEM, CHECK_MENU_ITEM, UNCHECK_MENU_ITEM})
            Subscribe(id, &MenuLog::Handle);
        Subscribe(msg::Command.Id(), &MenuLog::Handle);
    }
    static ContainerBase* Handle(void* object, int32_t id, const ContainerBase* data) {
        auto* self = static_cast<MenuLog*>(static_cast<Component*>(object));
        BusMessage item;
        ExtractPayload(data, item);
        const char* names[] = {"enable", "disable", "check", "uncheck"};
        const MessageId bare = MessageIdOf(id);
        const std::string kind = bare >= ENABLE_MENU_ITEM && bare <= UNCHECK_MENU_ITEM
                                     ? names[bare - ENABLE_MENU_ITEM]
                                     : "command";
        self->lines.push_back(kind + " " + std::to_string(item.Id()));
        return nullptr;
    }
    std::vector<std::string> lines;
};

class Battlefield {
  public:
    static constexpr int16_t kColumns = 10;
    static constexpr int16_t kRows = 12;

    explicit Battlefield(Dim frameSize = Dim(640, 480))
        : frame(Point(0, 0), frameSize, "Vexillor", SW_SHOWNORMAL) {
        fixture.app.SetPalette(&palette);
        fixture.app.SetMainWindow(&frame);
        for (VXPhysicalLayer* layer : {&primary, &reversedView}) {
            layer->CreateLandscapes();
            layer->AttachToBus(&root);
        }
        VXPhysicalLayer::RegisterByNumber(&primary, 0);
        VXPhysicalLayer::RegisterByNumber(&reversedView, 1);
        // The log hears the frame's commands before the frame carries them out.
        log.AttachToBus(&root);
        frame.AttachToBus(&root);
        sender.AttachToBus(&root);
        pointer.AttachToBus(&primary);
        sender.Post(msg::BeginLandscape, LandscapeDefinition{5, kColumns, kRows, kColumns * kRows, 0});
        sender.Post(msg::CreateRegion, FeatureMap(kColumns, kRows));
        sender.Post(msg::EndLandscape);
        fixture.platform.DispatchPending();
    }
    ~Battlefield() {
        primary.CloseGame();
        reversedView.CloseGame();
        log.DetachFromBus();
        pointer.DetachFromBus();
        sender.DetachFromBus();
        frame.DetachFromBus();
        primary.DetachFromBus();
        reversedView.DetachFromBus();
        VXMapWindow::DeleteSharedMenu();
        VXPhysicalLayer::RegisterByNumber(nullptr, 0);
        VXPhysicalLayer::RegisterByNumber(nullptr, 1);
        fixture.app.SetMainWindow(nullptr);
        fixture.app.SetPalette(nullptr);
    }

    // The map window "MapOpen" opens on the primary layer.
    VXMapWindow& Open() {
        sender.Query(msg::MapOpen);
        fixture.platform.DispatchPending();
        Viewport* last = nullptr;
        for (Viewport* viewport : primary.Viewports()) last = viewport;
        return *dynamic_cast<VXMapWindow*>(last->GetWindow());
    }

    AppFixture fixture{VX_GAME_DATA};
    WindowsPalette palette{"palette.pal"};
    VXMainWindow frame;
    Bus root{"application"};
    VXPhysicalLayer primary{0};
    VXPhysicalLayer reversedView{4};
    Sender sender;
    // Points on the primary layer's bus, as its map views post them.
    Sender pointer{"pointer"};
    MenuLog log;
};

}  // namespace fixtures
