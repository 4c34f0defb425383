// The walking animation data's records: an item's file form (5,920 bytes read, 5,792 written), copies and
// comparisons that leave entry 0 alone, and damaged containers refused.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "framework/display/Tessel.h"
#include "game/presentation/WalkingData.h"
#include "tests/fixtures/FieldBytes.h"
#include "tests/fixtures/TestApp.h"
#include "tests/framework/display/ImageFiles.h"

namespace {

// An item whose every field differs: facing f, step d, variant v, waypoint k holds (f*1000+d*10+v, -k-1)
// and durations 100*k + f; rest (f, -f). The z the file cannot hold is set to junk in memory.
FacingOffsets Sample() {
    FacingOffsets item;
    // Both loops start at 1, so entry 0 of the facings and of each step array is left as the
    // constructor made it.
    for (int f = 1; f <= 8; ++f) {
        DirectionOffsets& facing = item.facings[static_cast<size_t>(f)];
        for (int d = 1; d <= 10; ++d) {
            HillOffsets& hill = facing.steps[static_cast<size_t>(d)];
            int v = 0;
            for (HexOffsets* path : {&hill.level, &hill.uphill, &hill.downhill}) {
                for (int k = 0; k < 3; ++k) {
                    // For facing 8, step 10, downhill (v = 2) and waypoint 2 this gives x = 8000 +
                    // 100 + 2 = 8102 and y = -3, with a duration of 208.
                    path->points[static_cast<size_t>(k)] =
                        Point3D(static_cast<int16_t>(f * 1000 + d * 10 + v), static_cast<int16_t>(-k - 1), 0);
                    path->times[static_cast<size_t>(k)] = 100 * k + f;
                }
                ++v;
            }
        }
        facing.rest = Point3D(static_cast<int16_t>(f), static_cast<int16_t>(-f), 0);
    }
    return item;
}

// The name takes a fixed 128 bytes in front of the record that Write produces, which carries no
// name: 128 + 5792 = 5920.
std::string ItemBytes(const std::string& name, const FacingOffsets& item) {
    std::string record;
    item.Write(record);
    return fixtures::FieldBytes().Padded(name, 128).Raw(record).Bytes();
}

class WalkingDataTest : public ::testing::Test {
  protected:
    ~WalkingDataTest() override { std::filesystem::remove_all(folder); }

    std::string WriteFile(const std::string& name, const std::string& bytes) {
        const std::string path = folder + name;
        // The temporary stream is destroyed at the end of the statement, so the file is flushed
        // and closed before a test opens it; binary mode keeps newline bytes unchanged.
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }

    // Declared before the fixture, which is constructed from it; swapping the two would hand over
    // an unconstructed string.
    const std::string folder = fixtures::TestFolder("vx-walking");
    fixtures::AppFixture fixture{folder};
};

TEST_F(WalkingDataTest, AnItemReads5920BytesWrites5792AndComesBackEqual) {
    const FacingOffsets sample = Sample();
    std::string written;
    sample.Write(written);
    // 8 facings x 10 steps x 3 paths x 3 waypoints make 720 waypoints; at 8 bytes each, plus 4 for
    // each of 8 rest points, that is 5792.
    EXPECT_EQ(written.size(), 5792u);
    // The four extra bytes let a read past the end of the item show up in the file position.
    const std::string path = WriteFile("item.bin", ItemBytes("Foot 3", sample) + "tail");
    const HFILE file = _lopen(path.c_str(), OF_READ);
    const FacingOffsets read(path, file);
    // Seeking by 0 from the current position moves nothing and returns how far the constructor has
    // read.
    EXPECT_EQ(_llseek(file, 0, 1), 5920);
    _lclose(file);
    EXPECT_TRUE(read.Problem().empty());
    EXPECT_EQ(read.GetName(), "Foot 3");
    // Sample sets no name while the item read is "Foot 3", so equality has to leave names out.
    EXPECT_TRUE(read == sample);
    EXPECT_EQ(read.facings[8].steps[10].downhill.points[2], Point3D(8100 + 2, -3, 0));
    EXPECT_EQ(read.facings[2].rest, Point3D(2, -2, 0));
}

TEST_F(WalkingDataTest, EntryZeroStaysZeroAndNamesAreNotCompared) {
    FacingOffsets source = Sample();
    // Entry 0 is filled at both levels, so a copy that carried it over would fail the zero checks
    // below.
    source.facings[0].rest = Point3D(9, 9, 9);
    source.facings[3].steps[0].level.times[0] = 77;
    const FacingOffsets copy(source);
    FacingOffsets assigned;
    assigned = source;
    // The cast gives both pointers one type, without which the list's element type could not be
    // deduced.
    for (const FacingOffsets* item : {&copy, static_cast<const FacingOffsets*>(&assigned)}) {
        EXPECT_EQ(item->facings[0].rest, Point3D());
        EXPECT_EQ(item->facings[3].steps[0].level.times[0], 0);
        EXPECT_TRUE(*item == source);
    }
    FacingOffsets other = Sample();
    // Changes a single duration from 105 to 106.
    other.facings[5].steps[7].uphill.times[1] += 1;
    EXPECT_FALSE(other == source);
    other = Sample();
    other.facings[5].rest.z = 1;
    EXPECT_FALSE(other == source) << "the rest point is compared with its z";
}

TEST_F(WalkingDataTest, ADamagedContainerIsRefusedWithItsReason) {
    FacingOffsets negative = Sample();
    // Replaces the duration 204; the facing index 4 is the one the expected reason names.
    negative.facings[4].steps[6].uphill.times[2] = -5;
    struct Damage {
        const char* what;
        std::string item;
        const char* reason;
    };
    const std::string whole = ItemBytes("Foot 0", Sample());
    const Damage damages[] = {
        {"cut short", whole.substr(0, whole.size() - 1), "cut short"},
        {"a negative duration", ItemBytes("Foot 0", negative), "negative duration for facing 4"},
    };
    for (const Damage& damage : damages) {
        fixtures::FieldBytes container;
        // Header and group are the same for both cases, so only the item bytes differ.
        container.Padded("Walking Animation Data", 128).Shorts({1, 1});
        container.Padded("Foot", 128).Short(1).Long(0).Long(0).Raw(damage.item);
        const std::string path = WriteFile("walk.vxs", container.Bytes());
        // The answer is queued before reading because the refusal raises a message box.
        fixture.platform.ScriptMessageBox(IDOK);
        Tessel<FacingOffsets> walking;
        fixtures::ReadContainerFile(walking, path);
        EXPECT_EQ(walking.ItemCount(), 0) << damage.what;
        EXPECT_NE(walking.Problem().find(damage.reason), std::string::npos) << walking.Problem();
        ASSERT_FALSE(fixture.platform.MessageBoxes().empty()) << damage.what;
    }
}

}  // namespace
