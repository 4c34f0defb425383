// VXLandscape: the zoom variants and the battles' table, the game's markers, arrows, scars, debris and
// towers, and the landscape block of a saved game.
#include "game/presentation/VXLandscape.h"

#include <fstream>
#include <iterator>
#include <limits>
#include <optional>
#include <unordered_set>

#include "framework/bus/SuperString.h"
#include "framework/landscape/display/LandscapeTile.h"
#include "framework/physical/display/SpriteMessages.h"
#include "game/control/payloads/GameMessages.h"
#include "game/model/ModelMessages.h"
#include "game/presentation/HexDirections.h"
#include "game/presentation/VXSprite.h"
#include "game/rules/RulesMessages.h"
#include "game/rules/SaveFile.h"
#include "platform/core/random.h"

namespace {

// Builds and runs the battlefield landscape at one of three zooms, in the normal or the reversed
// view. BeginLandscape fixes the scenario, on which the art offset and the towers of EndLandscape
// depend; after that, bus messages add scars, arrows and debris. Hexes are turned into block
// indices of this view by RegionToBlock, so lists kept in memory hold indices while a saved game
// holds hexes. The normal-size landscape of a view owns the arrows and debris and writes that
// view's part of the save. Loading checks the whole block before it applies it.
struct ZoomVariant {
    const char* name;
    Dim blockSize;
    Dim cellSize;
    const char* suffix;
    Dim tileUnit;
};

// Indexed by zoom level: normal, half, quarter. A block is taller than its cell by 12, 6 and 3
// pixels, the same numbers the constructor gives elevationStep, and a tile unit is half a cell
// each way.
constexpr ZoomVariant kZooms[3] = {
    {"VXLandscapeNormal", Dim(130, 76), Dim(130, 64), "", Dim(65, 32)},
    {"VXLandscapeZO", Dim(66, 38), Dim(66, 32), " (Half size)", Dim(33, 16)},
    {"VXLandscapeZO2", Dim(34, 19), Dim(34, 16), " (Quarter size)", Dim(17, 8)},
};

long Roll() {
    return platform::ShownDice::LRand();
}

// r mod n, 0 for n <= 0.
int32_t Below(int32_t n) {
    // The draw is taken even when n is 0 or less, so the number of draws does not depend on n.
    const long r = Roll();
    return n > 0 ? static_cast<int32_t>(r % n) : 0;
}

// Lowest byte first, whatever the machine's own order: 300 becomes 2C 01 00 00. Reader::U32 is the
// counterpart.
void PutU32(std::string& bytes, uint32_t value) {
    for (int k = 0; k < 4; ++k) bytes.push_back(static_cast<char>((value >> (8 * k)) & 0xff));
}

// Keeps the low 16 bits, so -1 is written as FF FF. Larger values would wrap, which is why
// SaveGame tests its counts with FitsI16 beforehand.
void PutI16(std::string& bytes, int32_t value) {
    const auto v = static_cast<uint16_t>(value);
    bytes.push_back(static_cast<char>(v & 0xff));
    bytes.push_back(static_cast<char>(v >> 8));
}

// Little-endian reads off a file's bytes, each checked against its end.
class Reader {
  public:
    // Keeps a reference to the bytes, which must outlive the reader. The start may lie past the
    // end: the reads then fail.
    Reader(const std::string& bytes, size_t at) : bytes(bytes), at(at) {}
    bool U32(uint32_t& value) {
        // The position is compared first because the subtraction is unsigned and would wrap to a
        // huge number if the position lay past the end. A failed read leaves both the position and
        // the value as they were.
        if (at > bytes.size() || bytes.size() - at < 4) return false;
        value = 0;
        for (int k = 0; k < 4; ++k)
            value |= static_cast<uint32_t>(static_cast<uint8_t>(bytes[at + k])) << (8 * k);
        at += 4;
        return true;
    }
    bool I16(int16_t& value) {
        if (at > bytes.size() || bytes.size() - at < 2) return false;
        // Going through uint8_t keeps a byte of 0x80 or more from being sign-extended over the
        // other half of the number.
        value = static_cast<int16_t>(static_cast<uint8_t>(bytes[at]) |
                                     (static_cast<uint8_t>(bytes[at + 1]) << 8));
        at += 2;
        return true;
    }
    bool I32(int32_t& value) {
        uint32_t raw = 0;
        if (!U32(raw)) return false;
        value = static_cast<int32_t>(raw);
        return true;
    }
    size_t Position() const { return at; }
    void Skip(size_t n) { at += n; }

  private:
    const std::string& bytes;
    size_t at;
};

// Where the pictures of the decorations stand from the points they are placed at, at normal zoom and in both
// views: a tree's trunk, a wall's middle, the middle of a tower's round foot. What stands in front of that
// point covers the decoration, and what stands behind it is covered.
struct DecorationFoot {
    const char* group;
    Point foot;
};
constexpr DecorationFoot kDecorationFeet[] = {{"Trees", Point(16, 16)},
                                              {"Snow Trees", Point(16, 16)},
                                              {"Walls", Point(0, 2)},
                                              {"Tower", Point(0, 6)},
                                              {"Tower Reverse", Point(0, 6)}};

// Matches the whole group name; a group missing from the table gets a default Point.
Point FootOf(const std::string& group) {
    for (const DecorationFoot& known : kDecorationFeet)
        if (group == known.group) return known.foot;
    return Point();
}

// A saved game is at most this long: a file longer than this is none of ours, and a block that would make
// it longer is not written.
constexpr size_t kLongestSaveFile = rules::kMaxSavedGameBytes;

// Binary mode keeps byte offsets true, since the save block is found by offsets. An empty file
// comes back as an empty string, which the callers turn down when they read the first word.
std::optional<std::string> ReadWhole(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) return std::nullopt;
    std::string bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    if (file.bad() || bytes.size() > kLongestSaveFile) return std::nullopt;
    return bytes;
}

