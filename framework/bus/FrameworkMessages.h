// The framework's messages that the game sends or handles, declared once with their payload types: the
// fixed ids of the map view and the menus, and the named messages of the frame window.
#pragma once

#include <string>

#include "framework/bus/List.h"
#include "framework/bus/Message.h"
#include "framework/bus/MessageRegistry.h"
#include "framework/bus/Payload.h"
#include "framework/bus/SetTextData.h"
#include "framework/bus/Utils.h"

VX_TYPE_NAME(Point);
VX_TYPE_NAME(Dim);
VX_TYPE_NAME(Point3D);
VX_TYPE_NAME(Box);

namespace msg {

// A click on a hex, and the pointer passing over one: the hex number.
inline constexpr Message<short> RegionSelected{REGION_SELECTED};
inline constexpr Message<short> RegionFlyby{REGION_FLYBY};
// Highlighting travels under one id with either one hex or a list of hexes.
inline constexpr Message<short> HighlightRegion{HIGHLIGHT_REGION};
inline constexpr Message<List<short>> HighlightRegions{HIGHLIGHT_REGION};
inline constexpr Message<short> DehighlightRegion{DEHIGHLIGHT_REGION};
inline constexpr Message<List<short>> DehighlightRegions{DEHIGHLIGHT_REGION};
// The half highlight of a list of hexes (a leader's command area), and its removal.
inline constexpr Message<List<short>> HalfHighlightRegions{HALF_HIGHLIGHT_REGION};
inline constexpr Message<List<short>> HalfDehighlightRegions{HALF_DEHIGHLIGHT_REGION};
inline constexpr Message<NoData> InvalidateView{INVALIDATE_VIEW};
// The number of the object no longer selected.
inline constexpr Message<short> LogicalObjectDeselected{LOGICAL_OBJECT_DESELECTED};

// Menu and toolbar commands switched by their command number.
inline constexpr Message<BusMessage> EnableMenuItem{ENABLE_MENU_ITEM};
inline constexpr Message<BusMessage> DisableMenuItem{DISABLE_MENU_ITEM};
inline constexpr Message<BusMessage> CheckMenuItem{CHECK_MENU_ITEM};
inline constexpr Message<BusMessage> UncheckMenuItem{UNCHECK_MENU_ITEM};
// A toolbar button's command id, which the frame treats as the menu command of that id.
inline constexpr Message<BusMessage> Command{"Command"};
// The toolbar's tool tip: the text of the button under the pointer, showing (1) or hiding (0) the tip, and
// taking the tips away after a click.
inline constexpr Message<std::string> ToolTipText{"ToolTipText"};
inline constexpr Message<short> ToolTipEnable{"ToolTipEnable"};
inline constexpr Message<NoData> ToolTipKill{"ToolTipKill"};

// The text of a bar item or control.
inline constexpr Message<SetTextData> SetItemText{"SetItemText"};
// The pointer's shape, by cursor name ("ArrowCursor").
inline constexpr Message<std::string> ChangeCursor{"ChangeCursor"};
// A scroll control asks its owner to scroll to a point of its range, or by an amount; the owner moves the
// control back by setting its position.
inline constexpr Message<Point> ScrollTo{SCROLL_TO};
inline constexpr Message<Dim> ScrollBy{SCROLL_TO};
// Scrolls the map view to centre the hex.
inline constexpr Message<short> CenterOnRegion{"Center On Region"};

}  // namespace msg
