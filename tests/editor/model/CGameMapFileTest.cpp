// The map file: the exact bytes the editor writes (in the layout the game's map reader takes), reading them
// back, the tower and impassable codes between the two programs, and damaged or unwritable files leaving
// everything as it was.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "editor/model/CGameMap.h"
#include "platform/core/testing.h"
#include "tests/editor/model/MapSheets.h"
#include "tests/fixtures/FieldBytes.h"
#include "tests/fixtures/MapFile.h"

namespace {

using fixtures::FieldBytes;
using fixtures::MapFile;

// One text serves all kinds of damage, so the tests below compare each refusal with it.
constexpr const char* kDamaged = "This map is damaged or is in an unsupported format.";

std::string Contents(const std::string& path) {
    // A file that cannot be opened gives an empty string, the same as an empty file. A test that
    // must know whether the file exists asks the file system instead.
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// Everything but the identifier, which is new on every write.
std::string WithoutIdentifier(const std::string& bytes) {
    // Keeps the first 4 bytes and leaves out the 16 after them. The input must have at least 20
    // bytes, or substr throws.
    return bytes.substr(0, 4) + bytes.substr(20);
}

class MapFiles : public ::testing::Test {
  protected:
    // A 3 x 2 map: woods at altitude 3 on 1000, impassable 1100, water at 1201, a minor river between 1000
    // and 1100 and an impassable side between 1201 and 1100.
    void Paint(CGameMap& map) {
        map.SetName("Plain");
        map.Resize(3, 2);
        // This is a copy of the hex. Edits to it reach the map when SetHex stores it, which is why
        // each hex is fetched, changed and set in turn.
        CHex hex = map.GetHex(1000);
        hex.SetAltitude(3);
        hex.AddAttribute(editor::kWoods);
        // Side 4 of 1000 is also side 8 of 1100, so this river shows up when 1100 is read.
        hex.AddSideCode(4, editor::kMinorRiver);
        map.SetHex(1000, hex);
        hex = map.GetHex(1100);
        hex.AddAttribute(editor::kImpassable);
        map.SetHex(1100, hex);
        hex = map.GetHex(1201);
        hex.SetAltitude(0);
        // Side 8 of 1201 is side 4 of 1100, so the impassable side borders the impassable hex.
        hex.AddSideCode(8, editor::kImpassable);
        map.SetHex(1201, hex);
    }

    std::string Put(const std::string& name, const std::string& bytes) {
        // The temporary stream closes at the end of this statement, so the file is complete when
        // its path is handed back.
        std::ofstream(install_.PathOf(name), std::ios::binary) << bytes;
        return install_.PathOf(name);
    }

    // A map the damaged files must leave alone.
    std::unique_ptr<CGameMap> KeptMap() {
        auto map = std::make_unique<CGameMap>();
        Paint(*map);
        // Renamed so that the map can be told from a freshly painted one.
        map->SetName("Kept");
        return map;
    }

    platform::TestPlatform platform_;
    editortest::ScratchInstall install_;
};

TEST_F(MapFiles, WritesTheGameLayoutAndReadsItBackEqual) {
    CGameMap written;
    Paint(written);
    written.SetFileName(install_.PathOf("plain.map"));
    ASSERT_TRUE(written.Write());

    // The expected bytes are built without the editor's writer. Positions here are hex numbers
    // less 1000, so 201 is hex 1201. The impassable code has one value in the editor and another
    // in the file.
    const auto layout = MapFile(3, 2)
                            .Name("Plain")
                            .Elevation(0, 3)
                            .Elevation(201, 0)
                            .Terrain(0, {editor::kWoods})
                            .Terrain(100, {editor::kImpassableInFile})
                            .Side(0, 4, {editor::kMinorRiver})
                            .Side(201, 8, {editor::kImpassableInFile})
                            .Bytes();
    const std::string expected(layout.begin(), layout.end());
    const std::string bytes = Contents(written.GetFileName());
    // The sum is 191. The 5 is the length of "Plain", the 6 is one altitude byte for each of 3 x 2
    // hexes, and the last 8 are the four painted codes at two bytes each.
    EXPECT_EQ(bytes.size(), 28u + 5 + 6 + 2 * 72 + 2 * 4);
    EXPECT_EQ(WithoutIdentifier(bytes), WithoutIdentifier(expected));

    // Writing the unchanged map again must still change bytes 4 to 19, the reason the comparison
    // above leaves them out.
    ASSERT_TRUE(written.Write());
    EXPECT_NE(Contents(written.GetFileName()).substr(4, 16), bytes.substr(4, 16)) << "a new identifier";

    CGameMap read;
    read.SetFileName(written.GetFileName());
    ASSERT_TRUE(read.Read());
    EXPECT_EQ(read.GetName(), "Plain");
    EXPECT_EQ(read.GetHeight(), 3);
    EXPECT_EQ(read.GetWidth(), 2);
    EXPECT_EQ(read.GetStartNumber(), 1000);
    for (int index = 0; index < 6; ++index) {
        const int hex = written.IndexToHex(index);
        const CHex& a = written.GetHex(hex);
        const CHex& b = read.GetHex(hex);
        EXPECT_EQ(a.GetAltitude(), b.GetAltitude()) << hex;
        EXPECT_EQ(a.GetAttributeCount(), b.GetAttributeCount()) << hex;
        for (int k = 0; k < a.GetAttributeCount(); ++k)
            EXPECT_EQ(a.GetAttribute(k), b.GetAttribute(k)) << hex;
        // Directions 3 and 7 are missing because a hex has no side there.
        for (int direction : {1, 2, 4, 5, 6, 8}) {
            uint8_t codesA[editor::kMaxCellCodes], codesB[editor::kMaxCellCodes];
            const int count = a.GetSideCodes(direction, codesA);
            // Fatal on purpose: codesB is filled up to its own count, and comparing further would
            // read bytes that were never set.
            ASSERT_EQ(b.GetSideCodes(direction, codesB), count) << hex << " side " << direction;
            EXPECT_TRUE(std::equal(codesA, codesA + count, codesB)) << hex << " side " << direction;
        }
    }
    EXPECT_TRUE(read.GetHex(1100).HasAttribute(editor::kImpassable));
    // The file holds this side once, under 1201. Finding it on 1100 shows that the read map shares
    // sides between neighbours as the written one does.
    EXPECT_TRUE(read.GetHex(1100).HasSideCode(4, editor::kImpassable));
    // No redraw was asked for here, so reading has made the picture by itself.
    EXPECT_EQ(read.GetPicture().GetHeight(), 189);
    EXPECT_TRUE(platform_.MessageBoxes().empty());
}

TEST_F(MapFiles, TheGamesTowersAndImpassableHexesComeBackFromAReadAndAWrite) {
    // The game's tower (14) and impassable (20) in a hex, and impassable on a side.
    const auto bytes = MapFile(1, 1).Terrain(0, {14, 20, 2}).Side(0, 5, {20}).Bytes();
    CGameMap map;
    map.SetFileName(Put("codes.map", std::string(bytes.begin(), bytes.end())));
    ASSERT_TRUE(map.Read());
    const CHex& hex = map.GetHex(1000);
    ASSERT_EQ(hex.GetAttributeCount(), 3);
    // The codes keep the order they have in the file: 14 comes back as the editor's tower, 20 as
    // its impassable, and 2 is rocky ground.
    EXPECT_EQ(hex.GetAttribute(0), editor::kTower);
    EXPECT_EQ(hex.GetAttribute(1), editor::kImpassable);
    EXPECT_EQ(hex.GetAttribute(2), editor::kRocky);
    EXPECT_TRUE(hex.HasSideCode(5, editor::kImpassable));
    // Written again, the tower stays a tower and impassable stays impassable.
    ASSERT_TRUE(map.Write());
    // Whole files are compared, so both the order of the codes and their translation back to the
    // game's values have to hold.
    EXPECT_EQ(WithoutIdentifier(Contents(map.GetFileName())),
              WithoutIdentifier(std::string(bytes.begin(), bytes.end())));
}

TEST_F(MapFiles, ADamagedFileIsRefusedAndTheMapKept) {
    const auto plain = MapFile(3, 2).Bytes();
    // The file without its first 4 bytes, so a case can put another version number in front of an
    // otherwise good map.
    const std::string body(plain.begin() + 4, plain.end());
    const auto bytes = [](const MapFile& file) {
        const auto b = file.Bytes();
        return std::string(b.begin(), b.end());
    };
    // Several cases lie just past a limit: a name of 80 where 79 is the longest, eleven codes
    // where ten fit. The code 257 would become 1 if it were cut to a byte, so it must be refused
    // before it is narrowed. The negative length replaces bytes 20 and 21.
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"another version", FieldBytes().Long(1).Raw(body).Bytes()},
        {"a name of 80 characters", bytes(MapFile(3, 2).Name(std::string(80, 'n')))},
        {"a negative name length", FieldBytes()
                                       .Raw(bytes(MapFile(3, 2)).substr(0, 20))
                                       .Short(-3)
                                       .Raw(bytes(MapFile(3, 2)).substr(22))
                                       .Bytes()},
        {"a cell of eleven codes", bytes(MapFile(3, 2).Cell(0, 0, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}))},
        {"a cell of thirteen codes", bytes(MapFile(3, 2).Cell(0, 0, std::vector<uint16_t>(13, 1)))},
        {"a code above 255", bytes(MapFile(3, 2).Terrain(0, {257}))},
        {"a height of 51", bytes(MapFile(3, 2).HeaderColumns(51))},
        {"a start number past the last hex number", bytes(MapFile(3, 2).LabelOffset(32700))},
        {"a negative start number", bytes(MapFile(3, 2).LabelOffset(-100))},
        {"a file cut in its altitudes", bytes(MapFile(3, 2).CutAt(30))},
        {"a file cut in its grid", bytes(MapFile(3, 2).CutAt(plain.size() - 1))},
        {"a file cut in its header", bytes(MapFile(3, 2).CutAt(10))},
    };
    for (const auto& c : cases) {
        // A platform for each case starts with no message boxes, so the count of one below belongs
        // to this case alone.
        platform::TestPlatform platform;
        auto map = KeptMap();
        // Drawn before the failing read, so the picture's height checked below tells whether the
        // old picture survived.
        map->RedrawAll();
        map->SetFileName(Put("damaged.map", c.bytes));
        platform.ScriptMessageBox(IDOK);
        EXPECT_FALSE(map->Read()) << c.what;
        ASSERT_EQ(platform.MessageBoxes().size(), 1u) << c.what;
        EXPECT_EQ(platform.MessageBoxes()[0].text, kDamaged) << c.what;
        EXPECT_EQ(platform.MessageBoxes()[0].caption, "VXLR vxedit") << c.what;
        EXPECT_EQ(map->GetName(), "Kept") << c.what;
        EXPECT_EQ(map->GetHeight(), 3) << c.what;
        EXPECT_TRUE(map->GetHex(1000).HasAttribute(editor::kWoods)) << c.what;
        // The river was painted on side 4 of 1000. Looking at it from 1100 checks that the shared
        // sides are kept as well as the hexes.
        EXPECT_TRUE(map->GetHex(1100).HasSideCode(8, editor::kMinorRiver)) << c.what;
        EXPECT_EQ(map->GetPicture().GetHeight(), 189) << c.what;
    }
}

