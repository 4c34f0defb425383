// The audio disc of the media control interface: its tracks are wave files of the disc folder, read when
// they are asked about and played as one DirectSound buffer each, so that they go through the same mixer
// as the effects. A thread timer looks at the play when its buffer should have run out, and again as often
// as the output lagged, and posts its notification once it has.
// The auxiliary device sets the volume of that buffer.
#include "platform/display/mci.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <mutex>
#include <optional>
#include <utility>

#include "platform/core/files.h"
#include "platform/core/win32/messages.h"
#include "platform/core/win32/timers.h"
#include "platform/display/dsound.h"

namespace {

constexpr int kCdFramesPerSecond = 75;
// The watch looks this long after the play's buffer should have run out.
constexpr uint64_t kWatchSlackMs = 20;
constexpr int kHighestTrack = 99;

// A track file's format and where its samples lie.
struct Track {
    WAVEFORMATEX format{};
    std::streamoff dataAt = 0;  // where the samples begin in the file
    DWORD dataBytes = 0;

    DWORD Frames() const { return dataBytes / format.nBlockAlign; }
    // A disc position within the track (minute, second, frame) as a frame of its samples.
    uint64_t FrameAt(BYTE minute, BYTE second, BYTE frame) const {
        const uint64_t cd = (static_cast<uint64_t>(minute) * 60 + second) * kCdFramesPerSecond + frame;
        return cd * format.nSamplesPerSec / kCdFramesPerSecond;
    }
};

uint32_t Le32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
           static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}
uint16_t Le16(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] | p[1] << 8);
}

// Reads the head of a PCM wave file: its format and where its samples lie. Nothing for a file that is
// missing, damaged or of another format.
std::optional<Track> ReadTrack(const std::string& path) {
    std::ifstream file(platform::MapPath(path), std::ios::binary);
    if (!file) return std::nullopt;
    uint8_t riff[12];
    if (!file.read(reinterpret_cast<char*>(riff), sizeof riff) || std::memcmp(riff, "RIFF", 4) != 0 ||
        std::memcmp(riff + 8, "WAVE", 4) != 0)
        return std::nullopt;
    Track track;
    bool haveFormat = false;
    for (;;) {
        uint8_t head[8];
        if (!file.read(reinterpret_cast<char*>(head), sizeof head)) return std::nullopt;
        const uint32_t size = Le32(head + 4);
        if (std::memcmp(head, "fmt ", 4) == 0) {
            uint8_t fmt[16];
            if (size < sizeof fmt || !file.read(reinterpret_cast<char*>(fmt), sizeof fmt))
                return std::nullopt;
            track.format = WAVEFORMATEX{
                Le16(fmt), Le16(fmt + 2), Le32(fmt + 4), Le32(fmt + 8), Le16(fmt + 12), Le16(fmt + 14), 0};
            const WAVEFORMATEX& f = track.format;
            if (f.wFormatTag != WAVE_FORMAT_PCM || (f.nChannels != 1 && f.nChannels != 2) ||
                (f.wBitsPerSample != 8 && f.wBitsPerSample != 16) || f.nSamplesPerSec < 100 ||
                f.nSamplesPerSec > 200000 || f.nBlockAlign != f.nChannels * f.wBitsPerSample / 8)
                return std::nullopt;
            haveFormat = true;
            file.seekg(
                static_cast<std::streamoff>(size) - static_cast<std::streamoff>(sizeof fmt) + (size & 1),
                std::ios::cur);
        } else if (std::memcmp(head, "data", 4) == 0) {
            if (!haveFormat) return std::nullopt;
            const std::streampos at = file.tellg();
            file.seekg(0, std::ios::end);
            const auto left = static_cast<uint64_t>(file.tellg() - at);
            if (size > left || size < track.format.nBlockAlign) return std::nullopt;
            track.dataBytes = size - size % track.format.nBlockAlign;
            track.dataAt = static_cast<std::streamoff>(at);
            return track;
        } else {
            file.seekg(static_cast<std::streamoff>(size) + (size & 1), std::ios::cur);
        }
        if (!file) return std::nullopt;
    }
}

struct Disc {
    std::mutex mutex;
    std::string folder;
    MCIDEVICEID open = 0;  // the open device's id, 0 while closed
    MCIDEVICEID lastId = 0;
    DWORD timeFormat = MCI_FORMAT_TMSF;
    DWORD volume = 0xFFFFFFFF;
    IDirectSound* sound = nullptr;
    IDirectSoundBuffer* buffer = nullptr;
    BYTE track = 0;          // the track the last play was in
    uint64_t fromFrame = 0;  // where in it the buffer begins
    uint64_t toFrame = 0;    // and ends
    WORD blockAlign = 1;
    DWORD rate = 1;         // the buffer's frames a second
    uint64_t standing = 0;  // where the disc stands in that track after a play
    HWND notify = nullptr;  // the window waiting for the play's end, null for none
    UINT_PTR timer = 0;
};

