// The messages of the game's physical layers, declared once with their payloads: the figures' movement
// reports and the toolbar's answer to them, the animation switches, figures made by
// figures, the overview map's question for the unit bitmap, and what a figure answers the animation tick;
// and the game's sound and music messages that the shell and the commands send to the sound manager.
#pragma once

#include "framework/bus/FrameworkMessages.h"
#include "framework/bus/Message.h"
#include "framework/bus/MessageRegistry.h"
#include "framework/display/Bitmap.h"
#include "framework/physical/display/PhysicalObject.h"
#include "game/presentation/VXSprite.h"

VX_TYPE_NAME(Bitmap);
VX_TYPE_NAME(PhysicalObject);
// What a figure answers UPDATE_PHYSICAL_OBJECT: the boxes it dirtied at each zoom level.
VX_TYPE_NAME(ZoomBoxes);

namespace msg {

// A figure of the layer starts and stops moving: its bus slot.
inline constexpr Message<short> PhysicalObjectMoving{"PhysicalObjectMoving"};
inline constexpr Message<short> PhysicalObjectNotMoving{"PhysicalObjectNotMoving"};
// The first figure started moving, the last one stopped: the toolbar holds its commands meanwhile.
inline constexpr Message<NoData> Movement{"Movement"};
inline constexpr Message<NoData> NoMovement{"NoMovement"};
// The players' switches for walking and combat animation: 1 on, 0 off.
inline constexpr Message<short> ToggleWalkingAnimation{"ToggleWalkingAnimation"};
inline constexpr Message<short> ToggleCombatAnimation{"ToggleCombatAnimation"};
// A figure made a figure of its own (debris: a riderless horse, a running chariot) for the layer to adopt.
inline constexpr Message<PhysicalObject*> PhysicalObjectCreated{"PhysicalObjectCreated"};
// The overview map's picture of where the units stand, at a size; the bitmap stays the layer's.
inline constexpr Message<Dim, Bitmap*> GetUnitBitmap{"Get Unit Bitmap"};
// The hexes a unit's figure stands on, by unit number.
inline constexpr Message<short, List<short>> GetUnitRegions{"GetUnitRegions"};
// A figure finished the command the layer gave it with this ticket: the layer hands the command's
// completion on in the order its commands were given. It stays inside the layer.
inline constexpr Message<long> FigureCommandDone{"FigureCommandDone"};

// Commands to a unit's figures that only the figures read (the command of a LogicalCommandInfo and its
// data): a combat played out figure by figure or only its outcome shown, each with the enemy's hexes; the
// figures an elephant trod down fall; the unit leaves the battle, its figures falling when the data is 1.
inline constexpr Message<List<short>> CombatAnimate{"CombatAnimate"};
inline constexpr Message<List<short>> CombatDontAnimate{"CombatDontAnimate"};
inline constexpr Message<NoData> RampageDie{"RampageDie"};
inline constexpr Message<short> EliminateFigures{"UnitEliminated"};

// The ambient loops: a battle starts one by its scenario ("AmbientStart" starts none), and all of them
// stop when it closes.
inline constexpr Message<NoData> MinorRiverStart{"MinorRiverStart"};
inline constexpr Message<NoData> MinorRiverStop{"MinorRiverStop"};
inline constexpr Message<NoData> RiverStart{"RiverStart"};
inline constexpr Message<NoData> RiverStop{"RiverStop"};
inline constexpr Message<NoData> OceanStart{"OceanStart"};
inline constexpr Message<NoData> OceanStop{"OceanStop"};
inline constexpr Message<NoData> WindStart{"WindStart"};
inline constexpr Message<NoData> WindStop{"WindStop"};
inline constexpr Message<NoData> AmbientStart{"AmbientStart"};
inline constexpr Message<NoData> AmbientStop{"AmbientStop"};
inline constexpr Message<NoData> AllAmbientStop{"AllAmbientStop"};
// The sound preferences as they are broadcast: switches 1 on, 0 off; volumes 0 to 10000.
inline constexpr Message<short> ToggleMusic{"ToggleMusic"};
inline constexpr Message<short> SoundOn{"SoundOn"};
inline constexpr Message<short> AmbientSoundOn{"AmbientSoundOn"};
inline constexpr Message<short> SoundVolume{"SoundVolume"};
inline constexpr Message<short> MusicVolume{"MusicVolume"};
// The sound output is taken up again after the start dialog, or given up for a while.
inline constexpr Message<NoData> InitDirectSound{"InitDirectSound"};
inline constexpr Message<NoData> ReleaseDirectSound{"ReleaseDirectSound"};
// The music disc is missing: no music from then on.
inline constexpr Message<NoData> CDNotPresent{"CDNotPresent"};
// Whether music can be played: 1 or 0.
inline constexpr Message<NoData, short> MusicState{"MusicState"};

}  // namespace msg
