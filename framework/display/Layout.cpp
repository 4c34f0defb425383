// The layout solver: metrics to fixed-point equations, their order and their evaluation.
#include "framework/display/Layout.h"

#include <algorithm>

#include "framework/bus/WinApp.h"
#include "platform/display/controls.h"
#include "platform/display/gdi.h"
#include "platform/display/text.h"
#include "platform/display/window.h"

namespace {

constexpr const char* kLayoutSource = "..\\BASALT\\LAYOUT";
// The weight of each of the two edges whose mean is a centre.
constexpr Fixed kFixedHalf = kFixedOne / 2;

// Fixed-point arithmetic wraps in 32 bits, as the layout's arithmetic always has; working in 64 bits and
// cutting back keeps overflow defined.
Fixed Wrap(int64_t value) {
    return static_cast<Fixed>(static_cast<uint32_t>(value));
}

// A product of two 16.16 values, each cut to 8 fraction bits first so that it stays within 32 bits.
Fixed Multiply(Fixed a, Fixed b) {
    // Bits below 1/256 are lost: 33 percent is 21626, cut to 84/256, so 33 percent of 100 pixels
    // comes to 32.8 and not 33.
    return Wrap(int64_t{a >> 8} * int64_t{b >> 8});
}

Fixed FromPixels(int64_t pixels) {
    return Wrap(pixels * kFixedOne);
}

// Tells a constraint that gives a true size from one that places an edge or the centre, for the
// axis that k belongs to.
bool IsSameAxisSize(int16_t k, LayoutEdge edge) {
    return edge == (k == 0 || k == 2 ? LayoutEdge::Width : LayoutEdge::Height);
}

}  // namespace

// With every relationship left at AsIs, these edges make X and Y keep the near edges and Width and
// Height keep the current size.
LayoutMetrics::LayoutMetrics() {
    x.myEdge = x.otherEdge = LayoutEdge::Left;
    y.myEdge = y.otherEdge = LayoutEdge::Top;
    width.myEdge = width.otherEdge = LayoutEdge::Width;
    height.myEdge = height.otherEdge = LayoutEdge::Height;
}

void LayoutMetrics::SetUnits(LayoutUnits units) {
    x.units = y.units = width.units = height.units = units;
}

LayoutConstraint& LayoutMetrics::Constraint(int16_t k) {
    switch (k) {
        case 0:
            return x;
        case 1:
            return y;
        case 2:
            return width;
        default:
            return height;
    }
}

const LayoutConstraint& LayoutMetrics::Constraint(int16_t k) const {
    // The other overload only picks a member and writes nothing, so the cast changes no object.
    return const_cast<LayoutMetrics*>(this)->Constraint(k);
}

int16_t TConstraint::InputCount() const {
    // Counting stops at the first null, so whoever removes an input has to close the gap.
    int16_t n = 0;
    while (n < 3 && inputs[n] != nullptr) ++n;
    return n;
}

int16_t TConstraint::IndexOf(const TVariable* variable) const {
    for (int16_t i = 0; i < InputCount(); ++i)
        if (inputs[i] == variable) return i;
    return -1;
}

// The sum is kept in 64 bits and cut only at the end. The shift rounds down, also below zero: a
// centre between 0 and 99 is 49.5 and gives 49, while -0.5 gives -1.
int16_t TConstraint::Value() const {
    int64_t sum = constant;
    for (int16_t i = 0; i < InputCount(); ++i) sum += int64_t{coefficients[i]} * inputs[i]->value;
    return static_cast<int16_t>(Wrap(sum) >> 16);
}

