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

// What the shell writes before the layers: the five words of the directory and a header.
constexpr size_t kHeaderBytes = 40;
// The word that opens the adopted figures after the units' blocks: "AFIG".
constexpr uint32_t kAdoptedTag = 0x47494641;

// A stand-in for a figure that another figure made during play: the layer saves it by its art and makes it
// again, except a "Stray", which it cannot describe, and a "Mule", which it cannot make.
class Foal : public fixtures::StandInFigure {
  public:
    Foal(std::string art, int16_t hex, uint32_t facing, int32_t kind = 8, int16_t delay = 7)
        : StandInFigure(hex, facing, {}, nullptr), art(std::move(art)), kind(kind), delay(delay) {}

    static bool Describe(PhysicalObject& figure, VXPhysicalLayer::AdoptedFigure& description) {
        auto* foal = dynamic_cast<Foal*>(&figure);
        if (foal == nullptr || foal->art == "Stray") return false;
        description = {foal->art, foal->kind, foal->delay, foal->GetRegion(), foal->facing};
        return true;
    }
    static PhysicalObject* Make(const VXPhysicalLayer::AdoptedFigure& description) {
        if (description.imageSet == "Mule") return nullptr;
        return new Foal(description.imageSet, description.region, description.facing, description.figureType,
                        description.delayedStart);
    }

    std::string art;
    int32_t kind;
    int16_t delay;
};

class LayerSaveTest : public VXPhysicalLayerTest {
  protected:
    LayerSaveTest() {
        AppInstance = GameResources;
        PhysicalLayer::RegisterPrototype(
            kStandIn, new fixtures::StandInFigure(-1, 1, {&art.normal, &art.half, &art.quarter}, nullptr));
        Create(1, 1203, static_cast<NATION>(0), kStandIn);
        Create(2, 1204, static_cast<NATION>(1), kStandIn);
        std::ofstream(path, std::ios::binary) << std::string(kHeaderBytes, '\0');
        VXPhysicalLayer::SetAdoptedFigureKind({&Foal::Describe, &Foal::Make});
    }
    ~LayerSaveTest() override {
        VXPhysicalLayer::SetAdoptedFigureKind({});
        AppInstance = nullptr;
        std::filesystem::remove(path);
    }

