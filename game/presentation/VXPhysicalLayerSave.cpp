// VXPhysicalLayer: the layers' blocks of a saved game, found through a directory of two offsets that the
// first layer to save makes, and the art fetched before a battle.
#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <optional>
#include <unordered_set>
#include <vector>

#include "framework/bus/Application.h"
#include "framework/bus/Stream.h"
#include "framework/bus/SuperString.h"
#include "framework/display/Dialog.h"
#include "framework/display/MainWindow.h"
#include "framework/landscape/display/PointedIsometricHexLandscape.h"
#include "framework/physical/display/PhysicalObject.h"
#include "game/presentation/LayerFigure.h"
#include "game/presentation/VXLandscape.h"
#include "game/presentation/VXMapWindow.h"
#include "game/presentation/VXPhysicalLayer.h"
#include "game/presentation/VXViewport.h"
#include "game/rules/RulesMessages.h"
#include "platform/core/win32/dialogs.h"
#include "platform/core/win32/windows.h"

namespace {

// The word of the saved game's header that holds the offset of the layers' directory.
constexpr int32_t kDirectoryWord = 4;
// A layer's block may be as long as its figures need; a file longer than this is no saved game of ours.
constexpr int32_t kLongestLayerFile = 64 * 1024 * 1024;
// The string of the wait dialog.
constexpr uint32_t kPleaseWaitString = 109;
constexpr int16_t kWaitTextItem = 100;
// The word that opens the adopted figures after the units' blocks ("AFIG"), the fewest bytes an entry of
// them takes (its length, an empty name, kind, delay, hex, facing and a figure block of no figures), and
// the longest name of an image set.
constexpr uint32_t kAdoptedTag = 0x47494641;
constexpr int32_t kLeastEntry = 4 + 2 + 4 + 2 + 2 + 4 + 8;
constexpr size_t kLongestSetName = 127;

// The whole file in a stream; nothing when it cannot be read or is too long.
std::optional<std::string> ReadFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) return std::nullopt;
    std::string bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    if (file.bad() || bytes.size() > static_cast<size_t>(kLongestLayerFile)) return std::nullopt;
    return bytes;
}

uint32_t WordAt(SuperString& stream, int32_t at) {
    uint32_t word = 0;
    stream.SetReadPosition(at);
    ReadUnsignedInt(stream, word);
    return word;
}

// A window's placement as it is saved: eleven 32-bit fields, 44 bytes.
void WritePlacement(SuperString& stream, const WINDOWPLACEMENT& placement) {
    for (const int32_t field :
         {static_cast<int32_t>(placement.length), static_cast<int32_t>(placement.flags),
          static_cast<int32_t>(placement.showCmd), static_cast<int32_t>(placement.ptMinPosition.x),
          static_cast<int32_t>(placement.ptMinPosition.y), static_cast<int32_t>(placement.ptMaxPosition.x),
          static_cast<int32_t>(placement.ptMaxPosition.y),
          static_cast<int32_t>(placement.rcNormalPosition.left),
          static_cast<int32_t>(placement.rcNormalPosition.top),
          static_cast<int32_t>(placement.rcNormalPosition.right),
          static_cast<int32_t>(placement.rcNormalPosition.bottom)})
        WriteInt(stream, field);
}

WINDOWPLACEMENT ReadPlacement(SuperString& stream) {
    int32_t fields[11] = {};
    for (int32_t& field : fields) ReadInt(stream, field);
    WINDOWPLACEMENT placement{};
    placement.length = static_cast<UINT>(fields[0]);
    placement.flags = static_cast<UINT>(fields[1]);
    placement.showCmd = static_cast<UINT>(fields[2]);
    placement.ptMinPosition = POINT{fields[3], fields[4]};
    placement.ptMaxPosition = POINT{fields[5], fields[6]};
    placement.rcNormalPosition = RECT{fields[7], fields[8], fields[9], fields[10]};
    return placement;
}

void PutWord(std::fstream& file, uint32_t at, uint32_t word) {
    SuperString bytes;
    WriteUnsignedInt(bytes, word);
    file.seekp(at);
    file.write(bytes.Bytes().data(), 4);
}

}  // namespace