// Example: a centred child has left = pLeft + pRight - right, and its width of 20 gives right =
// left + 19. Putting the second into the first gives 2·left = pLeft + pRight - 19, so left =
// 0.5·pLeft + 0.5·pRight - 9.5. In a parent of 0 to 99 that is 40, and right becomes 59.
void TConstraint::Eliminate(TConstraint* a, TVariable* s, TConstraint* e) {
    if (a == nullptr || e == nullptr) return;
    TVariable* w = a->output;
    const int16_t i = a->IndexOf(s);
    if (e->IndexOf(w) < 0 || i < 0) return;
    const Fixed c = a->coefficients[i];
    // Positions in e of the inputs that a does not have yet. They are collected before a changes,
    // because the lookups below depend on its old inputs.
    std::array<int16_t, 3> lacking{};
    int16_t lackingCount = 0;
    for (int16_t m = 0; m < e->InputCount(); ++m)
        if (e->inputs[m] != w && a->IndexOf(e->inputs[m]) < 0) lacking[lackingCount++] = m;
    // One input leaves a and the lacking ones join it. This test and the next come before the
    // first write, so a is either left as it was or converted completely.
    if (a->InputCount() - 1 + lackingCount > 3) return;
    // With c = 1.0 the output cancels out of its own equation and nothing determines it.
    const Fixed divisor = Wrap(int64_t{kFixedOne} - c) >> 8;
    if (divisor == 0) return;

    a->constant = Wrap(int64_t{a->constant} + Multiply(c, e->constant));
    // Inputs that both equations have are merged into a's coefficient; the others are appended
    // further down, once s has made room.
    for (int16_t m = 0; m < e->InputCount(); ++m) {
        const int16_t shared = a->IndexOf(e->inputs[m]);
        if (shared >= 0)
            a->coefficients[shared] =
                Wrap(int64_t{a->coefficients[shared]} + Multiply(c, e->coefficients[m]));
    }
    // Closes the gap that s leaves, since InputCount would otherwise stop there and lose the
    // inputs behind it.
    for (int16_t m = i; m < 2; ++m) {
        a->inputs[m] = a->inputs[m + 1];
        a->coefficients[m] = a->coefficients[m + 1];
    }
    a->inputs[2] = nullptr;
    for (int16_t m = 0; m < lackingCount; ++m) {
        // Counted anew each time, so that it is the next free slot.
        const int16_t n = a->InputCount();
        a->inputs[n] = e->inputs[lacking[m]];
        a->coefficients[n] = Multiply(c, e->coefficients[lacking[m]]);
    }
    // Dividing 16 fraction bits by 8 leaves 8, and the factor 256 restores the 16: -19.0 over 2.0
    // is -1245184 / 512 = -2432, times 256 = -622592, which is -9.5.
    auto solve = [divisor](Fixed x) { return Wrap(Wrap(int64_t{x} / divisor) * int64_t{256}); };
    a->constant = solve(a->constant);
    for (int16_t m = 0; m < a->InputCount(); ++m) a->coefficients[m] = solve(a->coefficients[m]);
}

// The parent's edges are marked resolved once, here; OrderPlan resets the flag for children's
// edges only.
TLayoutWindow::TLayoutWindow(Dim size) : size(size) {
    for (TVariable& edge : parentEdges) edge.resolved = 1;
}

TLayoutWindow::~TLayoutWindow() = default;

TChildMetrics* TLayoutWindow::Find(const LayoutChild* child) const {
    auto found = entries.find(child);
    return found == entries.end() ? nullptr : found->second;
}

// Nothing is laid out here. New metrics for a known child drop just its own equations; those of
// its siblings still point at its edges, which stay where they are.
void TLayoutWindow::SetMetrics(LayoutChild* child, const LayoutMetrics& metrics) {
    Assert(child != nullptr, "Layout metrics set for no window", kLayoutSource, __LINE__);
    if (child == nullptr) return;
    planDirty = 1;
    if (TChildMetrics* entry = Find(child)) {
        entry->metrics = metrics;
        DropConstraints(*entry);
        return;
    }
    // List elements do not move, so the pointer in the map and the edge pointers inside equations
    // hold while other children come and go.
    TChildMetrics& entry = children.emplace_front();
    entry.child = child;
    entry.metrics = metrics;
    entries.emplace(child, &entry);
    ++childCount;
}

// When the child is unknown, the caller's metrics are left untouched.
bool TLayoutWindow::GetMetrics(const LayoutChild* child, LayoutMetrics* metrics) const {
    const TChildMetrics* entry = Find(child);
    if (entry == nullptr) return false;
    *metrics = entry->metrics;
    return true;
}

