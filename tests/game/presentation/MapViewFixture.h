// A battlefield watched through the game's windows: the application on the build's data, its palette, the
// game's frame, both physical layers with their landscapes under the application's bus, a test map of 10
// columns and 12 rows begun on them, and a log of the menu messages and commands the windows send.
#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "framework/bus/Bus.h"
#include "framework/bus/FrameworkMessages.h"
#include "framework/display/Viewport.h"
#include "framework/display/WindowsPalette.h"
#include "framework/landscape/LandscapeMessages.h"
#include "game/presentation/MapViewMessages.h"
#include "game/presentation/VXMainWindow.h"
#include "game/presentation/VXMapWindow.h"
#include "game/presentation/VXPhysicalLayer.h"
#include "resources/game/GameResources.h"
#include "tests/fixtures/Recorder.h"
#include "tests/fixtures/TestApp.h"
#include "tests/framework/display/ImageFiles.h"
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

// A folder of links to the build's data (a test may add files of its own), and, while the data has no
// "Overview Maps", a plain one whose group of the test battle (the
// fifth, "Vercellae") holds the two scrolls, so that the map view tiles find their overview art.
inline std::string DataWithOverviews(const std::string& folder) {
    const std::filesystem::path data(VX_GAME_DATA);
    std::ifstream file(data / "tesselfile.map", std::ios::binary);
    std::string index((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    for (const auto& entry : std::filesystem::directory_iterator(data)) {
        const std::filesystem::path link = std::filesystem::path(folder) / entry.path().filename();
        if (!std::filesystem::exists(link)) std::filesystem::create_symlink(entry.path(), link);
    }
    if (index.find("Overview Maps") != std::string::npos || index.size() < 2) return folder;
    std::vector<GroupSketch> groups = {{"Vercellae", {}}};
    for (const char* name : {"Scroll 1", "Scroll 2"}) {
        ItemSketch item{name, 96, 64, 0, 0, 1, {}};
        for (int y = 0; y < item.height; ++y)
            item.rows.emplace_back(96, static_cast<uint8_t>(y < 18 ? 40 : 44));
        groups[0].items.push_back(item);
    }
    std::ofstream(folder + "overview.vxs", std::ios::binary) << Container(groups).file;
    const auto count =
        static_cast<uint16_t>(static_cast<uint8_t>(index[0]) | static_cast<uint8_t>(index[1]) << 8);
    index[0] = static_cast<char>((count + 1) & 0xFF);
    index[1] = static_cast<char>((count + 1) >> 8);
    index += FieldBytes().Padded("overview.vxs", 13).Padded("Overview Maps", 128).Bytes();
    std::filesystem::remove(folder + "tesselfile.map");
    std::ofstream(folder + "tesselfile.map", std::ios::binary) << index;
    return folder;
}

class Battlefield {
  public:
    static constexpr int16_t kColumns = 10;
    static constexpr int16_t kRows = 12;

    explicit Battlefield(Point frameAt = Point(0, 0), Dim frameSize = Dim(640, 480))
        : frame((AppInstance = GameResources, frameAt), frameSize, "Vexillor", SW_SHOWNORMAL) {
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
        std::filesystem::remove_all(folder);
        AppInstance = nullptr;
    }

    // The map window "MapOpen" opens on the primary layer.
    VXMapWindow& Open() {
        sender.Query(msg::MapOpen);
        fixture.platform.DispatchPending();
        Viewport* last = nullptr;
        for (Viewport* viewport : primary.Viewports()) last = viewport;
        return *dynamic_cast<VXMapWindow*>(last->GetWindow());
    }

    const std::string folder = TestFolder("vx-mapview");
    AppFixture fixture{DataWithOverviews(folder)};
    WindowsPalette palette{"palette.pal"};

  private:
    // The hex-grid commands carry their names before the menus bind their numbers, as at the program's start.
    struct Names {
        Names() {
            RegisterMessageNameWithId(257, "ToggleHexGridOn");
            RegisterMessageNameWithId(258, "ToggleHexGridOff");
        }
    } names;

  public:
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