Disc& TheDisc() {
    static Disc disc;
    return disc;
}

std::string TrackPath(const Disc& disc, int track) {
    char name[16];
    std::snprintf(name, sizeof name, "cdtrack%02d.wav", track);
    return disc.folder + "/" + name;
}

// The audio tracks follow the data track 1: the number of the last one with a file, 0 for no disc.
int TrackCount(const Disc& disc) {
    if (disc.folder.empty()) return 0;
    int last = 0;
    for (int t = 2; t <= kHighestTrack && ReadTrack(TrackPath(disc, t)).has_value(); ++t) last = t;
    return last;
}

// A fader's taper: each halving of the level takes 10 dB off, as the sound code's volumes do, so that the
// disc's music and the effects set alike sound alike. (Taken as an amplitude, half the level was only 6 dB
// down, and the music stood 4 dB over effects set to the same volume.)
LONG Millibels(DWORD volume) {
    const DWORD loudest = std::max(volume & 0xFFFF, volume >> 16);
    if (loudest == 0) return DSBVOLUME_MIN;
    const double mb = 1000.0 * std::log2(static_cast<double>(loudest) / 0xFFFF);
    return std::max<LONG>(DSBVOLUME_MIN, static_cast<LONG>(std::lround(mb)));
}

void Notify(Disc& disc, WPARAM code) {
    if (disc.notify == nullptr) return;
    PostMessage(std::exchange(disc.notify, nullptr), MM_MCINOTIFY, code, static_cast<LPARAM>(disc.open));
}

// Stops the play where it stands and lets its buffer go; the disc stands where the play stopped, or at
// its end when it ran out.
void EndPlay(Disc& disc) {
    if (disc.timer != 0) KillTimer(nullptr, std::exchange(disc.timer, UINT_PTR{0}));
    if (disc.buffer == nullptr) return;
    DWORD status = 0, cursor = 0;
    disc.buffer->GetStatus(&status);
    disc.buffer->GetCurrentPosition(&cursor, nullptr);
    disc.buffer->Stop();
    disc.standing =
        (status & DSBSTATUS_PLAYING) != 0 ? disc.fromFrame + cursor / disc.blockAlign : disc.toFrame;
    disc.buffer->Release();
    disc.buffer = nullptr;
}

// How long the play's buffer plays yet, as far as its cursor has come: the watch's next look.
UINT LeftMs(const Disc& disc) {
    DWORD cursor = 0;
    disc.buffer->GetCurrentPosition(&cursor, nullptr);
    const uint64_t frames = disc.toFrame - disc.fromFrame;
    const uint64_t played = std::min<uint64_t>(cursor / disc.blockAlign, frames);
    const uint64_t ms = (frames - played) * 1000 / disc.rate + kWatchSlackMs;
    return static_cast<UINT>(std::min<uint64_t>(ms, USER_TIMER_MAXIMUM));
}

// The thread timer of a play: once its buffer has run out, the play has ended; until then it looks again
// when the rest should have played.
void Watch(HWND, UINT, UINT_PTR, DWORD) {
    Disc& disc = TheDisc();
    std::lock_guard lock(disc.mutex);
    if (disc.buffer == nullptr) return;
    DWORD status = 0;
    disc.buffer->GetStatus(&status);
    if ((status & DSBSTATUS_PLAYING) != 0) {
        if (disc.timer != 0) SetTimer(nullptr, disc.timer, LeftMs(disc), &Watch);
        return;
    }
    EndPlay(disc);
    Notify(disc, MCI_NOTIFY_SUCCESSFUL);
}

// Every command's record starts with the callback window.
HWND CallbackOf(DWORD_PTR params) {
    return params == 0
               ? nullptr
               : reinterpret_cast<HWND>(reinterpret_cast<const MCI_GENERIC_PARMS*>(params)->dwCallback);
}

MCIERROR Open(Disc& disc, DWORD_PTR flags, MCI_OPEN_PARMS* open) {
    if (open == nullptr || (flags & MCI_OPEN_TYPE) == 0 || open->lpstrDeviceType == nullptr)
        return MCIERR_MISSING_PARAMETER;
    std::string type = open->lpstrDeviceType;
    std::transform(type.begin(), type.end(), type.begin(), [](unsigned char c) { return std::tolower(c); });
    if (type != "cdaudio") return MCIERR_INVALID_DEVICE_NAME;
    if (disc.open != 0) return MCIERR_DEVICE_OPEN;
    // Ids are not handed out twice, so that a command to a closed device never reaches a later one.
    disc.open = ++disc.lastId;
    if (disc.open == 0) disc.open = ++disc.lastId;
    disc.timeFormat = MCI_FORMAT_TMSF;
    disc.track = 0;
    disc.standing = 0;
    open->wDeviceID = disc.open;
    return 0;
}