// A count written as an i16: one that does not fit cannot be saved.
bool FitsI16(size_t count) {
    // 32767 passes and 32768 does not: read back as an i16 it would be negative, and the readers
    // refuse negative counts.
    return count <= static_cast<size_t>(std::numeric_limits<int16_t>::max());
}

// One view's part as read: the arrows and the sprites, not yet applied.
struct ViewPart {
    List<BattleArrowStruct> arrows;
    // Owned here until LoadGame releases them to the landscape, so a part refused halfway frees
    // what it had read.
    std::vector<std::unique_ptr<VXSprite>> sprites;
};

// Reads a view's part at `at`; false when any count, field or sprite is damaged or runs past the end.
bool ReadViewPart(const std::string& bytes, size_t at, ViewPart& part) {
    // The part is an arrow count, 8 bytes for each arrow, a sprite count and the sprites. With two
    // arrows the sprite count stands 2 + 16 = 18 bytes after the start.
    Reader reader(bytes, at);
    int16_t arrows = 0;
    if (!reader.I16(arrows) || arrows < 0) return false;
    for (int16_t k = 0; k < arrows; ++k) {
        BattleArrowStruct arrow;
        int32_t direction = 0;
        if (!reader.I16(arrow.fromHex) || !reader.I16(arrow.toHex) || !reader.I32(direction)) return false;
        // The range is checked while the value is still a plain number, before it becomes a
        // DIRECTION that AddBattleArrow turns into a frame.
        if (direction < 0 || direction > 8) return false;
        arrow.direction = static_cast<DIRECTION>(direction);
        part.arrows.Append(arrow);
    }
    int16_t sprites = 0;
    if (!reader.I16(sprites) || sprites < 0) return false;
    // A part without sprites may end exactly at the end of the file, so this comes before the test
    // for remaining bytes.
    if (sprites == 0) return true;
    // The sprites are read off the rest of the file, as many as the count says; whatever follows them (the
    // other view's part, other owners' blocks) is left unread.
    const size_t from = reader.Position();
    if (from >= bytes.size()) return false;
    const auto rest = static_cast<int32_t>(bytes.size() - from);
    SuperString stream(rest);
    if (!stream.Append(bytes.data() + from, rest)) return false;
    for (int16_t k = 0; k < sprites; ++k) {
        auto sprite = std::make_unique<VXSprite>();
        // Image sets first, then the sprite itself: the order in which SaveGame writes them.
        // Failure is tested after both steps, so a damaged stream is not read on.
        sprite->ReadImageSets(stream);
        if (stream.Failed()) return false;
        sprite->Read(stream);
        if (stream.Failed()) return false;
        part.sprites.push_back(std::move(sprite));
    }
    return true;
}

}  // namespace

// The row is the scenario number: an offset for the base art group, then the tower hexes as column
// * 100 + row, so 33 is column 0, row 33. A scenario outside the table gets a default ScenarioArt
// instead of reading past the array.
const ScenarioArt& VXLandscape::ArtOf(int32_t scenario) {
    static const ScenarioArt plain;
    static const std::array<ScenarioArt, kScenarios> battles = {{
        {0,
         {2804, 2815, 2921, 3139, 2805, 2816, 2920, 3140, 2108, 1908, 1910, 2011, 2211, 1507, 1510, 1512,
          1714, 1914}},
        {0, {102, 302}},
        {4, {}},
        {0, {2522, 2622, 3122, 2527, 2628, 3127}},
        {0, {33, 334, 436, 337, 39}},
        {0, {}},
        {0, {}},
        {0, {2917, 2920, 2924, 2927}},
        {0, {}},
        {0, {}},
    }};
    if (scenario < 0 || scenario >= kScenarios) return plain;
    return battles[static_cast<size_t>(scenario)];
}

std::unique_ptr<VXLandscape> VXLandscape::Create(int16_t flags) {
    // Quarter is tested before half, so it wins when both flags are set; the mask then drops the
    // half flag.
    if (flags & kViewQuarter)
        return CreateQuarter(static_cast<int16_t>(flags & (kViewQuarter | kViewReversed)));
    if (flags & kViewHalf) return CreateHalf(static_cast<int16_t>(flags & (kViewHalf | kViewReversed)));
    return CreateNormal(static_cast<int16_t>(flags & kViewReversed));
}

namespace {
// The zoom index and the flags must agree: sizes and set names come from the index, while the
// constructor takes elevationStep from the flags. The three makers below see to that by setting or
// clearing the zoom flags themselves. The sprites' set name carries no suffix at any zoom.
std::unique_ptr<VXLandscape> MakeZoom(int zoom, int16_t flags) {
    const ZoomVariant& z = kZooms[zoom];
    const std::string suffix = z.suffix;
    return std::make_unique<VXLandscape>(z.blockSize, z.cellSize, "Landscape Blocks" + suffix,
                                         "Landscape Blocks" + suffix, "Landscape Blocks" + suffix,
                                         "Landscape Overlays" + suffix, "Landscape Overlays",
                                         "Hex Grid" + suffix, "Hex Outline" + suffix, flags, z.name);
}
}  // namespace

std::unique_ptr<VXLandscape> VXLandscape::CreateNormal(int16_t flags) {
    return MakeZoom(0, static_cast<int16_t>(flags & kViewReversed));
}

