// The editor's constant name tables (unit types, nations, missiles, unit classes, order words, artworks),
// its code types and the installation folder its data files are found in.
#pragma once

#include <cstdint>
#include <string>

// A compass direction: 0 none, 1 N, 2 NE, 3 E, 4 SE, 5 S, 6 SW, 7 W, 8 NW. The hex sides are 1, 2, 4, 5, 6
// and 8; units face 2, 3, 4, 6, 7 or 8.
using DIRECTION = int32_t;
// The editor's own nation numbering, 0 to 11 (the game translates it when it reads a scenario).
using NATION = int32_t;
// An artwork, 0 to 119, the row of ArtworkNames and ArtworkFiles.
using SCENARIO_ARTWORK = int32_t;

namespace editor {
inline constexpr int kUnitTypeCount = 18;
inline constexpr int kNationCount = 12;
inline constexpr int kMissileCount = 6;
inline constexpr int kOrderSlotCount = 20;
inline constexpr int kArtworkCount = 120;
}  // namespace editor

// The caption of the editor's own message boxes.
extern const char* const EditorTitle;

// Indexed by unit-type code; code 11 has a name but no class of its own.
extern const char* const UnitTypeNames[editor::kUnitTypeCount];
// Indexed by the editor's nation code: the names shown, and the constants written into AI scripts.
extern const char* const NationNames[editor::kNationCount];
extern const char* const NationIdentifiers[editor::kNationCount];
// Indexed by the editor's missile code.
extern const char* const MissileNames[editor::kMissileCount];
// The class of a legionnaire and the experience of a cohort.
extern const char* const CohortClassNames[3];
extern const char* const ExperienceNames[3];
// Indexed by AI order kind.
extern const char* const BehaviourNames[4];
// Names the order slots 0 to 19 in AI scripts ("Twelth" is spelt so in every script).
extern const char* const OrdinalNames[editor::kOrderSlotCount];
// Indexed by SCENARIO_ARTWORK, in the row order of the game's unit types: the name shown and the picture
// file in the editor's data folder. Rows 0 to 7 are the commanders.
extern const char* const ArtworkNames[editor::kArtworkCount];
extern const char* const ArtworkFiles[editor::kArtworkCount];

// The installation folder, empty until the application fills it; the editor's data files are named
// InstallPath + "\vxedit\" + file name.
extern std::string InstallPath;