bool TLayoutWindow::Forget(const LayoutChild* child) {
    auto found = std::find_if(children.begin(), children.end(),
                              [child](const TChildMetrics& entry) { return entry.child == child; });
    if (found == children.end()) return false;
    // Kept aside until its dependants are redirected.
    std::list<TChildMetrics> kept;
    // Splicing moves the node itself, so the removed entry keeps its address and its metrics can
    // still be read below.
    kept.splice(kept.end(), children, found);
    TChildMetrics* removed = &kept.front();
    entries.erase(child);
    // Takes the child's own equations away while their outputs, the edges in this entry, still
    // exist.
    DropConstraints(*removed);
    --childCount;

    // Where the removed child's constraint k was placed against; its own edges count as the parent's.
    auto redirect = [removed, child](LayoutConstraint& to, int16_t k) {
        const LayoutConstraint& from = removed->metrics.Constraint(k);
        to.relativeWindow = from.relativeWindow == child ? nullptr : from.relativeWindow;
        if (to.relativeWindow == nullptr) to.otherEdge = from.otherEdge;
    };
    for (TChildMetrics& entry : children) {
        LayoutMetrics& metrics = entry.metrics;
        bool refers = false;
        for (int16_t k = 0; k < 4; ++k) refers = refers || metrics.Constraint(k).relativeWindow == child;
        if (!refers) continue;
        // Its equations may read the removed child's edges, which are gone when this method
        // returns, so they must be dropped and made again from the changed metrics.
        DropConstraints(entry);
        for (int16_t k = 0; k < 4; ++k) {
            LayoutConstraint& constraint = metrics.Constraint(k);
            if (constraint.relativeWindow != child) continue;
            if (k < 2) {
                redirect(constraint, k);
            } else if (IsSameAxisSize(k, constraint.myEdge)) {
                // It keeps the size it has.
                constraint.relationship = LayoutRelationship::AsIs;
                constraint.relativeWindow = nullptr;
            } else {
                // A far edge or centre needs a position to follow. Where the removed child gave
                // only a width or height, that position is in its X or Y constraint, two places
                // earlier: 2 becomes 0 and 3 becomes 1.
                const bool sizedByEdge = IsSameAxisSize(k, removed->metrics.Constraint(k).myEdge);
                redirect(constraint, sizedByEdge ? static_cast<int16_t>(k - 2) : k);
            }
        }
    }
    return true;
}

// A new size alone does not make the plan dirty: the same equations run again with other values
// for the parent's edges.
void TLayoutWindow::Resize(Dim newSize) {
    size = newSize;
    Solve();
}

void TLayoutWindow::RedrawChildren() {
    for (TChildMetrics& entry : children) entry.child->Redraw();
}

// The font is selected into the screen's device context only for measuring, and the previous one
// is put back before the context is released. A failed measurement counts as height 0.
int16_t TLayoutWindow::MeasureFontHeight() {
    HFONT font = nullptr;
    if (MainWindowHandle != nullptr)
        font = reinterpret_cast<HFONT>(SendMessage(MainWindowHandle, WM_GETFONT, 0, 0));
    HDC screen = GetDC(nullptr);
    HGDIOBJ previous = font != nullptr ? SelectObject(screen, font) : nullptr;
    TEXTMETRIC metrics{};
    if (!GetTextMetrics(screen, &metrics)) metrics.tmHeight = 0;
    if (previous != nullptr) SelectObject(screen, previous);
    ReleaseDC(nullptr, screen);
    return static_cast<int16_t>(std::clamp<LONG>(metrics.tmHeight, 0, INT16_MAX));
}

// Adding 4 rounds positive results to the nearest pixel: 3 units at height 13 give 43 / 8 = 5.
// Negative ones are cut toward zero after it: -3 units give -35 / 8 = -4.
int32_t TLayoutWindow::ToPixels(int16_t value) const {
    return (int32_t{value} * fontHeight + 4) / 8;
}

int32_t TLayoutWindow::Pixels(const LayoutConstraint& constraint) const {
    return constraint.units == LayoutUnits::Pixels ? constraint.value : ToPixels(constraint.value);
}

// Equations are made and ordered only after metrics changed; evaluating them and handing out the
// boxes happens in each run that has children.
void TLayoutWindow::Solve() {
    if (children.empty()) return;
    // Must come before MakeConstraints, which converts layout units with this height.
    fontHeight = MeasureFontHeight();
    parentEdges[0].value = 0;
    parentEdges[1].value = 0;
    // Edges are inclusive, so a parent 100 pixels wide has its right edge at 99.
    parentEdges[2].value = static_cast<int16_t>(size.width - 1);
    parentEdges[3].value = static_cast<int16_t>(size.height - 1);
    if (planDirty) {
        planDirty = 0;
        // All equations must exist before the ordering, which takes an edge without one as given.
        for (TChildMetrics& entry : children) MakeConstraints(entry);
        OrderPlan();
    }
    RunPlan();
    for (TChildMetrics& entry : children) {
        const auto& [left, top, right, bottom] = entry.edges;
        // Back from inclusive edges to a size: 40 to 59 is 20 pixels.
        entry.child->SetBounds(Box(left.value, top.value, static_cast<int16_t>(right.value - left.value + 1),
                                   static_cast<int16_t>(bottom.value - top.value + 1)));
    }
}

