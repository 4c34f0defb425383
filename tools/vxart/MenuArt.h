// The pictures the main menu and the scenario chooser are drawn on: a battle line's standards against a
// dusk sky under the game's title, framed in stone; and an old map of coasts and hills on parchment with a
// light panel for the list and one for the chosen battle's texts.
#pragma once

#include "tools/vximageset/ImageSet.h"

namespace vxart {

// "Start Game": buttons lie along the bottom ledge and down the pillar at the right; with the dialog font
// (6 pixels a character, 1.5 a dialog unit across) the furthest ends 699 pixels from the left.
inline constexpr int kStartGameWidth = 720;
inline constexpr int kStartGameHeight = 480;
// "Scenario Map": the texts' panel holds the box 41, 200, 382 x 133.
inline constexpr int kScenarioMapWidth = 520;
inline constexpr int kScenarioMapHeight = 410;
// Its panels, left, top, right and bottom (the list's, then the texts'), each casting a shadow down and
// right; the chooser's buttons stand clear of them.
struct Panel {
    int left, top, right, bottom;
};
inline constexpr Panel kScenarioPanels[] = {{24, 32, 368, 168}, {30, 186, 434, 340}};
inline constexpr int kPanelShadow = 3;

vximageset::Picture StartGamePicture();
vximageset::Picture ScenarioMapPicture();

}  // namespace vxart
