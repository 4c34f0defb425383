// The layers' blocks of a saved game: the directory the first layer makes, the block byte for byte, the
// figures and their sprites as they were after a load, a damaged game refused whole and said to the shell,
// and the art fetched before a battle with the wait dialog's dots.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "framework/bus/Stream.h"
#include "framework/display/Dialog.h"
#include "game/presentation/PresentationMessages.h"
#include "game/rules/RulesMessages.h"
#include "resources/game/GameResources.h"
#include "tests/game/presentation/LayerFigures.h"
#include "tests/game/presentation/LayerFixture.h"

// After the fixtures that use the bus's containers: its art containers share their name.
#include "tests/framework/display/GlyphFiles.h"

namespace {

using namespace layertest;

constexpr int16_t kStandIn = 5;
// What the shell writes before the layers: the five words of the directory and a header.
constexpr size_t kHeaderBytes = 40;

class LayerSaveTest : public VXPhysicalLayerTest {
  protected:
    LayerSaveTest() {
        AppInstance = GameResources;
        PhysicalLayer::RegisterPrototype(
            kStandIn, new fixtures::StandInFigure(-1, 1, {&art.normal, &art.half, &art.quarter}, nullptr));
        Create(1, 1203, static_cast<NATION>(0), kStandIn);
        Create(2, 1204, static_cast<NATION>(1), kStandIn);
        std::ofstream(path, std::ios::binary) << std::string(kHeaderBytes, '\0');
    }
    ~LayerSaveTest() override {
        AppInstance = nullptr;
        std::filesystem::remove(path);
    }

