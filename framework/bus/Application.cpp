// Application: task queue, close query, periodic callbacks, hover and the registry of loaded containers.
#include "framework/bus/Application.h"

#include <optional>
#include <typeinfo>
#include <utility>

#include "platform/core/backend.h"

// Carries messages from buses to handlers through one task queue, and keeps the program-wide state
// around it: close-query handlers, periodic callbacks, the hover target and the shared tessel
// masters. Posts and queries become CBtask entries. A post is drained at once unless RunAllTasks
// is already active, while a query runs tasks from the front until its last one has answered.
// Periodic callbacks share one timer that runs at the shortest period in use. Handlers may
// re-enter nearly everything here, so tasks, callbacks and lists are copied or taken out before a
// handler is called.
Application* GlobalApplication = nullptr;
// Numbers the queries, so that an answer finds the query that asked even when the same sender
// sends the same message again from inside a handler. Posts carry -1 instead.
int32_t QuerySequence = 0;
int16_t Application::ActiveTimerCount = 0;
// The shortest period in milliseconds among the occupied timer slots, suspended ones included, or
// -1 when there is none.
int16_t Application::TimerPeriod = -1;

namespace {
MouseEventSink mouseEventSink = nullptr;

// Without an application there is nobody to ask, so the answer is IDNO.
int ApplicationMessageBox(const std::string& caption, const std::string& text, unsigned flags) {
    return GlobalApplication ? GlobalApplication->MessageBox(caption, text, flags) : IDNO;
}

// A modal dialog's loop holds the queue for the dialog's caller: what is independent of it goes on.
void RunIndependentTasksOfTheApplication() {
    if (GlobalApplication) GlobalApplication->RunIndependentTasks();
}

// Undoes a change on leaving a scope, also when a handler throws.
template <class F>
class OnExit {
  public:
    explicit OnExit(F f) : f(std::move(f)) {}
    ~OnExit() { f(); }
    // A copy would run the undo a second time.
    OnExit(const OnExit&) = delete;
    OnExit& operator=(const OnExit&) = delete;

  private:
    F f;
};

// The one copy of a queued delivery's data, taken when the first task needs it and shared by every task of
// the delivery: hook tasks get it inside one relay record.
class SharedPayload {
  public:
    SharedPayload(Bus* bus, const ContainerBase* data) : bus(bus), data(data) {}
    const std::shared_ptr<const ContainerBase>& Copy() {
        // The flag, not the pointer, tells whether the copy was taken, because null data gives a
        // null copy. A delivery that queues no task clones nothing.
        if (!copied) {
            copy.reset(data ? data->Clone() : nullptr);
            copied = true;
        }
        return copy;
    }
    const std::shared_ptr<const ContainerBase>& Relayed() {
        if (!relayed)
            relayed = std::make_shared<const Container<ReceiveAllData>>(ReceiveAllData{bus, Copy()});
        return relayed;
    }

  private:
    Bus* bus;
    const ContainerBase* data;
    bool copied = false;
    std::shared_ptr<const ContainerBase> copy;
    std::shared_ptr<const ContainerBase> relayed;
};
}  // namespace

CBtask::CBtask(void* o, const Callback& c, int32_t i, std::shared_ptr<const ContainerBase> data, int32_t seq)
    : origin(o), callback(c), id(i), payload(std::move(data)), sequence(seq) {}

// Payload and sequence are left out of the comparison, so two queries for the same message compare
// equal here. Callers that must tell them apart check the sequence as well.
bool CBtask::Equals(const CBtask& other) const {
    return origin == other.origin && callback == other.callback && MessageIdOf(id) == MessageIdOf(other.id);
}

// One Application is expected at a time: the constructor takes over the global pointer and the
// static timer state, and the destructor resets both without checking whose they are.
Application::Application() : AsynchronousBus("GlobalApp") {
    GlobalApplication = this;
    ActiveTimerCount = 0;
    TimerPeriod = -1;
    SetAppMessageBoxHook(&ApplicationMessageBox);
    platform::SetModalLoopWork(&RunIndependentTasksOfTheApplication);
}

Application::~Application() {
    TesselCount* record = nullptr;
    while (loadedTessels.TakeFirst(record)) delete record;
    ClearMessageRegistry();
    SetAppMessageBoxHook(nullptr);
    platform::SetModalLoopWork(nullptr);
    GlobalApplication = nullptr;
    ActiveTimerCount = 0;
    TimerPeriod = -1;
}