// Turns each of the four constraints into either a fixed edge value or an equation. Children whose
// metrics did not change keep what was made for them earlier.
void TLayoutWindow::MakeConstraints(TChildMetrics& entry) {
    if (entry.generated) return;
    entry.generated = 1;
    const LayoutMetrics& m = entry.metrics;
    auto& [left, top, right, bottom] = entry.edges;
    const Box current = entry.child->GetBox();
    const auto lastX = static_cast<int16_t>(current.x + current.width - 1);
    const auto lastY = static_cast<int16_t>(current.y + current.height - 1);
    // The edge gets its value but no equation, so determinedBy stays null and OrderPlan counts it
    // as known from the start.
    auto given = [this](TVariable& edge, const LayoutConstraint& constraint) {
        edge.value = static_cast<int16_t>(Pixels(constraint));
    };

    if (m.x.relationship == LayoutRelationship::AsIs) {
        if (m.x.myEdge != LayoutEdge::Left)
            right.value = lastX;
        else
            left.value = current.x;
    } else if (m.x.relationship == LayoutRelationship::Absolute && m.x.myEdge != LayoutEdge::Centre) {
        given(m.x.myEdge != LayoutEdge::Left ? right : left, m.x);
    } else {
        // An absolute centre also comes here: a centre is no variable of its own and has to be
        // expressed through the two edges.
        AddEquation(entry, 0);
    }

    if (m.y.relationship == LayoutRelationship::AsIs) {
        if (m.y.myEdge == LayoutEdge::Top)
            top.value = current.y;
        else
            bottom.value = lastY;
    } else if (m.y.relationship == LayoutRelationship::Absolute && m.y.myEdge != LayoutEdge::Centre) {
        given(m.y.myEdge == LayoutEdge::Top ? top : bottom, m.y);
    } else {
        AddEquation(entry, 1);
    }

    // A size given by the far edge itself, as it is or absolute, sets that edge; any other is an equation.
    auto size = [&](int16_t k, LayoutEdge farEdge, TVariable& far, int16_t last) {
        const LayoutConstraint& constraint = m.Constraint(k);
        if (constraint.myEdge != farEdge) return AddEquation(entry, k);
        if (constraint.relationship == LayoutRelationship::AsIs)
            far.value = last;
        else if (constraint.relationship == LayoutRelationship::Absolute)
            given(far, constraint);
        else
            AddEquation(entry, k);
    };
    // The sizes come after X and Y because AddEquation may have to rework the near edge's
    // equation, which must exist by then.
    size(2, LayoutEdge::Right, right, lastX);
    size(3, LayoutEdge::Bottom, bottom, lastY);
}

// Siblings are looked up while solving and not when metrics are set, so children may be added in
// any order before the next Solve.
std::array<TVariable, 4>& TLayoutWindow::EdgesOf(const LayoutConstraint& constraint) {
    if (constraint.relativeWindow == nullptr) return parentEdges;
    if (TChildMetrics* sibling = Find(constraint.relativeWindow)) return sibling->edges;
    ReportFailure("A window is placed against one that is not its sibling; it is placed against its parent",
                  kLayoutSource, __LINE__);
    return parentEdges;
}

