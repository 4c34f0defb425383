// A battle's close, deferred while one of its handlers is under way.
#include "game/model/BattleLife.h"

#include "framework/bus/Application.h"
#include "game/model/BattleRoster.h"

namespace model {

BattleLife::~BattleLife() = default;

void BattleLife::Retire(const std::vector<Component*>& components, std::unique_ptr<Remains> remains) {
    for (Component* component : components) {
        if (component == nullptr) continue;
        component->DetachFromBus();
        if (GlobalApplication) GlobalApplication->ForgetTasksOf(component);
    }
    if (handlers > 0 && remains) retired.push_back(std::move(remains));
}

void BattleLife::Close(const std::vector<Component*>& components, std::unique_ptr<Remains> remains) {
    closed = true;
    Retire(components, std::move(remains));
}

BattleLife::HandlerScope::HandlerScope(std::shared_ptr<BattleLife> life) : life(std::move(life)) {
    ++this->life->handlers;
}

BattleLife::HandlerScope::~HandlerScope() {
    if (--life->handlers > 0) return;
    // Taken out before they go, so that nothing their deletion does finds the list half emptied.
    std::vector<std::unique_ptr<Remains>> done = std::move(life->retired);
    life->retired.clear();
}

std::shared_ptr<BattleLife> LifeOf(Component& component) {
    BattleRoster* roster = RosterOf(component);
    return roster ? roster->CurrentLife() : nullptr;
}

}  // namespace model
