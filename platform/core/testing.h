// What tests use to drive the platform: a scoped TestPlatform (driven clock, scripted message boxes
// and file dialogs, a fresh registry, key presses, a clean queue) and a scoped script of dice.
// Programs never include this header.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/core/win32.h"

namespace platform {

namespace detail {
struct DiceQueue;
}

// A test's expectations went wrong: an unscripted message box or file dialog, a script that ran dry,
// a wait that would never end.
class TestError : public std::logic_error {
  public:
    using std::logic_error::logic_error;
};

struct ShownMessageBox {
    HWND owner;
    std::string text;
    std::string caption;
    UINT flags;
    int answer;
};

struct ShownFileDialog {
    HWND owner;
    std::string title;
    std::string filter;  // the NUL-separated pairs with every NUL shown as '|'
    std::string initialDir;
    std::optional<std::string> answer;
};

// For its lifetime, the platform runs on a fresh state of its own: an empty message queue, no windows,
// classes, timers, capture or pressed keys, the arrow cursor, no beeps, the clock driven by the test
// (starting at `startTime`), an empty registry kept in memory, both generators seeded with 1, top-down back
// buffers recommended, and message boxes and file dialogs answered only from the scripts below
// (anything unscripted throws TestError).
// The destructor restores what was there before, dropping the test's windows without messages.
// Nest them freely; only the innermost one is in force.
class TestPlatform {
  public:
    explicit TestPlatform(DWORD startTime = 0);
    ~TestPlatform();
    TestPlatform(const TestPlatform&) = delete;
    TestPlatform& operator=(const TestPlatform&) = delete;

    // Sets the driven clock; timers that fall due meanwhile get their WM_TIMER pending (at most one each).
    void SetTime(DWORD time);
    void AdvanceTime(DWORD ms);
    // Runs the program's loop for `ms` of driven time: dispatches what is queued, then moves the clock to
    // each due timer in turn (every period counts) and dispatches what that brings, up to now + ms.
    // Stops early, leaving it queued, at a WM_QUIT. Answers the number of messages dispatched.
    int RunFor(DWORD ms);
    // Dispatches everything queued now (timers already due included) without moving the clock; stops at
    // a WM_QUIT. Answers the number of messages dispatched.
    int DispatchPending();

    // The next message box gets `answer`, which must be one of its buttons.
    void ScriptMessageBox(int answer);
    // Every box shown, in order, with its answer.
    const std::vector<ShownMessageBox>& MessageBoxes() const;
    // The next open-file dialog answers `path`, or Cancel.
    void ScriptOpenFile(const std::string& path);
    void ScriptOpenFileCancel();
    const std::vector<ShownFileDialog>& FileDialogs() const;

    void PressKey(int virtualKey);
    void ReleaseKey(int virtualKey);

    // Thread and window timers set and not yet killed (a window's timers die with it).
    std::size_t LiveTimers() const;

    // Discards every unlocked discardable block of global memory, as the system may at any time.
    void DiscardMemory();

    // The cursor last set with SetCursor.
    HCURSOR Cursor() const;
    // The types of every MessageBeep, in order.
    const std::vector<UINT>& Beeps() const;

  private:
    struct Saved;
    std::unique_ptr<Saved> saved_;
};

// For its lifetime, Dice draws take these values in order instead of the generator; a draw past the
// end throws TestError. Each value must lie in the range of the draw that takes it. Nestable.
class DiceScript {
  public:
    DiceScript(std::initializer_list<long> values);
    ~DiceScript();
    DiceScript(const DiceScript&) = delete;
    DiceScript& operator=(const DiceScript&) = delete;

    void Add(long value);
    // Values not yet drawn.
    std::size_t Remaining() const;

  private:
    std::shared_ptr<detail::DiceQueue> state_;
    std::shared_ptr<detail::DiceQueue> previous_;
};

// For its lifetime, the session service looks host names up with `lookUp` instead of the name service: it is
// called on the thread that looks the name up, and answers the address in network byte order, or false for
// a name of no machine. Nestable.
class HostLookupScript {
  public:
    explicit HostLookupScript(std::function<bool(const std::string& name, uint32_t* address)> lookUp);
    ~HostLookupScript();
    HostLookupScript(const HostLookupScript&) = delete;
    HostLookupScript& operator=(const HostLookupScript&) = delete;

  private:
    std::function<bool(const std::string& name, uint32_t* address)> previous_;
};

// The bytes held now by discardable global memory blocks that are not discarded: what the programs keep
// only because they may use it again and could read it again (the pixels of an image set's bitmaps,
// loaded when first drawn and kept with the image set). For the soaks' account of the live heap.
std::size_t DiscardableBytes();

// Hands `bytes` to the session service's reader as a peer would send them, to a host (a client's bytes) or to
// a client (its host's bytes), with the messages they bring taken and dropped; false when the reader cut
// the peer off. The bytes are also handed over as one datagram of an enquiry or its answer. For the fuzz
// target of the session wire.
bool FeedSessionWire(const std::string& bytes, bool asHost);

}  // namespace platform
