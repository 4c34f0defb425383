// The fixed messages that describe a battle's map to whoever draws it, declared with their payloads: the
// map's layout, every region in index order, then the end of the description.
#pragma once

#include "framework/bus/List.h"
#include "framework/bus/Message.h"
#include "framework/bus/MessageRegistry.h"
#include "framework/landscape/LogicalLandscape.h"

namespace msg {

inline constexpr Message<LandscapeDefinition> BeginLandscape{BEGIN_LANDSCAPE};
inline constexpr Message<List<LogicalRegion>> CreateRegion{CREATE_REGION};
inline constexpr Message<NoData> EndLandscape{END_LANDSCAPE};

}  // namespace msg