std::unique_ptr<VXLandscape> VXLandscape::CreateHalf(int16_t flags) {
    return MakeZoom(1, static_cast<int16_t>((flags & kViewReversed) | kViewHalf));
}

std::unique_ptr<VXLandscape> VXLandscape::CreateQuarter(int16_t flags) {
    return MakeZoom(2, static_cast<int16_t>((flags & kViewReversed) | kViewQuarter));
}

VXLandscape::VXLandscape(Dim blockSize, Dim cellSize, const std::string& blockArtName,
                         const std::string& snowBlockArtName, const std::string& altBlockArtName,
                         const std::string& overlaysName, const std::string& spritesName,
                         const std::string& hexGridName, const std::string& hexOutlineName, int16_t viewFlags,
                         const std::string& name)
    : PointedIsometricHexLandscape(blockSize, cellSize, blockArtName, snowBlockArtName, altBlockArtName,
                                   overlaysName, spritesName, hexGridName, hexOutlineName, kEdgeElevation,
                                   kMaskCount, kVariantCounts, viewFlags,
                                   name.empty() ? "VX Physical Landscape" : name),
      backgroundSet("Landscape Background") {
    const int16_t blocksGroup = backgroundSet.FindGroup("Blocks");
    // Both the group and the item are looked up before the fetch, so art without that block leaves
    // the background unset.
    const int16_t item = blocksGroup >= 0 ? backgroundSet.FindItem("Block #1", blocksGroup) : -1;
    if (item >= 0) background = backgroundSet.GetItem("Block #1", "Blocks");
    // Arrow and debris sprites are made by the normal-size landscape alone, but each carries
    // pictures for all three zooms, so this one landscape loads the sets of every size, in the
    // order of kZooms.
    if (IsNormalSize()) {
        const char* sizes[3] = {"", " (Half size)", " (Quarter size)"};
        for (size_t k = 0; k < 3; ++k) {
            battleArrowSets[k] = std::make_unique<Tessel<Bitmap>>(std::string("Battle Arrows") + sizes[k]);
            debrisSets[k] = std::make_unique<Tessel<Bitmap>>(std::string("Missile Debris") + sizes[k]);
        }
    }
    elevationStep = (viewFlags & kViewQuarter) ? 3 : (viewFlags & kViewHalf) ? 6 : 12;
}

VXLandscape::~VXLandscape() {
    // The sprites use the sets: they go first.
    battleArrows.Clear();
    DeleteOwnedSprites();
}

void VXLandscape::RegisterHandlers() {
    PointedIsometricHexLandscape::RegisterHandlers();
    Subscribe<&VXLandscape::OnChangeViewport>(msg::ChangeViewport);
    Subscribe<&VXLandscape::OnShowHexToMoveTo>(msg::ShowHexToMoveTo);
    Subscribe<&VXLandscape::OnHideHexToMoveTo>(msg::HideHexToMoveTo);
    Subscribe<&VXLandscape::AddBattleScars>(msg::AddBattleScars);
    Subscribe<&VXLandscape::OnLoadGame>(msg::LoadGame);
    // The handlers above run at every zoom, because scars, move markers and tiles belong to the
    // single landscape. Those below run at normal size only: otherwise three landscapes would each
    // place the same arrow or debris and append to the same save.
    if (!IsNormalSize()) return;
    Subscribe<&VXLandscape::OnSaveGame>(msg::SaveGame);
    Subscribe<&VXLandscape::AddBattleArrow>(msg::AddBattleArrow);
    Subscribe<&VXLandscape::RemoveBattleArrow>(msg::RemoveBattleArrow);
    Subscribe<&VXLandscape::OnRemoveAllBattleArrows>(msg::RemoveAllBattleArrows);
    Subscribe<&VXLandscape::AddMissileDebris>(msg::ReturnFromMissileFire);
}

int32_t VXLandscape::BeginLandscape(const LandscapeDefinition& definition) {
    PointedIsometricHexLandscape::BeginLandscape(definition);
    leftOutLocations.clear();
    // GetBaseGroup adds the offset and EndLandscape looks up the towers by scenario, so both
    // values must be set before those run.
    scenario = definition.scenario;
    baseGroupOffset = ArtOf(scenario).baseGroupOffset;
    return 0;
}

int32_t VXLandscape::EndLandscape() {
    // The towers draw from the sprite sets and are skipped when there is no full-size set. They
    // are placed before the base class finishes the landscape.
    if (fullSprites) AddTowers();
    return PointedIsometricHexLandscape::EndLandscape();
}

int32_t VXLandscape::CloseGame() {
    // Arrow entries point at sprites and scars are block indices of this battle; neither may be
    // carried over into the next.
    battleArrows.Clear();
    scarredBlocks.Clear();
    return PointedIsometricHexLandscape::CloseGame();
}

int16_t VXLandscape::GetBaseGroup(Tessel<Bitmap>& set) {
    // For scenario 2 the offset is 4, so a base group of 1 becomes 5; in the other scenarios of
    // the table it is 0.
    return static_cast<int16_t>(PointedIsometricHexLandscape::GetBaseGroup(set) + baseGroupOffset);
}

