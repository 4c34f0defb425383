// Image-set containers of bitmaps: groups and items read from a container file and from its memory image,
// lookups, animation counters, sharing through the application, and damaged files refused.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "framework/display/Bitmap.h"
#include "framework/display/Tessel.h"
#include "platform/core/files.h"
#include "tests/fixtures/CaseNames.h"
#include "tests/fixtures/TestApp.h"
#include "tests/framework/display/ImageFiles.h"

namespace {

using ::testing::ElementsAreArray;
using Bytes = std::vector<uint8_t>;

// Each item gives its name, width, height, hot spot x and y, pixel type and rows. The five items
// use types 2, 4, 6, 1 and 3. "stride" stands twice in "Walk", so a lookup by name has to choose
// between them.
const std::vector<fixtures::GroupSketch> kFigures = {
    {"Walk",
     {{"stride", 3, 2, 1, 1, 2, {{1, 0, 2}, {3, 4, 0}}},
      {"step", 5, 1, 0, 0, 4, {{0, 9, 9, 0, 8}}},
      {"stride", 2, 2, 0, 1, 6, {{255, 7}, {0, 255}}}}},
    {"Stand", {{"still", 4, 1, 2, 0, 1, {{5, 6, 7, 8}}}, {"shadow", 1, 3, 0, 0, 3, {{255}, {0}, {4}}}}},
};

// The data folder holds the figures' container and an index naming it "Figures".
class TesselTest : public ::testing::Test {
  protected:
    // The members are built before this body runs, so the application already exists when the
    // container and index are written. They must be in place before a test first loads by name.
    TesselTest() {
        std::filesystem::create_directories(folder);
        std::ofstream(folder + "/figures.vxs", std::ios::binary) << container.file;
        std::ofstream(folder + "/tesselfile.map", std::ios::binary)
            << fixtures::IndexFile({{"figures.vxs", "Figures"}});
    }
    ~TesselTest() override { std::filesystem::remove_all(folder); }

    // Image rows top first.
    static Bytes ImageOf(const Bitmap& bitmap) {
        // The pixels are checked by drawing, because the item's own storage depends on its pixel
        // type while the opaque copy holds one byte for each pixel.
        Bitmap copy(bitmap.GetSize(), kPixelsOpaque);
        // Transparent pixels are not drawn, so they show this zero, which is also how the sketches
        // write them.
        copy.Fill(0);
        Bitmap& source = const_cast<Bitmap&>(bitmap);
        // Drawing puts the source's hot spot at the given point. Giving the hot spot itself, such
        // as (1, 1) for "stride", brings the image's top left corner to (0, 0) and keeps all of it
        // inside the copy.
        copy.DrawPart(bitmap.GetHotSpot(), source, Box::FromDim(bitmap.GetSize()), 1);
        Bytes image;
        for (int32_t y = 0; y < copy.GetHeight(); ++y) {
            // Where bitmaps are stored bottom up, the top row is the last in memory: with a height
            // of 2, y = 0 reads row 1 and y = 1 reads row 0.
            const int32_t row = Bitmap::BottomUp() ? copy.GetHeight() - 1 - y : y;
            const uint8_t* start = copy.GetPixels() + static_cast<ptrdiff_t>(row) * copy.GetStride();
            // Only the width is copied, so padding up to the stride stays out of the comparison.
            image.insert(image.end(), start, start + copy.GetWidth());
        }
        return image;
    }

    // The item as drawn over zeros: its rows with 255 of shadow runs and shadow pixels as remapped zeros.
    static Bytes Drawn(const fixtures::ItemSketch& item) {
        // The type 6 "stride" with rows 255, 7 and 0, 255 comes out as 0, 7, 0, 0. In types other
        // than 3 and 6 a pixel of 255 would be kept.
        Bytes image;
        for (const auto& row : item.rows)
            for (uint8_t pixel : row)
                image.push_back((item.type == 3 || item.type == 6) && pixel == 255 ? 0 : pixel);
        return image;
    }

