// The messages of the map windows and the frame around them, declared once with their payloads: opening
// and centring map views, the points the map view tiles report, the zooms the rules engine asks for, the
// hex-grid switches, and the frame's closing of the program.
#pragma once

#include "framework/bus/FrameworkMessages.h"
#include "framework/bus/Message.h"
#include "framework/bus/MessageRegistry.h"
#include "framework/display/Menu.h"
#include "framework/landscape/display/Landscape.h"
#include "game/control/payloads/SetupRecords.h"

VX_TYPE_NAME(Menu);

namespace msg {

// A new battle opens its first map window (heard by the primary layer only).
inline constexpr Message<NoData> MapOpen{"MapOpen"};
// The player confirmed closing the program from the frame.
inline constexpr Message<NoData> ExitGame{"ExitGame"};
// A click and a hover on a map view: the point in the pixels of the view's zoom, and that zoom.
inline constexpr Message<PointInfo> VXPointSelected{"VXPointSelected"};
inline constexpr Message<PointInfo> VXPointFlyby{"VXPointFlyby"};
// The same map point at zooms 0, 1 and 2 (three Point3D), for the active map window to centre on; the
// second zooms a zoomed-out window in first.
inline constexpr Message<Point3D*> CenterOnPoint{"Center On Point"};
inline constexpr Message<Point3D*> ZoomInForCombat{"ZoomInForCombat"};
// The full-size landscape of the primary layer.
inline constexpr Message<NoData, Landscape*> GetPrimaryLandscape{"GetPrimaryLandscape"};
// The menu the active map window shows.
inline constexpr Message<NoData, Menu*> GetActiveChildMenu{"GetActiveChildMenu"};
// The hex grid shown on every map view, or hidden.
inline constexpr Message<NoData> ToggleHexGridOn{"ToggleHexGridOn"};
inline constexpr Message<NoData> ToggleHexGridOff{"ToggleHexGridOff"};

}  // namespace msg
