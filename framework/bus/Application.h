// Application: the one program object and root bus ("GlobalApp"): the task queue, the close-query list,
// sixteen periodic callbacks on one platform timer, hover ticks and the loaded image-set containers.
// Everything that needs the window system is left to WinApp.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>

#include "framework/bus/AsynchronousBus.h"
#include "framework/bus/Tessel.h"
#include "framework/bus/Utils.h"

class Display;
class LogicalPalette;

// One queued delivery. The payload is the copy the post or query took of the sender's, shared by all the
// tasks it queued and freed with the last of them; handlers only read it.
struct CBtask {
    void* origin = nullptr;  // the sender for a handler task, the bus for a hook task
    Callback callback;
    int32_t id = 0;
    std::shared_ptr<const ContainerBase> payload;
    int32_t sequence = -1;
    int32_t state = 1;  // 1 post task, 2 query task
    int16_t done = 0;
    ContainerBase* reply = nullptr;  // not owned

    CBtask() = default;
    CBtask(void* origin, const Callback& callback, int32_t id, std::shared_ptr<const ContainerBase> payload,
           int32_t sequence);

    // Same origin, handler binding and 28-bit id.
    bool Equals(const CBtask& other) const;
    bool operator==(const CBtask& other) const { return Equals(other); }
    ContainerBase* Invoke() const { return callback.handler(callback.object, id, payload.get()); }
};

// One periodic-callback entry.
struct TimerCallback {
    uint16_t elapsed = 0;
    int32_t state = 0;  // 0 free, 1 active, 2 suspended
    int32_t period = 0;
    Callback callback;
};

// Delivers a mouse event (4 hover, 5 enter, 6 leave) to a display; installed by the display framework.
using MouseEventSink = void (*)(Display* display, int16_t kind, Point point);

class Application : public AsynchronousBus {
  public:
    Application();
    ~Application() override;

    void RegisterHandlers() override {}

    // Window-system operations, filled in by WinApp or the game's application.
    virtual void LoadTesselByMap(TesselBase* container) = 0;
    // The data file a container of this name is read from, empty where that is not known. Containers of one
    // kind whose names the index maps to one file share one master.
    virtual std::string TesselFileOf(const std::string& /*name*/) { return {}; }
    // Fills `master`, the new container the wrapper of the same name below made, from a record in memory:
    // the game's application reads the record's file name and has the container read the rest; the cursor
    // moves past what was read and never beyond `end`. The two share the name and differ in how they take
    // the container; an override hides the wrapper in its own class (bring it back with a using-declaration
    // where the wrapper is called on that class).
    virtual void LoadTesselFromRecord(TesselBase& master, const uint8_t*& cursor, const uint8_t* end) = 0;
    virtual void StartTimer(int32_t periodMs) = 0;
    virtual void StopTimer() = 0;
    virtual void SetCursor(const void* cursor) = 0;
    virtual int16_t Run() = 0;
    virtual bool CanTerminate();
    virtual void Quit();
    virtual bool IsMessageWaiting() = 0;
    virtual void RunTask();
    // Handles one window-system message if there is one; 0 when the program must close.
    virtual int16_t HandleOneMessage() = 0;
    // Sleeps until a window-system message is waiting or `timeoutMs` (UINT32_MAX: no limit) has passed; the
    // driven clock of the tests is moved on instead.
    virtual void WaitForMessage(uint32_t timeoutMs) = 0;
    virtual int16_t DibOrientation() = 0;
    virtual const char* DataPath(int16_t kind);
    virtual bool ChooseFile(std::string& path, const std::string& description,
                            const std::string& pattern) = 0;
    virtual int MessageBox(const std::string& caption, const std::string& text, unsigned flags) = 0;
    virtual uint32_t TickCount() = 0;
    virtual void Beep() = 0;
    virtual void SetStatusText(const std::string& text, uint16_t pane) = 0;
    virtual std::string LoadString(uint32_t id) = 0;

    void SetMainWindow(Display* display) { mainWindow = display; }
    Display* MainWindow() const { return mainWindow; }
    LogicalPalette* Palette() const { return palette; }
    // The palette drawing uses from now on; not owned.
    void SetPalette(LogicalPalette* newPalette) { palette = newPalette; }
    Display* HoverTarget() const { return hoverDisplay; }
    bool IsRunning() const { return running != 0; }

    void BeginWait();
    void EndWait() { busy = 0; }
    bool IsNotWaiting() const { return busy == 0; }

    void AddCloseQueryCallback(const Callback& callback);
    void RemoveCloseQueryCallback(const Callback& callback);
    // Drops every close-query handler of `object` (a component leaving its bus).
    void RemoveCloseQueryCallbacksOf(void* object);

