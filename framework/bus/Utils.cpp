// The failure box, the application's message-box hook, source names and the geometry operations that are more
// than one line. The one-line geometry operations are inline in Utils.h.
#include "framework/bus/Utils.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cmath>
#include <cstring>
#include <mutex>
#include <set>

// Reports failures in a message box, sends the application's message boxes through a replaceable
// hook, and does the arithmetic of the 16-bit geometry types. A failure report throws Assertion
// only when the user answers Yes; otherwise the caller carries on, so a check needs a result to
// fall back on. Geometry is computed in wider integers and cut by I16, so a result out of range
// wraps without a report. Line clipping rests on OutCode, which tells on which sides of a box a
// point lies.
const std::string EmptyString;

namespace {

// Arithmetic is done wide and cut to the 16 bits of the member it lands in.
constexpr int16_t I16(int64_t value) {
    // A value out of range wraps: 40000 becomes -25536.
    return static_cast<int16_t>(value);
}

// True when the divisor can be used; a zero divisor is our own caller's fault and reported as such.
bool UsableDivisor(int16_t divisor) {
    if (divisor != 0) return true;
    // When the user chooses not to abort, this returns and the Divide methods give back their own
    // value undivided.
    ReportFailure("Division by zero", SourceName(__FILE__), __LINE__);
    return false;
}

// Atomic because the hook may be set on one thread while another shows a box; null selects the
// plain message box.
std::atomic<AppMessageBoxHook> appMessageBoxHook{nullptr};

}  // namespace

// Returns normally also after a failed check if the user declines to abort, so the code behind it
// must cope with the condition being false.
void Assert(int32_t condition, const std::string& message, const char* file, int16_t line) {
    if (condition == 0) ReportFailure(message, file, line);
}

void ReportFailure(const std::string& message, const char* file, int16_t line) {
    // A std::string must not be built from a null pointer, so a null file becomes an empty name.
    const std::string source = file != nullptr ? file : "";
    const std::string caption = "Failure in " + source + " at line " + std::to_string(line) + ".";
    const std::string text = message + "  Abort?";
    if (MessageBox(nullptr, text.c_str(), caption.c_str(), MB_YESNO | MB_ICONSTOP) == IDYES)
        throw Assertion(message, source, line);
}

// Cuts a path down to its upper-case base name, so "framework/bus/Utils.cpp" gives "UTILS". Each
// distinct name is stored once and kept, so paths with the same base name share one pointer.
const char* SourceName(const char* path) {
    static std::mutex mutex;
    static std::set<std::string> names;
    std::string name = path != nullptr ? path : "";
    const size_t slash = name.find_last_of("/\\");
    if (slash != std::string::npos) name.erase(0, slash + 1);
    const size_t dot = name.rfind('.');
    // A dot in first place is kept, as cutting there would leave an empty name.
    if (dot != std::string::npos && dot > 0) name.erase(dot);
    std::transform(name.begin(), name.end(), name.begin(),
                   [](char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); });
    // Only the shared set needs the lock; the name is built in a local string before it.
    const std::lock_guard lock(mutex);
    // Set elements never move, so the pointer handed out stays valid.
    return names.insert(std::move(name)).first->c_str();
}

int AppMessageBox(const std::string& caption, const std::string& text, unsigned flags) {
    // The hook is loaded once, so a change on another thread between the test and the call cannot
    // produce a call through null.
    if (const AppMessageBoxHook hook = appMessageBoxHook.load()) return hook(caption, text, flags);
    return MessageBox(nullptr, text.c_str(), caption.c_str(), flags);
}

void SetAppMessageBoxHook(AppMessageBoxHook hook) {
    appMessageBoxHook.store(hook);
}

int16_t StringIsEmpty(const std::string& text) {
    // A string that starts with a zero character counts as empty whatever its size, which agrees
    // with the overload for char pointers.
    return text.empty() || text[0] == '\0';
}