    fixtures::StandInFigure& FigureOf(VXPhysicalLayer& layer, uint16_t unit) {
        return *dynamic_cast<fixtures::StandInFigure*>(layer.ObjectOf(unit));
    }
    std::string File() const {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    void SetFile(const std::string& bytes) const { std::ofstream(path, std::ios::binary) << bytes; }
    static uint32_t Word(const std::string& bytes, size_t at) {
        uint32_t word = 0;
        for (int k = 0; k < 4; ++k)
            word |= static_cast<uint32_t>(static_cast<uint8_t>(bytes[at + k])) << (8 * k);
        return word;
    }
    static std::string PutWord(std::string bytes, size_t at, uint32_t word) {
        for (int k = 0; k < 4; ++k) bytes[at + k] = static_cast<char>((word >> (8 * k)) & 0xff);
        return bytes;
    }
    // Every figure's saved form on both layers, and the cells that list each one's sprite.
    std::string State() {
        SuperString stream(1 << 20);
        std::string cells;
        for (VXPhysicalLayer* layer : {&art.primary, &art.reversedView}) {
            for (PhysicalObject* figure : layer->Objects()) {
                figure->Write(stream);
                for (auto [r, c] :
                     CellsOf(*layer, dynamic_cast<fixtures::StandInFigure*>(figure)->sprite.get()))
                    cells += std::to_string(r) + "," + std::to_string(c) + " ";
            }
            for (int32_t i = 0; i < 600; ++i) cells += std::to_string(layer->UnitColourAt(i)) + " ";
            cells += std::to_string(layer->SelectionSeen());
        }
        return stream.Bytes() + cells;
    }
    short Save() { return sender.Query(msg::SaveGame, path).value_or(-1); }
    // Both layers hear it; 1 when both read their blocks.
    short Load() {
        const short primary = art.primary.LoadGame(path);
        return static_cast<short>(primary & art.reversedView.LoadGame(path));
    }

    const std::string path = art.folder + "/battle.vx";
};

TEST_F(LayerSaveTest, BothLayersAppendTheirBlocksBehindOneDirectoryAndReadBackTheSameFiguresAndSprites) {
    sender.Post(msg::LogicalObjectSelected, LogicalCommandInfo(2, nullptr, 0, LOGICAL_OBJECT_SELECTED));
    sender.Post(msg::LogicalCommand, LogicalCommandInfo(2, new Container<List<short>>([] {
                                                            List<short> path;
                                                            path.Append(1204);
                                                            path.Append(1205);
                                                            return path;
                                                        }()),
                                                        0, msg::UnitTeleport.Id()));
    FigureOf(art.primary, 1).facing = 6;
    FigureOf(art.reversedView, 2).sprite->SetFrame(FrameInfo("Walking", 1));

    // The first layer to save makes the directory and leaves the other's entry 0.
    ASSERT_EQ(art.primary.SaveGame(path), 1);
    std::string bytes = File();
    const uint32_t directory = Word(bytes, 4);
    EXPECT_EQ(directory, kHeaderBytes);
    EXPECT_EQ(Word(bytes, directory), kHeaderBytes + 8);
    EXPECT_EQ(Word(bytes, directory + 4), 0u);
    // The block: hex grid, selection, the unit map's first slots, the figure count and each figure.
    fixtures::FieldBytes block;
    block.Short(0).Short(1).Short(1);
    for (int32_t i = 0; i < 600; ++i) block.Long(art.primary.UnitColourAt(i));
    block.Short(2);
    for (PhysicalObject* figure : art.primary.Objects()) {
        SuperString one;
        figure->Write(one);
        block.Raw(one.Bytes());
    }
    EXPECT_EQ(bytes.substr(kHeaderBytes + 8), block.Bytes());
    ASSERT_EQ(art.reversedView.SaveGame(path), 1);
    bytes = File();
    EXPECT_EQ(Word(bytes, 4), directory) << "the second layer finds the directory";
    EXPECT_EQ(Word(bytes, directory + 4), kHeaderBytes + 8 + block.Bytes().size());

    const std::string saved = State();
    FigureOf(art.primary, 1).facing = 2;
    FigureOf(art.reversedView, 2).sprite->SetFrame(FrameInfo("Standing", 3));
    FigureOf(art.primary, 2).sprite->AddEvent(0, Point4D(300, 300, 0, 0), List<Bitmap*>(), -1, kEventMove, 0);
    FigureOf(art.primary, 2).sprite->Update(100);
    sender.Post(msg::CloseGame);
    sender.Post(msg::BeginLandscape, LandscapeDefinition{0, 30, 20, 600, 0});
    Create(1, 1203, static_cast<NATION>(0), kStandIn);
    Create(2, 1204, static_cast<NATION>(1), kStandIn);
    ASSERT_NE(State(), saved);
    EXPECT_EQ(Load(), 1);
    EXPECT_EQ(State(), saved) << "the same figures, sprites, cells, unit map and selection";
    EXPECT_TRUE(art.fixture.platform.MessageBoxes().empty());
}

TEST_F(LayerSaveTest, ADamagedGameIsRefusedWholeSaidToTheShellAndChangesNothing) {
    ASSERT_EQ(Save(), 1);
    const std::string good = File();
    const uint32_t directory = Word(good, 4);
    const uint32_t primaryBlock = Word(good, directory);
    const size_t colours = primaryBlock + 6, count = colours + 600 * 4;
    struct Damage {
        std::string what;
        std::string bytes;
        size_t messages;
    };
    std::string wrongCount = good;
    wrongCount[count] = 3;
    std::string badColour = PutWord(good, colours + 4 * 256, 0x123456);
    // The reversed view's last sprite ends with its frame's name ("Standing") and ten bytes after it.
    std::string longName = good;
    longName[good.size() - 20] = '\xff';
    longName[good.size() - 19] = '\x7f';
    const std::vector<Damage> damages = {
        {"a directory past the end", PutWord(good, 4, static_cast<uint32_t>(good.size())), 1},
        {"a block past the end", PutWord(good, directory, static_cast<uint32_t>(good.size() + 10)), 1},
        {"a block inside the directory", PutWord(good, directory + 4, directory + 2), 1},
        {"another figure count", wrongCount, 1},
        {"a colour no side has", badColour, 1},
        {"the last figure cut short", good.substr(0, good.size() - 3), 1},
        {"a frame name longer than the file", longName, 1},
    };
    const std::string before = State();
    // The shell tells the player, once for the whole game: a layer only says that its block failed.
    fixtures::Trace said;
    fixtures::Recorder shell("shell", &said, {msg::SaveBlockFailed.Id()});
    shell.AttachToBus(&root);
    for (const Damage& damage : damages) {
        SCOPED_TRACE(damage.what);
        SetFile(damage.bytes);
        said.clear();
        EXPECT_EQ(Load(), 0);
        EXPECT_GE(said.size(), damage.messages);
        EXPECT_TRUE(art.fixture.platform.MessageBoxes().empty());
        EXPECT_EQ(State(), before);
    }
    shell.DetachFromBus();
}

TEST_F(LayerSaveTest, PreloadingFetchesEachTypesArtWithADotMoreInTheWaitDialog) {
    auto& prototype = *dynamic_cast<fixtures::StandInFigure*>(PhysicalLayer::GetPrototype(kStandIn));
    // The dialogs' font and background beside the soldiers' art.
    std::ofstream(art.folder + "/glyphs.vxs", std::ios::binary)
        << fixtures::Container(fixtures::DialogGlyphs()).file;
    std::ofstream(art.folder + "/dialogs.vxs", std::ios::binary)
        << fixtures::Container({{"Intro", {fixtures::Glyph("Background", 8, 0, 8, 77, 1)}}}).file;
    std::ofstream(art.folder + "/tesselfile.map", std::ios::binary)
        << fixtures::IndexFile({{"soldier0.vxs", "Soldier"},
                                {"soldier1.vxs", "Soldier (Half size)"},
                                {"soldier2.vxs", "Soldier (Quarter size)"},
                                {"glyphs.vxs", "MS Sans Serif 2"},
                                {"dialogs.vxs", "Dialog Bitmaps"}});
    Dialog wait("Dialog Bitmaps", "Intro");
    ASSERT_NE(wait.Run("PreloadDlg", Dialog::kModeless), Dialog::kNotRun);
    List<short> types;
    for (const short type : {kStandIn, kFigureType, kStandIn}) types.Append(type);
    art.primary.PreloadArt(types, wait);
    EXPECT_EQ(wait.GetItemText(100), "Please wait...");
    EXPECT_EQ(wait.GetItemText(101), "Loading artwork.");
    EXPECT_EQ(prototype.preloads, 2);
    wait.End(0);
}

}  // namespace
