// The layout solver of a display's child windows: each child's metrics say where its edges, centre and size
// go, relative to the parent or to a sibling; the solver turns them into linear equations over the edge
// variables in 16.16 fixed point, orders them so that each runs after its inputs are known, and gives every
// child its box. Layout units are eighths of the main window's font height.
#pragma once

#include <array>
#include <cstdint>
#include <list>
#include <unordered_map>

#include "framework/bus/Utils.h"

// What the solver needs of a window it places: the box it has now in its parent's coordinates, the box the
// layout gives it, and its redraw. A display's child tiles are these.
class LayoutChild {
  public:
    virtual ~LayoutChild() = default;
    virtual Box GetBox() const = 0;
    virtual void SetBounds(Box box) = 0;
    virtual void Redraw() = 0;
};

enum class LayoutEdge : uint8_t {
    Left = 0,
    Top = 1,
    Right = 2,
    Bottom = 3,
    Centre = 4,
    Width = 5,
    Height = 6
};

enum class LayoutRelationship : uint8_t {
    AsIs = 0,            // keeps what the child has now
    PercentOf = 1,       // a percentage of the other edge
    AboveOrLeftOf = 2,   // value + 1 pixels before the other edge
    BelowOrRightOf = 3,  // value + 1 pixels after the other edge
    SameAs = 4,          // the other edge plus the value
    Absolute = 5,        // the value itself
};

enum class LayoutUnits : uint8_t { Pixels = 0, LayoutUnits = 1 };

// One of the four constraints of a child's metrics.
struct LayoutConstraint {
    // A sibling of the same parent, or null for the parent.
    const LayoutChild* relativeWindow = nullptr;
    LayoutEdge myEdge = LayoutEdge::Left;
    LayoutRelationship relationship = LayoutRelationship::AsIs;
    LayoutUnits units = LayoutUnits::LayoutUnits;
    LayoutEdge otherEdge = LayoutEdge::Left;
    int16_t value = 0;
};

// How a display places one child: its X, Y, Width and Height constraints, copied by value. A new one keeps
// the child's box as it is.
struct LayoutMetrics {
    LayoutMetrics();
    void SetUnits(LayoutUnits units);

    // 0 X, 1 Y, 2 Width, 3 Height.
    LayoutConstraint& Constraint(int16_t k);
    const LayoutConstraint& Constraint(int16_t k) const;

    LayoutConstraint x;
    LayoutConstraint y;
    LayoutConstraint width;
    LayoutConstraint height;
};

// 16.16 fixed point.
using Fixed = int32_t;
inline constexpr Fixed kFixedOne = 0x10000;

struct TConstraint;

// An edge of a child or of the parent.
struct TVariable {
    int16_t value = 0;
    TConstraint* determinedBy = nullptr;  // null when the value is given
    int16_t resolved = 0;
};

// output = constant + c0·in0 + c1·in1 + c2·in2; present inputs come first.
struct TConstraint {
    std::array<TVariable*, 3> inputs{};
    TVariable* output = nullptr;
    std::array<Fixed, 3> coefficients{kFixedOne, kFixedOne, kFixedOne};
    Fixed constant = 0;

    int16_t InputCount() const;
    // The position of `variable` among the inputs, or -1.
    int16_t IndexOf(const TVariable* variable) const;
    // The right side rounded down to whole pixels.
    int16_t Value() const;

    // Replaces `s` in `a` by the right side of `e`, which determines s, where e has a's own output among its
    // inputs, and solves a again for its output. Nothing is done when either does not refer to the other,
    // when a would need more than three inputs, or when a's output would cancel out of it (a coefficient of
    // 1.0): the two then stay circular.
    static void Eliminate(TConstraint* a, TVariable* s, TConstraint* e);
};

// One child: its metrics and its edges, inclusive pixel coordinates in the parent.
struct TChildMetrics {
    int16_t generated = 0;  // its constraints exist
    LayoutChild* child = nullptr;
    LayoutMetrics metrics;
    std::array<TVariable, 4> edges{};  // left, top, right, bottom
};

class TLayoutWindow {
  public:
    explicit TLayoutWindow(Dim size);
    ~TLayoutWindow();
    TLayoutWindow(const TLayoutWindow&) = delete;
    TLayoutWindow& operator=(const TLayoutWindow&) = delete;

    // Adds the child or replaces its metrics; the layout runs at the next Solve.
    void SetMetrics(LayoutChild* child, const LayoutMetrics& metrics);
    [[nodiscard]] bool GetMetrics(const LayoutChild* child, LayoutMetrics* metrics) const;
    // Removes the child; siblings placed against it are placed against what it was placed against. False
    // when the child is not known.
    bool Forget(const LayoutChild* child);
    void Resize(Dim newSize);
    // Lays the children out and gives each its box.
    void Solve();
    // Every child's Redraw, newest first.
    void RedrawChildren();

    // Layout units to pixels with the font height of the last layout run, the fraction cut toward zero.
    int32_t ToPixels(int16_t value) const;
    // The height of the main window's font, or of the screen's default font when it has none.
    static int16_t MeasureFontHeight();

    Dim Size() const { return size; }
    int16_t ChildCount() const { return childCount; }
    int16_t FontHeight() const { return fontHeight; }
    using Constraints = std::list<TConstraint>;
    // Equations in evaluation order, and the number of those that never became ready (circular ones).
    const Constraints& Plan() const { return plan; }
    std::size_t PendingCount() const { return pending.size(); }

  private:
    TChildMetrics* Find(const LayoutChild* child) const;
    // The edges a constraint is placed against: the parent's or a sibling's.
    std::array<TVariable, 4>& EdgesOf(const LayoutConstraint& constraint);
    int32_t Pixels(const LayoutConstraint& constraint) const;

    void MakeConstraints(TChildMetrics& entry);
    void AddEquation(TChildMetrics& entry, int16_t k);
    void DropConstraints(TChildMetrics& entry);
    void JoinPlans();
    void OrderPlan();
    void RunPlan();

    Dim size;
    std::list<TChildMetrics> children;                               // the newest first
    std::unordered_map<const LayoutChild*, TChildMetrics*> entries;  // the same, by child
    Constraints pending;                                             // not yet ordered
    Constraints plan;                                                // in evaluation order
    std::array<TVariable, 4> parentEdges{};  // left, top, right, bottom; always resolved
    int16_t planDirty = 0;
    int16_t childCount = 0;
    int16_t fontHeight = 0;
};