    // The task queue. Posts queue one task per receiver, all sharing one copy of the data, and, outside a
    // running queue, work it off at once.
    void QueuePost(Component* sender, int32_t id, const ContainerBase* data,
                   const List<ReceiveAllCallback>& hooks, const List<Callback>& handlerList, Bus* bus);
    // Queues the query's tasks and runs the queue until its last task has run; the caller owns the answer.
    ContainerBase* QueueQuery(Component* sender, int32_t id, const ContainerBase* data,
                              const List<ReceiveAllCallback>& hooks, const List<Callback>& handlerList,
                              Bus* bus);
    void RunOneTask();
    void RunAllTasks();
    int16_t PendingTasks() const { return taskQueue.Count(); }
    // Whether a post made now works off the queued tasks at once (outside a running queue, with tasks left).
    bool WorksOffTasksOnPost() const { return nesting == 0 && !taskQueue.IsEmpty(); }
    // Drops queued tasks and periodic callbacks addressed to `object`, which is going away.
    void ForgetTasksOf(void* object);
    // Takes the queued post tasks of `callback` out of the queue and runs them in their order, ahead of the
    // rest: for a component that must pass on what it was posted before what reaches it at once.
    void RunQueuedPostsOf(const Callback& callback);
    // Messages whose handlers touch nothing that other queued tasks work on or wait in (the network
    // session's chat and connection events), so that they may be handled ahead of the queue: on each turn
    // of a modal dialog's loop, which holds the queue for the dialog's caller, their queued posts run, and
    // the other tasks wait in their order until the caller goes on. Known by name, as numbers change when
    // the registry is cleared.
    void AddIndependentMessage(const std::string& name);
    bool IsIndependentMessage(MessageId id) const;
    // Takes the queued posts of the independent messages out of the queue and runs them in their order,
    // with those they queue meanwhile; the other tasks stay as they were.
    void RunIndependentTasks();

    // Nested loops of modal dialogs and waits. PumpUntilFlag sleeps while it has nothing to do, so its flag
    // must be raised by a message's or a task's handler.
    bool PumpOnce();
    bool PumpUntilFlag(const int16_t* flag, uint32_t timeoutMs);

    // Periodic callbacks: rate in calls per second (at least 1), state 1 active or 2 suspended.
    void AddPeriodicCallback(const Callback& callback, int32_t rate, int32_t state);
    void RemovePeriodicCallback(const Callback& callback);
    void SuspendPeriodicCallback(const Callback& callback);
    void ResumePeriodicCallback(const Callback& callback);
    void OnTimerTick(uint32_t time);
    static int16_t ActiveTimerCount;
    static int16_t TimerPeriod;
    int16_t RunningTimerId() const { return timerId; }

    // Hover: displays report the resting mouse; two ticks a second count towards the delay.
    static ContainerBase* HoverTickCallback(void* object, int32_t id, const ContainerBase* data);
    void HoverTick();
    void SetHoverTarget(Display* display, Point point, int16_t delayTicks);
    void ForgetHoverTarget(Display* display);
    static void SetMouseEventSink(MouseEventSink sink);

    // Image-set containers: one master per name (or per data file, where names share one), shared by its
    // users and freed with the last of them.
    void LoadTessel(TesselBase* container);
    // Always makes a new master of the container's kind and name, has the virtual of the same name fill it,
    // and lets the container share it.
    void LoadTesselFromRecord(TesselBase* container, const uint8_t*& cursor, const uint8_t* end);
    void UnloadTessel(TesselBase* container);
    int16_t LoadedTesselCount() const { return loadedTessels.Count(); }

  protected:
    // Runs the queued post tasks that `due` picks, in their order, each taken out of the queue as it runs,
    // so that the tasks a task queues or forgets count for the next pick.
    void RunQueuedPosts(const std::function<bool(const CBtask&)>& due);

    Queue<CBtask> taskQueue;
    List<CBtask*> waitingQueries;
    int16_t nesting = 0;
    Display* mainWindow = nullptr;
    int16_t running = 1;
    int16_t busy = 0;
    const void* waitCursor = nullptr;
    LogicalPalette* palette = nullptr;
    List<TesselCount*> loadedTessels;
    List<Callback> closeQueryHandlers;
    TimerCallback timers[16];
    int16_t timerId = 0;
    std::string dataPath;
    std::set<std::string, std::less<>> independentMessages;
    Display* hoverDisplay = nullptr;
    Point hoverPoint{0, 0};
    int16_t hoverTicks = 0;
    int16_t hoverDelay = 0;

  private:
    void RestartTimer(int32_t period);
};

// The one application object of the program; null before it is built and after it is gone.
extern Application* GlobalApplication;
// Each query on an asynchronous bus takes the next number.
extern int32_t QuerySequence;

// Periodic callbacks of components; a state of 0 means 1 (active), 2 starts the entry suspended.
void AddTimerCallback(void* object, BusHandler handler, int32_t callsPerSecond, int32_t state = 1);
void RemoveTimerCallback(void* object, BusHandler handler);
void SuspendTimerCallback(void* object, BusHandler handler);
void ResumeTimerCallback(void* object, BusHandler handler);