MCIERROR Status(Disc& disc, DWORD_PTR flags, MCI_STATUS_PARMS* status) {
    if (status == nullptr || (flags & MCI_STATUS_ITEM) == 0) return MCIERR_MISSING_PARAMETER;
    const int tracks = TrackCount(disc);
    if (tracks == 0) return MCIERR_HARDWARE;
    if (status->dwItem == MCI_STATUS_NUMBER_OF_TRACKS) {
        status->dwReturn = static_cast<DWORD_PTR>(tracks);
        return 0;
    }
    if (status->dwItem != MCI_STATUS_LENGTH) return MCIERR_UNSUPPORTED_FUNCTION;
    if ((flags & MCI_TRACK) == 0) return MCIERR_UNSUPPORTED_FUNCTION;
    if (status->dwTrack < 2 || status->dwTrack > static_cast<DWORD>(tracks)) return MCIERR_OUTOFRANGE;
    const std::optional<Track> track = ReadTrack(TrackPath(disc, static_cast<int>(status->dwTrack)));
    if (!track) return MCIERR_HARDWARE;
    const uint64_t cd =
        static_cast<uint64_t>(track->Frames()) * kCdFramesPerSecond / track->format.nSamplesPerSec;
    const uint64_t minutes = cd / (60 * kCdFramesPerSecond);
    if (minutes > 255) return MCIERR_OUTOFRANGE;
    status->dwReturn = static_cast<DWORD_PTR>(minutes | (cd / kCdFramesPerSecond % 60) << 8 |
                                              (cd % kCdFramesPerSecond) << 16);
    return 0;
}

MCIERROR Play(Disc& disc, DWORD_PTR flags, const MCI_PLAY_PARMS* play) {
    if ((flags & (MCI_FROM | MCI_TO)) != 0 && play == nullptr) return MCIERR_MISSING_PARAMETER;
    const int tracks = TrackCount(disc);
    if (tracks == 0) return MCIERR_HARDWARE;
    BYTE number = disc.track;
    if ((flags & MCI_FROM) != 0) number = MCI_TMSF_TRACK(play->dwFrom);
    if (number == 0) number = 2;
    if ((flags & MCI_TO) != 0 && MCI_TMSF_TRACK(play->dwTo) != number) return MCIERR_OUTOFRANGE;
    if (number < 2 || number > tracks) return MCIERR_OUTOFRANGE;
    std::optional<Track> track = ReadTrack(TrackPath(disc, number));
    if (!track) return MCIERR_HARDWARE;
    uint64_t from = number == disc.track ? disc.standing : 0;
    if ((flags & MCI_FROM) != 0)
        from = track->FrameAt(MCI_TMSF_MINUTE(play->dwFrom), MCI_TMSF_SECOND(play->dwFrom),
                              MCI_TMSF_FRAME(play->dwFrom));
    uint64_t to = track->Frames();
    if ((flags & MCI_TO) != 0)
        to = track->FrameAt(MCI_TMSF_MINUTE(play->dwTo), MCI_TMSF_SECOND(play->dwTo),
                            MCI_TMSF_FRAME(play->dwTo));
    if (from >= to || to > track->Frames()) return MCIERR_OUTOFRANGE;

    if (disc.sound == nullptr && DirectSoundCreate(nullptr, &disc.sound, nullptr) != DS_OK) {
        disc.sound = nullptr;
        return MCIERR_HARDWARE;
    }
    const WORD align = track->format.nBlockAlign;
    DSBUFFERDESC description{sizeof(DSBUFFERDESC), DSBCAPS_CTRLVOLUME,
                             static_cast<DWORD>((to - from) * align), 0, &track->format};
    IDirectSoundBuffer* buffer = nullptr;
    if (disc.sound->CreateSoundBuffer(&description, &buffer, nullptr) != DS_OK) return MCIERR_HARDWARE;
    // The part played is read straight into the buffer: a track is megabytes, read anew at each play.
    void* part = nullptr;
    DWORD bytes = 0;
    if (buffer->Lock(0, 0, &part, &bytes, nullptr, nullptr, DSBLOCK_ENTIREBUFFER) == DS_OK) {
        std::ifstream file(platform::MapPath(TrackPath(disc, number)), std::ios::binary);
        const bool read = file.seekg(track->dataAt + static_cast<std::streamoff>(from * align)) &&
                          file.read(static_cast<char*>(part), static_cast<std::streamsize>(bytes));
        buffer->Unlock(part, bytes, nullptr, 0);
        // A file cut or changed since its head was read plays nothing.
        if (!read) {
            buffer->Release();
            return MCIERR_HARDWARE;
        }
    }
    buffer->SetVolume(Millibels(disc.volume));

    // The play it replaces ends here.
    EndPlay(disc);
    Notify(disc, MCI_NOTIFY_SUPERSEDED);
    disc.buffer = buffer;
    disc.blockAlign = align;
    disc.rate = std::max<DWORD>(track->format.nSamplesPerSec, 1);
    disc.track = number;
    disc.fromFrame = from;
    disc.toFrame = to;
    disc.standing = from;
    buffer->Play(0, 0, 0);
    disc.timer = SetTimer(nullptr, 0, LeftMs(disc), &Watch);
    if ((flags & MCI_NOTIFY) != 0) disc.notify = CallbackOf(reinterpret_cast<DWORD_PTR>(play));
    return 0;
}