short VXPhysicalLayer::SaveGame(const std::string& path) {
    const std::optional<std::string> old = ReadFile(path);
    if (!old || old->size() < kDirectoryWord + 4) return 0;
    SuperString head(static_cast<int32_t>(old->size()));
    head.Append(old->data(), static_cast<int32_t>(old->size()));
    const auto end = static_cast<uint32_t>(old->size());
    uint32_t directory = WordAt(head, kDirectoryWord);
    // A directory that does not lie inside the file is not written into.
    if (directory != 0 && (directory > end || end - directory < 8)) return 0;
    SuperString tail(kLongestLayerFile);
    const bool first = directory == 0;
    if (first) {
        directory = end;
        WriteUnsignedInt(tail, 0);
        WriteUnsignedInt(tail, 0);
    }
    const uint32_t block = end + static_cast<uint32_t>(tail.GetLength());
    WriteState(tail);
    if (tail.Failed()) return 0;
    std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
    if (!file) return 0;
    file.seekp(0, std::ios::end);
    const std::string bytes = tail.Bytes();
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    PutWord(file, directory + ((layerNumber & kReversed) != 0 ? 4 : 0), block);
    if (first) PutWord(file, kDirectoryWord, directory);
    return file ? 1 : 0;
}

short VXPhysicalLayer::LoadGame(const std::string& path) {
    const std::optional<std::string> bytes = ReadFile(path);
    if (!bytes) return 0;
    SuperString stream(static_cast<int32_t>(bytes->size()));
    stream.Append(bytes->data(), static_cast<int32_t>(bytes->size()));
    const auto end = static_cast<uint32_t>(bytes->size());
    const uint32_t directory = WordAt(stream, kDirectoryWord);
    const bool sound = !stream.Failed();
    // A game saved without layers leaves them as they are.
    if (sound && directory == 0) return 1;
    uint32_t blocks[2] = {0, 0};
    bool directorySound = sound && directory <= end && end - directory >= 8;
    if (directorySound) {
        blocks[0] = WordAt(stream, static_cast<int32_t>(directory));
        blocks[1] = WordAt(stream, static_cast<int32_t>(directory + 4));
        // Each block lies after the directory and inside the file.
        for (const uint32_t block : blocks)
            directorySound = directorySound && block >= directory + 8 && block < end;
    }
    if (directorySound) {
        stream.SetReadPosition(static_cast<int32_t>(blocks[(layerNumber & kReversed) != 0 ? 1 : 0]));
        if (ReadState(stream)) return 1;
    }
    // A damaged directory or block fails the whole open, which the shell tells the player.
    static_cast<void>(DirectQuery(msg::SaveBlockFailed));
    return 0;
}

// The layer's block:
//   i16 hex grid shown, i16 selection seen, i16 unit map present (0/1), and when present the first slot of
//   every cell of the loaded map (i32 each);
//   the block of every figure made for a unit, in the layer's list order (no count: a reader takes one block
//   for each figure its scenario made and leaves what follows unread);
//   when the layer adopted figures it can make again (riderless horses, running chariots), after them:
//   the tag kAdoptedTag (u32), an i16 count, and for each figure an i32 length of the rest of its entry, its
//   image set's name (string), figure kind (i32), delayed start (i16), hex (i16), facing (u32), then its
//   figure block.
// Blocks of earlier versions held an i16 count of all the layer's figures before the figures' blocks, the
// adopted ones last with nothing to make them again by. A block that cannot be read in the form above is
// read in that one: the count must cover the scenario's figures, and the adopted figures' blocks after
// theirs are left unread.
void VXPhysicalLayer::WriteState(SuperString& stream) const {
    WriteShort(stream, hexGridShown);
    WriteShort(stream, selectionSeen);
    WriteShort(stream, unitPositions.empty() ? 0 : 1);
    for (size_t i = 0; i < unitPositions.size() / 2; ++i) WriteInt(stream, unitPositions[i]);
    for (const PhysicalObject* figure : objects)
        if (!IsAdopted(figure)) figure->Write(stream);
    WriteAdoptedFigures(stream);
}

std::vector<PhysicalObject*> VXPhysicalLayer::DescribedFigures() const {
    std::vector<PhysicalObject*> described;
    AdoptedFigure description;
    for (PhysicalObject* figure : objects)
        if (IsAdopted(figure) && adoptedKind.describe != nullptr &&
            adoptedKind.describe(*figure, description))
            described.push_back(figure);
    return described;
}

void VXPhysicalLayer::WriteAdoptedFigures(SuperString& stream) const {
    const std::vector<PhysicalObject*> described = DescribedFigures();
    if (described.empty()) return;
    WriteUnsignedInt(stream, kAdoptedTag);
    WriteShort(stream, static_cast<int16_t>(std::min<size_t>(described.size(), INT16_MAX)));
    for (size_t k = 0; k < described.size() && k < INT16_MAX; ++k) {
        AdoptedFigure description;
        adoptedKind.describe(*described[k], description);
        SuperString entry(kLongestLayerFile);
        WriteString(entry, description.imageSet);
        WriteInt(entry, description.figureType);
        WriteShort(entry, description.delayedStart);
        WriteShort(entry, description.region);
        WriteUnsignedInt(entry, description.facing);
        described[k]->Write(entry);
        if (entry.Failed()) {
            stream.SetFailed();
            return;
        }
        const std::string bytes = entry.Bytes();
        WriteInt(stream, static_cast<int32_t>(bytes.size()));
        stream.Append(bytes.data(), static_cast<int32_t>(bytes.size()));
    }
}

