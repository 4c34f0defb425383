// The template files: loading them into the unit lists, saving them back, and refusing a damaged file whole.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "editor/model/CUnitList.h"
#include "platform/core/testing.h"
#include "tests/editor/model/UnitRecord.h"
#include "tests/fixtures/FieldBytes.h"

namespace {

using editortest::Record;
using fixtures::FieldBytes;

// Runs CUnitList against real files in a scratch folder, which is named after the process id, made
// before each test and removed with its contents afterwards. Tests either save lists and compare
// the bytes on disk, or put prepared bytes there and load them. The fixture's test platform
// records message boxes, so a test can also tell whether a load complained. Names boils a list
// down to one string, which checks content and order together.
class TemplateFiles : public ::testing::Test {
  protected:
    TemplateFiles()
        : folder_(std::filesystem::temp_directory_path() / ("vx_templates_" + std::to_string(::getpid()))) {
        std::filesystem::create_directories(folder_);
    }
    ~TemplateFiles() override { std::filesystem::remove_all(folder_); }

    std::string PathOf(const std::string& name) const { return (folder_ / name).string(); }
    std::string Put(const std::string& name, const std::string& bytes) const {
        // The stream is a temporary, so it is flushed and closed at the end of this statement,
        // before the path is handed out for loading.
        std::ofstream(PathOf(name), std::ios::binary) << bytes;
        return PathOf(name);
    }
    std::string Contents(const std::string& name) const {
        std::ifstream file(PathOf(name), std::ios::binary);
        std::stringstream bytes;
        bytes << file.rdbuf();
        return bytes.str();
    }