void Close(Disc& disc) {
    EndPlay(disc);
    Notify(disc, MCI_NOTIFY_ABORTED);
    if (disc.sound != nullptr) std::exchange(disc.sound, nullptr)->Release();
    disc.open = 0;
}

}  // namespace

MCIERROR mciSendCommand(MCIDEVICEID device, UINT message, DWORD_PTR flags, DWORD_PTR params) {
    Disc& disc = TheDisc();
    std::lock_guard lock(disc.mutex);
    if (message == MCI_OPEN) return Open(disc, flags, reinterpret_cast<MCI_OPEN_PARMS*>(params));
    if (device == 0 || device != disc.open) return MCIERR_INVALID_DEVICE_ID;
    MCIERROR result = 0;
    switch (message) {
        case MCI_CLOSE:
            Close(disc);
            return 0;
        case MCI_STOP:
            EndPlay(disc);
            Notify(disc, MCI_NOTIFY_ABORTED);
            break;
        case MCI_SET: {
            const auto* set = reinterpret_cast<const MCI_SET_PARMS*>(params);
            if ((flags & MCI_SET_TIME_FORMAT) == 0 || set == nullptr) return MCIERR_MISSING_PARAMETER;
            if (set->dwTimeFormat != MCI_FORMAT_TMSF) return MCIERR_BAD_TIME_FORMAT;
            disc.timeFormat = set->dwTimeFormat;
            break;
        }
        case MCI_STATUS:
            result = Status(disc, flags, reinterpret_cast<MCI_STATUS_PARMS*>(params));
            break;
        case MCI_PLAY:
            // The play's own notification comes when it ends.
            return Play(disc, flags, reinterpret_cast<const MCI_PLAY_PARMS*>(params));
        default:
            return MCIERR_UNRECOGNIZED_COMMAND;
    }
    if (result == 0 && (flags & MCI_NOTIFY) != 0 && params != 0) {
        if (HWND window = CallbackOf(params); window != nullptr)
            PostMessage(window, MM_MCINOTIFY, MCI_NOTIFY_SUCCESSFUL, static_cast<LPARAM>(device));
    }
    return result;
}

UINT auxGetNumDevs() {
    return 1;
}

MMRESULT auxGetDevCapsA(UINT_PTR device, AUXCAPSA* caps, UINT size) {
    if (device != 0) return MMSYSERR_BADDEVICEID;
    if (caps == nullptr || size < sizeof(AUXCAPSA)) return MMSYSERR_INVALPARAM;
    *caps = AUXCAPSA{};
    std::snprintf(caps->szPname, sizeof caps->szPname, "%s", "Disc audio");
    caps->wTechnology = AUXCAPS_CDAUDIO;
    caps->dwSupport = AUXCAPS_VOLUME | AUXCAPS_LRVOLUME;
    return MMSYSERR_NOERROR;
}

MMRESULT auxSetVolume(UINT device, DWORD volume) {
    if (device != 0) return MMSYSERR_BADDEVICEID;
    Disc& disc = TheDisc();
    std::lock_guard lock(disc.mutex);
    disc.volume = volume;
    if (disc.buffer != nullptr) disc.buffer->SetVolume(Millibels(volume));
    return MMSYSERR_NOERROR;
}

namespace platform {

void SetDiscFolder(const std::string& folder) {
    Disc& disc = TheDisc();
    std::lock_guard lock(disc.mutex);
    disc.folder = folder;
}

}  // namespace platform
