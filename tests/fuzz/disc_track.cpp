// Fuzz target: a track file of the audio disc, asked about and played as the music asks. A damaged or
// foreign file is no track: the disc ends before it, and asking for it or playing it is refused with an
// error; a track's length lies within its samples, and a play within it starts and is stopped again.
#include <cstddef>
#include <cstdint>

#include "platform/display/mci.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Sandbox();
    static fuzz::ScratchFile track("cdtrack02.wav");
    track.Write(data, size);
    platform::SetDiscFolder(track.Folder().string());
    MCI_OPEN_PARMS open{};
    open.lpstrDeviceType = "cdaudio";
    fuzz::Require(mciSendCommand(0, MCI_OPEN, MCI_OPEN_TYPE, reinterpret_cast<DWORD_PTR>(&open)) == 0,
                  "the device opens without a disc");
    const MCIDEVICEID id = open.wDeviceID;
    MCI_STATUS_PARMS status{};
    status.dwItem = MCI_STATUS_NUMBER_OF_TRACKS;
    const MCIERROR counted =
        mciSendCommand(id, MCI_STATUS, MCI_STATUS_ITEM, reinterpret_cast<DWORD_PTR>(&status));
    fuzz::Require(counted == 0 ? status.dwReturn == 2 : counted == MCIERR_HARDWARE, "one track, or no disc");
    status.dwItem = MCI_STATUS_LENGTH;
    status.dwTrack = 2;
    const MCIERROR length =
        mciSendCommand(id, MCI_STATUS, MCI_STATUS_ITEM | MCI_TRACK, reinterpret_cast<DWORD_PTR>(&status));
    fuzz::Require((length == 0) == (counted == 0), "a track has a length");
    MCI_PLAY_PARMS play{0, MCI_MAKE_TMSF(2, 0, 0, 0), 0};
    const MCIERROR played = mciSendCommand(id, MCI_PLAY, MCI_FROM, reinterpret_cast<DWORD_PTR>(&play));
    fuzz::Require(counted == 0 || played != 0, "no play without a track");
    if (length == 0) {
        const auto ms = static_cast<DWORD>(status.dwReturn);
        fuzz::Require(MCI_MSF_SECOND(ms) < 60 && MCI_MSF_FRAME(ms) < 75,
                      "a length in minutes, seconds and frames");
    }
    fuzz::Require(mciSendCommand(id, MCI_STOP, 0, 0) == 0, "a play stops");
    fuzz::Require(mciSendCommand(id, MCI_CLOSE, 0, 0) == 0, "the device closes");
    return 0;
}