int32_t VXLandscape::CreateRegion(const LogicalRegion& region) {
    const int32_t done = PointedIsometricHexLandscape::CreateRegion(region);
    // The reversed view leaves out the block of the foot of each even column (its index wraps to the other
    // end of its block row), yet figures stand, fall and arrows start there: half of the hex lies on the
    // landscape, at the right edge, where its grid point puts it. (The normal view's half hex is kept too.)
    const int16_t index = RegionToBlock(region.hex);
    // A location is kept just for a hex that has an index on the grid but no block there. At
    // normal size the centre is the grid point plus 65 and 38, half of the 130 by 76 block.
    if (done == 0 && index >= 0 && BlockAt(index) == nullptr) {
        const Point3D at = GridToPixel(region.position);
        leftOutLocations[region.hex] = Point3D(static_cast<int16_t>(at.x + blockSize.width / 2),
                                               static_cast<int16_t>(at.y + blockSize.height / 2), at.z);
    }
    return done;
}

Point3D VXLandscape::GetRegionLocation(int16_t hex) const {
    // RegionToBlock is not callable on a const object; it is used here purely as a lookup.
    auto* self = const_cast<VXLandscape*>(this);
    const PhysicalBlock* block = BlockAt(self->RegionToBlock(hex));
    // A real block comes first, then the places noted by CreateRegion. A hex known to neither
    // answers the origin, which callers cannot tell from a true location by its value.
    if (block != nullptr) return block->GetCentre();
    const auto leftOut = leftOutLocations.find(hex);
    return leftOut != leftOutLocations.end() ? leftOut->second : Point3D(0, 0, 0);
}

void VXLandscape::RedrawBoxes(const List<Box>& boxes) {
    InvalidateViews(new List<Box>(boxes));
}

int16_t VXLandscape::IsTowerRegion(int16_t hex) const {
    // Reads the same list from which AddTowers places the towers, so the answer and the picture
    // agree.
    for (const int16_t tower : ArtOf(scenario).towers)
        if (tower == hex) return 1;
    return 0;
}

Sprite* VXLandscape::MakeDecorationSprite(int16_t hex, Point3D offset, const std::string& group,
                                          int16_t frame) {
    // The sprite is returned without being added to the landscape, unlike in PlaceSprite.
    auto* sprite = new VXSprite(hex, offset, FrameInfo(group, frame), -1, nullptr, 1, fullSprites.get(),
                                halfSprites.get(), quarterSprites.get(), IsReversed() ? 1 : 0);
    sprite->SetFoot(FootOf(group));
    return sprite;
}

// The sets come in the order normal, half, quarter. The sprite has joined the landscape by the
// time it is returned; callers that list the pointer must drop it from their list when the sprite
// goes.
VXSprite* VXLandscape::PlaceSprite(int16_t hex, Point3D offset, const std::string& group, int16_t frame,
                                   const std::array<Tessel<Bitmap>*, 3>& sets, Point foot) {
    auto* sprite = new VXSprite(hex, offset, FrameInfo(group, frame), -1, nullptr, 1, sets[0], sets[1],
                                sets[2], IsReversed() ? 1 : 0);
    sprite->SetFoot(foot);
    AddSprite(sprite);
    return sprite;
}

void VXLandscape::InvalidateSprite(const Sprite& sprite) {
    const auto* game = dynamic_cast<const VXSprite*>(&sprite);
    // A game sprite has a box for each zoom, so the one for this landscape's zoom is redrawn;
    // another sprite has just its single box.
    Query(msg::InvalidateViewBox, game != nullptr ? game->GetBoxAtZoom(GetZoomLevel()) : sprite.GetBox());
}

void VXLandscape::AddTowers() {
    const std::string name = IsReversed() ? "Tower Reverse" : "Tower";
    for (const int16_t hex : ArtOf(scenario).towers) {
        // Both views build their towers; the map hears each once, from the normal view.
        if (!IsReversed()) Post(msg::TowerRegion, hex);
        PlaceSprite(hex, Point3D(0, 0, 0), name, 0,
                    {fullSprites.get(), halfSprites.get(), quarterSprites.get()}, FootOf(name));
    }
}

void VXLandscape::AddBattleArrow(const BattleArrowStruct& arrow) {
    // An arrow already listed is ignored, so a repeated message does not stack a second sprite on
    // the first.
    if (!IsNormalSize() || battleArrows.Contains(arrow)) return;
    // The two views turn the arrow opposite ways, which leaves them half a circle apart. Direction
    // 1 becomes 3 in the normal view, frame 2, and 7 in the reversed one, frame 6.
    const DIRECTION turned =
        IsReversed() ? RotateCounterClockwise(arrow.direction, 2) : RotateClockwise(arrow.direction, 2);
    const auto frame = static_cast<int16_t>(turned - 1);
    // The listed copy carries its sprite, so that RemoveBattleArrow can find the sprite and
    // SaveGame can leave it out of the sprites it writes.
    BattleArrowStruct kept = arrow;
    kept.arrow = PlaceSprite(arrow.fromHex, Point3D(0, 32, 0), battleArrowSets[0]->CurrentGroupName(), frame,
                             {battleArrowSets[0].get(), battleArrowSets[1].get(), battleArrowSets[2].get()});
    battleArrows.Append(kept);
    InvalidateSprite(*kept.arrow);
}

void VXLandscape::RemoveBattleArrow(const BattleArrowStruct& arrow) {
    for (const BattleArrowStruct& listed : battleArrows) {
        if (!(listed == arrow)) continue;
        // The sprite is taken out first because the reference points into the list entry that is
        // about to be removed. Returning at once avoids walking on through a changed list, and one
        // match is enough since AddBattleArrow lists no duplicates.
        Sprite* sprite = listed.arrow;
        battleArrows.Remove(listed);
        RemoveSprite(sprite);
        return;
    }
}

void VXLandscape::RemoveAllBattleArrows() {
    // Each entry leaves the list before its sprite is removed, so the list does not hold a pointer
    // to a removed sprite.
    BattleArrowStruct arrow;
    while (battleArrows.TakeFirst(arrow)) RemoveSprite(arrow.arrow);
}

