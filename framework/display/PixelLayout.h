// The layout of a child placed at an absolute box of its parent's pixels, as a dialog's text tiles are.
#pragma once

#include <cstdint>

#include "framework/display/Layout.h"

// Every constraint of a child placed at an absolute pixel box.
inline LayoutMetrics AbsoluteMetrics(Box box) {
    LayoutMetrics metrics;
    const LayoutEdge edges[] = {LayoutEdge::Left, LayoutEdge::Top, LayoutEdge::Width, LayoutEdge::Height};
    const int16_t values[] = {box.x, box.y, box.width, box.height};
    for (int16_t k = 0; k < 4; ++k) {
        LayoutConstraint& constraint = metrics.Constraint(k);
        constraint.myEdge = edges[k];
        constraint.otherEdge = edges[k];
        constraint.relationship = LayoutRelationship::Absolute;
        constraint.units = LayoutUnits::Pixels;
        constraint.value = values[k];
    }
    return metrics;
}
