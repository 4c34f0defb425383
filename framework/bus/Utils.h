// Failure reports (Assert, ReportFailure, Assertion), the application's message-box hook, small value
// helpers, and the geometry value types Point, Dim, Point3D, Point4D and Box with their shared constants.
#pragma once

#include <cstdint>
#include <string>
#include <utility>

#include "platform/core/win32.h"

// Raised when the player answers Yes to a failure report. Nothing catches it by type: it ends the program
// unless a catch-all on the way handles it.
class Assertion {
  public:
    Assertion(std::string text, std::string file, int16_t line)
        : text_(std::move(text)), file_(std::move(file)), line_(line) {}

    const std::string& Text() const { return text_; }
    const std::string& File() const { return file_; }
    int16_t Line() const { return line_; }

  private:
    std::string text_;
    std::string file_;
    int16_t line_;
};

// The check of our own invariants. When `condition` is 0 it shows the failure box: caption
// "Failure in <file> at line <line>.", text "<message>  Abort?", Yes/No with the stop icon; Yes throws
// Assertion, No returns and the caller goes on.
void Assert(int32_t condition, const std::string& message, const char* file, int16_t line);
// The failure box, unconditionally.
void ReportFailure(const std::string& message, const char* file, int16_t line);

namespace bus {
// Where a call was written. As a defaulted parameter, `SourceSite where = SourceSite::Here()` is the caller's
// line (what std::source_location gives, which not every library this project builds with has yet).
struct SourceSite {
    const char* file = "";
    int32_t line = 0;
    static constexpr SourceSite Here(const char* file = __builtin_FILE(), int32_t line = __builtin_LINE()) {
        return SourceSite{file, line};
    }
};
}  // namespace bus

// The upper-case stem of a source path, as failure captions name modules: "BUS" for ".../Bus.cpp".
// The pointer stays valid for the life of the program. Use as SourceName(__FILE__).
const char* SourceName(const char* path);

// The application's message box, for code below the application object: the hook the application installs,
// or the platform's box without an owner window when none is installed. Returns the button chosen (IDYES
// ...).
using AppMessageBoxHook = int (*)(const std::string& caption, const std::string& text, unsigned flags);
int AppMessageBox(const std::string& caption, const std::string& text, unsigned flags);
// Installs the hook; null removes it.
void SetAppMessageBoxHook(AppMessageBoxHook hook);

// 1 when the text is empty or starts with a zero byte (a null pointer counts as empty).
int16_t StringIsEmpty(const std::string& text);
int16_t StringIsEmpty(const char* text);
// The larger of the two; the second when they are equal.
int32_t MaxValue(int32_t a, int32_t b);

template <typename T>
T Min(T a, T b) {
    return b < a ? b : a;
}

template <typename T>
T Max(T a, T b) {
    return a < b ? b : a;
}

// The shared empty name. Not for other static initialisers: not every compiler can initialise a string
// constant before the program starts.
extern const std::string EmptyString;

// Geometry: 16-bit members, copied by value. Arithmetic wraps to 16 bits like the members it lands in.
// Dividing by zero is reported as a failure and leaves the value as it was.

class Point {
  public:
    constexpr Point() = default;
    constexpr Point(int16_t x, int16_t y) : x(x), y(y) {}

    // The low 16 bits of each member.
    static Point FromPOINT(const POINT& p);
    // Sign-extended.
    POINT ToPOINT() const;

    Point& Assign(const Point& other) { return *this = other; }
    Point Add(const Point& other) const;
    Point& AddAssign(const Point& other) { return *this = Add(other); }
    Point Negate() const;
    Point Subtract(const Point& other) const;
    Point& SubtractAssign(const Point& other) { return *this = Subtract(other); }
    Point Scale(int16_t factor) const;
    Point& ScaleAssign(int16_t factor) { return *this = Scale(factor); }
    // Truncates toward zero.
    Point Divide(int16_t divisor) const;
    Point& DivideAssign(int16_t divisor) { return *this = Divide(divisor); }
    bool Equals(const Point& other) const { return *this == other; }
    bool NotEquals(const Point& other) const { return !Equals(other); }
    bool IsZero() const { return x == 0 && y == 0; }

    friend bool operator==(const Point&, const Point&) = default;

    int16_t x = 0;
    int16_t y = 0;
};