// Every handler still subscribed is asked, even after one has voted 0, and a single 0 is enough to
// refuse.
bool Application::CanTerminate() {
    bool answer = true;
    const Container<short> noData(0);
    const List<Callback> asked(closeQueryHandlers);  // a handler may unsubscribe while it is asked
    for (const Callback& handler : asked) {
        if (!closeQueryHandlers.Contains(handler)) continue;  // its component went while others were asked
        ContainerBase* reply = handler.handler(handler.object, CAN_TERMINATE, &noData);
        short vote = 1;  // a handler that gives no answer does not hold the program back
        ExtractPayload(reply, vote);
        delete reply;
        if (vote == 0) answer = false;
    }
    return answer;
}

// Only clears the flag; tasks still queued stay in the queue.
void Application::Quit() {
    running = 0;
}

void Application::RunTask() {
    RunOneTask();
}

// The argument is ignored. The pointer belongs to dataPath and holds only until that string
// changes or the application is destroyed.
const char* Application::DataPath(int16_t) {
    return dataPath.c_str();
}

void Application::BeginWait() {
    busy = 1;
    SetCursor(waitCursor);
}

void Application::AddCloseQueryCallback(const Callback& callback) {
    closeQueryHandlers.Append(callback);
}

void Application::RemoveCloseQueryCallback(const Callback& callback) {
    closeQueryHandlers.RemoveAll(callback);
}

void Application::RemoveCloseQueryCallbacksOf(void* object) {
    ListIterator<Callback> it(&closeQueryHandlers, 0);
    Callback entry;
    while (it.Next(entry)) {
        if (entry.object == object) it.RemovePrevious();
    }
}

// Hooks are queued before the handlers, so they see the message first. Hook tasks have the bus as
// origin and get the relay record, handler tasks have the sender as origin and get the plain copy.
void Application::QueuePost(Component* sender, int32_t id, const ContainerBase* data,
                            const List<ReceiveAllCallback>& hooks, const List<Callback>& handlerList,
                            Bus* bus) {
    if (MessageIdOf(id) == 0) return;
    id = WithKind(id, POST_KIND);
    SharedPayload shared(bus, data);
    for (const ReceiveAllCallback& hook : hooks) {
        if (!bus->HookCarries(hook, sender, id, &ReceiveAllCallback::postHandler)) continue;
        taskQueue.Push(CBtask(bus, Callback{hook.component, hook.postHandler}, id, shared.Relayed(), -1));
    }
    for (const Callback& callback : handlerList) {
        if (callback.handler) taskQueue.Push(CBtask(sender, callback, id, shared.Copy(), -1));
    }
    // Inside RunAllTasks the new tasks wait for the loop already running, which keeps posts in
    // order and the stack flat. RunOneTask alone does not raise nesting, so a post made by a
    // handler run from PumpOnce drains the queue here.
    if (nesting == 0) RunAllTasks();
}

// Returns the last non-null answer, which the caller then owns, or null when nothing was queued or
// nobody answered.
ContainerBase* Application::QueueQuery(Component* sender, int32_t id, const ContainerBase* data,
                                       const List<ReceiveAllCallback>& hooks,
                                       const List<Callback>& handlerList, Bus* bus) {
    const int32_t sequence = ++QuerySequence;
    if (MessageIdOf(id) == 0) return nullptr;
    id = WithKind(id, QUERY_KIND);
    CBtask record;  // a copy of the last task queued, without its payload
    bool queued = false;
    auto queue = [&](void* origin, const Callback& callback,
                     const std::shared_ptr<const ContainerBase>& payload) {
        CBtask task(origin, callback, id, payload, sequence);
        task.state = 2;
        // Each queued task overwrites the record, so it ends up describing the last one. Once a
        // handler is queued the origin is the sender, and answers from hook tasks, whose origin is
        // the bus, no longer match in RunOneTask.
        record.origin = origin;
        record.callback = callback;
        record.id = id;
        record.sequence = sequence;
        record.state = 2;
        taskQueue.Push(std::move(task));
        queued = true;
    };
    SharedPayload shared(bus, data);
    for (const ReceiveAllCallback& hook : hooks) {
        if (!bus->HookCarries(hook, sender, id, &ReceiveAllCallback::queryHandler)) continue;
        queue(bus, Callback{hook.component, hook.queryHandler}, shared.Relayed());
    }
    for (const Callback& callback : handlerList) {
        if (callback.handler) queue(sender, callback, shared.Copy());
    }
    if (!queued) return nullptr;
    record.done = 0;
    record.reply = nullptr;
    // The list holds the address of a local variable, so the record must leave it on every way
    // out, also when a handler throws.
    waitingQueries.Append(&record);
    {
        OnExit leave([&] { waitingQueries.Remove(&record); });
        while (!record.done && !taskQueue.IsEmpty()) RunOneTask();
    }
    return std::exchange(record.reply, nullptr);
}

