// A relay of "DialogEvent" from the machine that chooses to another machine's bus, for the tests of the
// dialogs every player's machine shows: each event is carried at once and kept.
#pragma once

#include <vector>

#include "framework/bus/Bus.h"
#include "game/shell/DialogEvent.h"
#include "tests/fixtures/Recorder.h"

namespace shelltest {

// Carries the chooser's events to the other machine's bus at once.
class DialogEventRelay : public Component {
  public:
    explicit DialogEventRelay(Bus& other) : Component("relay") { out.AttachToBus(&other); }
    ~DialogEventRelay() override { out.DetachFromBus(); }
    void RegisterHandlers() override { Subscribe<&DialogEventRelay::Forward>(msg::DialogEventMessage); }
    void Forward(const DialogEvent& event) {
        sent.push_back(event);
        static_cast<void>(out.DirectQuery(msg::DialogEventMessage, event));
    }
    fixtures::Sender out{"relay out"};
    std::vector<DialogEvent> sent;
};

}  // namespace shelltest
