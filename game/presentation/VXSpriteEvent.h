// The records a game sprite's events carry: a frame reference (frame-set name and number), a sound code with
// its arguments, and the game payload of every event (targets per zoom level, frames, sound), each with its
// remote-stream form as a registered payload type.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "framework/bus/Fields.h"
#include "framework/bus/List.h"
#include "framework/bus/Payload.h"
#include "framework/bus/Utils.h"

// Zoom levels of the map views: normal, half and quarter size.
inline constexpr int kZoomLevels = 3;

// A frame of an image set: the group named `name`, item `frame`. No name is written as length 0.
struct FrameInfo {
    FrameInfo() = default;
    FrameInfo(std::string name, int16_t frame) : name(std::move(name)), frame(frame) {}
    friend bool operator==(const FrameInfo&, const FrameInfo&) = default;

    // Empty for none.
    std::string name;
    // -1: no frame (showing it changes nothing).
    int16_t frame = -1;

    // Also the frame's part of a sprite's saved-game form: u16 length, the bytes, i16 frame.
    static void Fields(auto& f, auto& r) { f(r.name, r.frame); }
};
VX_TYPE_NAME(FrameInfo);
template <>
struct StreamForm<FrameInfo> : FieldsStreamForm<FrameInfo> {};

// The sound codes a sprite dispatches when an event starts, 1 to 24; 0 for none.
enum SOUND_EVENT : int32_t {
    SOUND_EVENT_NONE = 0,
    SOUND_BOW_SHOTS = 1,
    SOUND_ARROW_HITS = 2,
    SOUND_BOW_SHOT = 3,
    SOUND_JAVELIN_HITS = 4,
    SOUND_SLING_SHOT = 5,
    SOUND_STONE_HITS = 6,
    SOUND_BOLT_SHOT = 7,
    SOUND_BOLT_HITS = 8,
    SOUND_UNIT_VOICE = 9,  // the figure type's voice
    SOUND_START_UNIT_LOOP = 10,
    SOUND_STOP_UNIT_LOOPS = 11,
    SOUND_SPLASH = 12,
    SOUND_START_SPLASH_LOOP = 13,
    SOUND_STOP_SPLASH_LOOP = 14,
    SOUND_START_COMBAT_LOOP = 15,  // with the figure type and the combat kind
    SOUND_STOP_COMBAT_LOOPS = 16,
    SOUND_FALL = 17,  // a soldier falls: plays nothing
    SOUND_START_ELEPHANT_LOOP = 18,
    SOUND_STOP_LOOP = 19,
    SOUND_ELEPHANT_HITS_A = 20,
    SOUND_ELEPHANT_HITS_B = 21,
    SOUND_HORSE_CLASH_A = 22,
    SOUND_HORSE_CLASH_B = 23,
    SOUND_CHEER = 24,
};
VX_TYPE_NAME(SOUND_EVENT);

struct SoundEvent {
    SoundEvent() = default;
    SoundEvent(SOUND_EVENT code, int16_t figureType, int16_t kind)
        : code(code), figureType(figureType), kind(kind) {}
    friend bool operator==(const SoundEvent&, const SoundEvent&) = default;

    SOUND_EVENT code = SOUND_EVENT_NONE;
    // The figure kind code of the sprite's figure group.
    int16_t figureType = 0;
    // The combat kind of a combat sound.
    int16_t kind = 0;

    // 8 bytes: the code in 32 bits, then the two arguments.
    static void Fields(auto& f, auto& r) { f(bus::AsInt32(r.code), r.figureType, r.kind); }
};
VX_TYPE_NAME(SoundEvent);
template <>
struct StreamForm<SoundEvent> : FieldsStreamForm<SoundEvent> {};

// The game payload of every event of a game sprite.
struct VXSpriteEvent {
    VXSpriteEvent() = default;
    explicit VXSpriteEvent(const List<FrameInfo>& frames) : frames(frames) {}
    explicit VXSpriteEvent(const SoundEvent& sound) : sound(sound) {}
    VXSpriteEvent(const List<FrameInfo>& frames, const SoundEvent& sound) : frames(frames), sound(sound) {}

    // Where the event leads at each zoom level; computed when the event starts (z unused).
    std::array<Point3D, kZoomLevels> targets{};
    List<FrameInfo> frames;
    SoundEvent sound;

    // The sound, then the frames; the targets do not travel, a read event has them zero.
    static void Fields(auto& f, auto& r) { f(r.sound, r.frames); }
};
VX_TYPE_NAME(VXSpriteEvent);
template <>
struct StreamForm<VXSpriteEvent> : FieldsStreamForm<VXSpriteEvent> {};

// Registers the three payload types; the sprite module does it at start-up, and again after the type
// registry has been emptied.
void RegisterSpritePayloadTypes();