bool VXPhysicalLayer::ReadAdoptedFigures(SuperString& stream, std::vector<PhysicalObject*>& made) {
    // What follows the units' blocks may be another block of the saved game: only the tag opens the list.
    const int32_t at = stream.GetReadPosition();
    uint32_t tag = 0;
    if (stream.GetLength() - at >= 4) ReadUnsignedInt(stream, tag);
    if (tag != kAdoptedTag) {
        stream.SetReadPosition(at);
        return true;
    }
    int16_t count = 0;
    ReadShort(stream, count);
    if (stream.Failed() || count < 0 || count > (stream.GetLength() - stream.GetReadPosition()) / kLeastEntry)
        return false;
    for (int16_t k = 0; k < count; ++k) {
        int32_t length = 0;
        ReadInt(stream, length);
        const int32_t start = stream.GetReadPosition();
        if (stream.Failed() || length < 0 || length > stream.GetLength() - start) return false;
        const int32_t end = start + length;
        AdoptedFigure description;
        ReadString(stream, description.imageSet);
        ReadInt(stream, description.figureType);
        ReadShort(stream, description.delayedStart);
        ReadShort(stream, description.region);
        ReadUnsignedInt(stream, description.facing);
        if (stream.Failed() || stream.GetReadPosition() > end || description.imageSet.empty() ||
            description.imageSet.size() > kLongestSetName || description.facing < 1 || description.facing > 8)
            return false;
        PhysicalObject* figure = adoptedKind.make != nullptr ? adoptedKind.make(description) : nullptr;
        if (figure == nullptr) {
            // A figure this program cannot make is left out.
            stream.SetReadPosition(end);
            continue;
        }
        if (auto* group = dynamic_cast<LayerFigure*>(figure)) JoinLayer(*group);
        figure->AttachToBus(this);
        made.push_back(figure);
        figure->Read(stream);
        if (stream.Failed() || stream.GetReadPosition() != end) return false;
    }
    return true;
}

bool VXPhysicalLayer::ReadState(SuperString& stream) {
    int16_t grid = 0, selection = 0, present = 0;
    ReadShort(stream, grid);
    ReadShort(stream, selection);
    ReadShort(stream, present);
    bool sound = !stream.Failed() && (grid == 0 || grid == 1) && (selection == 0 || selection == 1) &&
                 (present == 0 || present == 1);
    std::vector<int32_t> table;
    if (sound && present != 0) {
        // The table is as long as the map loaded now has cells; each entry is empty or a side's colour.
        table.assign(2 * static_cast<size_t>(regionCount), -1);
        for (int16_t i = 0; i < regionCount && sound; ++i) {
            int32_t colour = -1;
            ReadInt(stream, colour);
            sound = !stream.Failed() && (colour == -1 || std::find(kSideColours.begin(), kSideColours.end(),
                                                                   colour) != kSideColours.end());
            table[static_cast<size_t>(i)] = colour;
        }
    }
    if (!sound) {
        stream.SetFailed();
        return false;
    }
    // The figures the scenario made read the blocks in their order, each whole or not at all. The block
    // is read in this version's form and, when that fails, in the form with a count; when both fail, the
    // figures read before are put back and the adopted figures made for the block go.
    std::vector<PhysicalObject*> units;
    for (PhysicalObject* figure : objects)
        if (!IsAdopted(figure)) units.push_back(figure);
    SuperString before(kLongestLayerFile);
    for (const PhysicalObject* figure : units) figure->Write(before);
    const int32_t blocks = stream.GetReadPosition();
    std::vector<PhysicalObject*> made;
    const auto attempt = [&](bool counted) {
        if (counted) {
            int16_t count = 0;
            ReadShort(stream, count);
            if (!stream.Failed() && static_cast<size_t>(std::max<int16_t>(count, 0)) < units.size())
                stream.SetFailed();
        }
        size_t applied = 0;
        for (; applied < units.size() && !stream.Failed(); ++applied) {
            units[applied]->Read(stream);
            if (stream.Failed()) break;
        }
        // The adopted figures' blocks of the counted form have nothing to make them again by.
        if (!stream.Failed() && !counted && !ReadAdoptedFigures(stream, made)) stream.SetFailed();
        if (!stream.Failed()) return true;
        before.SetReadPosition(0);
        for (size_t k = 0; k < applied; ++k) units[k]->Read(before);
        for (PhysicalObject* figure : made) SetAside(figure);
        made.clear();
        return false;
    };
    if (!attempt(false)) {
        stream.ClearFailed();
        stream.SetReadPosition(blocks);
        if (!attempt(true)) {
            stream.SetFailed();
            return false;
        }
    }
    // The block's adopted figures stand in for those the layer could have saved.
    for (PhysicalObject* figure : DescribedFigures()) SetAside(figure);
    for (PhysicalObject* figure : made) {
        objects.Append(figure);
        adoptedFigures.insert(figure);
    }
    rampagePending = 0;
    flaggedFigures.Clear();
    hexGridShown = grid;
    for (int16_t z = 0; z < 3; ++z)
        if (auto* landscape = dynamic_cast<PointedIsometricHexLandscape*>(GetLandscape(z)))
            landscape->ShowHexGrid(grid);
    selectionSeen = selection;
    unitPositions = std::move(table);
    PaintUnitDots(true);
    // The figures' sprites stand where they were saved: every sprite is filed anew.
    std::vector<Sprite*> filed;
    std::unordered_set<Sprite*> seen;
    for (auto& row : spriteGrid)
        for (List<Sprite*>& cell : row) {
            Sprite* sprite = nullptr;
            while (cell.TakeFirst(sprite))
                if (seen.insert(sprite).second) filed.push_back(sprite);
        }
    filedCells.clear();
    for (Sprite* sprite : filed) AddSprite(sprite);
    return true;
}

