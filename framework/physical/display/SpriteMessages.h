// The messages of a physical layer's bus, declared once with their payloads: sprites joining and leaving
// the draw order, the animation tick's question to busy objects, clicks and pointer moves on the map, and
// the questions the layer and its objects ask the landscape. Most stay inside the layer that caused them.
#pragma once

#include "framework/bus/FrameworkMessages.h"
#include "framework/bus/List.h"
#include "framework/bus/Message.h"
#include "framework/bus/MessageRegistry.h"
#include "framework/physical/display/Sprite.h"

namespace msg {

// A sprite joins the draw order, leaves it for good (before its owner deletes it), is taken out of drawing
// and put back.
inline constexpr Message<Sprite*> SpriteCreated{SPRITE_CREATED};
inline constexpr Message<Sprite*> SpriteDestroyed{"SpriteDestroyed"};
inline constexpr Message<Sprite*> SpriteDisabled{SPRITE_DISABLED};
inline constexpr Message<Sprite*> SpriteEnabled{SPRITE_ENABLED};
// The animation tick's time (ms) to one busy object, which answers the box of what it changed.
inline constexpr Message<long, Box> UpdatePhysicalObject{UPDATE_PHYSICAL_OBJECT};
// A click and a pointer move on the map, in map pixels.
inline constexpr Message<Point> PointSelected{POINT_SELECTED};
inline constexpr Message<Point> PointFlyby{POINT_FLYBY};
// The landscape's region under a point; -1 off the map.
inline constexpr Message<Point, short> FindRegion{FIND_REGION};
// Where a region stands on the map.
inline constexpr Message<short, Point3D> GetRegionLocation{"Get Region Location"};
// The views redraw a box, or each box of a list.
inline constexpr Message<Box> InvalidateViewBox{INVALIDATE_VIEW};
inline constexpr Message<List<Box>> InvalidateViewBoxes{INVALIDATE_VIEW};

}  // namespace msg
