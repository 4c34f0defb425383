// DirectSound as the sound code calls it: the default device, its secondary buffers of 8- or 16-bit PCM,
// mono or stereo, played once or looping, with their volume, positions and locked writes. Every playing
// buffer is mixed by our own mixer (platform/display/mixer.h) into the output of the device the program
// has: the headless one by default, whose play cursors follow the clock, or SDL2's audio.
// Frequency and pan changes, the primary buffer, 3-D sound and notifications are not offered.
#pragma once

#include "platform/core/win32/guid.h"
#include "platform/core/win32/types.h"

using ULONG = unsigned long;

#define DS_OK 0L
#define DSERR_GENERIC static_cast<HRESULT>(0x80004005L)
#define DSERR_INVALIDPARAM static_cast<HRESULT>(0x80070057L)
#define DSERR_OUTOFMEMORY static_cast<HRESULT>(0x8007000EL)
#define DSERR_CONTROLUNAVAIL static_cast<HRESULT>(0x8878001EL)
#define DSERR_BADFORMAT static_cast<HRESULT>(0x88780064L)
#define DSERR_NODRIVER static_cast<HRESULT>(0x88780078L)
#define DSERR_INVALIDCALL static_cast<HRESULT>(0x88780032L)

#define DSSCL_NORMAL 0x00000001
#define DSSCL_PRIORITY 0x00000002
#define DSSCL_EXCLUSIVE 0x00000003
#define DSSCL_WRITEPRIMARY 0x00000004

#define DSBCAPS_PRIMARYBUFFER 0x00000001
#define DSBCAPS_STATIC 0x00000002
#define DSBCAPS_LOCHARDWARE 0x00000004
#define DSBCAPS_LOCSOFTWARE 0x00000008
#define DSBCAPS_CTRLFREQUENCY 0x00000020
#define DSBCAPS_CTRLPAN 0x00000040
#define DSBCAPS_CTRLVOLUME 0x00000080

#define DSBPLAY_LOOPING 0x00000001

#define DSBSTATUS_PLAYING 0x00000001
#define DSBSTATUS_LOOPING 0x00000004

#define DSBLOCK_FROMWRITECURSOR 0x00000001
#define DSBLOCK_ENTIREBUFFER 0x00000002

#define DSBVOLUME_MIN (-10000)
#define DSBVOLUME_MAX 0
#define DSBSIZE_MIN 4
#define DSBSIZE_MAX 0x0FFFFFFF

#define WAVE_FORMAT_PCM 1

struct WAVEFORMAT {
    WORD wFormatTag;
    WORD nChannels;
    DWORD nSamplesPerSec;
    DWORD nAvgBytesPerSec;
    WORD nBlockAlign;
};

struct PCMWAVEFORMAT {
    WAVEFORMAT wf;
    WORD wBitsPerSample;
};

struct WAVEFORMATEX {
    WORD wFormatTag;
    WORD nChannels;
    DWORD nSamplesPerSec;
    DWORD nAvgBytesPerSec;
    WORD nBlockAlign;
    WORD wBitsPerSample;
    WORD cbSize;
};
using LPWAVEFORMATEX = WAVEFORMATEX*;

struct DSBUFFERDESC {
    DWORD dwSize;  // sizeof(DSBUFFERDESC)
    DWORD dwFlags;
    DWORD dwBufferBytes;
    DWORD dwReserved;
    LPWAVEFORMATEX lpwfxFormat;
};

// A secondary buffer: bytes of samples in the format it was made with, a play cursor in them, a volume
// and a playing state. While it plays, its write cursor stands one frame after the play cursor (round the
// end); while it is stopped, on the play cursor.
class IDirectSoundBuffer {
  public:
    virtual ULONG AddRef() = 0;
    // Drops a reference; the last one stops the buffer and frees it. Answers the references left.
    virtual ULONG Release() = 0;
    // Both cursors as byte offsets into the buffer (either pointer may be null).
    virtual HRESULT GetCurrentPosition(DWORD* play, DWORD* write) = 0;
    // DSBSTATUS_PLAYING while it plays, with DSBSTATUS_LOOPING when it goes round; 0 when stopped.
    virtual HRESULT GetStatus(DWORD* status) = 0;
    // Moves the play cursor to `position` (rounded down to a whole frame); DSERR_INVALIDPARAM beyond the
    // buffer.
    virtual HRESULT SetCurrentPosition(DWORD position) = 0;
    // Hundredths of a decibel from DSBVOLUME_MIN (silent) to DSBVOLUME_MAX (as written), applied as gain;
    // DSERR_INVALIDPARAM outside, DSERR_CONTROLUNAVAIL without DSBCAPS_CTRLVOLUME.
    virtual HRESULT SetVolume(LONG volume) = 0;
    virtual HRESULT GetVolume(LONG* volume) = 0;
    // Plays from the play cursor: to the buffer's end, where it stops with its play cursor back at 0, or
    // round and round with DSBPLAY_LOOPING. `reserved` and `priority` must be 0.
    virtual HRESULT Play(DWORD reserved, DWORD priority, DWORD flags) = 0;
    // Stops where it stands.
    virtual HRESULT Stop() = 0;
    // Hands out `bytes` of the buffer from `offset` (or from the write cursor with DSBLOCK_FROMWRITECURSOR,
    // the whole buffer with DSBLOCK_ENTIREBUFFER) as one part up to the buffer's end and a second part
    // from its start (null and 0 when the first covers it), holding what the buffer holds there. Nothing
    // the program writes reaches the buffer until Unlock; one lock at a time. DSERR_INVALIDPARAM for an
    // offset or size beyond the buffer or a second lock.
    virtual HRESULT Lock(DWORD offset, DWORD bytes, void** part1, DWORD* bytes1, void** part2, DWORD* bytes2,
                         DWORD flags) = 0;
    // Puts the first `bytes1` and `bytes2` bytes of the two parts into the buffer; the parts must be the
    // ones Lock handed out, and the counts no larger (DSERR_INVALIDPARAM otherwise).
    virtual HRESULT Unlock(void* part1, DWORD bytes1, void* part2, DWORD bytes2) = 0;

  protected:
    virtual ~IDirectSoundBuffer() = default;
};
using LPDIRECTSOUNDBUFFER = IDirectSoundBuffer*;

class IDirectSound {
  public:
    virtual ULONG AddRef() = 0;
    // Drops a reference; buffers made from the object keep working after its last one.
    virtual ULONG Release() = 0;
    // Any DSSCL_ level is accepted; the window is not kept.
    virtual HRESULT SetCooperativeLevel(HWND window, DWORD level) = 0;
    // A stopped secondary buffer of `dwBufferBytes` (DSBSIZE_MIN to DSBSIZE_MAX) zero bytes in the PCM
    // format given (1 or 2 channels of 8 or 16 bits, 100 to 200000 frames a second, its block align
    // matching), at full volume with its cursors at 0. DSERR_INVALIDPARAM for a bad description or
    // `outer` set, DSERR_BADFORMAT for another format, DSERR_OUTOFMEMORY when its bytes cannot be had.
    virtual HRESULT CreateSoundBuffer(const DSBUFFERDESC* description, IDirectSoundBuffer** buffer,
                                      void* outer) = 0;

  protected:
    virtual ~IDirectSound() = default;
};
using LPDIRECTSOUND = IDirectSound*;

// The default device (`device` null) as a new object; DSERR_NODRIVER for another device or while the
// program has no sound output (a test may take it away), DSERR_INVALIDPARAM for `outer` set or no `sound`.
HRESULT DirectSoundCreate(const GUID* device, IDirectSound** sound, void* outer);