void Application::RunOneTask() {
    CBtask* front = nullptr;
    if (!taskQueue.PeekRef(front)) return;
    // The task leaves the queue before it is invoked, because its handler may queue, run or forget
    // tasks and so change the front.
    CBtask task(std::move(*front));
    taskQueue.Pop();
    ContainerBase* answer = task.Invoke();
    if (task.state != 2) {
        delete answer;
        return;
    }
    // With nested queries, the inner loop may run a task of an outer one. Searching all waiting
    // records hands the answer to the right query.
    for (CBtask* waiting : waitingQueries) {
        if (waiting->origin == task.origin && MessageIdOf(waiting->id) == MessageIdOf(task.id) &&
            waiting->sequence == task.sequence) {
            // A later answer replaces an earlier one, while a null answer leaves the earlier one
            // in place.
            if (answer) {
                delete waiting->reply;
                waiting->reply = answer;
            }
            // Origin, message and sequence already match, so this compares the callback: the query
            // is over when the last queued callback has run.
            if (waiting->Equals(task)) waiting->done = 1;
            return;
        }
    }
    delete answer;
}

void Application::RunAllTasks() {
    ++nesting;
    OnExit leave([this] { --nesting; });
    while (!taskQueue.IsEmpty()) RunOneTask();
}

void Application::ForgetTasksOf(void* object) {
    ListIterator<CBtask> it(&taskQueue, 0);
    CBtask* task = nullptr;
    while (it.NextRef(task)) {
        if (task->callback.object != object) continue;
        // A query waiting for this task as its last one is over: it must not run the tasks behind it.
        for (CBtask* waiting : waitingQueries) {
            if (waiting->sequence == task->sequence && waiting->Equals(*task)) waiting->done = 1;
        }
        it.RemovePrevious();
    }
    // The callback is passed by reference to the slot itself, which works because removal changes
    // the slot's state and elapsed time but not its callback. An object with several slots loses
    // them all.
    for (TimerCallback& entry : timers) {
        if (entry.state != 0 && entry.callback.object == object) RemovePeriodicCallback(entry.callback);
    }
}

// Runs the posts that `due` accepts ahead of the rest of the queue and leaves query tasks to their
// waiting loop. The search restarts from the front after each call, since the handler may have
// changed the queue.
void Application::RunQueuedPosts(const std::function<bool(const CBtask&)>& due) {
    for (;;) {
        std::optional<CBtask> next;
        ListIterator<CBtask> it(&taskQueue, 0);
        CBtask* task = nullptr;
        while (it.NextRef(task)) {
            if (task->state == 2 || !due(*task)) continue;
            next.emplace(std::move(*task));
            it.RemovePrevious();
            break;
        }
        if (!next) return;
        delete next->Invoke();
    }
}

void Application::RunQueuedPostsOf(const Callback& callback) {
    RunQueuedPosts([&callback](const CBtask& task) { return task.callback == callback; });
}

void Application::AddIndependentMessage(const std::string& name) {
    independentMessages.insert(name);
}

bool Application::IsIndependentMessage(MessageId id) const {
    if (independentMessages.empty()) return false;
    return independentMessages.contains(MessageNameOf(id));
}

void Application::RunIndependentTasks() {
    if (independentMessages.empty()) return;
    RunQueuedPosts([this](const CBtask& task) { return IsIndependentMessage(task.id); });
}

// Handles one window message and then at most one task, so a long queue does not starve the input.
bool Application::PumpOnce() {
    if (HandleOneMessage() == 0) return false;
    RunTask();
    return true;
}

