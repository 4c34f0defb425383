// A battle scripted through both physical layers of a casualty art fixture: the palette, a sender and a
// recorder of the completions on the root bus, both views open, units created and commanded as the rules
// would, and the question whether any group still has something to play.
#pragma once

#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "framework/display/Viewport.h"
#include "framework/display/WindowsPalette.h"
#include "framework/landscape/LandscapeMessages.h"
#include "framework/physical/PhysicalMessages.h"
#include "game/control/payloads/SetupRecords.h"
#include "platform/core/random.h"
#include "tests/fixtures/Recorder.h"
#include "tests/game/presentation/LayerFixture.h"

namespace figuretest {

// `Art` is fixtures::CasualtyFixture or one built on it. The script's owner registers its prototypes between
// construction and Open(), and calls Close() before it lets them go.
template <class Art>
class LayersScript {
  public:
    // Seeds the shown dice and gives the app the fixture's palette; each named completion gets a message
    // that the recorder hears.
    template <size_t N>
    LayersScript(unsigned seed, const char* const (&completions)[N])
        : done(Register(completions)), hears{"root", &trace, Ids(done)} {
        platform::ShownDice::Seed(seed);
        std::ofstream(art.folder + "/palette.pal", std::ios::binary) << layertest::PaletteBytes();
        palette = std::make_unique<WindowsPalette>("palette.pal");
        art.fixture.app.SetPalette(palette.get());
    }

    // Attaches the sender and the recorder and begins the landscape; both views open, so both layers
    // animate and the primary one acts for the battle.
    void Open() {
        sender.AttachToBus(&art.root);
        hears.AttachToBus(&art.root);
        sender.Post(msg::BeginLandscape, LandscapeDefinition{0, 30, 20, 600, 0});
        art.primary.AddViewport(new Viewport(new layertest::MapWindow));
        art.reversedView.AddViewport(new Viewport(new layertest::MapWindow));
        Flag::ClearWaving();
    }
    void Close() {
        art.primary.CloseGame();
        art.reversedView.CloseGame();
        hears.DetachFromBus();
        sender.DetachFromBus();
        art.fixture.app.SetPalette(nullptr);
    }

    void Create(uint16_t unit, int16_t type, int16_t hex, int32_t side) {
        sender.Post(msg::LogicalUnitCreated,
                    LogicalCommandInfo(unit,
                                       new Container<LOCreateInfo>(
                                           LOCreateInfo(type, DIRECTION_NORTH, static_cast<NATION>(side))),
                                       hex, LOGICAL_UNIT_CREATED));
    }
    // A command the rules send `unit`, to be completed with the completion named `done`.
    void Command(uint16_t unit, BusMessage id, ContainerBase* data, int16_t hex, const char* done) {
        sender.Post(msg::LogicalCommand,
                    LogicalCommandInfo(unit, data, hex, id, Done(done), new Container<short>(7)));
    }
    VXPhysicalObject* Group(VXPhysicalLayer& layer, uint16_t unit) {
        return dynamic_cast<VXPhysicalObject*>(layer.ObjectOf(unit));
    }
    // Whether a group on either layer still has commands to play or figures falling.
    bool Busy() {
        for (VXPhysicalLayer* layer : {&art.primary, &art.reversedView})
            for (PhysicalObject* object : layer->Objects())
                if (auto* group = dynamic_cast<VXPhysicalObject*>(object))
                    if (group->CommandCount() > 0 || !group->FallingSprites().IsEmpty()) return true;
        return false;
    }
    MessageId Done(const char* name) const { return done.at(name); }
    // How often the root heard the completion named `name`.
    size_t Heard(const std::string& name) const {
        const std::string prefix = "root " + std::to_string(done.at(name)) + "/";
        size_t heard = 0;
        for (const std::string& line : trace) heard += line.rfind(prefix, 0) == 0 ? 1 : 0;
        return heard;
    }

    Art art;
    std::unique_ptr<WindowsPalette> palette;
    fixtures::Sender sender{"root sender"};
    fixtures::Trace trace;
    std::map<std::string, MessageId> done;
    fixtures::Recorder hears;

  private:
    template <size_t N>
    static std::map<std::string, MessageId> Register(const char* const (&names)[N]) {
        std::map<std::string, MessageId> ids;
        for (const char* name : names) ids[name] = RegisterMessageName(name);
        return ids;
    }
    static std::vector<int32_t> Ids(const std::map<std::string, MessageId>& ids) {
        std::vector<int32_t> list;
        for (const auto& entry : ids) list.push_back(entry.second);
        return list;
    }
};

}  // namespace figuretest