void VXLandscape::OnRemoveAllBattleArrows() {
    RemoveAllBattleArrows();
}

void VXLandscape::AddMissileDebris(const MissileDebrisStruct& debris) {
    if (!IsNormalSize()) return;
    const PhysicalBlock* block = BlockAt(RegionToBlock(debris.targetHex));
    // Nothing is left lying on water (elevation 0) or on a hex without a block in this view.
    if (block == nullptr || block->GetElevation() == 0) return;
    const int32_t w = blockSize.width;
    const int32_t h = blockSize.height;
    std::string group;
    bool javelin = false;
    switch (static_cast<int32_t>(debris.missileType)) {
        case 1:
        case 2:
        case 5:
        case 6:
            group = "Arrow";
            break;
        case 3:
            group = "Stone";
            break;
        case 4: {
            // The firer's type matters for missile type 4 alone, where it picks among three
            // javelin groups.
            const auto firer = static_cast<int32_t>(debris.firerType);
            group = (firer == 6 || firer == 14) ? "Light Javelin" : firer == 16 ? "Pilum Javelin" : "Javelin";
            javelin = true;
            break;
        }
        case 7:
            group = "Mounted Javelin";
            javelin = true;
            break;
        case 9:
            group = "Axe";
            javelin = true;
            break;
        // Missile types not listed leave no debris.
        default:
            return;
    }
    // At normal size (130 by 76) x lies between -26 and -38. A javelin's y lies between -25 and
    // -36, that of other debris between -19 and -27, so repeated volleys do not fall on one spot.
    const int32_t x = -(w / 5 + Below(w / 10));
    const int32_t y = javelin ? -(h / 3 + Below(h / 6)) : -(h / 4 + Below(h / 8));
    const int16_t groupIndex = debrisSets[0]->FindGroup(group);
    // A group missing from the set counts as size 0, for which Below answers frame 0.
    const int16_t size = groupIndex >= 0 ? debrisSets[0]->GetGroupSize(groupIndex) : 0;
    const auto frame = static_cast<int16_t>(Below(size));
    VXSprite* sprite =
        PlaceSprite(debris.targetHex, Point3D(static_cast<int16_t>(x), static_cast<int16_t>(y), 0), group,
                    frame, {debrisSets[0].get(), debrisSets[1].get(), debrisSets[2].get()});
    // LoadGame tests this same flag to put a loaded sprite back on the removable list.
    sprite->SetRemovable(1);
    removableSprites.Append(sprite);
    InvalidateSprite(*sprite);
}

void VXLandscape::AddDeadSprite(Sprite* sprite) {
    // Marked before the base class takes it over. A sprite that is not a VXSprite has no such flag
    // and is passed on as it is.
    if (auto* figure = dynamic_cast<VXSprite*>(sprite)) figure->SetRemovable(1);
    PointedIsometricHexLandscape::AddDeadSprite(sprite);
}

void VXLandscape::AddBattleScars(const List<short>& hexes) {
    List<short> indices;
    // The iterator wants a list it could change, hence the cast; the hexes are only read.
    ListIterator<short> walk(&const_cast<List<short>&>(hexes), 1);
    short hex = 0;
    while (walk.Next(hex)) {
        const int16_t index = RegionToBlock(hex);
        const PhysicalBlock* block = BlockAt(index);
        if (block == nullptr || block->GetElevation() <= 0) continue;
        // Every scarred block of this call is switched on below, but scarredBlocks takes an index
        // once, so a hex fought over twice is saved as one scar.
        indices.Append(index);
        if (!scarredBlocks.Contains(index)) scarredBlocks.Append(index);
    }
    SetItemVisibleInBlocks(indices, 2, 30, 1);
}

// Shows the marker for 1 and hides it for 0, then asks for the view to be redrawn, since switching
// the item is a separate step from drawing it.
void VXLandscape::MarkHexToMoveTo(int16_t hex, int16_t on) {
    SetItemVisibleInBlock(RegionToBlock(hex), 4, 1, on);
    Post(msg::InvalidateView);
}

void VXLandscape::OnShowHexToMoveTo(short hex) {
    MarkHexToMoveTo(hex, 1);
}

void VXLandscape::OnHideHexToMoveTo(short hex) {
    MarkHexToMoveTo(hex, 0);
}

void VXLandscape::OnChangeViewport(const ViewportInfo& info) {
    auto* tile = static_cast<LandscapeTile*>(info.object);
    if (tile == nullptr) return;
    // All landscapes hear the message and compare it with their own flags: the one the tile showed
    // lets it go, and the one it now shows takes it on and gives it its zoom and unit size.
    if (info.oldFlags == viewFlags) {
        tiles.Remove(tile);
    } else if (info.newFlags == viewFlags) {
        if (!tiles.Contains(tile)) tiles.Append(tile);
        tile->SetLandscape(this);
        tile->SetUnitSize(kZooms[GetZoomLevel()].tileUnit);
        tile->SetZoom(GetZoomLevel());
    }
}

short VXLandscape::OnSaveGame(const std::string& path) {
    return TellFailure(SaveGame(path));
}

short VXLandscape::OnLoadGame(const std::string& path) {
    return TellFailure(LoadGame(path));
}

short VXLandscape::TellFailure(int16_t done) {
    // SaveGame and LoadGame answer 0 for every failure, so one test here reports them all; the
    // result passes through unchanged.
    if (done == 0) static_cast<void>(DirectQuery(msg::SaveBlockFailed));
    return done;
}