bool Application::PumpUntilFlag(const int16_t* flag, uint32_t timeoutMs) {
    const uint32_t start = TickCount();
    while (*flag == 0) {
        // Unsigned subtraction keeps the elapsed time right when the tick count wraps round to 0.
        const uint32_t elapsed = TickCount() - start;
        if (elapsed > timeoutMs) return false;
        // Polling would spin, and on the driven clock of the tests it would never see the time run out.
        // A timeout of UINT32_MAX can never pass, so that one waits without a limit.
        const uint32_t left = timeoutMs - elapsed;
        // One millisecond more than is left, because the limit must be exceeded: with a timeout of
        // 100 and 30 elapsed it waits 71, wakes at 101 and gives up. Waiting 70 would wake at 100
        // and need another round. UINT32_MAX is passed as it is, since adding 1 would give 0.
        if (PendingTasks() == 0 && !IsMessageWaiting()) WaitForMessage(left == UINT32_MAX ? left : left + 1);
        if (HandleOneMessage() == 0) return false;
        RunTask();
    }
    return true;
}

void Application::RestartTimer(int32_t period) {
    if (timerId != 0) StopTimer();
    if (period > 0) StartTimer(period);
}

// A slot with state 0 is free, 1 is running and 2 is suspended. The shared timer is restarted only
// when the new period is shorter than the current one.
void Application::AddPeriodicCallback(const Callback& callback, int32_t rate, int32_t state) {
    if (rate < 1) {
        ReportFailure("A periodic callback needs at least one call per second.", SourceName(__FILE__),
                      __LINE__);
        return;
    }
    // Whole milliseconds: 30 calls per second give a period of 33.
    const int32_t period = 1000 / rate;
    for (TimerCallback& entry : timers) {
        if (entry.state != 0) continue;
        entry.callback = callback;
        entry.period = period;
        entry.state = state;
        entry.elapsed = 0;
        ++ActiveTimerCount;
        if (TimerPeriod == -1 || TimerPeriod > period) {
            TimerPeriod = static_cast<int16_t>(period);
            RestartTimer(period);
        }
        return;
    }
}

void Application::RemovePeriodicCallback(const Callback& callback) {
    for (TimerCallback& entry : timers) {
        if (entry.state == 0 || !(entry.callback == callback)) continue;
        entry.state = 0;
        entry.elapsed = 0;
        --ActiveTimerCount;
        // A slower callback did not set the timer's pace, so the timer can go on. With periods of
        // 50 and 100, removing the 100 ends here, while removing the 50 restarts the timer at 100.
        if (entry.period != TimerPeriod) return;
        TimerPeriod = -1;
        if (timerId != 0) StopTimer();
        for (const TimerCallback& other : timers) {
            if (other.state != 0 && (TimerPeriod == -1 || other.period < TimerPeriod)) {
                TimerPeriod = static_cast<int16_t>(other.period);
            }
        }
        if (TimerPeriod != -1) StartTimer(TimerPeriod);
        return;
    }
}

// The slot keeps its period and elapsed time and still counts towards TimerPeriod, so resuming
// continues where it stopped.
void Application::SuspendPeriodicCallback(const Callback& callback) {
    for (TimerCallback& entry : timers) {
        if (entry.state == 1 && entry.callback == callback) {
            entry.state = 2;
            return;
        }
    }
}

void Application::ResumePeriodicCallback(const Callback& callback) {
    for (TimerCallback& entry : timers) {
        if (entry.state == 2 && entry.callback == callback) {
            entry.state = 1;
            return;
        }
    }
}

void Application::OnTimerTick(uint32_t time) {
    const Container<long> now(static_cast<long>(time));
    for (TimerCallback& entry : timers) {
        if (entry.state != 1 || TimerPeriod <= 0) continue;
        entry.elapsed = static_cast<uint16_t>(entry.elapsed + TimerPeriod);
        if (entry.elapsed < entry.period) continue;
        // The remainder carries over, so the average rate holds when the period is no multiple of
        // the timer's. With a timer of 33 and a period of 100, the fourth tick reaches 132, calls
        // and keeps 32.
        entry.elapsed = static_cast<uint16_t>(entry.elapsed % entry.period);
        // Copied because the handler may remove itself or let another callback take the slot
        // during the call.
        const Callback call = entry.callback;
        delete call.handler(call.object, TIMER_CLICK, &now);
    }
}

