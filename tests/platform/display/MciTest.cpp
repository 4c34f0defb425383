// The audio disc of the media control interface over the headless sound device and the driven clock: its
// tracks are the numbered wave files of the disc folder, a play goes through the mixer and tells its window
// how it ended, the device refuses what it cannot do and every command after it was closed, and the
// auxiliary device sets the disc's volume.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/testing.h"
#include "platform/core/win32.h"
#include "platform/display/mci.h"
#include "platform/display/mixer.h"

namespace {

// A mono 16-bit wave of 22050 frames a second holding `frames` samples of `level`, its second half of
// `later`.
std::string Wave(int frames, int16_t level, int16_t later) {
    std::string bytes;
    const auto put32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<char>(v >> (8 * i)));
    };
    const auto put16 = [&](uint16_t v) {
        bytes.push_back(static_cast<char>(v));
        bytes.push_back(static_cast<char>(v >> 8));
    };
    const auto data = static_cast<uint32_t>(frames * 2);
    bytes += "RIFF";
    put32(36 + data);
    bytes += "WAVEfmt ";
    put32(16);
    put16(1);
    put16(1);
    put32(22050);
    put32(44100);
    put16(2);
    put16(16);
    bytes += "data";
    put32(data);
    for (int i = 0; i < frames; ++i) put16(static_cast<uint16_t>(i < frames / 2 ? level : later));
    return bytes;
}

std::vector<std::pair<WPARAM, LPARAM>>& Notes() {
    static std::vector<std::pair<WPARAM, LPARAM>> notes;
    return notes;
}

LRESULT Listener(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == MM_MCINOTIFY) Notes().emplace_back(wParam, lParam);
    return DefWindowProc(window, message, wParam, lParam);
}