class Dim {
  public:
    constexpr Dim() = default;
    constexpr Dim(int16_t width, int16_t height) : width(width), height(height) {}

    // The low 16 bits of each member.
    static Dim FromSIZE(const SIZE& size);
    // right - left by bottom - top.
    static Dim FromRECT(const RECT& rect);
    SIZE ToSIZE() const;

    Dim& Assign(const Dim& other) { return *this = other; }
    bool IsZero() const { return width == 0 && height == 0; }
    bool Equals(const Dim& other) const { return *this == other; }
    bool NotEquals(const Dim& other) const { return !Equals(other); }
    Dim Add(const Dim& other) const;
    Dim& AddAssign(const Dim& other) { return *this = Add(other); }
    Dim Subtract(const Dim& other) const;
    Dim& SubtractAssign(const Dim& other) { return *this = Subtract(other); }
    Dim Scale(int16_t factor) const;
    Dim& ScaleAssign(int16_t factor) { return *this = Scale(factor); }
    // Truncates toward zero.
    Dim Divide(int16_t divisor) const;
    Dim& DivideAssign(int16_t divisor) { return *this = Divide(divisor); }

    friend bool operator==(const Dim&, const Dim&) = default;

    int16_t width = 0;
    int16_t height = 0;
};

class Point3D : public Point {
  public:
    constexpr Point3D() = default;
    constexpr Point3D(int16_t x, int16_t y, int16_t z) : Point(x, y), z(z) {}

    // z = 0.
    static Point3D FromPoint(const Point& p) { return Point3D(p.x, p.y, 0); }
    static Point3D FromPointZ(const Point& p, int16_t z) { return Point3D(p.x, p.y, z); }

    Point3D& Assign(const Point3D& other) { return *this = other; }
    Point3D& CopyFrom(const Point3D& other) { return *this = other; }
    Point3D Add(const Point3D& other) const;
    Point3D& AddAssign(const Point3D& other) { return *this = Add(other); }
    Point3D Subtract(const Point3D& other) const;
    Point3D& SubtractAssign(const Point3D& other) { return *this = Subtract(other); }
    Point3D Scale(int16_t factor) const;
    Point3D& ScaleAssign(int16_t factor) { return *this = Scale(factor); }
    // Truncates toward zero.
    Point3D Divide(int16_t divisor) const;
    Point3D& DivideAssign(int16_t divisor) { return *this = Divide(divisor); }
    bool Equals(const Point3D& other) const { return *this == other; }
    bool NotEquals(const Point3D& other) const { return !Equals(other); }
    bool IsZero() const { return x == 0 && y == 0 && z == 0; }

    // The Euclidean distance, truncated to an integer.
    int32_t Distance(const Point3D& other) const;
    static int32_t Distance(const Point3D& a, const Point3D& b) { return a.Distance(b); }

    friend bool operator==(const Point3D&, const Point3D&) = default;

    int16_t z = 0;
};

// A 3-D position with a 32-bit fourth member (a sprite move's time or duration).
class Point4D : public Point3D {
  public:
    constexpr Point4D() = default;
    constexpr Point4D(int16_t x, int16_t y, int16_t z, int32_t value) : Point3D(x, y, z), value(value) {}

    // value = 0.
    static Point4D FromPoint3D(const Point3D& p) { return Point4D(p.x, p.y, p.z, 0); }
    static Point4D FromPoint3DValue(const Point3D& p, int32_t value) { return Point4D(p.x, p.y, p.z, value); }

    Point4D& Assign(const Point4D& other) { return *this = other; }
    Point4D Add(const Point4D& other) const;
    Point4D& AddAssign(const Point4D& other) { return *this = Add(other); }
    Point4D Subtract(const Point4D& other) const;
    Point4D& SubtractAssign(const Point4D& other) { return *this = Subtract(other); }
    // All four members by the one factor or divisor; the division truncates toward zero.
    Point4D Scale(int16_t factor) const;
    Point4D& ScaleAssign(int16_t factor) { return *this = Scale(factor); }
    Point4D Divide(int16_t divisor) const;
    Point4D& DivideAssign(int16_t divisor) { return *this = Divide(divisor); }
    bool Equals(const Point4D& other) const { return *this == other; }
    bool NotEquals(const Point4D& other) const { return !Equals(other); }
    bool IsZero() const { return Point3D::IsZero() && value == 0; }

