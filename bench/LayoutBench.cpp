// Laying out a dialog of 50 windows: running the ordered equations again after a resize, and building them
// from the metrics of a new layout. Each reports "x_one_pass": its time as a multiple of one plain pass over
// the same equations held in an array, timed in turns with it in the same run.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <vector>

#include "bench/Median.h"
#include "framework/display/Layout.h"
#include "platform/core/testing.h"

namespace {

constexpr int kRows = 10;
constexpr int kColumns = 5;

struct Pane : LayoutChild {
    Box GetBox() const override { return box; }
    void SetBounds(Box given) override { box = given; }
    void Redraw() override {}
    Box box = Box(0, 0, 10, 10);
};

using Edge = LayoutEdge;
using Rel = LayoutRelationship;

LayoutConstraint Rule(const LayoutChild* against, Edge my, Rel relationship, Edge other, int16_t value,
                      LayoutUnits units = LayoutUnits::Pixels) {
    return {against, my, relationship, units, other, value};
}

// Rows of five: the first of each row 3 pixels below the first of the row before, 18% of the parent wide
// and 12 layout units high; the others 4 pixels right of their neighbour, as wide and as high; the first
// of the last row centred.
struct Dialog {
    explicit Dialog(Dim size) : layout(std::make_unique<TLayoutWindow>(size)) {
        panes.resize(kRows * kColumns);
        for (int row = 0; row < kRows; ++row)
            for (int column = 0; column < kColumns; ++column) {
                LayoutMetrics m;
                if (column > 0) {
                    const Pane* left = &panes[Index(row, column - 1)];
                    m.x = Rule(left, Edge::Left, Rel::BelowOrRightOf, Edge::Right, 3);
                    m.y = Rule(left, Edge::Top, Rel::SameAs, Edge::Top, 0);
                    m.width = Rule(left, Edge::Width, Rel::SameAs, Edge::Width, 0);
                    m.height = Rule(left, Edge::Height, Rel::SameAs, Edge::Height, 0);
                } else {
                    const Pane* above = row > 0 ? &panes[Index(row - 1, 0)] : nullptr;
                    m.x = row == kRows - 1 ? Rule(nullptr, Edge::Centre, Rel::SameAs, Edge::Centre, -200)
                                           : Rule(nullptr, Edge::Left, Rel::Absolute, Edge::Left, 4,
                                                  LayoutUnits::LayoutUnits);
                    m.y = above != nullptr ? Rule(above, Edge::Top, Rel::BelowOrRightOf, Edge::Bottom, 2)
                                           : Rule(nullptr, Edge::Top, Rel::Absolute, Edge::Top, 4,
                                                  LayoutUnits::LayoutUnits);
                    m.width = Rule(nullptr, Edge::Width, Rel::PercentOf, Edge::Width, 18);
                    m.height = Rule(nullptr, Edge::Height, Rel::Absolute, Edge::Height, 12,
                                    LayoutUnits::LayoutUnits);
                }
                layout->SetMetrics(&panes[Index(row, column)], m);
            }
        layout->Solve();
    }
    static std::size_t Index(int row, int column) {
        return static_cast<std::size_t>(row * kColumns + column);
    }

    std::deque<Pane> panes;
    std::unique_ptr<TLayoutWindow> layout;
};

// The plan's equations copied into an array, their variables numbered, evaluated in one pass.
struct OnePass {
    struct Equation {
        int16_t output;
        int16_t count;
        std::array<int16_t, 3> inputs;
        std::array<Fixed, 3> coefficients;
        Fixed constant;
    };

    explicit OnePass(const TLayoutWindow& layout) {
        std::map<const TVariable*, int16_t> numbers;
        auto number = [&](const TVariable* v) {
            auto [it, added] = numbers.emplace(v, static_cast<int16_t>(numbers.size()));
            if (added) values.push_back(v->value);
            return it->second;
        };
        for (const TConstraint& c : layout.Plan()) {
            Equation e{number(c.output), c.InputCount(), {}, c.coefficients, c.constant};
            for (int16_t i = 0; i < e.count; ++i)
                e.inputs[static_cast<std::size_t>(i)] = number(c.inputs[static_cast<std::size_t>(i)]);
            equations.push_back(e);
        }
    }
    void Run() {
        for (const Equation& e : equations) {
            int64_t sum = e.constant;
            for (int16_t i = 0; i < e.count; ++i)
                sum += int64_t{e.coefficients[static_cast<std::size_t>(i)]} *
                       values[static_cast<std::size_t>(e.inputs[static_cast<std::size_t>(i)])];
            values[static_cast<std::size_t>(e.output)] =
                static_cast<int16_t>(static_cast<int32_t>(static_cast<uint32_t>(sum)) >> 16);
        }
        benchmark::DoNotOptimize(values.data());
    }

    std::vector<Equation> equations;
    std::vector<int16_t> values;
};

template <class Body>
void ReportAgainstOnePass(benchmark::State& state, OnePass& pass, Body body) {
    for (auto _ : state) {
        body();
        benchmark::ClobberMemory();
    }
    constexpr int kRuns = 200;
    state.counters["equations"] = static_cast<double>(pass.equations.size());
    state.counters["x_one_pass"] = bench::MedianRatio(
        [&] {
            for (int run = 0; run < kRuns; ++run) {
                body();
                benchmark::ClobberMemory();
            }
        },
        [&] {
            for (int run = 0; run < kRuns; ++run) {
                pass.Run();
                benchmark::ClobberMemory();
            }
        });
}

// A resize: the font measured, the parent's edges set, the plan run and every window given its box.
void BM_LayoutResize(benchmark::State& state) {
    platform::TestPlatform platform;
    Dialog dialog(Dim(640, 480));
    OnePass pass(*dialog.layout);
    int16_t width = 640;
    ReportAgainstOnePass(state, pass, [&] {
        width = width == 640 ? 600 : 640;
        dialog.layout->Resize(Dim(width, 480));
    });
}

// New metrics for every window: the equations made, ordered and run.
void BM_LayoutBuild(benchmark::State& state) {
    platform::TestPlatform platform;
    OnePass pass(*Dialog(Dim(640, 480)).layout);
    ReportAgainstOnePass(state, pass, [] { Dialog dialog(Dim(640, 480)); });
}

}  // namespace

BENCHMARK(BM_LayoutResize);
BENCHMARK(BM_LayoutBuild);
