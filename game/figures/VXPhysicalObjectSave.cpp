// VXPhysicalObject: the group's saved form and the preloading of its art.
#include <cstring>
#include <vector>

#include "framework/bus/Application.h"
#include "framework/bus/Stream.h"
#include "framework/physical/display/SpriteMessages.h"
#include "game/figures/Flag.h"
#include "game/figures/VXPhysicalObject.h"

namespace {

// The figure kinds' fields after the figures, in their stream order.
struct SavedTail {
    int32_t stepDirection = 0;
    Point3D flagOffset;
    int16_t walkGroup = 0;
    int16_t waveGroup = 0;
    int16_t fallenCount = 0;
    int32_t spare = 0;
    int16_t cohesionLoss = 0;
    int32_t deathMethod = 0;
    int16_t destroyed = 0;
    int16_t routed = 0;
    uint16_t flagDue = 0;
};

// Read accepts strictly 0 or 1, so a record that has slipped out of step is likely to be refused
// here instead of being taken as true.
bool IsFlagWord(int16_t word) {
    return word == 0 || word == 1;
}

}  // namespace

// The order and widths here are a contract with Read, which walks the record twice and once skips
// a stretch by a fixed byte count: a field added, moved or widened here must change in both passes
// there.
void VXPhysicalObject::Write(SuperString& stream) const {
    WriteUnsignedShort(stream, static_cast<uint16_t>(region));
    WriteUnsignedInt(stream, facing);
    WriteUnsignedShort(stream, static_cast<uint16_t>(spriteCount));
    for (int16_t i = 0; i < spriteCount; ++i) {
        // A slot that is empty or holds something other than a VXSprite goes out as a lone 0, with
        // neither a body nor a falling word after it.
        const auto* sprite = dynamic_cast<const VXSprite*>(spriteAt.AtConst(i));
        WriteShort(stream, sprite != nullptr ? 1 : 0);
        if (sprite == nullptr) continue;
        sprite->Write(stream);
        WriteShort(stream, fallingSprites.Contains(const_cast<VXSprite*>(sprite)) != 0 ? 1 : 0);
    }
    for (int16_t i = 0; i < spriteCount; ++i) WriteShort(stream, SlotOf(i));
    WriteInt(stream, stepDirection);
    WriteShort(stream, flagOffset.x);
    WriteShort(stream, flagOffset.y);
    WriteShort(stream, flagOffset.z);
    WriteShort(stream, walkGroup);
    WriteShort(stream, waveGroup);
    WriteShort(stream, fallenCount);
    // The word is reserved: whatever a read brought, it goes out as 0.
    WriteInt(stream, 0);
    WriteShort(stream, cohesionLoss);
    WriteInt(stream, deathMethod);
    WriteShort(stream, destroyed);
    WriteShort(stream, routed);
    WriteUnsignedShort(stream, flagDue);
    // Negative states go out as 0, because Read refuses a state outside 0 to 2.
    for (int16_t i = 0; i < spriteCount; ++i) WriteShort(stream, FigureState(i) < 0 ? 0 : FigureState(i));
    const auto* banner = dynamic_cast<const Flag*>(flag);
    // A leader's flag is never written: while he waves it points at his own figure, which the loop
    // over the figures has already saved.
    const bool hasFlag = !IsLeader() && banner != nullptr;
    WriteShort(stream, hasFlag ? 1 : 0);
    if (hasFlag) banner->Write(stream);
}