    friend bool operator==(const Point4D&, const Point4D&) = default;

    int32_t value = 0;
};

// A rectangle: origin and extent. The right and bottom edges are x + width and y + height.
class Box {
  public:
    constexpr Box() = default;
    constexpr Box(int16_t x, int16_t y, int16_t width, int16_t height)
        : x(x), y(y), width(width), height(height) {}

    Box& Assign(const Box& other) { return *this = other; }
    // At the origin (0, 0).
    static Box FromDim(const Dim& size) { return Box(0, 0, size.width, size.height); }
    static Box FromPointDim(const Point& origin, const Dim& size) {
        return Box(origin.x, origin.y, size.width, size.height);
    }
    // From a to b: (a.x, a.y, b.x - a.x, b.y - a.y).
    static Box FromCorners(const Point& a, const Point& b);
    // (left, top, right - left, bottom - top), each cut to 16 bits.
    static Box FromRECT(const RECT& rect);
    RECT ToRECT() const;

    Point TopLeft() const { return Point(x, y); }
    Point TopRight() const;
    Point BottomLeft() const;
    Point BottomRight() const;
    Point Origin() const { return Point(x, y); }
    Dim Size() const { return Dim(width, height); }

    bool Equals(const Box& other) const { return *this == other; }
    bool NotEquals(const Box& other) const { return !Equals(other); }
    // Only (0, 0, 0, 0) is empty; a box of no extent elsewhere is not.
    bool IsEmpty() const { return x == 0 && y == 0 && width == 0 && height == 0; }

    // The smallest box holding both edges; the empty box is no special case, so a union with it stretches
    // to the origin.
    Box Union(const Box& other) const;
    Box& UnionAssign(const Box& other) { return *this = Union(other); }
    // Width and height increased by the extent.
    Box Grown(const Dim& by) const;
    Box& Grow(const Dim& by) { return *this = Grown(by); }
    // Width and height reduced by the extent. A result of zero width or height is reported as a failure;
    // a negative one is turned over (the origin moves left or up by it).
    Box Shrunk(const Dim& by) const;
    Box& ShrinkAssign(const Dim& by);
    // Origin moved by the point, or by minus the point.
    Box Translated(const Point& by) const;
    Box& TranslateAssign(const Point& by) { return *this = Translated(by); }
    Box TranslatedBack(const Point& by) const;
    Box& TranslateBackAssign(const Point& by) { return *this = TranslatedBack(by); }

    // Right and bottom edges outside.
    bool ContainsPoint(const Point& p) const;
    // Edges inside.
    bool ContainsBox(const Box& other) const;
    // The boxes overlap or share an edge or a corner.
    bool Touches(const Point& origin, const Dim& size) const;
    bool Touches(const Box& other) const { return Touches(other.Origin(), other.Size()); }
    // Replaces `other` by its overlap with this box and answers 1 when the two touch (boxes that only share
    // an edge give an overlap of zero width or height); otherwise `other` becomes empty and it answers 0.
    int16_t Intersect(Box& other) const;
    // The overlap, or the empty box when the boxes do not touch.
    Box Intersection(const Box& other) const;
    Box& IntersectAssign(const Box& other) { return *this = Intersection(other); }

    // Where p lies outside the closed box: 1 below, 16 above, plus 256 right, 4096 left; 0 inside.
    int16_t OutCode(const Point& p) const;
    // Clips the segment a-b to the closed box, moving a and b in place (also when it is finally rejected);
    // 1 when some part of it lies in the box.
    int16_t ClipLine(Point& a, Point& b) const;
    // Whether any part of the segment lies in the box; the points are left alone.
    int16_t SegmentTouches(const Point& a, const Point& b) const;

    friend bool operator==(const Box&, const Box&) = default;

    int16_t x = 0;
    int16_t y = 0;
    int16_t width = 0;
    int16_t height = 0;
};

inline constexpr Box EmptyBox{0, 0, 0, 0};
inline constexpr Point ZeroPoint{0, 0};
inline constexpr Dim ZeroDim{0, 0};

// Moves the rectangle by minus the point.
void OffsetRECT(RECT& rect, const POINT& by);
bool RECTEquals(const RECT& a, const RECT& b);