int16_t StringIsEmpty(const char* text) {
    return text == nullptr || text[0] == '\0';
}

int32_t MaxValue(int32_t a, int32_t b) {
    return a > b ? a : b;
}

Point Point::FromPOINT(const POINT& p) {
    return Point(I16(p.x), I16(p.y));
}

POINT Point::ToPOINT() const {
    return POINT{x, y};
}

Point Point::Add(const Point& other) const {
    return Point(I16(x + other.x), I16(y + other.y));
}

Point Point::Negate() const {
    // -32768 has no positive counterpart in 16 bits and comes back as -32768.
    return Point(I16(-x), I16(-y));
}

Point Point::Subtract(const Point& other) const {
    return Point(I16(x - other.x), I16(y - other.y));
}

Point Point::Scale(int16_t factor) const {
    // The int product of two 16-bit values cannot overflow; only the cut can wrap, as 300 * 200 =
    // 60000 turns into -5536.
    return Point(I16(x * factor), I16(y * factor));
}

Point Point::Divide(int16_t divisor) const {
    if (!UsableDivisor(divisor)) return *this;
    // Integer division cuts towards zero: -7 / 2 gives -3, not -4.
    return Point(I16(x / divisor), I16(y / divisor));
}

Dim Dim::FromSIZE(const SIZE& size) {
    return Dim(I16(size.cx), I16(size.cy));
}

Dim Dim::FromRECT(const RECT& rect) {
    // The edges are 32-bit values, so their difference is taken in 64 bits to keep the subtraction
    // from overflowing.
    return Dim(I16(int64_t{rect.right} - rect.left), I16(int64_t{rect.bottom} - rect.top));
}

SIZE Dim::ToSIZE() const {
    return SIZE{width, height};
}

Dim Dim::Add(const Dim& other) const {
    return Dim(I16(width + other.width), I16(height + other.height));
}

Dim Dim::Subtract(const Dim& other) const {
    return Dim(I16(width - other.width), I16(height - other.height));
}

Dim Dim::Scale(int16_t factor) const {
    return Dim(I16(width * factor), I16(height * factor));
}

Dim Dim::Divide(int16_t divisor) const {
    if (!UsableDivisor(divisor)) return *this;
    return Dim(I16(width / divisor), I16(height / divisor));
}

Point3D Point3D::Add(const Point3D& other) const {
    return Point3D(I16(x + other.x), I16(y + other.y), I16(z + other.z));
}

Point3D Point3D::Subtract(const Point3D& other) const {
    return Point3D(I16(x - other.x), I16(y - other.y), I16(z - other.z));
}

Point3D Point3D::Scale(int16_t factor) const {
    return Point3D(I16(x * factor), I16(y * factor), I16(z * factor));
}

Point3D Point3D::Divide(int16_t divisor) const {
    if (!UsableDivisor(divisor)) return *this;
    return Point3D(I16(x / divisor), I16(y / divisor), I16(z / divisor));
}

int32_t Point3D::Distance(const Point3D& other) const {
    const double dx = x - other.x;
    const double dy = y - other.y;
    const double dz = z - other.z;
    // The fraction is dropped: from (0, 0, 0) to (1, 1, 1) the distance is 1.
    return static_cast<int32_t>(std::sqrt(dx * dx + dy * dy + dz * dz));
}

// The 32-bit member wraps like the 16-bit ones instead of overflowing.
Point4D Point4D::Add(const Point4D& other) const {
    return Point4D::FromPoint3DValue(Point3D::Add(other),
                                     static_cast<int32_t>(int64_t{value} + int64_t{other.value}));
}

Point4D Point4D::Subtract(const Point4D& other) const {
    return Point4D::FromPoint3DValue(Point3D::Subtract(other),
                                     static_cast<int32_t>(int64_t{value} - int64_t{other.value}));
}

