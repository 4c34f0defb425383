// The image-set packer: a manifest and its PNG pictures packed into a container that the game's reader
// reads back item for item, unpacked into the same pictures again, and bad manifests and containers refused.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "framework/display/Bitmap.h"
#include "framework/display/Blit.h"
#include "framework/display/Tessel.h"
#include "platform/core/testing.h"
#include "tests/fixtures/CaseNames.h"
#include "tests/fixtures/FieldBytes.h"
#include "tests/fixtures/TestApp.h"
#include "tests/framework/display/ImageFiles.h"
#include "tools/vximageset/ImageSet.h"

namespace {

using ::testing::ElementsAreArray;
using Bytes = std::vector<uint8_t>;

// Colour i is (i, 3i, 7i): every colour differs in red, so each is its own nearest.
std::string PaletteFile() {
    // Each entry is written blue, green, red and a zero byte, the reverse of the order in which a
    // pixel's rgba is filled. The products wrap at 256: colour 100 is stored as 188, 44, 100, 0,
    // since 700 - 512 = 188 and 300 - 256 = 44.
    fixtures::FieldBytes bytes;
    bytes.Raw("Merovin Palette");
    for (int i = 0; i < 256; ++i)
        bytes.Byte(static_cast<uint8_t>(7 * i))
            .Byte(static_cast<uint8_t>(3 * i))
            .Byte(static_cast<uint8_t>(i))
            .Byte(0);
    bytes.Raw(std::string(5 * 256, '\0'));
    return bytes.Bytes();
}

// A pixel of palette index i, or a mark: alpha 0 transparent, black or white of alpha 128 shadow or
// highlight.
struct Pixel {
    // Negative values pick a mark: -1 is the black of a shadow, -2 the white of a highlight.
    int index;
    // The default makes {5} an opaque pixel of colour 5. PictureOf only compares this with 0; the
    // 128 or 255 it writes follows from the index.
    uint8_t alpha = 255;
};
constexpr Pixel kClear{0, 0};
constexpr Pixel kShade{-1, 128};
constexpr Pixel kLight{-2, 128};

// The height comes from the number of pixels, so the list must hold whole rows: 6 pixels at width
// 3 make 2 rows. With a remainder the division would round down and rgba would hold more than
// width times height pixels.
vximageset::Picture PictureOf(int32_t width, const std::vector<Pixel>& pixels) {
    vximageset::Picture picture{width, static_cast<int32_t>(pixels.size()) / width, {}};
    for (const Pixel& p : pixels) {
        // Tested before the index, because kClear carries index 0 and would otherwise come out as
        // the opaque colour 0.
        if (p.alpha == 0) {
            picture.rgba.insert(picture.rgba.end(), {0, 0, 0, 0});
        } else if (p.index < 0) {
            const uint8_t level = p.index == -2 ? 255 : 0;
            picture.rgba.insert(picture.rgba.end(), {level, level, level, 128});
        } else {
            // The same wrapping products as in PaletteFile, so that each opaque pixel equals its
            // palette entry exactly: index 250 gives 250, 238, 214.
            const auto i = static_cast<uint8_t>(p.index);
            picture.rgba.insert(picture.rgba.end(),
                                {i, static_cast<uint8_t>(3 * i), static_cast<uint8_t>(7 * i), 255});
        }
    }
    return picture;
}

// An item line holds a name, a picture file, a pixel type and, if wanted, a hot spot: second is of
// type 6 with its hot spot at 2, 1, while first gives none and is read back with 0, 0. The tests
// below count on two items in the first group and one in the second.
const std::string kManifest =
    "# figures\n"
    "container Figures\n"
    "group Walk\n"
    "item first a.png 1\n"
    "item second b.png 6 2 1   # row-encoded with shadow runs\n"
    "group Stand\n"
    "item still c.png 5 1 0\n";

// Gives each test a fresh folder holding the three pictures as PNG files, and the palette they are
// drawn with. Tests add their own containers to the same folder, and all of it goes when the
// fixture is destroyed.
class PackerTest : public ::testing::Test {
  protected:
    // The members declared further down are already initialised when this body runs, so folder and
    // the pictures can be used here. The checks are EXPECT because the ASSERT macros return from
    // the function, which a constructor does not allow.
    PackerTest() {
        std::filesystem::create_directories(folder);
        std::string error;
        EXPECT_TRUE(vximageset::WritePng(folder + "/a.png", a, error)) << error;
        EXPECT_TRUE(vximageset::WritePng(folder + "/b.png", b, error)) << error;
        EXPECT_TRUE(vximageset::WritePng(folder + "/c.png", c, error)) << error;
        EXPECT_TRUE(vximageset::ReadPaletteFile(PaletteFile(), colours, error)) << error;
    }
    ~PackerTest() override { std::filesystem::remove_all(folder); }