// The file's first word holds the offset of the landscape block, or 0 while there is none. The
// block starts with two offsets, for the normal and the reversed view's part, followed by the
// scars. The first view to save appends the block and its own part; the other then appends just
// its part and fills in its offset.
int16_t VXLandscape::SaveGame(const std::string& path) {
    const std::optional<std::string> old = ReadWhole(path);
    // The file must exist and hold at least its first word: the block is added to a saved game,
    // not started as a new file.
    if (!old) return 0;
    Reader head(*old, 0);
    uint32_t word0 = 0;
    if (!head.U32(word0)) return 0;
    const bool first = word0 == 0;
    // A block that does not lie inside the file is not written into.
    if (!first && (word0 > old->size() || old->size() - word0 < 8)) return 0;
    // Every count is written in 16 bits: a part that outgrew them is not written cut short.
    if (!FitsI16(static_cast<size_t>(scarredBlocks.Count())) ||
        !FitsI16(static_cast<size_t>(battleArrows.Count())))
        return 0;
    const auto end = static_cast<uint32_t>(old->size());
    std::string tail;
    uint32_t block = word0;
    if (first) {
        block = end;
        // Zeros hold the places of the two offsets. A view that saves no part keeps its 0, which
        // LoadGame takes as no part.
        PutU32(tail, 0);
        PutU32(tail, 0);
        PutI16(tail, scarredBlocks.Count());
        // Scars travel as hexes, so that the other view finds its own blocks for them.
        for (const short index : scarredBlocks) PutI16(tail, BlockToRegion(index));
    }
    // In a file of 1000 bytes with 3 scars the block starts at 1000 and takes 8 + 2 + 6 bytes, so
    // the first part starts at 1016.
    const uint32_t section = end + static_cast<uint32_t>(tail.size());
    PutI16(tail, battleArrows.Count());
    // Loading makes the arrows' sprites anew from the arrow records, so these are kept out of the
    // sprite list; otherwise an arrow would come back twice.
    std::unordered_set<const Sprite*> arrowSprites;
    for (const BattleArrowStruct& arrow : battleArrows) {
        PutI16(tail, arrow.fromHex);
        PutI16(tail, arrow.toHex);
        PutU32(tail, static_cast<uint32_t>(arrow.direction));
        arrowSprites.insert(arrow.arrow);
    }
    std::vector<const VXSprite*> saved;
    for (const Sprite* sprite : ownedSprites) {
        const auto* game = dynamic_cast<const VXSprite*>(sprite);
        if (game != nullptr && arrowSprites.count(sprite) == 0) saved.push_back(game);
    }
    if (!FitsI16(saved.size())) return 0;
    PutI16(tail, static_cast<int32_t>(saved.size()));
    // The sprites take what they need: the part is written at its own length or not at all.
    SuperString stream(static_cast<int32_t>(kLongestSaveFile));
    for (const VXSprite* sprite : saved) {
        sprite->WriteImageSets(stream);
        sprite->Write(stream);
    }
    if (stream.Failed()) return 0;
    tail += stream.Bytes();
    // The subtraction cannot wrap, because ReadWhole has already refused a file longer than the
    // limit.
    if (tail.size() > kLongestSaveFile - old->size()) return 0;

    // Opening for both reading and writing keeps the existing contents; opening for writing alone
    // would empty the file.
    std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
    if (!file) return 0;
    // The new bytes go in first, then the offset that leads to them, and the header word last.
    file.seekp(0, std::ios::end);
    file.write(tail.data(), static_cast<std::streamsize>(tail.size()));
    std::string offset;
    PutU32(offset, section);
    // The normal view's offset is the block's first word and the reversed view's the second, 4
    // bytes on.
    file.seekp(block + (IsReversed() ? 4 : 0));
    file.write(offset.data(), 4);
    if (first) {
        std::string word;
        PutU32(word, block);
        file.seekp(0);
        file.write(word.data(), 4);
    }
    // Closing flushes what is still buffered, so the stream is tested afterwards to catch a write
    // that fails only then.
    file.close();
    return file ? 1 : 0;
}

