// Drawing a whole container of the figure tool: every frame of every group at the container's size, with
// the hot spot on the figure's foot point (a missile's middle, a flag cloth's top at the pole).
#pragma once

#include <string>
#include <vector>

#include "tools/vxfigures/Catalogue.h"
#include "tools/vxfigures/Scene.h"
#include "tools/vximageset/ImageSet.h"

namespace vxfigures {

// Pixels per world unit at each size.
double SizeScale(int size);

// The ramp of the palette a container's side-coloured pixels take: the sides' ramp for figure art, none
// for the rest.
vximageset::Ramp RampOf(const Container& container);

// The scene of frame `frame` of a run's group for screen direction `direction` (0 for a run of one group).
Scene SceneOf(const Container& container, const GroupRun& run, int direction, int frame);

// The manifest and pictures that the packer takes, pictures[g][k] for frame k of group g.
void DrawContainer(const Container& container, vximageset::Manifest& manifest,
                   std::vector<std::vector<vximageset::Picture>>& pictures);

// A sheet of one artwork's groups at the three sizes, in the palette's colours: a row per group (of a run
// of eight, every frame of N and E and the first of the others) on a grass-coloured ground with a line
// through the foot points; for review.
vximageset::Picture ContactSheet(const Container& full, const vximageset::PaletteColours& colours);

// A sheet of every artwork standing, facing down the screen to the right, at full, half and quarter size
// side by side, a row per artwork on the grass-coloured ground, in the palette's colours; for review.
vximageset::Picture KindsSheet(const vximageset::PaletteColours& colours);

// A sheet of every shooting artwork, a row each: in each direction at the three sizes, the frame of its shot
// that lets the missile go, with the missile's first frame of flight at the game's launch point; for review.
vximageset::Picture ShotsSheet(const vximageset::PaletteColours& colours);

}  // namespace vxfigures
