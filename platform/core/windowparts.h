// What the parts of the core's windows share (geometry, placement, activation, families, invalidation,
// input routing, the move and size loops, the default window procedure); not for other folders. The
// functions that take the state are called with its lock held, except where said; window procedures are
// called with the state unlocked, as in user.cpp.
#pragma once

#include "platform/core/userstate.h"

namespace platform::detail {

// The screen's whole area and the part windows may take.
struct ScreenArea {
    RECT whole = platform::kHeadlessScreen;
    RECT usable = platform::kHeadlessScreen;
};
ScreenArea Screen();

// Where a maximised window of the style stands in `area`: its frame lies outside, so that the client area
// fills it (less the caption).
RECT MaximisedPlace(DWORD style, const RECT& area);

WindowRecord* Record(UserState& s, HWND window);
bool IsChildStyle(const WindowRecord& record);
LONG Width(const RECT& r);
LONG Height(const RECT& r);
bool Contains(const RECT& r, POINT p);
RECT Offset(RECT r, LONG dx, LONG dy);

// The screen position of the window's top-left corner.
// Screen coordinates are summed in 64 bits and held to what a LONG holds, so that windows and points
// near its limits stay at its limits instead of wrapping round.
POINT WindowOrigin(UserState& s, const WindowRecord& record);
POINT ClientOrigin(UserState& s, const WindowRecord& record);
RECT ClientSize(const WindowRecord& record);
HWND TopLevelOf(UserState& s, HWND window);
// Every descendant of `parent`, each before its own children.
void Descendants(UserState& s, HWND parent, std::vector<HWND>& out);

// The window under the screen point; windows in `skip` (those that answered HTTRANSPARENT) let the point
// through to what lies below. Takes the state's lock.
HWND FromPoint(POINT point, const std::vector<HWND>& skip);

// Adds `rect` (client coordinates of `window`) to its update area, and to the children it overlaps, at
// every depth, since parents and children share pixels: a parent's repaint covers its children.
void Invalidate(UserState& s, HWND window, RECT rect, bool erase);
// The frame (borders, caption) is drawn again at the next paint, as its text or its activation changed.
void RedrawFrame(UserState& s, HWND window);

void PlaceInZOrder(UserState& s, HWND window, HWND after);
// Whether the window has any of the style bits. Takes the state's lock.
bool HasStyle(HWND window, DWORD bits);

// Moves the window with the pointer (SC_MOVE), or its edges (SC_SIZE plus 1 to 8, the borders HTLEFT to
// HTBOTTOMRIGHT), from the press at `start` until the button is released; Escape puts it back. Other
// input is dropped meanwhile; everything else is dispatched as it comes. While it waits, the owner of
// the window's top-level window (or that window itself) hears WM_ENTERIDLE.
void TrackMoveOrSize(HWND window, UINT command, POINT start);
// Holds a caption box pushed while the pointer presses it over the box, and sends the box's command
// when the button is released over it; a release elsewhere does nothing. Other input is dropped
// meanwhile; everything else is dispatched as it comes.
void TrackCaptionBox(HWND window, LRESULT box);

}  // namespace platform::detail

// The parts call the shared pieces, and the state's, by their plain names.
namespace {

using platform::WindowRecord;
using platform::detail::Clamp;
using platform::detail::ClientOrigin;
using platform::detail::ClientSize;
using platform::detail::Contains;
using platform::detail::Descendants;
using platform::detail::FromPoint;
using platform::detail::HasStyle;
using platform::detail::Height;
using platform::detail::Invalidate;
using platform::detail::IsChildStyle;
using platform::detail::MaximisedPlace;
using platform::detail::Offset;
using platform::detail::PlaceInZOrder;
using platform::detail::Record;
using platform::detail::RedrawFrame;
using platform::detail::Screen;
using platform::detail::ScreenArea;
using platform::detail::State;
using platform::detail::TopLevelOf;
using platform::detail::TrackCaptionBox;
using platform::detail::TrackMoveOrSize;
using platform::detail::UserState;
using platform::detail::Width;
using platform::detail::WindowOrigin;
using Lock = std::lock_guard<std::mutex>;

}  // namespace