    platform::TestPlatform platform_;
    std::filesystem::path folder_;
};

// Gives back the pointer it was passed, so a unit can be created, named and added in one
// expression.
CBaseUnit* Named(CBaseUnit* unit, const std::string& name) {
    unit->name = name;
    return unit;
}

std::string Names(const CPtrList& list) {
    std::string names;
    // GetNext returns the element at p and moves p on, leaving it null after the last one; an
    // empty list gives an empty string.
    for (POSITION p = list.GetHeadPosition(); p != nullptr;)
        names += static_cast<const CBaseUnit*>(list.GetNext(p))->name + ";";
    return names;
}

TEST_F(TemplateFiles, SavesBothListsAndLoadsThemBack) {
    {
        CUnitList units;
        // Neither file exists yet. That counts as an empty list and not as damage, so no message
        // box may appear.
        units.SetFilesAndLoad(PathOf("OriginalUnits.unt"), PathOf("MainUnits.unt"));
        EXPECT_TRUE(units.GetMasterTemplates().IsEmpty());
        units.AddMainTemplate(Named(new CLeader, "Ann"));
        units.AddMainTemplate(Named(new CCohort, "Bo"));
        // Cy belongs to the scenario and must turn up in neither template file.
        units.AddScenarioUnit(Named(new CElephant, "Cy"));
        EXPECT_FALSE(units.AddMasterTemplate(nullptr));
        EXPECT_TRUE(units.SaveMainUnits());
        EXPECT_TRUE(units.SaveMasterUnits());
    }
    // A file is a four-byte count followed by the records, so an empty list still writes a zero
    // count. The refused null has added nothing to it.
    EXPECT_EQ(Contents("OriginalUnits.unt"), FieldBytes().Long(0).Bytes());
    CLeader ann;
    ann.name = "Ann";
    CCohort bo;
    bo.name = "Bo";
    EXPECT_EQ(Contents("MainUnits.unt"), FieldBytes().Long(2).Raw(Record(ann)).Raw(Record(bo)).Bytes());

    CUnitList units;
    units.SetFilesAndLoad(PathOf("OriginalUnits.unt"), PathOf("MainUnits.unt"));
    EXPECT_TRUE(units.GetMasterTemplates().IsEmpty());
    EXPECT_EQ(Names(units.GetMainTemplates()), "Ann;Bo;");
    EXPECT_TRUE(platform_.MessageBoxes().empty());
}

// Every case starts with a good count or a good record, so units read before the fault must be
// thrown away too. An unknown code shows two boxes, one from loadUnit and one for the file; the
// other faults show only the second.
TEST_F(TemplateFiles, ADamagedFileLeavesTheListAsItWas) {
    CLeader leader;
    leader.name = "Ann";
    const std::string ann = Record(leader);
    const struct {
        const char* what;
        std::string bytes;
        int boxes;
    } cases[] = {
        {"an unknown unit-type code", FieldBytes().Long(2).Raw(ann).Long(40).Raw(ann.substr(4)).Bytes(), 2},
        {"a file cut inside a record", FieldBytes().Long(2).Raw(ann).Raw(ann.substr(0, 20)).Bytes(), 1},
        {"a negative count", FieldBytes().Long(-1).Raw(ann).Bytes(), 1},
        {"a count the file cannot hold", FieldBytes().Long(1000000).Raw(ann).Bytes(), 1},
    };
    for (const auto& c : cases) {
        // A fresh platform for each case keeps the box count from running on from the case before.
        platform::TestPlatform platform;
        // Answers are queued before the load, one for each box it will show.
        for (int i = 0; i < c.boxes; ++i) platform.ScriptMessageBox(IDOK);
        CUnitList units;
        // Stands in the list before the load, so the check below would notice both a cleared list
        // and added units.
        units.AddMainTemplate(Named(new CLancer, "Kept"));
        const std::string path = Put("MainUnits.unt", c.bytes);
        units.SetFilesAndLoad(PathOf("missing.unt"), path);
        EXPECT_EQ(Names(units.GetMainTemplates()), "Kept;") << c.what;
        ASSERT_EQ(platform.MessageBoxes().size(), static_cast<std::size_t>(c.boxes)) << c.what;
        EXPECT_EQ(platform.MessageBoxes().back().text,
                  "The unit file " + path + " is damaged: none of its units were loaded.")
            << c.what;
        EXPECT_EQ(platform.MessageBoxes().back().caption, "VXLR vxedit");
    }
}

TEST_F(TemplateFiles, AFailedSaveLeavesTheOldFile) {
    // A zero count is a valid file, so the load passes and the old bytes differ from what saving
    // "New" would write.
    const std::string old = FieldBytes().Long(0).Bytes();
    Put("MainUnits.unt", old);
    // The temporary file cannot be made where a folder of its name stands.
    std::filesystem::create_directory(PathOf("MainUnits.unt.saving"));
    CUnitList units;
    units.SetFilesAndLoad(PathOf("none.unt"), PathOf("MainUnits.unt"));
    units.AddMainTemplate(Named(new CLancer, "New"));
    // Saving goes through a file with ".saving" added to the name; when that cannot be made, the
    // save reports false and the real file is not touched.
    EXPECT_FALSE(units.SaveMainUnits());
    EXPECT_EQ(Contents("MainUnits.unt"), old);
}

TEST_F(TemplateFiles, ScenarioUnitsTravelInTheSameForm) {
    CUnitList written;
    written.AddScenarioUnit(Named(new CPhalanx, "Pike"));
    written.AddScenarioUnit(Named(new CRomanCav, "Equites"));
    editor::ByteWriter out;
    written.WriteScenarioUnits(out);
    const std::string bytes = out.Bytes();

    CUnitList read;
    editor::ByteReader in(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    EXPECT_TRUE(read.ReadScenarioUnits(in));
    EXPECT_EQ(Names(read.GetScenarioUnits()), "Pike;Equites;");

    CUnitList cut;
    // One byte less cuts only the last record, yet the first unit must not be kept either.
    editor::ByteReader shortIn(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size() - 1);
    EXPECT_FALSE(cut.ReadScenarioUnits(shortIn));
    EXPECT_TRUE(cut.GetScenarioUnits().IsEmpty());
}

}  // namespace