    // Goes the whole way from the manifest's text and the PNG files to the container's bytes. It
    // returns a value, so a failed step is only recorded and the caller goes on with whatever
    // bytes holds.
    std::string Packed() {
        vximageset::Manifest manifest;
        std::string error, bytes;
        EXPECT_TRUE(vximageset::ReadManifest(kManifest, manifest, error)) << error;
        EXPECT_TRUE(vximageset::Pack(manifest, folder, colours, bytes, error)) << error;
        return bytes;
    }

    platform::TestPlatform platform;
    // The process id keeps test programs running side by side out of each other's folder. Tests in
    // one process share the name one after another, which is why the destructor has to empty it.
    const std::string folder = ::testing::TempDir() + "vx-packer-" + std::to_string(::getpid());
    vximageset::PaletteColours colours;
    const vximageset::Picture a = PictureOf(3, {{1}, {2}, {3}, {0}, {5}, {250}});
    // The shadow pixels stand both next to each other inside a row and alone at the end of one,
    // and the clear ones at the start and inside, so the row encoding meets runs of each kind.
    const vximageset::Picture b =
        PictureOf(5, {kClear, {9}, kShade, kShade, {10}, {11}, {12}, {13}, kClear, kShade});
    const vximageset::Picture c = PictureOf(4, {kLight, kShade, {7}, kClear});
};

// The item's pixels as indices, top row first; shadow runs as 255.
Bytes Indices(Bitmap& item) {
    // Starts as zeros, the value the tests expect for a clear pixel, so a pixel that decoding
    // leaves alone counts as clear.
    Bytes rows(static_cast<size_t>(item.GetStride() * item.GetHeight()), 0);
    if (item.GetPixelType() == kPixelsShadowRuns) {
        // With 255 in every place, the table yields 255 for whatever index is looked up, so a
        // shadow shows as 255 regardless of what lies under it.
        RemapTable shadow;
        shadow.fill(255);
        // The argument after the height is the gap between the end of one row and the start of the
        // next: a stride of 8 and a width of 5 would give 3.
        DecodeRunsShadow(rows.data(), item.GetPixels(), 0, 0, item.GetWidth(), item.GetHeight(),
                         item.GetStride() - item.GetWidth(), shadow, nullptr);
    } else {
        // The other types are taken byte for byte as stored. The loop below reads stride times
        // height bytes, so the item must hold at least that many.
        rows.assign(item.GetPixels(), item.GetPixels() + item.GetByteCount());
    }
    // Copies only the width of each row and drops the padding up to the stride, so that the result
    // can be compared with a plain list of pixels.
    Bytes image;
    for (int y = 0; y < item.GetHeight(); ++y)
        image.insert(image.end(), rows.begin() + y * item.GetStride(),
                     rows.begin() + y * item.GetStride() + item.GetWidth());
    return image;
}

TEST_F(PackerTest, TheGameReadsThePackedContainerItemForItem) {
    const std::string path = folder + "/figures.vxs";
    // The unnamed stream is closed at the end of this statement, so the file is complete before
    // the reader opens it.
    std::ofstream(path, std::ios::binary) << Packed();
    Tessel<Bitmap> figures;
    fixtures::ReadContainerFile(figures, path);
    ASSERT_EQ(figures.Problem(), "");
    ASSERT_EQ(figures.GroupCount(), 2);
    // The index counts through the whole container: frame 0 of group 1 follows the two items of
    // Walk and is number 2. FindItem answers with the same kind of number, not with the place
    // inside the group.
    EXPECT_EQ(figures.ItemIndex(0, 1), 2);
    EXPECT_EQ(figures.FindItem("still", 1), 2);
    struct Expected {
        const char* name;
        Dim size;
        Point hotSpot;
        int16_t type;
        Bytes indices;
    };
    // The 0 in first is the opaque colour 0, while in second and still it is a clear pixel. Type 5
    // stores its marks as plain indices, 252 for the highlight and 255 for the shadow; the 255s of
    // second come from the table in Indices.
    const std::vector<Expected> expected = {
        {"first", Dim(3, 2), Point(0, 0), 1, {1, 2, 3, 0, 5, 250}},
        {"second", Dim(5, 2), Point(2, 1), 6, {0, 9, 255, 255, 10, 11, 12, 13, 0, 255}},
        {"still", Dim(4, 1), Point(1, 0), 5, {252, 255, 7, 0}},
    };
    for (int16_t i = 0; i < 3; ++i) {
        // Turns the running number into frame and group: 0 and 1 are frames 0 and 1 of group 0,
        // and 2 is frame 0 of group 1.
        Bitmap* item = figures.GetItemAt(i < 2 ? i : 0, i < 2 ? 0 : 1);
        ASSERT_NE(item, nullptr);
        const Expected& want = expected[static_cast<size_t>(i)];
        EXPECT_EQ(item->GetName(), want.name);
        EXPECT_EQ(item->GetSize(), want.size);
        EXPECT_EQ(item->GetHotSpot(), want.hotSpot);
        EXPECT_EQ(item->GetPixelType(), want.type);
        EXPECT_THAT(Indices(*item), ElementsAreArray(want.indices)) << want.name;
    }
    figures.DeleteItems();
}

TEST_F(PackerTest, UnpackingGivesThePackedPicturesBack) {
    const std::string out = folder + "/unpacked";
    std::filesystem::create_directories(out);
    std::string error;
    ASSERT_TRUE(vximageset::Unpack(Packed(), colours, out, error)) << error;
    // An unpacked file is named after its group and its item, joined by a hyphen.
    const std::vector<std::pair<std::string, const vximageset::Picture*>> pictures = {
        {"Walk-first.png", &a}, {"Walk-second.png", &b}, {"Stand-still.png", &c}};
    for (const auto& [name, original] : pictures) {
        vximageset::Picture unpacked;
        ASSERT_TRUE(vximageset::ReadPng(out + "/" + name, unpacked, error)) << error;
        EXPECT_EQ(unpacked.width, original->width) << name;
        // Byte equality can be asked for because the pictures hold only what survives packing:
        // exact palette colours, clear pixels of four zeros, and black or white at alpha 128.
        EXPECT_THAT(unpacked.rgba, ElementsAreArray(original->rgba)) << name;
    }
}

TEST_F(PackerTest, QuantisingKeepsTheMarkedIndicesForTheirMarks) {
    const vximageset::Picture marks = PictureOf(4, {{252}, {0}, {255}, kClear});
    // In type 1 no index is set apart, so the opaque colours 252, 0 and 255 keep their own. The
    // clear pixel also becomes 0 and can no longer be told from colour 0.
    EXPECT_THAT(vximageset::Quantise(marks, 1, colours), ElementsAreArray(Bytes{252, 0, 255, 0}));
    // In type 5 the three indices stand for highlight, clear and shadow, so opaque pixels of those
    // colours must move to other entries or they would be drawn as marks. Which entry they get is
    // left open; only the clear pixel keeps 0.
    const Bytes highlight = vximageset::Quantise(marks, 5, colours);
    EXPECT_NE(highlight[0], 252);
    EXPECT_NE(highlight[1], 0);
    EXPECT_NE(highlight[2], 255);
    EXPECT_EQ(highlight[3], 0);
}

struct BadManifest {
    const char* what;
    std::string text;
};

class BadManifestTest : public ::testing::TestWithParam<BadManifest> {};

// A case passes when reading fails and leaves some error text; the wording is left free.
TEST_P(BadManifestTest, IsRefusedWithItsLine) {
    vximageset::Manifest manifest;
    std::string error;
    EXPECT_FALSE(vximageset::ReadManifest(GetParam().text, manifest, error));
    EXPECT_NE(error, "");
}

// Each text breaks one rule. Type 7 is one above the 6 that kManifest uses, and 40000 is more than
// a signed 16-bit number holds.
INSTANTIATE_TEST_SUITE_P(
    Packer, BadManifestTest,
    ::testing::Values(BadManifest{"an item before any group", "item a a.png 1\ngroup G\n"},
                      BadManifest{"a pixel type out of range", "group G\nitem a a.png 7\n"},
                      BadManifest{"an item without its picture", "group G\nitem a\n"},
                      BadManifest{"a hot spot without y", "group G\nitem a a.png 1 3\n"},
                      BadManifest{"a hot spot out of range", "group G\nitem a a.png 1 40000 0\n"},
                      BadManifest{"an unknown keyword", "group G\nsprite a a.png 1\n"},
                      BadManifest{"no group", "container C\n"}),
    fixtures::NameFromWhat());

TEST_F(PackerTest, UnpackingRefusesDamagedContainersAndNamesOutsideTheFolder) {
    std::string packed = Packed(), error;
    EXPECT_FALSE(vximageset::Unpack(packed.substr(0, packed.size() - 3), colours, folder, error));
    std::string escaping = packed;
    // Position 132 is where the first group's name starts, after the 128 bytes of the container's
    // name and two 2-byte counts. "Walk" and its closing zero are replaced by five bytes, so
    // nothing behind them moves; the length is passed because the text would otherwise end at the
    // zero.
    escaping.replace(132, 5, "../x\0", 5);
    EXPECT_FALSE(vximageset::Unpack(escaping, colours, folder, error));
    EXPECT_THAT(error, ::testing::HasSubstr("plain file name"));
    // The group's name leads the file name, so "../x" would have put x-first.png beside the folder
    // instead of in it.
    EXPECT_FALSE(std::filesystem::exists(folder + "/../x-first.png"));
}

// A container of one group: the items' records carry the sizes and types given, over the bytes given, each
// pointing at the next record's position given (0 for none).
struct CraftedItem {
    int32_t width, height, type;
    // The item's stored bytes, which may be far fewer than the sizes above call for.
    std::string data;
    int64_t next = 0;
};
// Writes a 132-byte header, one group of 138 bytes (a name of 128, a 2-byte count and two 4-byte
// numbers) and then the records one after another. Only one group is ever written: the groups
// argument changes just the count in the header, so 2 makes a reader follow nextGroup.
std::string Crafted(const std::vector<CraftedItem>& items, int32_t groups = 1, int64_t nextGroup = 0) {
    fixtures::FieldBytes bytes;
    bytes.Padded("Crafted", 128)
        .Shorts({groups, static_cast<int32_t>(items.size())})
        .Padded("G", 128)
        .Short(static_cast<int32_t>(items.size()))
        .Long(0)
        .Long(nextGroup);
    for (size_t k = 0; k < items.size(); ++k) {
        const CraftedItem& item = items[k];
        bytes.Append(fixtures::ItemRecord(
            {"i" + std::to_string(k), item.width, item.height, 0, 0, item.type, {}}, item.data, item.next));
    }
    return bytes.Bytes();
}

struct DamagedContainer {
    const char* what;
    std::string bytes;
    const char* error;
};

class DamagedContainerTest : public ::testing::TestWithParam<DamagedContainer> {};

// Each is refused with what is wrong, before an image of the sizes its header claims is made: the large
// sides are refused as such, not after their rows were allocated and compared with the bytes.
TEST_P(DamagedContainerTest, IsRefusedBeforeItsImageIsMade) {
    // These tests do not use PackerTest, so they make and remove a folder of their own. The
    // palette stays at its initial values because no case gets as far as its pixels.
    const std::string folder = fixtures::TestFolder("vx-unpack-damaged");
    vximageset::PaletteColours colours{};
    std::string error;
    EXPECT_FALSE(vximageset::Unpack(GetParam().bytes, colours, folder, error));
    EXPECT_THAT(error, ::testing::HasSubstr(GetParam().error));
    std::filesystem::remove_all(folder);
}

// The first record follows the header and the only group, at 132 + 138 = 270. The group itself
// starts at 132, which is why that number as nextGroup points the group at itself.
constexpr int64_t kFirstRecord = 132 + 138;

// The sides of 65535 multiply to 4294836225, which still fits an unsigned 32-bit number but not a
// signed one. The two cases that point back at themselves claim a second item or a second group,
// so that the link has to be followed.
INSTANTIATE_TEST_SUITE_P(
    Unpacker, DamagedContainerTest,
    ::testing::Values(
        DamagedContainer{"a width of 0", Crafted({{0, 3, 1, ""}}), "no pixels"},
        DamagedContainer{"a height of 0 in row records", Crafted({{3, 0, 4, ""}}), "no pixels"},
        DamagedContainer{"the largest sides over four bytes", Crafted({{65535, 65535, 1, "abcd"}}), "4096"},
        DamagedContainer{"400 megapixels over four bytes", Crafted({{20000, 20000, 1, "abcd"}}), "4096"},
        DamagedContainer{"the largest sides over one row record",
                         Crafted({{65535, 65535, 6, std::string("\x02\x00", 2)}}), "4096"},
        DamagedContainer{"an item whose next record is itself",
                         Crafted({{1, 1, 1, "abcd", kFirstRecord}, {1, 1, 1, "abcd"}}), "next record"},
        DamagedContainer{"a group whose next group is itself", Crafted({{1, 1, 1, "abcd"}}, 2, 132),
                         "next group"}),
    fixtures::NameFromWhat());

// The game finds each container by the name its header holds.
TEST_F(PackerTest, TheIndexNamesEachContainerSoThatTheGameLoadsItByName) {
    std::ofstream(folder + "/figures.vxs", std::ios::binary) << Packed();
    // PackPictures is handed the picture itself, so the item's file name stays empty.
    vximageset::Manifest manifest{"Buttons", {{"Up", {{"plain", "", 1, 0, 0}}}}};
    std::string buttons, index, error;
    ASSERT_TRUE(vximageset::PackPictures(manifest, {{a}}, colours, buttons, error)) << error;
    std::ofstream(folder + "/buttons.vxs", std::ios::binary) << buttons;
    ASSERT_TRUE(vximageset::MakeIndex({folder + "/figures.vxs", folder + "/buttons.vxs"}, index, error))
        << error;
    // The index has to lie in the folder under this name before the first container is asked for
    // by name.
    std::ofstream(folder + "/tesselfile.map", std::ios::binary) << index;
    fixtures::AppFixture fixture(folder);
    Tessel<Bitmap> loaded("Buttons");
    EXPECT_EQ(loaded.ItemCount(), 1);
    EXPECT_EQ(loaded.GetItemAt(0, 0)->GetWidth(), 3);
    loaded.ReleaseItemAt(0, 0);
    Tessel<Bitmap> figures("Figures");
    EXPECT_EQ(figures.ItemCount(), 3);

    // One file may go by further names, each loading the same container.
    ASSERT_TRUE(vximageset::MakeNamedIndex(
        {{folder + "/buttons.vxs", ""}, {folder + "/buttons.vxs", "Knobs"}, {folder + "/figures.vxs", "Men"}},
        index, error))
        << error;
    std::ofstream(folder + "/tesselfile.map", std::ios::binary | std::ios::trunc) << index;
    // The fixture is still the one made before the index was rewritten, so these names load only
    // if the index is read anew. An entry with an empty name goes by the name in the container's
    // header, which is why Buttons still loads beside Knobs.
    Tessel<Bitmap> knobs("Knobs"), men("Men"), plain("Buttons");
    EXPECT_EQ(knobs.ItemCount(), 1);
    EXPECT_EQ(plain.ItemCount(), 1);
    EXPECT_EQ(men.ItemCount(), 3);

    EXPECT_FALSE(vximageset::MakeIndex({folder + "/absent.vxs"}, index, error));
    // A copy of a good container, so only its name can be the reason for the refusal. The
    // extension counts: the name has 16 characters with it and exactly 12 without.
    std::filesystem::copy_file(folder + "/buttons.vxs", folder + "/longername13.vxs");
    EXPECT_FALSE(vximageset::MakeIndex({folder + "/longername13.vxs"}, index, error));
    EXPECT_THAT(error, ::testing::HasSubstr("longer than 12"));
}

TEST_F(PackerTest, TheDescriptionsFileDescribesEachContainerAsItsFileDoes) {
    const std::string path = folder + "/figures.vxs";
    std::ofstream(path, std::ios::binary) << Packed();
    // The group's name has 32 characters. The container takes it, so packing succeeds, but the
    // descriptions file has no room for it.
    vximageset::Manifest manifest{"Buttons",
                                  {{"A group name far too long to fit", {{"plain", "", 1, 0, 0}}}}};
    std::string buttons, header, error;
    ASSERT_TRUE(vximageset::PackPictures(manifest, {{a}}, colours, buttons, error)) << error;
    std::ofstream(folder + "/buttons.vxs", std::ios::binary) << buttons;
    std::vector<std::string> skipped;
    // A container that cannot be described does not make the call fail; it is left out and its
    // name is put in skipped. The figures file is listed twice to show that each name gets a full
    // description.
    ASSERT_TRUE(vximageset::MakeHeaderFile({{path, ""}, {folder + "/buttons.vxs", ""}, {path, "Men"}}, header,
                                           skipped, error))
        << error;
    EXPECT_EQ(skipped, std::vector<std::string>{"Buttons"}) << "its group name does not fit";
    Tessel<Bitmap> fromFile;
    fixtures::ReadContainerFile(fromFile, path);
    // The cursor walks through the header file. ReadFromMemory has to move it past the description
    // it reads, because the next round and the last check start from where it stands.
    const auto* cursor = reinterpret_cast<const uint8_t*>(header.data());
    const auto* end = cursor + header.size();
    for (const char* name : {"Figures", "Men"}) {
        // An entry starts with 64 bytes for the container's name and 13 for its file, enough for
        // 12 characters and a zero: 77 in all. Checked first so that FieldText does not read past
        // the end.
        ASSERT_GE(end - cursor, 77);
        EXPECT_EQ(imageset::FieldText(cursor, 64), name);
        EXPECT_EQ(imageset::FieldText(cursor + 64, 13), "figures.vxs");
        cursor += 77;
        Tessel<Bitmap> described;
        described.ReadFromMemory(path, cursor, end);
        ASSERT_EQ(described.Problem(), "");
        ASSERT_EQ(described.ItemCount(), fromFile.ItemCount());
        for (int16_t i = 0; i < 3; ++i) {
            const int16_t frame = i < 2 ? i : 0, group = i < 2 ? 0 : 1;
            // Both containers hand out the same item, and both get it back at the end of the
            // round; fromFile serves the rounds of both names and is emptied only after the loop.
            Bitmap* want = fromFile.GetItemAt(frame, group);
            Bitmap* got = described.GetItemAt(frame, group);
            ASSERT_NE(got, nullptr);
            EXPECT_EQ(got->GetName(), want->GetName());
            EXPECT_EQ(got->GetSize(), want->GetSize());
            EXPECT_EQ(got->GetHotSpot(), want->GetHotSpot());
            EXPECT_EQ(got->GetPixelType(), want->GetPixelType());
            EXPECT_EQ(Indices(*got), Indices(*want))
                << "the pixels are read from the file where the record says";
            fromFile.ReleaseItemAt(frame, group);
            described.ReleaseItemAt(frame, group);
        }
        described.DeleteItems();
    }
    // Nothing may be left over, which also shows that the skipped Buttons wrote no part of an
    // entry.
    EXPECT_EQ(cursor, end);
    fromFile.DeleteItems();
    // The cut at 200 falls inside the first group's name, which runs from 132 to 260.
    std::ofstream(folder + "/cut.vxs", std::ios::binary) << Packed().substr(0, 200);
    EXPECT_FALSE(vximageset::MakeHeaderFile({{folder + "/cut.vxs", ""}}, header, skipped, error));
}

TEST(NameListTest, LinesOfAContainerATabAndANameAreEntriesAndOthersAreRefused) {
    // One entry is there beforehand, to show that reading adds to the list and does not replace
    // it.
    std::vector<vximageset::IndexEntry> entries{{"first.vxs", ""}};
    std::string error;
    ASSERT_TRUE(
        vximageset::ReadNameList("a.vxs\tGreek Hoplites\n\nb.vxs\tHorse (Half size)\n", entries, error));
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[1].path, "a.vxs");
    EXPECT_EQ(entries[1].name, "Greek Hoplites");
    EXPECT_EQ(entries[2].name, "Horse (Half size)");
    for (const char* bad : {"a.vxs Greek Hoplites\n", "\tName\n", "a.vxs\t\n"}) {
        EXPECT_FALSE(vximageset::ReadNameList(std::string("ok.vxs\tOk\n") + bad, entries, error)) << bad;
        EXPECT_THAT(error, ::testing::HasSubstr("line 2"));
        EXPECT_EQ(entries.size(), 3u);
    }
}

TEST_F(PackerTest, PicturesShortOfTheirPixelsAreRefused) {
    vximageset::Manifest manifest{"Buttons", {{"Up", {{"plain", "", 1, 0, 0}}}}};
    vximageset::Picture cut = a;
    // A picture of 3 by 2 needs 24 bytes, and this one has 23.
    cut.rgba.pop_back();
    std::string bytes, error;
    EXPECT_FALSE(vximageset::PackPictures(manifest, {{cut}}, colours, bytes, error));
    // Nothing is handed over for the item here. The error text checked below is that of this
    // second call.
    EXPECT_FALSE(vximageset::PackPictures(manifest, {{}}, colours, bytes, error));
    EXPECT_THAT(error, ::testing::HasSubstr("no picture"));
}

}  // namespace