// Works in two passes over the same bytes. The first reads into locals and throwaway probes and
// may refuse; the second rewinds and reads into the live objects. A refusal marks the stream
// failed and leaves the group as it was.
void VXPhysicalObject::Read(SuperString& stream) {
    // The whole record is read and checked first, into stand-ins; only a sound one is applied.
    const int32_t start = stream.GetReadPosition();
    const auto refuse = [&] {
        stream.SetFailed();
        return;
    };
    uint16_t savedRegion = 0;
    uint32_t savedFacing = 0;
    uint16_t savedCount = 0;
    ReadUnsignedShort(stream, savedRegion);
    ReadUnsignedInt(stream, savedFacing);
    ReadUnsignedShort(stream, savedCount);
    // The count must match the group's own, since nothing here adds or drops slots, and the
    // per-slot arrays below are later indexed up to spriteCount.
    if (stream.Failed() || savedFacing < 1 || savedFacing > 8 ||
        savedCount != static_cast<uint16_t>(spriteCount))
        return refuse();
    std::vector<int16_t> present(savedCount), falling(savedCount), slots(savedCount), states(savedCount);
    for (size_t i = 0; i < savedCount; ++i) {
        ReadShort(stream, present[i]);
        if (stream.Failed() || !IsFlagWord(present[i])) return refuse();
        if (present[i] == 0) continue;
        // Read fills figures that already exist and creates none, so a record with a figure where
        // the group has no VXSprite is refused.
        if (spriteAt.At(static_cast<int16_t>(i)) == nullptr ||
            dynamic_cast<VXSprite*>(spriteAt.At(static_cast<int16_t>(i))) == nullptr)
            return refuse();
        // The probe consumes the figure's bytes, moving the stream on to the falling word, while
        // the live sprite stays untouched.
        VXSprite probe;
        probe.Read(stream);
        ReadShort(stream, falling[i]);
        if (stream.Failed() || !IsFlagWord(falling[i])) return refuse();
    }
    // A slot may be -1 or an index below slotCount; with a slotCount of 12, -1 to 11 pass and 12
    // is refused.
    for (int16_t& slot : slots) {
        ReadShort(stream, slot);
        if (slot < -1 || slot >= slotCount) return refuse();
    }
    SavedTail tail;
    ReadInt(stream, tail.stepDirection);
    ReadShort(stream, tail.flagOffset.x);
    ReadShort(stream, tail.flagOffset.y);
    ReadShort(stream, tail.flagOffset.z);
    ReadShort(stream, tail.walkGroup);
    ReadShort(stream, tail.waveGroup);
    ReadShort(stream, tail.fallenCount);
    ReadInt(stream, tail.spare);
    ReadShort(stream, tail.cohesionLoss);
    ReadInt(stream, tail.deathMethod);
    ReadShort(stream, tail.destroyed);
    ReadShort(stream, tail.routed);
    ReadUnsignedShort(stream, tail.flagDue);
    for (int16_t& state : states) ReadShort(stream, state);
    int16_t hasFlag = 0;
    ReadShort(stream, hasFlag);
    // One test of the stream covers the slots, tail, states and flag word read since the last
    // test, before the ranges are trusted to mean anything.
    if (stream.Failed() || !IsFlagWord(hasFlag) || tail.stepDirection < 0 || tail.stepDirection > 10 ||
        tail.cohesionLoss < 0 || tail.cohesionLoss > 100 || tail.fallenCount < 0 ||
        tail.fallenCount > savedCount)
        return refuse();
    // A standing figure is drawn, fought with and taken down through its sprite: it must have one.
    for (size_t i = 0; i < savedCount; ++i)
        if (states[i] < 0 || states[i] > 2 || (states[i] == 0 && present[i] == 0)) return refuse();
    // Null for a leader, so a record that claims a flag for him is refused and the pointer to his
    // own figure is never handled as a Flag.
    auto* banner = IsLeader() ? nullptr : dynamic_cast<Flag*>(flag);
    if (hasFlag == 1) {
        if (banner == nullptr) return refuse();
        // Built from the group's present region and offset, as the saved ones are not applied
        // until this last probe has passed.
        Flag probe(region, flagOffset, side, reversed, banner->IsTall());
        probe.Read(stream);
        if (stream.Failed()) return refuse();
    }

    // Sound: now it is applied.
    stream.SetReadPosition(start);
    // The header's 8 bytes are read again only to move past them; their values are already in the
    // locals.
    int16_t word = 0;
    uint32_t skipped = 0;
    ReadShort(stream, word);
    ReadUnsignedInt(stream, skipped);
    ReadShort(stream, word);
    region = static_cast<int16_t>(savedRegion);
    facing = savedFacing;
    for (int16_t i = 0; i < spriteCount; ++i) {
        ReadShort(stream, word);
        Sprite* sprite = spriteAt.At(i);
        if (present[static_cast<size_t>(i)] != 0) {
            // The cast needs no test: the first pass refused any record whose present figure does
            // not meet a VXSprite in this slot.
            static_cast<VXSprite*>(sprite)->Read(stream);
            ReadShort(stream, word);
            if (word == 1 && fallingSprites.Contains(sprite) == 0) fallingSprites.Append(sprite);
            continue;
        }
        if (sprite == nullptr) continue;
        // A leader waving holds his own figure as his flag.
        if (flag == sprite) flag = nullptr;
        // Everything that refers to the figure is told or cleared before the delete, while the
        // pointer is still valid, and the slot is nulled last so that later loops find it empty.
        if (GetBus() != nullptr) DirectQuery(msg::SpriteDestroyed, sprite);
        busySprites.Remove(sprite);
        fallingSprites.Remove(sprite);
        delete sprite;
        spriteAt.At(i) = nullptr;
    }
    for (int16_t i = 0; i < spriteCount; ++i) {
        // The word read is dropped, as the checked copy in slots is what gets stored; the read
        // only advances the stream.
        ReadShort(stream, word);
        figureSlots.At(i) = slots[static_cast<size_t>(i)];
    }
    // Skips the tail, the states and the flag word, already held in locals: 34 bytes plus 2 for
    // each figure, so 50 for a group of 8. The stream then stands at the flag's body, or at the
    // record's end when there is none.
    stream.SetReadPosition(stream.GetReadPosition() + 4 + 6 + 6 + 4 + 2 + 4 + 6 + 2 * spriteCount + 2);
    stepDirection = tail.stepDirection;
    flagOffset = tail.flagOffset;
    walkGroup = tail.walkGroup;
    waveGroup = tail.waveGroup;
    fallenCount = tail.fallenCount;
    spare = tail.spare;
    cohesionLoss = tail.cohesionLoss;
    deathMethod = tail.deathMethod;
    destroyed = tail.destroyed;
    routed = tail.routed;
    flagDue = tail.flagDue;
    figureStates = std::make_unique<int16_t[]>(static_cast<size_t>(spriteCount));
    for (int16_t i = 0; i < spriteCount; ++i)
        figureStates[static_cast<size_t>(i)] = states[static_cast<size_t>(i)];
    if (hasFlag == 1) {
        banner->Read(stream);
    } else if (banner != nullptr) {
        // The record has no flag but the group does, so it goes in the same order as a lost
        // figure: announced, taken off the busy list, deleted, nulled.
        if (GetBus() != nullptr) DirectQuery(msg::SpriteDestroyed, flag);
        busySprites.Remove(flag);
        delete flag;
        flag = nullptr;
    }
}

