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
    // When nothing is moved into the list, the parameter still owns the remains and deletes them
    // as the call returns, after the components have left their bus.
    if (handlers > 0 && remains) retired.push_back(std::move(remains));
}

void BattleLife::Close(const std::vector<Component*>& components, std::unique_ptr<Remains> remains) {
    // Set before the components detach, so that a counted handler entered during the retiring
    // already finds the battle closed and answers nothing.
    closed = true;
    Retire(components, std::move(remains));
}

void BattleLife::Abandon() {
    abandoned = true;
    DeleteIfUnused();
}

void BattleLife::DeleteIfUnused() {
    // The object may be gone after this call, so callers must touch no member afterwards.
    if (abandoned && handlers == 0 && keeps == 0) delete this;
}

BattleLife::HandlerScope::HandlerScope(BattleLife& life) : life(life) {
    ++life.handlers;
}

BattleLife::HandlerScope::~HandlerScope() {
    // Handlers nest, so only the outermost scope, bringing the count to 0, goes on to delete.
    if (--life.handlers > 0) return;
    if (life.retired.empty()) {
        life.DeleteIfUnused();
        return;
    }
    {
        // Taken out before they go, so that nothing their deletion does finds the list half emptied; held
        // meanwhile, so that the life outlasts them.
        const Keep deleting(&life);
        // Declared after the Keep and so destroyed before it: the remains go first, then the
        // Keep's release may delete the life.
        std::vector<std::unique_ptr<Remains>> done = std::move(life.retired);
        life.retired.clear();
    }
}

BattleLife::Keep::Keep(BattleLife* life) : life(life) {
    if (life) ++life->keeps;
}

BattleLife::Keep& BattleLife::Keep::operator=(Keep&& other) noexcept {
    if (this != &other) {
        Release();
        life = std::exchange(other.life, nullptr);
    }
    return *this;
}

void BattleLife::Keep::Release() {
    // Emptied before the count drops, which makes a second Release harmless.
    BattleLife* held = std::exchange(life, nullptr);
    if (held && --held->keeps == 0) held->DeleteIfUnused();
}

BattleRoster* RosterOfBus(Component& component) {
    return RosterOf(component);
}

BattleLife* CurrentLifeOf(BattleRoster& roster) {
    return roster.CurrentLife();
}

}  // namespace model
