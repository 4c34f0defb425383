// The elephant's rout: it is reported to the army's tally and the elephant rampages. The rampage itself (its
// path, the units trampled, the animation) comes with a later issue (marked LATER) and does nothing until
// then.
#include "game/control/payloads/CombatRecords.h"
#include "game/control/payloads/GameMessages.h"
#include "game/model/UnitTypes.h"

void Elephant::Rout() {
    Post(msg::UnitRouted, UnitRoutData(static_cast<NATION>(side), GetRoutPoints(), CombatType));
    Rampage();
}

// LATER(rampage): does nothing for now.
void Elephant::Rampage() {}

// LATER(rampage): does nothing for now.
void Elephant::StartRampageAnimation(const List<short>&) {}

// LATER(rampage): answers nothing for now.
ContainerBase* Elephant::DoneRampagingEntry(const short&) {
    return nullptr;
}
