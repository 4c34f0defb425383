// The name tables keep the spellings that files and generated scripts depend on.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "editor/model/EditorTables.h"

namespace {

// Fixes chosen entries of the name tables by index, then walks the whole artwork tables for gaps
// and repeats. The odd spellings are part of what is kept: correcting "Twelth" or "Light Cavalary"
// in a table fails here.
TEST(EditorTables, KeepTheSpellingsScriptsAndListsDependOn) {
    EXPECT_STREQ(EditorTitle, "VXLR vxedit");
    // Ordinals count from zero, so index 11 holds the twelfth.
    EXPECT_STREQ(OrdinalNames[11], "Twelth");
    EXPECT_STREQ(OrdinalNames[19], "Twentieth");
    EXPECT_STREQ(UnitTypeNames[3], "Light Cavalary");
    EXPECT_STREQ(UnitTypeNames[11], "Oxybele");
    EXPECT_STREQ(UnitTypeNames[17], "Cohort");
    EXPECT_STREQ(NationIdentifiers[11], "CIMBRI");
    EXPECT_STREQ(BehaviourNames[0], "Default Behavior");
    EXPECT_STREQ(ArtworkNames[33], "Macedonian Light Cavalry (Javelin)");
    EXPECT_STREQ(ArtworkFiles[58], "Tribal Light Infantry.dib");
    EXPECT_STREQ(ArtworkNames[119], "Drevanian Conscript");
    // The name at 119 lacks the word "Cohort", so a file name cannot be built from the artwork
    // name.
    EXPECT_STREQ(ArtworkFiles[119], "Drevanian Cohort Conscript.dib");
}

TEST(EditorTables, EveryArtworkHasANameAndAPictureFile) {
    std::set<std::string> names;
    for (int i = 0; i < editor::kArtworkCount; ++i) {
        // These must stop the test, since building a std::string from a null pointer is undefined.
        ASSERT_NE(ArtworkNames[i], nullptr) << i;
        ASSERT_NE(ArtworkFiles[i], nullptr) << i;
        EXPECT_TRUE(std::string(ArtworkFiles[i]).ends_with(".dib")) << i;
        names.insert(ArtworkNames[i]);
    }
    // A set drops repeats, so the sizes agree only if all names differ.
    EXPECT_EQ(names.size(), static_cast<std::size_t>(editor::kArtworkCount));
}

}  // namespace