Point4D Point4D::Scale(int16_t factor) const {
    return Point4D::FromPoint3DValue(Point3D::Scale(factor), static_cast<int32_t>(int64_t{value} * factor));
}

Point4D Point4D::Divide(int16_t divisor) const {
    if (!UsableDivisor(divisor)) return *this;
    // The wide division matters for -2147483648 / -1, which would overflow in 32 bits; here the
    // quotient wraps back to -2147483648.
    return Point4D::FromPoint3DValue(Point3D(I16(x / divisor), I16(y / divisor), I16(z / divisor)),
                                     static_cast<int32_t>(int64_t{value} / divisor));
}

Box Box::FromCorners(const Point& a, const Point& b) {
    // The corners are not sorted: when b lies left of or above a, a negative width or height is
    // passed on.
    return Box(a.x, a.y, I16(b.x - a.x), I16(b.y - a.y));
}

Box Box::FromRECT(const RECT& rect) {
    return Box(I16(rect.left), I16(rect.top), I16(int64_t{rect.right} - rect.left),
               I16(int64_t{rect.bottom} - rect.top));
}

RECT Box::ToRECT() const {
    // The far edges are not cut to 16 bits: x 32000 with width 1000 gives a right edge of 33000,
    // where TopRight wraps to -32536.
    return RECT{x, y, x + width, y + height};
}

Point Box::TopRight() const {
    return Point(I16(x + width), y);
}

Point Box::BottomLeft() const {
    return Point(x, I16(y + height));
}

Point Box::BottomRight() const {
    return Point(I16(x + width), I16(y + height));
}

// No special case for the empty box: a union with (0, 0, 0, 0) stretches to the origin.
Box Box::Union(const Box& other) const {
    const int left = std::min(x, other.x);
    const int top = std::min(y, other.y);
    // Far edges are compared as int sums, before any cut: (0, 0, 10, 10) and (20, 5, 10, 10) unite
    // to (0, 0, 30, 15).
    const int right = std::max(x + width, other.x + other.width);
    const int bottom = std::max(y + height, other.y + other.height);
    return Box(I16(left), I16(top), I16(right - left), I16(bottom - top));
}

Box Box::Grown(const Dim& by) const {
    return Box(x, y, I16(width + by.width), I16(height + by.height));
}

Box Box::Shrunk(const Dim& by) const {
    Box shrunk = *this;
    return shrunk.ShrinkAssign(by);
}

// The origin stays in place unless a size turns negative. A size of exactly 0 is reported, and
// remains 0 if the report returns.
Box& Box::ShrinkAssign(const Dim& by) {
    width = I16(width - by.width);
    height = I16(height - by.height);
    // This check is reported under a fixed source name and line, not this file's.
    Assert(width != 0 && height != 0, "Invalid Box Dimensions", "..\\BASALT\\UTILS", 817);
    // Taking off more than the width turns the box over: x 10 and width 4 shrunk by 6 give width
    // -2, which becomes x 8 and width 2, the same span with a positive size.
    if (width < 0) {
        x = I16(x + width);
        width = I16(-width);
    }
    if (height < 0) {
        y = I16(y + height);
        height = I16(-height);
    }
    return *this;
}

Box Box::Translated(const Point& by) const {
    return Box(I16(x + by.x), I16(y + by.y), width, height);
}

Box Box::TranslatedBack(const Point& by) const {
    return Box(I16(x - by.x), I16(y - by.y), width, height);
}

bool Box::ContainsPoint(const Point& p) const {
    // The left and top edges belong to the box, the right and bottom ones do not: (0, 0, 10, 10)
    // contains (9, 9) but not (10, 10).
    return x <= p.x && p.x < x + width && y <= p.y && p.y < y + height;
}

bool Box::ContainsBox(const Box& other) const {
    // Shared edges are allowed, so a box contains itself.
    return other.x >= x && other.y >= y && other.x + other.width <= x + width &&
           other.y + other.height <= y + height;
}

