// The figure tool's models: men with their kit, horses, chariots, elephants with howdahs and the
// bolt-thrower, posed for each frame of a group and turned to a screen direction; the missiles, the rout
// debris and the flags.
#pragma once

#include "tools/vxfigures/Catalogue.h"
#include "tools/vxfigures/Scene.h"

namespace vxfigures {

// Pixels at full size per unit of the models' own measures: the scale of man, horse, chariot and elephant
// at which the hands reach the launch points of their shots: a man on foot stands about 60 pixels tall.
inline constexpr double kFigureScale = 2.0;

// How high above the ground a figure's rest point lies on its art, in full-size units: the middle of the
// standing man or horseman, so that the launch points of the shots, taken from the rest point, fall on the
// hands and weapons; for chariots and elephants, whose crews shoot from above the middle of the team or
// the beast, the waist of the crew in the car and the seat of the crew in the howdah. The engine (0) stands
// where its launch points put it.
double RestHeight(Body body);

// Frame `frame` of a group of `action` for screen direction 0..7 (N, NE, ... NW; one frame per direction
// in the groups that hold one).
Scene FigureFrame(const Look& look, Action action, int direction, int frame, int frames);
Scene MissileFrame(int kind, Action action, int direction, int frame);
Scene DebrisFrame(Action action, int direction, int frame);
// `cloth` is an index into Cloths() for the cloth frames.
Scene FlagFrame(Action action, int cloth, int frame);

}  // namespace vxfigures