    // Every item of the container holds the sketch's name, size, hot spot, type and pixels.
    static void ExpectFigures(Tessel<Bitmap>& figures) {
        // A failed ASSERT returns from this helper only; the calling test goes on after it.
        ASSERT_EQ(figures.GroupCount(), 2);
        ASSERT_EQ(figures.ItemCount(), 5);
        for (int16_t g = 0; g < 2; ++g)
            for (int16_t k = 0; k < figures.GetGroupSize(g); ++k) {
                const fixtures::ItemSketch& sketch =
                    kFigures[static_cast<size_t>(g)].items[static_cast<size_t>(k)];
                // The item's place comes first and the group second, and the place counts within
                // the group.
                Bitmap* item = figures.GetItemAt(k, g);
                ASSERT_NE(item, nullptr);
                EXPECT_EQ(item->GetName(), sketch.name);
                EXPECT_EQ(item->GetSize(),
                          Dim(static_cast<int16_t>(sketch.width), static_cast<int16_t>(sketch.height)));
                EXPECT_EQ(item->GetHotSpot(),
                          Point(static_cast<int16_t>(sketch.hotX), static_cast<int16_t>(sketch.hotY)));
                EXPECT_EQ(item->GetPixelType(), sketch.type);
                EXPECT_THAT(ImageOf(*item), ElementsAreArray(Drawn(sketch))) << sketch.name;
                // Gives back what GetItemAt handed out in this round, so the walk leaves no item
                // held by it.
                figures.ReleaseItemAt(k, g);
            }
    }