// Does nothing unless the current image's file name contains the data path numbered 4. An empty
// path is turned away first, since find would match it in any name.
void VXPhysicalObject::PreloadArt() {
    const char* disc = GlobalApplication != nullptr ? GlobalApplication->DataPath(4) : nullptr;
    const Bitmap* current = imageSet.GetItemAt();
    if (disc == nullptr || *disc == '\0' || current == nullptr ||
        current->GetFileName().find(disc) == std::string::npos)
        return;
    // Walks consecutive groups from the named one and drops what GetItemAt returns, the call
    // itself being the point. The walk stops at the set's end: a name found at group 10 of 15 with
    // 8 asked for visits 10 to 14. A missing name is skipped.
    const auto fetch = [](Tessel<Bitmap>& set, const char* name, int16_t groups) {
        const int16_t first = set.FindGroup(name);
        if (first < 0) return;
        for (int16_t g = first; g < first + groups && g < set.GroupCount(); ++g)
            for (int16_t k = 0; k < set.GetGroupSize(g); ++k) set.GetItemAt(k, g);
    };
    fetch(imageSet, "CN", 8);
    fetch(imageSet, "N", 8);
    fetch(imageSet, "Standing", 1);
    fetch(halfImageSet, "MN", 8);
    fetch(halfImageSet, "N", 8);
    fetch(halfImageSet, "Standing", 1);
    fetch(quarterImageSet, "N", 8);
    fetch(quarterImageSet, "Standing", 1);
}

// Runs on all three sets whether or not PreloadArt got past its early return.
void VXPhysicalObject::UnlockArt() {
    imageSet.UnlockAll();
    halfImageSet.UnlockAll();
    quarterImageSet.UnlockAll();
}