// Everything is read into local lists and checked before the landscape is touched, so a damaged
// file answers 0 and leaves the scars, arrows and sprites as they were.
int16_t VXLandscape::LoadGame(const std::string& path) {
    const std::optional<std::string> bytes = ReadWhole(path);
    if (!bytes) return 0;
    Reader head(*bytes, 0);
    uint32_t word0 = 0;
    if (!head.U32(word0)) return 0;
    if (word0 == 0) return 1;  // the game was saved without a landscape block
    Reader reader(*bytes, word0);
    uint32_t sections[2] = {0, 0};
    int16_t count = 0;
    if (!reader.U32(sections[0]) || !reader.U32(sections[1]) || !reader.I16(count) || count < 0) return 0;
    // Scars, arrows and sprites lie on hexes of the battle: a hex off the map, or the half hex at the foot of
    // an odd column, where nothing stands (the normal view leaves it out at its left edge), is damage. The
    // reversed view leaves out the foot of each even column instead, a hex of the battle like any other.
    const int16_t rows = gridSize.width, columns = gridSize.height;
    const auto battleHex = [rows, columns](int16_t hex) {
        // With 40 rows, hex 139 is refused (odd column, last row) while 239 passes.
        const int column = hex / 100, row = hex % 100;
        return hex >= 0 && column < columns && row < rows && !(column % 2 == 1 && row == rows - 1);
    };
    List<short> scars;
    for (int16_t k = 0; k < count; ++k) {
        int16_t hex = 0;
        if (!reader.I16(hex) || !battleHex(hex)) return 0;
        // A scar on a hex this view leaves out is not shown, as when it was made.
        const int16_t index = RegionToBlock(hex);
        if (BlockAt(index) != nullptr) scars.Append(index);
    }
    ViewPart part;
    const uint32_t section = sections[IsReversed() ? 1 : 0];
    // The other zooms apply the scars alone, as they own no arrows or sprites. An offset of 0
    // means this view saved no part, which is no failure.
    if (IsNormalSize() && section != 0) {
        if (section >= bytes->size() || !ReadViewPart(*bytes, section, part)) return 0;
        for (const BattleArrowStruct& arrow : part.arrows)
            if (!battleHex(arrow.fromHex) || !battleHex(arrow.toHex)) return 0;
        for (const auto& sprite : part.sprites)
            if (!battleHex(sprite->GetRegion())) return 0;
    }
    // Every part read and checked: now it is applied.
    for (const short index : scars)
        if (!scarredBlocks.Contains(index)) scarredBlocks.Append(index);
    SetItemVisibleInBlocks(scarredBlocks, 2, 30, 1);
    // Goes the same way as a new arrow, so the sprite is made for this view and an arrow already
    // listed is not doubled.
    for (const BattleArrowStruct& arrow : part.arrows) AddBattleArrow(arrow);
    for (auto& sprite : part.sprites) {
        // Ownership passes from the part to the landscape here.
        VXSprite* placed = sprite.release();
        AddSprite(placed);
        if (placed->IsRemovable() != 0) removableSprites.Append(placed);
    }
    return 1;
}

int32_t VXLandscape::GetFacingToNeighbour(int16_t from, int16_t to) const {
    const int32_t facing = HexStepDirection(from, to);
    // The reversed view is turned by half a circle, 4 of the 8 steps. From 203 to 302 the facing
    // is 4 in the normal view and 8 in the reversed one.
    return IsReversed() ? RotateClockwise(static_cast<DIRECTION>(facing), 4) : facing;
}

int16_t VXLandscape::GetNeighbourRegion(int16_t hex, int32_t facing) const {
    // Half a turn undoes itself, so the same rotation brings the facing back: 8 from hex 203 in
    // the reversed view becomes 4 and finds 302. The result may be -1 or lie off the map, which
    // the caller has to check.
    if (IsReversed()) facing = RotateClockwise(static_cast<DIRECTION>(facing), 4);
    return static_cast<int16_t>(HexInDirection(hex, facing));
}

int16_t VXLandscape::IsRiverSide(int16_t hex, int32_t direction) {
    // With this art value no side counts as river; BuildWaterPath stops on it as well.
    if (artValue == 3) return 0;
    const PhysicalBlock* block = BlockAt(RegionToBlock(hex));
    if (block == nullptr) return 0;
    int16_t first = 0;
    switch (direction) {
        case kNE:
            first = 2;
            break;
        case kE:
            first = 3;
            break;
        case kSE:
            first = 4;
            break;
        case kSW:
            first = 5;
            break;
        case kW:
            first = 6;
            break;
        case kNW:
            first = 7;
            break;
        default:
            return 0;
    }
    // A side is covered by two neighbouring images out of 2 to 7, and either one is enough. East
    // tests 3 and 4; north-west tests 7 and wraps round to 2.
    const int16_t second = static_cast<int16_t>(first == 7 ? 2 : first + 1);
    return block->HasImage(2, first) || block->HasImage(2, second) ? 1 : 0;
}

bool VXLandscape::IsWater(int16_t index) const {
    const PhysicalBlock* block = BlockAt(index);
    // A missing block is not water. Callers that must tell land from no block at all test BlockAt
    // as well.
    return block != nullptr && block->GetElevation() == 0;
}