ContainerBase* Application::HoverTickCallback(void* object, int32_t, const ContainerBase*) {
    static_cast<Application*>(object)->HoverTick();
    return nullptr;
}

void Application::HoverTick() {
    ++hoverTicks;
    // Equality makes this fire once per rest of the mouse; the count goes on rising until
    // SetHoverTarget resets it.
    if (hoverTicks == hoverDelay && hoverDisplay && mouseEventSink)
        mouseEventSink(hoverDisplay, 4, hoverPoint);
}

// Each call restarts the delay, even on the same display. On a change the old display gets event 6
// before the new one gets 5, both with the new point.
void Application::SetHoverTarget(Display* display, Point point, int16_t delayTicks) {
    hoverTicks = 0;
    hoverDelay = delayTicks;
    hoverPoint = point;
    if (display == hoverDisplay) return;
    if (hoverDisplay && mouseEventSink) mouseEventSink(hoverDisplay, 6, hoverPoint);
    hoverDisplay = display;
    if (hoverDisplay && mouseEventSink) mouseEventSink(hoverDisplay, 5, hoverPoint);
}

// Sends no event to the display, unlike a change through SetHoverTarget.
void Application::ForgetHoverTarget(Display* display) {
    if (hoverDisplay == display) hoverDisplay = nullptr;
}

void Application::SetMouseEventSink(MouseEventSink sink) {
    mouseEventSink = sink;
}

// Looks for a loaded master by name first, then by file, and loads a new one only when both fail.
// Containers with different names can thus share one master.
void Application::LoadTessel(TesselBase* container) {
    const std::string name = container->Name();
    for (TesselCount* record : loadedTessels) {
        if (record->Name() == name) {
            record->AddRef(container);
            return;
        }
    }
    const std::string file = TesselFileOf(name);
    if (!file.empty()) {
        // The dynamic type must match too, so that a master of another kind read from the same
        // file is not shared.
        const std::type_info& kind = typeid(*container);
        for (TesselCount* record : loadedTessels) {
            const TesselBase& loaded = *record->Master();
            if (record->File() == file && typeid(loaded) == kind) {
                record->AddRef(container);
                return;
            }
        }
    }
    TesselBase* master = container->NewOfSameKind(name);
    LoadTesselByMap(master);
    auto* record = new TesselCount(master, file);
    loadedTessels.Append(record);
    record->AddRef(container);
}

// Makes a new master on each call without searching the loaded ones, since the data comes from the
// record at the cursor. The record is created without a file name.
void Application::LoadTesselFromRecord(TesselBase* container, const uint8_t*& cursor, const uint8_t* end) {
    TesselBase* master = container->NewOfSameKind(container->Name());
    LoadTesselFromRecord(*master, cursor, end);
    auto* record = new TesselCount(master);
    loadedTessels.Append(record);
    record->AddRef(container);
}

void Application::UnloadTessel(TesselBase* container) {
    // Fetched before ForgetMaster, because the search below needs it. The search goes by master
    // and not by name, as a shared master may have been loaded under another name.
    TesselBase* master = container->SharedMaster();
    if (!master) return;
    container->ForgetMaster();
    ListIterator<TesselCount*> it(&loadedTessels, 0);
    TesselCount* record = nullptr;
    while (it.Next(record)) {
        if (record->Master() != master) continue;
        if (record->Release() <= 1) {
            // Taken off the list before it is deleted, so that the list does not keep a dangling
            // pointer.
            it.RemovePrevious();
            delete record;
        }
        return;
    }
}

// State 0 would mark the slot as free, so it is turned into 1, running.
void AddTimerCallback(void* object, BusHandler handler, int32_t callsPerSecond, int32_t state) {
    if (GlobalApplication) {
        GlobalApplication->AddPeriodicCallback(Callback{object, handler}, callsPerSecond,
                                               state == 0 ? 1 : state);
    }
}

void RemoveTimerCallback(void* object, BusHandler handler) {
    if (GlobalApplication) GlobalApplication->RemovePeriodicCallback(Callback{object, handler});
}

void SuspendTimerCallback(void* object, BusHandler handler) {
    if (GlobalApplication) GlobalApplication->SuspendPeriodicCallback(Callback{object, handler});
}

void ResumeTimerCallback(void* object, BusHandler handler) {
    if (GlobalApplication) GlobalApplication->ResumePeriodicCallback(Callback{object, handler});
}