bool Box::Touches(const Point& origin, const Dim& size) const {
    // All comparisons include equality, so areas that share only an edge or a corner touch.
    return origin.x + size.width >= x && origin.y + size.height >= y && x + width >= origin.x &&
           y + height >= origin.y;
}

// Overwrites its argument with the overlap, or with EmptyBox when the result is 0; Intersection
// passes a copy for that reason.
int16_t Box::Intersect(Box& other) const {
    if (!Touches(other)) {
        other = EmptyBox;
        return 0;
    }
    const int left = std::max(x, other.x);
    const int top = std::max(y, other.y);
    const int right = std::min(x + width, other.x + other.width);
    const int bottom = std::min(y + height, other.y + other.height);
    // Boxes with only an edge in common come out with an empty size: (0, 0, 10, 10) and (10, 0, 5,
    // 5) give (10, 0, 0, 5).
    other = Box(I16(left), I16(top), I16(right - left), I16(bottom - top));
    return 1;
}

Box Box::Intersection(const Box& other) const {
    Box overlap = other;
    Intersect(overlap);
    return overlap;
}

int16_t Box::OutCode(const Point& p) const {
    int16_t code = 0;
    // Each side has its own bit, and a corner region sets two: above and to the left gives 16 +
    // 4096 = 4112. Points on the right and bottom edges count as inside here, unlike in
    // ContainsPoint.
    if (p.y > y + height) code |= 1;
    if (p.y < y) code |= 16;
    if (p.x > x + width) code |= 256;
    if (p.x < x) code |= 4096;
    return code;
}

// On a result of 1, a and b hold the part of the line inside the box. They may have been moved on
// a result of 0 too, so a caller that still needs the original ends must pass copies, as
// SegmentTouches does.
int16_t Box::ClipLine(Point& a, Point& b) const {
    int16_t codeA = OutCode(a);
    int16_t codeB = OutCode(b);
    // Each pass puts one end on an edge line; an end only leaves the box again towards the other end, which
    // then shares that side with it, so the loop ends.
    while (true) {
        if (codeA == 0 && codeB == 0) return 1;
        // With both ends beyond the same side, the line cannot reach the box.
        if ((codeA & codeB) != 0) return 0;
        const int16_t code = codeA != 0 ? codeA : codeB;
        // 64-bit products: a 16-bit span times a 16-bit span can overflow 32 bits.
        const int64_t dx = int64_t{b.x} - a.x;
        const int64_t dy = int64_t{b.y} - a.y;
        Point crossing;
        if (code & (1 | 16)) {
            const int64_t edge = (code & 1) ? y + height : y;
            // The divisor is not 0: one end lies beyond this edge and the other does not, or the
            // shared bit would have ended the loop. For the box (0, 0, 10, 10), a = (0, -10) and b
            // = (10, 10), the crossing is x = 0 + 10 * 10 / 20 = 5, y = 0.
            crossing = Point(I16(a.x + dx * (edge - a.y) / dy), I16(edge));
        } else {
            const int64_t edge = (code & 256) ? x + width : x;
            crossing = Point(I16(edge), I16(a.y + dy * (edge - a.x) / dx));
        }
        // This identifies the moved end without doubt, since two equal non-zero codes share a bit
        // and never get this far.
        if (code == codeA) {
            a = crossing;
            codeA = OutCode(a);
        } else {
            b = crossing;
            codeB = OutCode(b);
        }
    }
}

int16_t Box::SegmentTouches(const Point& a, const Point& b) const {
    Point from = a;
    Point to = b;
    return ClipLine(from, to);
}

void OffsetRECT(RECT& rect, const POINT& by) {
    // The offset is taken off, where the Win32 OffsetRect adds it: (10, 10, 20, 20) by (3, 4)
    // becomes (7, 6, 17, 16).
    rect.left -= by.x;
    rect.top -= by.y;
    rect.right -= by.x;
    rect.bottom -= by.y;
}

bool RECTEquals(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}