void VXPhysicalLayer::WriteMapWindows(SuperString& stream) const {
    WriteShort(stream, viewports.Count());
    for (Viewport* viewport : viewports) {
        auto* window = dynamic_cast<VXMapWindow*>(viewport->GetWindow());
        WINDOWPLACEMENT placement{};
        placement.length = sizeof(WINDOWPLACEMENT);
        if (window != nullptr && window->GetHwnd() != nullptr)
            GetWindowPlacement(window->GetHwnd(), &placement);
        WritePlacement(stream, placement);
        StreamForm<MapWindowState>::Write(stream, window != nullptr ? window->GetState() : MapWindowState{});
    }
}

bool VXPhysicalLayer::ReadMapWindows(SuperString& stream) {
    int16_t count = 0;
    ReadShort(stream, count);
    // Each window takes its placement and its record; a count the stream cannot hold is damage.
    constexpr int32_t kWindowBytes = 44 + 8;
    bool sound = !stream.Failed() && count >= 0 &&
                 count <= (stream.GetLength() - stream.GetReadPosition()) / kWindowBytes;
    std::vector<std::pair<WINDOWPLACEMENT, MapWindowState>> windows;
    for (int16_t k = 0; k < count && sound; ++k) {
        const WINDOWPLACEMENT placement = ReadPlacement(stream);
        MapWindowState state;
        StreamForm<MapWindowState>::Read(stream, state);
        // A window shows this layer's view at one zoom, its overview shown or not.
        const int32_t zoom = state.viewFlags & (VXMapWindow::kHalfSize | VXMapWindow::kQuarterSize);
        sound = !stream.Failed() && placement.length == sizeof(WINDOWPLACEMENT) && state.viewFlags >= 0 &&
                state.viewFlags < 8 && zoom != (VXMapWindow::kHalfSize | VXMapWindow::kQuarterSize) &&
                (state.viewFlags & VXMapWindow::kReversed) == (layerNumber & kReversed) &&
                (state.overviewShown == 0 || state.overviewShown == 1);
        windows.emplace_back(placement, state);
    }
    if (!sound) {
        stream.SetFailed();
        return false;
    }
    const auto* normal = dynamic_cast<const VXLandscape*>(GetLandscape(0));
    auto* frame =
        GlobalApplication != nullptr ? dynamic_cast<MainWindow*>(GlobalApplication->MainWindow()) : nullptr;
    for (const auto& [placement, state] : windows) {
        auto* window = new VXMapWindow(state, &spriteGrid, spriteGridSize, Dim(rows, columns),
                                       normal != nullptr ? normal->GetScenario() : -1);
        auto* viewport = new VXViewport(window, "VX Map Viewport");
        window->SetViewport(viewport);
        AddViewport(viewport);
        if (frame != nullptr) {
            frame->AddChild(window);
            if (window->GetHwnd() != nullptr) SetWindowPlacement(window->GetHwnd(), &placement);
        }
        window->RestoreCentre(state);
    }
    return true;
}

void VXPhysicalLayer::PreloadArt(List<short> unitTypes, Dialog& dialog) {
    std::string text = GlobalApplication != nullptr ? GlobalApplication->LoadString(kPleaseWaitString) : "";
    for (const short type : unitTypes) {
        text += ".";
        dialog.SetItemText(kWaitTextItem, text);
        if (auto* prototype = dynamic_cast<LayerFigure*>(GetPrototype(type))) prototype->PreloadArt();
    }
}