TEST_F(MapFiles, AMissingFileIsReportedAndTheMapKept) {
    auto map = KeptMap();
    map->SetFileName(install_.PathOf("absent.map"));
    platform_.ScriptMessageBox(IDOK);
    EXPECT_FALSE(map->Read());
    ASSERT_EQ(platform_.MessageBoxes().size(), 1u);
    // A missing file has its own message with the path in it, apart from the one for damaged maps.
    EXPECT_EQ(platform_.MessageBoxes()[0].text, "Can't open the map file: " + install_.PathOf("absent.map"));
    EXPECT_EQ(map->GetName(), "Kept");
}

TEST_F(MapFiles, AFailedWriteIsReportedAndLeavesTheOldFile) {
    auto map = KeptMap();
    const std::string path = Put("old.map", "old");
    // A directory now stands at the name with ".saving" added, which the writer needs for its new
    // file. The write fails there, before the old file is replaced.
    std::filesystem::create_directory(path + ".saving");
    map->SetFileName(path);
    platform_.ScriptMessageBox(IDOK);
    EXPECT_FALSE(map->Write());
    EXPECT_EQ(Contents(path), "old");

    map->SetFileName(install_.PathOf("no such folder/new.map"));
    platform_.ScriptMessageBox(IDOK);
    EXPECT_FALSE(map->Write());

    map->SetFileName(install_.PathOf("long.map"));
    // One character over the limit. This is the same limit the reader applies, so the editor does
    // not write a map it would refuse to open.
    map->SetName(std::string(80, 'n'));
    platform_.ScriptMessageBox(IDOK);
    EXPECT_FALSE(map->Write());
    // The refusal leaves no file behind, not even an empty one.
    EXPECT_FALSE(std::filesystem::exists(install_.PathOf("long.map")));

    // Three failed writes, one message each. The order matters: the first names the path and the
    // third is about the name's length.
    ASSERT_EQ(platform_.MessageBoxes().size(), 3u);
    EXPECT_EQ(platform_.MessageBoxes()[0].text, "Can't save the map file: " + path);
    EXPECT_EQ(platform_.MessageBoxes()[2].text, "The map's name is longer than 79 characters.");
}

TEST(Hex, RefusesAnEleventhCodeAsTheGameReadsNoMore) {
    CHex hex;
    // Ten different codes fill the hex, and each of them is accepted.
    for (uint8_t code = 1; code <= 10; ++code) EXPECT_TRUE(hex.AddAttribute(code));
    EXPECT_FALSE(hex.AddAttribute(11));
    EXPECT_FALSE(hex.AddAttribute(3)) << "a repeat";
    EXPECT_EQ(hex.GetAttributeCount(), 10);
    // Index 10 is one past the last code and is answered with 255 instead of a code.
    EXPECT_EQ(hex.GetAttribute(10), 255);
    const uint8_t eleven[11] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
    // Eleven codes are refused as a whole. The same array cut to ten is taken, and the side is
    // then full, so adding one more fails.
    EXPECT_FALSE(hex.SetSideCodes(2, 11, eleven));
    EXPECT_TRUE(hex.SetSideCodes(2, 10, eleven));
    EXPECT_FALSE(hex.AddSideCode(2, 11));
    EXPECT_FALSE(hex.AddSideCode(3, 6)) << "no side";
}

}  // namespace