// Works in three steps: choose the edge to compute, build the right side from the other window's
// edges and the relationship, then convert it if the metrics name a centre or size instead of an
// edge. The later steps rely on the inputs and coefficients the earlier ones left.
void TLayoutWindow::AddEquation(TChildMetrics& entry, int16_t k) {
    const LayoutMetrics& m = entry.metrics;
    const LayoutConstraint& constraint = m.Constraint(k);
    auto& [left, top, right, bottom] = entry.edges;
    TConstraint E;
    const bool xByRight = m.x.myEdge == LayoutEdge::Right;
    const bool yByBottom = m.y.myEdge == LayoutEdge::Bottom;
    const bool horizontal = k == 0 || k == 2;

    // Without a named far edge, k is itself the edge's index: X gives left, Y top, Width right and
    // Height bottom.
    if (k == 0 && xByRight)
        E.output = &right;
    else if (k == 1 && yByBottom)
        E.output = &bottom;
    else
        E.output = &entry.edges[k];

    int16_t n = 0;
    const LayoutRelationship relationship = constraint.relationship;
    if (relationship != LayoutRelationship::AsIs && relationship != LayoutRelationship::Absolute) {
        std::array<TVariable, 4>& r = EdgesOf(constraint);
        auto& [rLeft, rTop, rRight, rBottom] = r;
        switch (constraint.otherEdge) {
            case LayoutEdge::Left:
            case LayoutEdge::Top:
            case LayoutEdge::Right:
            case LayoutEdge::Bottom:
                // The first four edge values double as indices into the edge array.
                E.inputs[n++] = &r[static_cast<int16_t>(constraint.otherEdge)];
                break;
            case LayoutEdge::Centre:
                E.inputs[n++] = horizontal ? &rLeft : &rTop;
                E.inputs[n++] = horizontal ? &rRight : &rBottom;
                E.coefficients[0] = E.coefficients[1] = kFixedHalf;
                break;
            case LayoutEdge::Width:
            case LayoutEdge::Height: {
                // size = far - near + 1
                const bool width = constraint.otherEdge == LayoutEdge::Width;
                E.inputs[n++] = width ? &rRight : &rBottom;
                E.inputs[n++] = width ? &rLeft : &rTop;
                // The far edge keeps its default coefficient of 1.0, so edges 0 and 99 give 99 - 0
                // + 1 = 100.
                E.coefficients[1] = -kFixedOne;
                E.constant = kFixedOne;
                break;
            }
        }
    }

    const Box current = entry.child->GetBox();
    switch (relationship) {
        case LayoutRelationship::AsIs:
            // Only sizes arrive here, since MakeConstraints sets X and Y that stay as they are
            // directly.
            E.constant = Wrap(int64_t{E.constant} + FromPixels(k == 2 ? current.width : current.height));
            break;
        case LayoutRelationship::PercentOf: {
            // The value is a plain percentage and its units are ignored. The constant is scaled
            // too: half of a width from 0 to 99 is 49.5 + 0.5 = 50.
            const Fixed p = Wrap(int64_t{constraint.value} * kFixedOne / 100);
            E.coefficients[0] = Multiply(E.coefficients[0], p);
            E.constant = Multiply(E.constant, p);
            const LayoutEdge other = constraint.otherEdge;
            if (other == LayoutEdge::Centre || other == LayoutEdge::Width || other == LayoutEdge::Height)
                E.coefficients[1] = Multiply(E.coefficients[1], p);
            break;
        }
        case LayoutRelationship::AboveOrLeftOf:
            // The extra pixel leaves exactly the value free between inclusive edges: 4 before edge
            // 50 gives 45, with 46 to 49 empty. The next case mirrors it and gives 55.
            E.constant = Wrap(int64_t{E.constant} + FromPixels(-int64_t{Pixels(constraint)} - 1));
            break;
        case LayoutRelationship::BelowOrRightOf:
            E.constant = Wrap(int64_t{E.constant} + FromPixels(int64_t{Pixels(constraint)} + 1));
            break;
        case LayoutRelationship::SameAs:
        case LayoutRelationship::Absolute:
            // An absolute constraint has no inputs, so the value alone remains; for SameAs it is
            // an offset from the other edge.
            E.constant = Wrap(int64_t{E.constant} + FromPixels(Pixels(constraint)));
            break;
    }

    // Scales only the inputs present so far, so it has to run before addInput; otherwise the
    // child's own edge would be scaled as well.
    auto scaleSoFar = [&E, &n](int64_t factor) {
        for (int16_t i = 0; i < n; ++i) E.coefficients[i] = Wrap(E.coefficients[i] * factor);
        E.constant = Wrap(E.constant * factor);
    };
    auto addInput = [&E, &n](TVariable* input, Fixed coefficient) {
        E.inputs[n] = input;
        E.coefficients[n] = coefficient;
        ++n;
    };
    // n < 3 below: a relationship gives at most two inputs.
    switch (constraint.myEdge) {
        case LayoutEdge::Centre:
            // The equation gives the centre: edge = 2·centre - the opposite edge.
            scaleSoFar(2);
            if (k == 0) {
                addInput(&right, -kFixedOne);
            } else if (k == 1) {
                addInput(&bottom, -kFixedOne);
            } else if (k == 2) {
                // The size has to give whichever edge X does not: usually the right one, but the
                // left one when X is placed by its right edge.
                addInput(xByRight ? &right : &left, -kFixedOne);
                if (xByRight) E.output = &left;
            } else {
                addInput(yByBottom ? &bottom : &top, -kFixedOne);
                if (yByBottom) E.output = &top;
            }
            break;
        case LayoutEdge::Width:
        case LayoutEdge::Height: {
            const bool isWidth = constraint.myEdge == LayoutEdge::Width;
            // True when the near edge is the one to compute, either for the position itself or
            // because the position already gives the far edge.
            const bool fromFar = isWidth ? (k == 0 || xByRight) : (k == 1 || yByBottom);
            TVariable& nearEdge = isWidth ? left : top;
            TVariable& farEdge = isWidth ? right : bottom;
            if (fromFar) {
                // near = far - size + 1
                scaleSoFar(-1);
                E.constant = Wrap(int64_t{E.constant} + kFixedOne);
                addInput(&farEdge, kFixedOne);
                if (k == (isWidth ? 2 : 3)) E.output = &nearEdge;
            } else {
                // far = near + size - 1
                addInput(&nearEdge, kFixedOne);
                E.constant = Wrap(int64_t{E.constant} - kFixedOne);
                // The near edge may itself have been computed from this far edge, as for a centred
                // child. Each equation would then wait for the other, so the near one is rewritten
                // not to need it.
                TConstraint::Eliminate(nearEdge.determinedBy, E.output, &E);
            }
            break;
        }
        default:
            break;
    }

    // The edge must point at the copy in the list, not at the local one. That address survives the
    // splices between pending and plan.
    pending.push_front(E);
    E.output->determinedBy = &pending.front();
}

