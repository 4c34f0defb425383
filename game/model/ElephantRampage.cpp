// The elephant's rout: it is reported to the army's tally and the elephant rampages. The rampage itself (its
// path, the units trampled, the animation) comes with a later issue and does nothing until then.
#include "game/control/payloads/CombatRecords.h"
#include "game/control/payloads/GameMessages.h"
#include "game/model/UnitTypes.h"

void Elephant::Rout() {
    Post(msg::UnitRouted, UnitRoutData(static_cast<NATION>(side), 2, COMBAT_ELEPHANT));
    Rampage();
}

void Elephant::Rampage() {}

void Elephant::StartRampageAnimation(const List<short>&) {}

ContainerBase* Elephant::DoneRampagingEntry(const short&) {
    return nullptr;
}