    // Members are built in this order: the fixture takes the folder, so the folder has to stay
    // above it.
    const std::string folder = fixtures::TestFolder("vx-tessel");
    const fixtures::ContainerBytes container = fixtures::Container(kFigures);
    fixtures::AppFixture fixture{folder};
};

TEST_F(TesselTest, AContainerLoadedByNameHoldsItsGroupsAndItemsInFileOrder) {
    Tessel<Bitmap> figures("Figures");
    EXPECT_TRUE(fixture.platform.MessageBoxes().empty());
    // ItemIndex counts through the whole container. "Walk" has three items, so item 0 of group 1
    // is 0 + 3 = 3 and item 1 is 4.
    EXPECT_EQ(figures.ItemIndex(0, 1), 3);
    EXPECT_EQ(figures.ItemIndex(1, 1), 4);
    EXPECT_EQ(figures.CurrentGroupName(), "Walk");
    ExpectFigures(figures);
}

TEST_F(TesselTest, TheMemoryImageGivesTheSameItems) {
    Tessel<Bitmap> figures;
    const auto* cursor = reinterpret_cast<const uint8_t*>(container.memory.data());
    const uint8_t* end = cursor + container.memory.size();
    figures.ReadFromMemory(folder + "/figures.vxs", cursor, end);
    // The reader moves the cursor along. Ending exactly at the end shows it took every byte of the
    // image and none beyond.
    EXPECT_EQ(cursor, end);
    ExpectFigures(figures);
    // These items were read straight into this container, not taken from the application by name,
    // and are deleted by hand.
    figures.DeleteItems();
}

TEST_F(TesselTest, LookupsFindItemsByNameInTheirGroups) {
    Tessel<Bitmap> figures("Figures");
    EXPECT_EQ(figures.FindGroup("Stand"), 1);
    EXPECT_EQ(figures.HasGroup("Run"), 0);
    // Of the two items named "stride" the first one is found.
    EXPECT_EQ(figures.FindItem("stride", 0), 0);
    // FindItem searches one group but returns the index in the whole container, so the first item
    // of "Stand" is 3.
    EXPECT_EQ(figures.FindItem("still", 1), 3);
    EXPECT_EQ(figures.FindItem("still", 0), -1);
    EXPECT_EQ(figures.FindItemInNamedGroup("shadow", "Stand"), 4);
    EXPECT_EQ(figures.FindItemInNamedGroup("step", "Run"), 1);  // no such group: the current one
    EXPECT_EQ(figures.GetItem("nothing", "Walk"), nullptr);
    Bitmap* still = figures.GetItem("still", "Stand");
    ASSERT_NE(still, nullptr);
    EXPECT_NE(still->GetPixels(), nullptr);
    figures.ReleaseItem("still", "Stand");
    figures.SetCurrentGroup(1);
    // Unlike FindItem, this gives the place within the group: 1 here, where the container's index
    // would be 4.
    EXPECT_EQ(figures.FindItemInCurrentGroup("shadow"), 1);
    EXPECT_EQ(figures.GetItemInGroup("shadow"), figures.GetItemAt(1, 1));
    // The result counts the container's items, all five, though only "shadow" was fetched without
    // being released. Items can still be fetched afterwards.
    EXPECT_EQ(figures.UnlockAll(), 5);
    EXPECT_EQ(figures.GetItemAt(0, 1)->GetName(), "still");
    // An unknown name leaves no group selected, and the calls without arguments then answer with
    // null, -1 or 0 instead of falling back to the first group.
    figures.SelectGroup("Run");
    EXPECT_EQ(figures.CurrentGroup(), -1);
    EXPECT_EQ(figures.GetItemAt(), nullptr);
    EXPECT_EQ(figures.ItemIndex(), -1);
    EXPECT_EQ(figures.GetGroupSize(), 0);
    EXPECT_EQ(figures.GetItemAt(0, 7), nullptr);
}

TEST_F(TesselTest, AnimationCountersWrapAtTheGroupSize) {
    Tessel<Bitmap> figures("Figures");
    // "Walk" has three items, so 2 is its last frame and the next step goes back to 0.
    figures.SetFrame(2);
    figures.AdvanceFrame();
    EXPECT_EQ(figures.CurrentFrame(), 0);
    // Steps "Stand" while "Walk" is current: each group keeps its own counter. Two steps in a
    // group of two go 0, 1, 0.
    figures.AdvanceFrameByName("Stand");
    figures.AdvanceFrameByName("Stand");
    figures.SetCurrentGroup(1);
    EXPECT_EQ(figures.CurrentFrame(), 0);
    figures.SetFrameByName("shadow");
    EXPECT_EQ(figures.CurrentFrame(), 1);
    EXPECT_EQ(figures.GetItemAt()->GetName(), "shadow");
    // "stride" belongs to "Walk" and not to the current group, so the frame becomes -1 and no item
    // is current.
    figures.SetFrameByName("stride");
    EXPECT_EQ(figures.CurrentFrame(), -1);
    EXPECT_EQ(figures.GetItemAt(), nullptr);
}

TEST_F(TesselTest, ContainersOfOneNameShareItemsButKeepTheirOwnGroupsAndFrames) {
    {
        Tessel<Bitmap> first("Figures");
        Tessel<Bitmap> second("Figures");
        EXPECT_EQ(fixture.app.LoadedTesselCount(), 1);
        first.SetCurrentGroup(1);
        first.AdvanceFrame();
        EXPECT_EQ(second.CurrentGroup(), 0);
        EXPECT_EQ(second.CurrentFrame(), 0);
        // Comparing addresses shows that both containers hand out the same bitmap, not equal
        // copies.
        EXPECT_EQ(first.GetItemAt(0, 0), second.GetItemAt(0, 0));
        // Each container gives back its own hold on the shared item.
        first.ReleaseItemAt(0, 0);
        second.ReleaseItemAt(0, 0);
    }
    // The block has destroyed both users, and the shared items left the application with the last
    // one.
    EXPECT_EQ(fixture.app.LoadedTesselCount(), 0);
}

TEST_F(TesselTest, AContainerOfManyItemsIsReadWithAHandfulOfSystemCalls) {
    std::vector<fixtures::ItemSketch> many;
    // With 200 items, even one file call for each item would pass the limit below many times over.
    for (int k = 0; k < 200; ++k)
        many.push_back({"frame" + std::to_string(k), 3, 2, 1, 1, 2, {{1, 0, 2}, {3, 4, 0}}});
    std::ofstream(folder + "/many.vxs", std::ios::binary) << fixtures::Container({{"Walk", many}}).file;
    std::ofstream(folder + "/tesselfile.map", std::ios::binary)
        << fixtures::IndexFile({{"figures.vxs", "Figures"}, {"many.vxs", "Many"}});
    // Read after the files are written, so the difference covers the load alone.
    const uint64_t before = platform::FileSystemCalls();
    Tessel<Bitmap> loaded("Many");
    // The index and the container: each path mapped, opened, measured, read and closed; the index's status
    // looked at for each lookup.
    EXPECT_LE(platform::FileSystemCalls() - before, 14u);
    EXPECT_EQ(loaded.ItemCount(), 200);
    EXPECT_TRUE(loaded.Problem().empty());
}

TEST_F(TesselTest, NamesTheIndexGivesOneFileShareOneMasterAndTheIndexIsReadOnce) {
    std::ofstream(folder + "/tesselfile.map", std::ios::binary) << fixtures::IndexFile(
        {{"figures.vxs", "Figures"}, {"figures.vxs", "Figures (Varos)"}, {"figures.vxs", "Figures (Kahl)"}});
    {
        Tessel<Bitmap> first("Figures (Varos)");
        const uint64_t before = platform::FileSystemCalls();
        Tessel<Bitmap> second("Figures (Kahl)");
        Tessel<Bitmap> third("Figures");
        EXPECT_LE(platform::FileSystemCalls() - before, 4u)
            << "neither the index nor the file read again, only the index's status looked at";
        // The three names lead to one file, and the application counts loaded files, not names.
        EXPECT_EQ(fixture.app.LoadedTesselCount(), 1);
        EXPECT_EQ(first.GetItemAt(0, 1), third.GetItemAt(0, 1));
        first.ReleaseItemAt(0, 1);
        third.ReleaseItemAt(0, 1);
        // The other two have released their items, and the remaining container must still reach
        // all five.
        ExpectFigures(second);
    }
    EXPECT_EQ(fixture.app.LoadedTesselCount(), 0);
    Tessel<Bitmap> again("Figures (Kahl)");
    EXPECT_EQ(again.ItemCount(), 5) << "the last user gone, the file is read again";
    // An index written again is read again: a name it has gained is found.
    std::ofstream(folder + "/tesselfile.map", std::ios::binary)
        << fixtures::IndexFile({{"figures.vxs", "Figures"}, {"figures.vxs", "Figures (Ilvesk)"}});
    // "again" is still alive here, though its own name is no longer in the rewritten index.
    Tessel<Bitmap> added("Figures (Ilvesk)");
    EXPECT_EQ(added.ItemCount(), 5);
    EXPECT_TRUE(fixture.platform.MessageBoxes().empty());
}

struct DamagedContainer {
    const char* what;
    std::string file;
};

class DamagedContainerTest : public ::testing::TestWithParam<DamagedContainer> {};

// The file's header counts and positions as read, with one field changed.
std::string Patched(std::string bytes, size_t at, std::initializer_list<uint8_t> values) {
    // Takes its own copy, so the shared file stays whole for the other cases. The caller gives the
    // low byte first and must keep the position plus the values inside the string, since the index
    // is not checked.
    for (uint8_t value : values) bytes[at++] = static_cast<char>(value);
    return bytes;
}

TEST_P(DamagedContainerTest, IsReportedAndLeavesTheContainerEmpty) {
    fixtures::AppFixture fixture;
    const std::string path = fixtures::WriteTestFile("damaged.vxs", GetParam().file);
    // The damage raises a message box while reading, so its answer has to be queued first.
    fixture.platform.ScriptMessageBox(IDOK);
    Tessel<Bitmap> figures;
    fixtures::ReadContainerFile(figures, path);
    EXPECT_NE(figures.Problem(), "");
    // Nothing read before the damage may remain. When only the last item's pixels are cut short,
    // the groups and items ahead of it are dropped as well.
    EXPECT_EQ(figures.GroupCount(), 0);
    EXPECT_EQ(figures.ItemCount(), 0);
    EXPECT_EQ(figures.GetItemAt(0, 0), nullptr);
    ASSERT_EQ(fixture.platform.MessageBoxes().size(), 1u);
    EXPECT_THAT(fixture.platform.MessageBoxes()[0].text, ::testing::HasSubstr("damaged"));
}

// Built from kFigures when the program starts, so it must stay below it in this file: such objects
// are initialised in the order they are defined.
const std::string kFile = fixtures::Container(kFigures).file;
// Positions in the file: the header's counts, the first group's entry and its first item record.
constexpr size_t kGroupsAt = 128, kItemsAt = 130, kFirstGroup = 132, kFirstItem = 132 + 138;

// The intact header counts 2 groups and 5 items. A count of 2 is too few for the three items of
// "Walk", 6 is one more than the groups hold, and 3 groups ask for an entry that is not there. The
// bytes FF FF read as -1 in a signed 16-bit count. As a next-group position, FF FF 00 00 is 65535,
// past the end, and 0 lies before the entry itself. The first cut, at 100 bytes, ends before the
// counts at 128.
INSTANTIATE_TEST_SUITE_P(
    Tessel, DamagedContainerTest,
    ::testing::Values(
        DamagedContainer{"a header cut short", kFile.substr(0, 100)},
        DamagedContainer{"more items in a group than the header counts", Patched(kFile, kItemsAt, {2, 0})},
        DamagedContainer{"fewer items in the groups than the header counts",
                         Patched(kFile, kItemsAt, {6, 0})},
        DamagedContainer{"a negative group count", Patched(kFile, kGroupsAt, {0xFF, 0xFF})},
        DamagedContainer{"a group entry cut short", Patched(kFile, kGroupsAt, {3, 0})},
        DamagedContainer{"a next group outside the file",
                         Patched(kFile, kFirstGroup + 134, {0xFF, 0xFF, 0, 0})},
        DamagedContainer{"a next group pointing back", Patched(kFile, kFirstGroup + 134, {0, 0, 0, 0})},
        DamagedContainer{"an item of an unknown pixel type", Patched(kFile, kFirstItem + 136, {9, 0})},
        DamagedContainer{"an item whose pixels pass the file", kFile.substr(0, kFile.size() - 2)}),
    fixtures::NameFromWhat());

}  // namespace