// The child's equations may lie in either list, so the lists are joined first and searched once.
// The edges return to given values of 0 until the next Solve makes them anew.
void TLayoutWindow::DropConstraints(TChildMetrics& entry) {
    planDirty = 1;
    JoinPlans();
    entry.generated = 0;
    // Every equation that gives one of the child's edges, including one whose edge a later equation took
    // over, so that none is left behind pointing at the child.
    auto ownEdge = [&entry](const TVariable* v) {
        return v >= &entry.edges.front() && v <= &entry.edges.back();
    };
    pending.remove_if([&ownEdge](const TConstraint& constraint) { return ownEdge(constraint.output); });
    for (TVariable& edge : entry.edges) {
        edge.value = 0;
        edge.determinedBy = nullptr;
    }
}

// Splicing moves the nodes without copying, so every determinedBy stays valid; the plan is empty
// until it is ordered again.
void TLayoutWindow::JoinPlans() {
    pending.splice(pending.end(), plan);
}

// Passes over the pending equations, moving those whose inputs are all resolved to the end of the
// plan, until a pass moves none. Whatever remains is circular, or depends on something circular,
// and is not evaluated.
void TLayoutWindow::OrderPlan() {
    JoinPlans();
    for (TChildMetrics& entry : children)
        for (TVariable& edge : entry.edges) edge.resolved = edge.determinedBy == nullptr ? 1 : 0;
    bool moved = true;
    while (moved) {
        moved = false;
        for (auto it = pending.begin(); it != pending.end();) {
            TConstraint& constraint = *it;
            bool ready = true;
            for (int16_t i = 0; i < constraint.InputCount(); ++i)
                ready = ready && constraint.inputs[i]->resolved;
            if (!ready) {
                ++it;
                continue;
            }
            // Marked at once, so equations later in the same pass can already use this edge.
            constraint.output->resolved = 1;
            // Taken before the splice, after which the iterator belongs to the plan and would walk
            // on in the wrong list.
            auto next = std::next(it);
            plan.splice(plan.end(), pending, it);
            it = next;
            moved = true;
        }
    }
}

// One pass is enough, since the order puts each equation after those that give its inputs.
void TLayoutWindow::RunPlan() {
    for (const TConstraint& constraint : plan) constraint.output->value = constraint.Value();
}
