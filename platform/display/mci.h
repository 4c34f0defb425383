// The media control interface and the auxiliary audio devices as the game's music calls them. One device
// type, "cdaudio": an audio disc whose tracks are the numbered wave files "cdtrackNN.wav" of the disc
// folder (track 1 is the disc's data track and has no file; the audio tracks follow it without a gap),
// played through our mixer (platform/display/mixer.h) like every other sound. One auxiliary device, the
// disc's volume control. No disc is needed, and no other device type is offered.
#pragma once

#include <cstdint>
#include <string>

#include "platform/core/win32/types.h"

using MCIERROR = DWORD;
using MCIDEVICEID = UINT;
using MMRESULT = UINT;
using DWORD_PTR = uintptr_t;

// Commands.
#define MCI_OPEN 0x0803
#define MCI_CLOSE 0x0804
#define MCI_PLAY 0x0806
#define MCI_STOP 0x0808
#define MCI_SET 0x080D
#define MCI_STATUS 0x0814

// Flags of every command.
#define MCI_NOTIFY 0x00000001L
#define MCI_WAIT 0x00000002L
// Flags of MCI_PLAY, MCI_OPEN, MCI_SET and MCI_STATUS.
#define MCI_FROM 0x00000004L
#define MCI_TO 0x00000008L
#define MCI_TRACK 0x00000010L
#define MCI_OPEN_TYPE 0x00002000L
#define MCI_SET_TIME_FORMAT 0x00000400L
#define MCI_STATUS_ITEM 0x00000100L

// What MCI_STATUS reports.
#define MCI_STATUS_LENGTH 0x00000001L
#define MCI_STATUS_NUMBER_OF_TRACKS 0x00000003L

// The time format: the disc takes positions as track, minute, second, frame (75 frames a second).
#define MCI_FORMAT_TMSF 10

// Errors.
#define MCIERR_INVALID_DEVICE_ID 257L
#define MCIERR_UNRECOGNIZED_COMMAND 261L
#define MCIERR_HARDWARE 262L
#define MCIERR_INVALID_DEVICE_NAME 263L
#define MCIERR_DEVICE_OPEN 265L
#define MCIERR_MISSING_PARAMETER 273L
#define MCIERR_UNSUPPORTED_FUNCTION 274L
#define MCIERR_OUTOFRANGE 282L
#define MCIERR_FLAGS_NOT_COMPATIBLE 284L
#define MCIERR_BAD_TIME_FORMAT 293L

// The window message of a notification: wParam one of the MCI_NOTIFY_ codes, lParam the device id.
#define MM_MCINOTIFY 0x03B9
#define MCI_NOTIFY_SUCCESSFUL 0x0001
#define MCI_NOTIFY_SUPERSEDED 0x0002
#define MCI_NOTIFY_ABORTED 0x0004
#define MCI_NOTIFY_FAILURE 0x0008

inline constexpr DWORD MCI_MAKE_TMSF(BYTE track, BYTE minute, BYTE second, BYTE frame) {
    return static_cast<DWORD>(track) | static_cast<DWORD>(minute) << 8 | static_cast<DWORD>(second) << 16 |
           static_cast<DWORD>(frame) << 24;
}
inline constexpr BYTE MCI_TMSF_TRACK(DWORD t) {
    return static_cast<BYTE>(t);
}
inline constexpr BYTE MCI_TMSF_MINUTE(DWORD t) {
    return static_cast<BYTE>(t >> 8);
}
inline constexpr BYTE MCI_TMSF_SECOND(DWORD t) {
    return static_cast<BYTE>(t >> 16);
}
inline constexpr BYTE MCI_TMSF_FRAME(DWORD t) {
    return static_cast<BYTE>(t >> 24);
}
// A length or position without its track: minute, second, frame.
inline constexpr BYTE MCI_MSF_MINUTE(DWORD t) {
    return static_cast<BYTE>(t);
}
inline constexpr BYTE MCI_MSF_SECOND(DWORD t) {
    return static_cast<BYTE>(t >> 8);
}
inline constexpr BYTE MCI_MSF_FRAME(DWORD t) {
    return static_cast<BYTE>(t >> 16);
}

// Every record starts with the callback: the window that MCI_NOTIFY reports to.
struct MCI_GENERIC_PARMS {
    DWORD_PTR dwCallback;
};
struct MCI_OPEN_PARMS {
    DWORD_PTR dwCallback;
    MCIDEVICEID wDeviceID;  // the new device's id, filled in by MCI_OPEN
    LPCSTR lpstrDeviceType;
    LPCSTR lpstrElementName;
    LPCSTR lpstrAlias;
};
struct MCI_SET_PARMS {
    DWORD_PTR dwCallback;
    DWORD dwTimeFormat;
    DWORD dwAudio;
};
struct MCI_STATUS_PARMS {
    DWORD_PTR dwCallback;
    DWORD_PTR dwReturn;
    DWORD dwItem;
    DWORD dwTrack;
};
struct MCI_PLAY_PARMS {
    DWORD_PTR dwCallback;
    DWORD dwFrom;
    DWORD dwTo;
};

// Sends `message` with its flags and record to a device; 0 or an MCIERR_ code. MCI_OPEN takes device 0
// and MCI_OPEN_TYPE "cdaudio" (one opening at a time). Every other command names the open device's id
// and is refused with MCIERR_INVALID_DEVICE_ID otherwise, after MCI_CLOSE too. MCI_SET takes the time
// format TMSF; MCI_STATUS answers the number of tracks and a track's length (MCI_TRACK, answered as
// minute, second, frame); MCI_PLAY plays within one track from MCI_FROM (else from where the last play
// stood) to MCI_TO (else to the track's end). With MCI_NOTIFY, the callback window
// is posted MM_MCINOTIFY when the play ends (successful), is stopped or closed (aborted) or is replaced
// by another play (superseded). Without track files in the disc folder the disc is missing: status and
// play answer MCIERR_HARDWARE.
MCIERROR mciSendCommand(MCIDEVICEID device, UINT message, DWORD_PTR flags, DWORD_PTR params);

// The auxiliary audio devices: one, the disc's.
#define AUXCAPS_CDAUDIO 1
#define AUXCAPS_AUXIN 2
#define AUXCAPS_VOLUME 0x0001
#define AUXCAPS_LRVOLUME 0x0002
#define MMSYSERR_NOERROR 0
#define MMSYSERR_BADDEVICEID 2
#define MMSYSERR_INVALPARAM 11

struct AUXCAPSA {
    WORD wMid;
    WORD wPid;
    UINT vDriverVersion;
    CHAR szPname[32];
    WORD wTechnology;
    WORD wReserved1;
    DWORD dwSupport;
};

UINT auxGetNumDevs();
// MMSYSERR_BADDEVICEID for another device, MMSYSERR_INVALPARAM without a record or with a size smaller
// than it.
MMRESULT auxGetDevCapsA(UINT_PTR device, AUXCAPSA* caps, UINT size);
// The disc's volume: the left channel in the low word, the right in the high, 0 silent to 0xFFFF full,
// each halving of the level 10 dB down (silent under 1/1024 of full); the mixer plays the disc at the
// louder of the two.
MMRESULT auxSetVolume(UINT device, DWORD volume);

namespace platform {

// The folder whose "cdtrackNN.wav" files are the disc's tracks; an empty folder or one without track
// files is a drive without a disc. Read at each MCI_OPEN.
void SetDiscFolder(const std::string& folder);

}  // namespace platform