// A disc of track 2 (1.5 s) and track 3 (0.5 s) with a damaged track 4 after them, its window and the
// device opened in TMSF.
class MciTest : public ::testing::Test {
  protected:
    MciTest() {
        std::filesystem::create_directories(folder);
        std::ofstream(folder + "/cdtrack02.wav", std::ios::binary) << Wave(33075, 10000, 10000);
        std::ofstream(folder + "/cdtrack03.wav", std::ios::binary) << Wave(11025, 10000, 20000);
        std::ofstream(folder + "/cdtrack04.wav", std::ios::binary) << "RIFF....WAVEdata";
        platform::SetDiscFolder(folder);
        WNDCLASS windowClass{};
        windowClass.lpfnWndProc = &Listener;
        windowClass.lpszClassName = "MciListener";
        RegisterClass(&windowClass);
        window = CreateWindow("MciListener", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
        Notes().clear();
        MCI_OPEN_PARMS open{};
        open.lpstrDeviceType = "CDAudio";
        EXPECT_EQ(mciSendCommand(0, MCI_OPEN, MCI_OPEN_TYPE, reinterpret_cast<DWORD_PTR>(&open)), 0u);
        id = open.wDeviceID;
        MCI_SET_PARMS set{};
        set.dwTimeFormat = MCI_FORMAT_TMSF;
        EXPECT_EQ(mciSendCommand(id, MCI_SET, MCI_SET_TIME_FORMAT, reinterpret_cast<DWORD_PTR>(&set)), 0u);
    }
    ~MciTest() override {
        mciSendCommand(id, MCI_CLOSE, 0, 0);
        auxSetVolume(0, 0xFFFFFFFF);
        DestroyWindow(window);
        platform::SetDiscFolder("");
        std::filesystem::remove_all(folder);
    }

    MCIERROR Play(DWORD from, DWORD to, bool notify = true, DWORD flags = MCI_FROM | MCI_TO) {
        MCI_PLAY_PARMS play{reinterpret_cast<DWORD_PTR>(window), from, to};
        return mciSendCommand(id, MCI_PLAY, flags | (notify ? MCI_NOTIFY : 0),
                              reinterpret_cast<DWORD_PTR>(&play));
    }
    MCIERROR Status(DWORD item, DWORD track, DWORD_PTR& answer) {
        MCI_STATUS_PARMS status{};
        status.dwItem = item;
        status.dwTrack = track;
        const MCIERROR result = mciSendCommand(id, MCI_STATUS, MCI_STATUS_ITEM | (track != 0 ? MCI_TRACK : 0),
                                               reinterpret_cast<DWORD_PTR>(&status));
        answer = status.dwReturn;
        return result;
    }
    // Frames of output that carried sound, and the loudest value.
    std::pair<std::size_t, int> Heard() {
        std::size_t frames = 0;
        int peak = 0;
        const std::vector<int16_t> played = sound.Played();
        for (std::size_t i = 0; i + 1 < played.size(); i += 2) {
            if (played[i] != 0) ++frames;
            peak = std::max(peak, std::abs(static_cast<int>(played[i])));
        }
        sound.ClearPlayed();
        return {frames, peak};
    }

    const std::string folder =
        (std::filesystem::temp_directory_path() / ("vx-disc-" + std::to_string(getpid()))).string();
    platform::TestPlatform platform{1000};
    platform::TestSound sound;
    HWND window = nullptr;
    MCIDEVICEID id = 0;
};

TEST_F(MciTest, TheDiscAnswersItsTracksAndTheirLengths) {
    DWORD_PTR answer = 0;
    ASSERT_EQ(Status(MCI_STATUS_NUMBER_OF_TRACKS, 0, answer), 0u);
    EXPECT_EQ(answer, 3u) << "the data track and two audio tracks; the damaged file ends the disc";
    ASSERT_EQ(Status(MCI_STATUS_LENGTH, 2, answer), 0u);
    EXPECT_EQ(answer, 0u | 1u << 8 | 37u << 16) << "1.5 s: 0 minutes, 1 second, 37 frames";
    ASSERT_EQ(Status(MCI_STATUS_LENGTH, 3, answer), 0u);
    EXPECT_EQ(answer, 37u << 16);
    for (DWORD track : {1u, 4u, 99u})
        EXPECT_EQ(Status(MCI_STATUS_LENGTH, track, answer), MCIERR_OUTOFRANGE) << track;
    EXPECT_EQ(Status(MCI_STATUS_LENGTH, 0, answer), MCIERR_UNSUPPORTED_FUNCTION) << "the whole disc's length";

    // A chunk that claims more than the file holds ends the track file: it is no track.
    std::string lying = Wave(100, 10000, 10000);
    lying.insert(12, std::string("junk\xFF\xFF\xFF\xFF", 8));
    std::ofstream(folder + "/cdtrack03.wav", std::ios::binary | std::ios::trunc) << lying;
    ASSERT_EQ(Status(MCI_STATUS_NUMBER_OF_TRACKS, 0, answer), 0u);
    EXPECT_EQ(answer, 2u);

    platform::SetDiscFolder(folder + "/none");
    EXPECT_EQ(Status(MCI_STATUS_NUMBER_OF_TRACKS, 0, answer), MCIERR_HARDWARE) << "no disc in the drive";
    EXPECT_EQ(Play(MCI_MAKE_TMSF(2, 0, 0, 0), MCI_MAKE_TMSF(2, 0, 1, 0)), MCIERR_HARDWARE);
}

TEST_F(MciTest, APlayGoesThroughTheMixerAndTellsItsWindowWhenItEnds) {
    sound.ClearPlayed();
    ASSERT_EQ(Play(MCI_MAKE_TMSF(2, 0, 0, 0), MCI_MAKE_TMSF(2, 0, 1, 0)), 0u);
    // The watch wakes the program once the play should have ended, not all through it.
    EXPECT_EQ(platform.RunFor(900), 0);
    EXPECT_TRUE(Notes().empty());
    EXPECT_LE(platform.RunFor(300), 3);
    ASSERT_EQ(Notes().size(), 1u);
    EXPECT_EQ(Notes()[0], (std::pair<WPARAM, LPARAM>(MCI_NOTIFY_SUCCESSFUL, static_cast<LPARAM>(id))));
    const auto [frames, peak] = Heard();
    EXPECT_NEAR(static_cast<double>(frames), platform::kMixRate, 2.0)
        << "one second from the start of the track";
    // The track's level, and the ringing of its steps from and to silence as it is stepped up: a step held
    // under the track's half rate overshoots by about an eighth.
    EXPECT_GE(peak, 10000);
    EXPECT_LE(peak, 11500);
    EXPECT_EQ(platform.LiveTimers(), 0u) << "the watch ends with the play";

    // A stopped play and a replaced one say so.
    ASSERT_EQ(Play(MCI_MAKE_TMSF(3, 0, 0, 0), MCI_MAKE_TMSF(3, 0, 0, 30)), 0u);
    ASSERT_EQ(Play(MCI_MAKE_TMSF(2, 0, 0, 0), MCI_MAKE_TMSF(2, 0, 1, 0)), 0u);
    EXPECT_EQ(mciSendCommand(id, MCI_STOP, 0, 0), 0u);
    platform.RunFor(2000);
    ASSERT_EQ(Notes().size(), 3u);
    EXPECT_EQ(Notes()[1].first, static_cast<WPARAM>(MCI_NOTIFY_SUPERSEDED));
    EXPECT_EQ(Notes()[2].first, static_cast<WPARAM>(MCI_NOTIFY_ABORTED));

    // Without MCI_FROM the play goes on from where the disc stood, and to the track's end without MCI_TO.
    ASSERT_EQ(Play(MCI_MAKE_TMSF(2, 0, 0, 0), MCI_MAKE_TMSF(2, 0, 1, 0), false), 0u);
    platform.RunFor(1200);
    Heard();
    ASSERT_EQ(Play(0, 0, true, 0), 0u);
    platform.RunFor(1000);
    EXPECT_NEAR(static_cast<double>(Heard().first), platform::kMixRate / 2, 2.0) << "the last half second";
    EXPECT_EQ(Notes().size(), 4u);

    // A play from within a track hears the samples from there on (their step from silence ringing alike).
    ASSERT_EQ(Play(MCI_MAKE_TMSF(3, 0, 0, 30), MCI_MAKE_TMSF(3, 0, 0, 37), false), 0u);
    platform.RunFor(300);
    const auto [later, loudest] = Heard();
    EXPECT_NEAR(static_cast<double>(later), platform::kMixRate * 7 / 75, 2.0);
    EXPECT_GE(loudest, 20000);
    EXPECT_LE(loudest, 23000);
}

TEST_F(MciTest, TheAuxiliaryDeviceSetsTheDiscsVolume) {
    ASSERT_EQ(auxGetNumDevs(), 1u);
    AUXCAPSA caps{};
    ASSERT_EQ(auxGetDevCapsA(0, &caps, sizeof caps), static_cast<MMRESULT>(MMSYSERR_NOERROR));
    EXPECT_EQ(caps.wTechnology, AUXCAPS_CDAUDIO);
    EXPECT_EQ(auxGetDevCapsA(1, &caps, sizeof caps), static_cast<MMRESULT>(MMSYSERR_BADDEVICEID));
    EXPECT_EQ(auxGetDevCapsA(0, &caps, 4), static_cast<MMRESULT>(MMSYSERR_INVALPARAM));
    EXPECT_EQ(auxGetDevCapsA(0, nullptr, sizeof caps), static_cast<MMRESULT>(MMSYSERR_INVALPARAM));
    EXPECT_EQ(auxSetVolume(1, 0), static_cast<MMRESULT>(MMSYSERR_BADDEVICEID));

    sound.ClearPlayed();
    ASSERT_EQ(auxSetVolume(0, 0x7FFF7FFF), static_cast<MMRESULT>(MMSYSERR_NOERROR));
    ASSERT_EQ(Play(MCI_MAKE_TMSF(3, 0, 0, 0), MCI_MAKE_TMSF(3, 0, 0, 30)), 0u);
    platform.RunFor(200);
    EXPECT_NEAR(Heard().second, 3162, 60) << "half the level: 10 dB down, as the game's other volumes";
    ASSERT_EQ(auxSetVolume(0, 0), static_cast<MMRESULT>(MMSYSERR_NOERROR));
    platform.RunFor(100);
    EXPECT_EQ(Heard().second, 0) << "the playing track falls silent";
}

TEST_F(MciTest, WhatTheDiscCannotDoIsRefusedAndAClosedDeviceHearsNothing) {
    DWORD_PTR answer = 0;
    MCI_OPEN_PARMS other{};
    other.lpstrDeviceType = "waveaudio";
    EXPECT_EQ(mciSendCommand(0, MCI_OPEN, MCI_OPEN_TYPE, reinterpret_cast<DWORD_PTR>(&other)),
              MCIERR_INVALID_DEVICE_NAME);
    other.lpstrDeviceType = "cdaudio";
    EXPECT_EQ(mciSendCommand(0, MCI_OPEN, MCI_OPEN_TYPE, reinterpret_cast<DWORD_PTR>(&other)),
              MCIERR_DEVICE_OPEN);
    EXPECT_EQ(mciSendCommand(0, MCI_OPEN, 0, reinterpret_cast<DWORD_PTR>(&other)), MCIERR_MISSING_PARAMETER);
    EXPECT_EQ(mciSendCommand(0, MCI_OPEN, MCI_OPEN_TYPE, 0), MCIERR_MISSING_PARAMETER);
    MCI_SET_PARMS set{};
    set.dwTimeFormat = 0;  // milliseconds
    EXPECT_EQ(mciSendCommand(id, MCI_SET, MCI_SET_TIME_FORMAT, reinterpret_cast<DWORD_PTR>(&set)),
              MCIERR_BAD_TIME_FORMAT);
    EXPECT_EQ(mciSendCommand(id, MCI_SET, MCI_SET_TIME_FORMAT, 0), MCIERR_MISSING_PARAMETER);
    EXPECT_EQ(mciSendCommand(id, MCI_STATUS, MCI_STATUS_ITEM, 0), MCIERR_MISSING_PARAMETER);
    EXPECT_EQ(mciSendCommand(id, 0x0999, 0, 0), MCIERR_UNRECOGNIZED_COMMAND);
    EXPECT_EQ(mciSendCommand(id, MCI_PLAY, MCI_FROM, 0), MCIERR_MISSING_PARAMETER);
    const struct {
        const char* name;
        DWORD from, to;
    } plays[] = {
        {"backwards", MCI_MAKE_TMSF(2, 0, 1, 0), MCI_MAKE_TMSF(2, 0, 0, 0)},
        {"beyond the track", MCI_MAKE_TMSF(2, 0, 0, 0), MCI_MAKE_TMSF(2, 0, 2, 0)},
        {"across tracks", MCI_MAKE_TMSF(2, 0, 0, 0), MCI_MAKE_TMSF(3, 0, 0, 10)},
        {"the data track", MCI_MAKE_TMSF(1, 0, 0, 0), MCI_MAKE_TMSF(1, 0, 0, 10)},
        {"past the disc", MCI_MAKE_TMSF(9, 0, 0, 0), MCI_MAKE_TMSF(9, 0, 0, 10)},
    };
    for (const auto& p : plays) EXPECT_EQ(Play(p.from, p.to), MCIERR_OUTOFRANGE) << p.name;
    EXPECT_TRUE(Notes().empty()) << "a refused play tells nobody";

    ASSERT_EQ(Play(MCI_MAKE_TMSF(2, 0, 0, 0), MCI_MAKE_TMSF(2, 0, 1, 0)), 0u);
    ASSERT_EQ(mciSendCommand(id, MCI_CLOSE, 0, 0), 0u);
    platform.DispatchPending();
    ASSERT_EQ(Notes().size(), 1u);
    EXPECT_EQ(Notes()[0].first, static_cast<WPARAM>(MCI_NOTIFY_ABORTED)) << "closing ends the play";
    for (UINT command : {MCI_STOP, MCI_CLOSE, MCI_STATUS, MCI_PLAY, MCI_SET})
        EXPECT_EQ(mciSendCommand(id, command, 0, 0), MCIERR_INVALID_DEVICE_ID) << command;
    MCI_OPEN_PARMS again{};
    again.lpstrDeviceType = "cdaudio";
    ASSERT_EQ(mciSendCommand(0, MCI_OPEN, MCI_OPEN_TYPE, reinterpret_cast<DWORD_PTR>(&again)), 0u);
    EXPECT_NE(again.wDeviceID, id) << "an old id never names the new opening";
    EXPECT_EQ(Status(MCI_STATUS_NUMBER_OF_TRACKS, 0, answer), MCIERR_INVALID_DEVICE_ID);
    id = again.wDeviceID;
    EXPECT_EQ(mciSendCommand(0, MCI_STOP, 0, 0), MCIERR_INVALID_DEVICE_ID);
}

}  // namespace
