// The census of what the application holds.
#include "game/shell/Census.h"

#include <cstring>
#include <unordered_map>

#include "framework/bus/Application.h"
#include "framework/bus/MessageRegistry.h"
#include "framework/display/Dialog.h"
#include "platform/core/win32.h"
#include "platform/display/dialogs.h"

namespace shell {

namespace {

// The census reads the tables the bus and the application keep for their derived classes (the slots in use,
// the handler lists, the hooks, the periodic callbacks, the close-query handlers) through member pointers
// taken in a class derived from each, so that neither keeps census code of its own. Never made.
struct BusTables : Bus {
    // Naming the member through the derived class gives access to it, while the pointer still has
    // the type of a member of Bus. That is why it can be applied to any Bus, without casting one
    // to BusTables.
    static const std::unordered_map<int32_t, List<Callback>>& Handlers(const Bus& bus) {
        return bus.*(&BusTables::handlers);
    }
    static const List<ReceiveAllCallback>& Hooks(const Bus& bus) { return bus.*(&BusTables::hooks); }
    static const List<short>& UsedSlots(const Bus& bus) { return bus.*(&BusTables::usedSlots); }
};
struct ApplicationTables : Application {
    // Returns a reference to the application's own array. The length 16 is part of the type, so it
    // has to change together with the array's declaration in Application.
    static const TimerCallback (&Periodic(const Application& app))[16] {
        return app.*(&ApplicationTables::timers);
    }
    static const List<Callback>& CloseQueries(const Application& app) {
        return app.*(&ApplicationTables::closeQueryHandlers);
    }
};

// Copies the component pointers of the used slots into a vector of its own, skipping slots that
// hold no component. The pointers remain owned elsewhere.
std::vector<Component*> Attached(Bus& bus) {
    std::vector<Component*> attached;
    for (short slot : BusTables::UsedSlots(bus))
        if (Component* component = bus.ComponentAt(slot)) attached.push_back(component);
    return attached;
}

// Every bus of the tree below `bus`, itself first.
void Buses(Bus& bus, std::vector<Bus*>& out) {
    out.push_back(&bus);
    // The parent test keeps the walk going downwards. A bus can be attached to another that is not
    // its parent, and following it would list a bus twice or never end.
    for (Component* component : Attached(bus))
        if (auto* child = dynamic_cast<Bus*>(component); child != nullptr && child->Parent() == &bus)
            Buses(*child, out);
}

// A message without a registered name is shown by its number, so id 1234 becomes "1234" and its
// subscriptions still count separately from other messages.
std::string MessageName(int32_t id) {
    const std::string name = MessageNameOf(static_cast<MessageId>(id));
    return name.empty() ? std::to_string(id) : name;
}

std::string Text(HWND window, bool className) {
    // Text longer than 255 characters is cut to fit, and the zeroed buffer gives an empty string
    // when the call writes nothing.
    char text[256] = {};
    if (className) {
        GetClassName(window, text, sizeof text);
    } else {
        GetWindowText(window, text, sizeof text);
    }
    return text;
}

// EnumChildWindows goes on only while its callback returns TRUE. It visits nested children by
// itself, so there is no recursion here.
BOOL CountChild(HWND window, LPARAM census) {
    ++(*reinterpret_cast<Census*>(census))["window " + Text(window, true)];
    return TRUE;
}

}  // namespace

Census TakeCensus(Application& app) {
    Census census;
    std::vector<Bus*> buses;
    Buses(app, buses);
    // Receivers are named by the component they are; a bus is its own receiver of what it relays.
    std::unordered_map<const void*, std::string> names;
    // The names of the whole tree are gathered before anything is counted, because a bus may list
    // a receiver that is attached to a different bus. The keys are addresses of the Component
    // base, and the casts matter since a base can lie at another address than the full object.
    for (Bus* bus : buses) {
        names[static_cast<const Component*>(bus)] = bus->Name();
        for (Component* component : Attached(*bus))
            names[static_cast<const Component*>(component)] = component->Name();
    }
    const auto nameOf = [&names](const void* object) {
        const auto found = names.find(object);
        return found != names.end() ? found->second : std::string("?");
    };
    for (Bus* bus : buses) {
        const std::string where = bus->Name() + " / ";
        for (Component* component : Attached(*bus)) ++census["component " + where + component->Name()];
        for (const auto& [id, list] : BusTables::Handlers(*bus))
            for (const Callback& callback : list)
                if (callback.handler != nullptr)
                    ++census["subscription " + where + nameOf(callback.object) + " / " + MessageName(id)];
        for (const ReceiveAllCallback& hook : BusTables::Hooks(*bus))
            if (hook.component != nullptr) ++census["hook " + where + nameOf(hook.component)];
    }
    // Entries with state 0 are free places in the fixed array and are passed over.
    for (const TimerCallback& entry : ApplicationTables::Periodic(app))
        if (entry.state != 0) ++census["periodic " + nameOf(entry.callback.object)];
    // The key is made only for a positive count. Reading it through the map's brackets otherwise
    // would add an entry of zero.
    if (const int16_t queries = ApplicationTables::CloseQueries(app).Count(); queries > 0)
        census["close query"] = queries;
    if (app.RunningTimerId() != 0) census["timer"] = 1;
    for (HWND window = GetTopWindow(nullptr); window != nullptr; window = GetWindow(window, GW_HWNDNEXT)) {
        const std::string className = Text(window, true);
        ++census["window " + className];
        // The census travels through the LPARAM as a pointer and is used only during this call, so
        // the local variable lives long enough.
        EnumChildWindows(window, &CountChild, reinterpret_cast<LPARAM>(&census));
        if (className == Dialog::kClassName || className == WC_DIALOG)
            ++census["dialog " + Text(window, false)];
    }
    return census;
}

std::vector<std::string> CensusDifference(const Census& before, const Census& after) {
    // A new pair starts as 0 and 0, so a name found in one census only is compared with zero. A
    // name counted twice just in the later one gives "<name>: 0 -> 2".
    std::map<std::string, std::pair<int, int>> both;
    for (const auto& [name, count] : before) both[name].first = count;
    for (const auto& [name, count] : after) both[name].second = count;
    std::vector<std::string> lines;
    for (const auto& [name, counts] : both)
        if (counts.first != counts.second)
            lines.push_back(name + ": " + std::to_string(counts.first) + " -> " +
                            std::to_string(counts.second));
    return lines;
}

int DialogsIn(const Census& census) {
    int dialogs = 0;
    // Only keys that begin with the prefix count, and its blank belongs to it. This relies on
    // TakeCensus writing dialog keys in the same form.
    for (const auto& [name, count] : census)
        if (name.rfind("dialog ", 0) == 0) dialogs += count;
    return dialogs;
}

}  // namespace shell