    // The scenario made anew, as the opening of a saved game makes it.
    void Reopen() {
        sender.Post(msg::CloseGame);
        sender.Post(msg::BeginLandscape, LandscapeDefinition{0, 30, 20, 600, 0});
        Create(1, 1203, static_cast<NATION>(0), kStandIn);
        Create(2, 1204, static_cast<NATION>(1), kStandIn);
    }
    Foal& Adopt(VXPhysicalLayer& layer, const std::string& art, int16_t hex, uint32_t facing) {
        auto* foal = new Foal(art, hex, facing);
        foal->SetLayer(&layer);
        layer.AdoptFigure(foal);
        return *foal;
    }
    // The figures' blocks of the layer, with the adopted ones' entries after the units' blocks.
    static std::string Blocks(VXPhysicalLayer& layer, bool withAdopted = true) {
        fixtures::FieldBytes blocks;
        std::vector<Foal*> foals;
        for (PhysicalObject* figure : layer.Objects()) {
            auto* foal = dynamic_cast<Foal*>(figure);
            if (foal != nullptr) {
                if (foal->art != "Stray") foals.push_back(foal);
                continue;
            }
            SuperString one;
            figure->Write(one);
            blocks.Raw(one.Bytes());
        }
        if (foals.empty() || !withAdopted) return blocks.Bytes();
        blocks.Long(kAdoptedTag).Short(static_cast<int32_t>(foals.size()));
        for (Foal* foal : foals) blocks.Raw(Entry(*foal));
        return blocks.Bytes();
    }
    // An adopted figure's entry: its length, its description and its block.
    static std::string Entry(const Foal& foal, const std::string& art = "") {
        SuperString block;
        foal.Write(block);
        const std::string rest = fixtures::FieldBytes()
                                     .String(art.empty() ? foal.art : art)
                                     .Long(foal.kind)
                                     .Short(foal.delay)
                                     .Short(foal.GetRegion())
                                     .Long(foal.facing)
                                     .Raw(block.Bytes())
                                     .Bytes();
        return fixtures::FieldBytes().Long(static_cast<int64_t>(rest.size())).Raw(rest).Bytes();
    }
    // A saved game whose primary block is `primary` and whose reversed view's block is the one saved now.
    std::string WithPrimaryBlock(const std::string& primary) const {
        const std::string saved = File();
        const uint32_t directory = Word(saved, 4);
        const std::string reversed = saved.substr(Word(saved, directory + 4));
        std::string bytes = saved.substr(0, directory + 8) + primary + reversed;
        bytes = PutWord(bytes, directory, directory + 8);
        return PutWord(bytes, directory + 4, static_cast<uint32_t>(directory + 8 + primary.size()));
    }
    std::string Table(VXPhysicalLayer& layer) const {
        fixtures::FieldBytes table;
        table.Short(layer.HexGridShown()).Short(layer.SelectionSeen()).Short(1);
        for (int32_t i = 0; i < 600; ++i) table.Long(layer.UnitColourAt(i));
        return table.Bytes();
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
                // A stray is never saved.
                if (auto* foal = dynamic_cast<Foal*>(figure)) {
                    if (foal->art == "Stray") continue;
                    cells += "foal " + foal->art + " ";
                }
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
    // The block: hex grid, selection, the unit map's first slots and each figure, with no count.
    fixtures::FieldBytes block;
    block.Short(0).Short(1).Short(1);
    for (int32_t i = 0; i < 600; ++i) block.Long(art.primary.UnitColourAt(i));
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
    std::string badFacing = good;
    badFacing[count] = 9;
    std::string badColour = PutWord(good, colours + 4 * 256, 0x123456);
    // The reversed view's last sprite ends with its frame's name ("Standing") and ten bytes after it.
    std::string longName = good;
    longName[good.size() - 20] = '\xff';
    longName[good.size() - 19] = '\x7f';
    const std::vector<Damage> damages = {
        {"a directory past the end", PutWord(good, 4, static_cast<uint32_t>(good.size())), 1},
        {"a block past the end", PutWord(good, directory, static_cast<uint32_t>(good.size() + 10)), 1},
        {"a block inside the directory", PutWord(good, directory + 4, directory + 2), 1},
        {"a facing no figure has", badFacing, 1},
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

TEST_F(LayerSaveTest, AdoptedFiguresFollowTheUnitsBlocksAndAreMadeAgainWhenTheGameOpens) {
    Adopt(art.primary, "Horse", 1205, 3).sprite->SetFrame(FrameInfo("Walking", 2));
    Adopt(art.primary, "Stray", 1206, 4);
    Adopt(art.primary, "Running Chariot", 1207, 5);
    Adopt(art.reversedView, "Cataphracted Horse", 1208, 6);
    ASSERT_EQ(Save(), 1);
    const std::string bytes = File();
    const uint32_t directory = Word(bytes, 4);
    const uint32_t primary = Word(bytes, directory), reversed = Word(bytes, directory + 4);
    // A reader that takes one block for each figure its scenario made finds the units' blocks right after
    // the unit map; the figures it can make again follow, the stray left out.
    const std::string primaryBlock = Table(art.primary) + Blocks(art.primary);
    EXPECT_EQ(bytes.substr(primary, reversed - primary), primaryBlock);
    EXPECT_EQ(primaryBlock.substr(Table(art.primary).size() + Blocks(art.primary, false).size(), 6),
              fixtures::FieldBytes().Long(kAdoptedTag).Short(2).Bytes());
    EXPECT_EQ(bytes.substr(reversed), Table(art.reversedView) + Blocks(art.reversedView));

    const std::string saved = State();
    Reopen();
    ASSERT_NE(State(), saved);
    EXPECT_EQ(Load(), 1);
    EXPECT_EQ(State(), saved) << "every figure as it was, the foals made again";
    std::vector<std::string> foals;
    for (VXPhysicalLayer* layer : {&art.primary, &art.reversedView})
        for (PhysicalObject* figure : layer->Objects())
            if (auto* foal = dynamic_cast<Foal*>(figure)) {
                foals.push_back(foal->art);
                EXPECT_TRUE(layer->IsAdopted(foal));
                EXPECT_EQ(foal->layer, layer);
                EXPECT_EQ(foal->reversed, layer->LayerNumber());
                EXPECT_EQ(foal->kind, 8);
                EXPECT_EQ(foal->delay, 7);
            }
    EXPECT_EQ(foals, (std::vector<std::string>{"Horse", "Running Chariot", "Cataphracted Horse"}));
    EXPECT_TRUE(art.fixture.platform.MessageBoxes().empty());

    // Read into a layer that has adopted figures of its own, the block's stand in for those it could save.
    Adopt(art.primary, "Horse", 1209, 1);
    EXPECT_EQ(Load(), 1);
    EXPECT_EQ(State(), saved);
}

TEST_F(LayerSaveTest, BlocksWithAFigureCountOrWithoutAdoptedFiguresAreRead) {
    Foal& first = Adopt(art.primary, "Horse", 1205, 3);
    Foal& second = Adopt(art.primary, "Mule", 1206, 4);
    Foal& third = Adopt(art.primary, "Running Chariot", 1207, 5);
    FigureOf(art.primary, 1).facing = 6;
    ASSERT_EQ(Save(), 1);
    SuperString blocks;
    for (const Foal* foal : {&first, &second, &third}) foal->Write(blocks);
    const std::string table = Table(art.primary), units = Blocks(art.primary, false);
    struct Form {
        const char* what;
        std::string block;
        std::vector<std::string> foals;
    };
    const Form forms[] = {
        // As earlier versions wrote it: a count of every figure, the adopted ones' blocks last.
        {"counted", table + fixtures::FieldBytes().Short(5).Bytes() + units + blocks.Bytes(), {}},
        {"counting only the units", table + fixtures::FieldBytes().Short(2).Bytes() + units, {}},
        // The units' blocks alone; the reversed view's block follows.
        {"bare", table + units, {}},
        // An entry this program cannot make is passed over.
        {"with a mule",
         table + units + fixtures::FieldBytes().Long(kAdoptedTag).Short(3).Bytes() + Entry(first) +
             Entry(second) + Entry(third),
         {"Horse", "Running Chariot"}},
    };
    for (const Form& form : forms) {
        SCOPED_TRACE(form.what);
        SetFile(WithPrimaryBlock(form.block));
        Reopen();
        EXPECT_EQ(Load(), 1);
        std::vector<std::string> foals;
        for (PhysicalObject* figure : art.primary.Objects())
            if (auto* foal = dynamic_cast<Foal*>(figure)) foals.push_back(foal->art);
        EXPECT_EQ(foals, form.foals);
        EXPECT_EQ(FigureOf(art.primary, 1).facing, 6U);
        EXPECT_TRUE(art.fixture.platform.MessageBoxes().empty());
    }
}

TEST_F(LayerSaveTest, ADamagedListOfAdoptedFiguresIsRefusedWithTheBlock) {
    Foal& horse = Adopt(art.primary, "Horse", 1205, 3);
    ASSERT_EQ(Save(), 1);
    const std::string table = Table(art.primary), units = Blocks(art.primary, false);
    const std::string entry = Entry(horse);
    const std::string opening = fixtures::FieldBytes().Long(kAdoptedTag).Bytes();
    std::string noFacing = entry, badBlock = entry;
    // The description's facing, then the figure's own facing in its block.
    const size_t facing = 4 + 2 + 5 + 4 + 2 + 2;
    noFacing[facing] = 0;
    badBlock[facing + 4] = 9;
    const std::string longer =
        fixtures::FieldBytes().Long(static_cast<int64_t>(entry.size())).Raw(entry.substr(4)).Short(0).Bytes();
    struct Damage {
        const char* what;
        std::string block;
    };
    const Damage damages[] = {
        {"more entries than bytes",
         table + units + opening + fixtures::FieldBytes().Short(30000).Bytes() + entry},
        {"a negative count", table + units + opening + fixtures::FieldBytes().Short(-1).Bytes()},
        {"an entry past the end", table + units + opening + fixtures::FieldBytes().Short(1).Bytes() +
                                      fixtures::FieldBytes().Long(100000).Bytes() + entry.substr(4)},
        {"a description facing 0",
         table + units + opening + fixtures::FieldBytes().Short(1).Bytes() + noFacing},
        {"a figure facing 9", table + units + opening + fixtures::FieldBytes().Short(1).Bytes() + badBlock},
        {"an entry longer than its figure",
         table + units + opening + fixtures::FieldBytes().Short(1).Bytes() + longer},
        {"a count beyond its entries",
         table + units + opening + fixtures::FieldBytes().Short(2).Bytes() + entry},
    };
    const std::string before = State();
    const int16_t figures = art.primary.Objects().Count();
    fixtures::Trace said;
    fixtures::Recorder shell("shell", &said, {msg::SaveBlockFailed.Id()});
    shell.AttachToBus(&root);
    for (const Damage& damage : damages) {
        SCOPED_TRACE(damage.what);
        SetFile(WithPrimaryBlock(damage.block));
        said.clear();
        EXPECT_EQ(art.primary.LoadGame(path), 0);
        EXPECT_EQ(said.size(), 1U);
        EXPECT_EQ(State(), before) << "the figures and the foal as they were";
        EXPECT_EQ(art.primary.Objects().Count(), figures);
        EXPECT_TRUE(art.primary.IsAdopted(&horse));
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