// The route begins with the given hex, even when it cannot go further, and continues with
// neighbouring hexes until an edge, a block already visited or the cap stops it.
List<short> VXLandscape::BuildFleePath(int16_t hex, int32_t heading) {
    List<short> path;
    path.Append(hex);
    int16_t i = RegionToBlock(hex);
    if (BlockAt(i) == nullptr) return path;
    const int16_t rows = gridSize.width;
    const int16_t columns = gridSize.height;
    const size_t cap = static_cast<size_t>(rows) * static_cast<size_t>(columns);
    std::unordered_set<int16_t> visited{i};
    auto heads = static_cast<int16_t>(heading);
    // Directions 1 and 5 are no hex sides, so the first step is turned at random to a side next to
    // them: 1 becomes 2 or 8, and 5 becomes 4 or 6.
    if (heads == 1 || heads == 5) {
        heads =
            static_cast<int16_t>(Roll() % 2 == 1 ? RotateClockwise(static_cast<DIRECTION>(heads), 1)
                                                 : RotateCounterClockwise(static_cast<DIRECTION>(heads), 1));
        i = BlockNeighbour(i, heads);
        if (i == -1 || BlockAt(i) == nullptr) return path;
        path.Append(BlockToRegion(i));
        visited.insert(i);
    }
    while (static_cast<size_t>(path.Count()) < cap) {
        // The candidates are straight ahead and one side to either hand, so the route may bend but
        // does not turn back sharply.
        int16_t directions[3] = {heads, RotateSideClockwise(heads, 1), RotateSideCounterClockwise(heads, 1)};
        int16_t next[3];
        bool kept[3] = {true, true, true};
        for (int k = 0; k < 3; ++k) {
            next[k] = BlockNeighbour(i, directions[k]);
            // One missing neighbour among the three is enough to end the route: it has reached the
            // edge of the landscape.
            if (next[k] == -1 || BlockAt(next[k]) == nullptr) return path;
        }
        // A block index is b * rows + a. With 40 rows, index 85 gives a = 5 and b = 2, that is 5
        // from the left and 2 from the top.
        const int16_t a = static_cast<int16_t>(i % rows);
        const int16_t b = static_cast<int16_t>(i / rows);
        const int left = a, right = rows - a, top = b, bottom = columns - b;
        const auto drop = [&](std::initializer_list<int16_t> sides) {
            for (int k = 0; k < 3; ++k)
                for (const int16_t side : sides)
                    if (directions[k] == side) kept[k] = false;
        };
        // Sides pointing away from the nearest edge are dropped, which draws the route towards
        // that edge. With distances 5, 35, 2 and 18 the top is nearest, so both southern sides go.
        // A tie for the nearest edge falls to the last branch and is handled like the bottom.
        if (left < right && left < top && left < bottom) {
            drop({kE});
        } else if (right < left && right < top && right < bottom) {
            drop({kW});
        } else if (top < right && top < left && top < bottom) {
            drop({kSE, kSW});
        } else {
            drop({kNE, kNW});
        }
        for (int k = 0; k < 3; ++k) {
            if (!kept[k]) continue;
            const int32_t kind = BlockAt(next[k])->GetKind();
            // A block of either kind becomes the sole choice. The candidates are tried in order,
            // so straight ahead wins over the sides, and a side dropped above is not considered.
            if (kind == 12 || kind == 13) {
                for (int other = 0; other < 3; ++other) kept[other] = other == k;
                break;
            }
        }
        if (!kept[0] && !kept[1] && !kept[2]) return path;
        // Rolls 0 to 3 become 0, 1, 2 and 0, so straight ahead is twice as likely as either side.
        // A dropped candidate passes its share to the next one kept.
        int k = static_cast<int>((Roll() % 4) % 3);
        while (!kept[k]) k = (k + 1) % 3;
        // A block already on the route would start a loop.
        if (!visited.insert(next[k]).second) return path;
        i = next[k];
        // The next step is measured from the side just taken, not from the original heading.
        heads = directions[k];
        path.Append(BlockToRegion(i));
    }
    return path;
}

// The path is empty when the hex is not water or the art or scenario has no route; the flag is
// then left untouched, so the caller must set it beforehand. Otherwise the path begins with the
// hex itself.
List<short> VXLandscape::BuildWaterPath(int16_t hex, int16_t* sideFlag) {
    List<short> path;
    int16_t i = RegionToBlock(hex);
    if (!IsWater(i) || artValue == 3) return path;
    if (scenario != 0 && scenario != 1 && scenario != 6 && scenario != 8) return path;
    const bool reversed = IsReversed();
    int16_t heading = 0;
    int16_t second = 0;
    int16_t side = 0;
    if (scenario == 0 || scenario == 8) {
        heading = reversed ? kW : kE;
        second = heading;
    } else if (scenario == 1) {
        // Directions 1 and 5 are no hex sides; the loop below turns them into a zigzag. The
        // reversed view heads half a circle round, as in the other branches.
        heading = reversed ? 1 : 5;
        second = heading;
    } else {
        heading = reversed ? kW : kE;
        second = reversed ? kSW : kNE;
        const int16_t there = BlockNeighbour(i, second);
        // If that neighbour is land, the opposite diagonal is taken as the second choice; a
        // missing block does not change it.
        if (BlockAt(there) != nullptr && !IsWater(there)) second = reversed ? kSE : kNW;
        side = 1;
    }
    if (sideFlag != nullptr) *sideFlag = side;
    path.Append(hex);
    const size_t cap = static_cast<size_t>(gridSize.width) * static_cast<size_t>(gridSize.height);
    std::unordered_set<int16_t> visited{i};
    for (int32_t k = 0; static_cast<size_t>(path.Count()) < cap; ++k) {
        int16_t attempt = heading;
        if (heading == 1 || heading == 5) {
            const auto cw = static_cast<int16_t>(RotateClockwise(static_cast<DIRECTION>(heading), 1));
            const auto ccw = static_cast<int16_t>(RotateCounterClockwise(static_cast<DIRECTION>(heading), 1));
            // Even steps go counterclockwise and odd ones clockwise, so a heading of 5 alternates
            // between 4 and 6 and runs straight down on average. If the chosen neighbour is land,
            // the other diagonal is tried.
            attempt = k % 2 == 1 ? cw : ccw;
            const int16_t there = BlockNeighbour(i, attempt);
            if (BlockAt(there) != nullptr && !IsWater(there)) attempt = attempt == cw ? ccw : cw;
        }
        int16_t n = BlockNeighbour(i, attempt);
        if (n == -1) return path;
        if (!IsWater(n)) {
            // When the way ahead is not water, the second choice is tried, then one side to either
            // hand of it; the first water found is taken. Meeting the edge of the grid ends the
            // path at once.
            for (const int16_t fallback :
                 {second, RotateSideClockwise(second, 1), RotateSideCounterClockwise(second, 1)}) {
                attempt = fallback;
                n = BlockNeighbour(i, attempt);
                if (n == -1) return path;
                if (IsWater(n)) break;
            }
        }
        // Refusing a visited block keeps the path from circling in a closed stretch of water.
        if (BlockAt(n) == nullptr || !visited.insert(n).second) return path;
        path.Append(BlockToRegion(n));
        i = n;
        // The side just taken becomes the first fallback of the next step, so the path follows a
        // bend instead of returning to its first choice.
        second = attempt;
    }
    return path;
}
