// The music half of the game's sound manager: the disc's tracks through the media control interface, or
// four streamed wave groups of class 1, following the game's phase.
#include <algorithm>

#include "framework/bus/WinApp.h"
#include "game/presentation/VXSoundManager.h"

MCIERROR MusicDevices::SendCommand(MCIDEVICEID device, UINT message, DWORD_PTR flags, DWORD_PTR params) {
    return mciSendCommand(device, message, flags, params);
}
UINT MusicDevices::AuxCount() {
    return auxGetNumDevs();
}
MMRESULT MusicDevices::AuxCaps(UINT device, AUXCAPSA& caps) {
    return auxGetDevCapsA(device, &caps, sizeof caps);
}
MMRESULT MusicDevices::AuxSetVolume(UINT device, DWORD volume) {
    return auxSetVolume(device, volume);
}
// One instance stands for the real Windows calls; it is built on the first call and lives until
// the program ends.
MusicDevices& MusicDevices::Platform() {
    static MusicDevices platform;
    return platform;
}

MCIERROR VXSoundManager::SendToDisc(UINT message, DWORD_PTR flags, DWORD_PTR params) {
    // A closed device's id could name a device opened since: nothing is sent without one of our own.
    if (cdDevice == 0) return MCIERR_INVALID_DEVICE_ID;
    return devices->SendCommand(cdDevice, message, flags, params);
}

// The result of the close is dropped and the id is zeroed whatever the device answered, so a
// second call sends nothing and later commands get MCIERR_INVALID_DEVICE_ID.
void VXSoundManager::CloseDisc() {
    (void)SendToDisc(MCI_CLOSE, 0, 0);
    cdDevice = 0;
}

void VXSoundManager::OpenCDAudio() {
    if (cdMode == 0) return;
    MCI_OPEN_PARMS open{};
    open.lpstrDeviceType = "cdaudio";
    if (devices->SendCommand(0, MCI_OPEN, MCI_OPEN_TYPE, reinterpret_cast<DWORD_PTR>(&open)) != 0) return;
    cdDevice = open.wDeviceID;
    MCI_SET_PARMS set{};
    // PlayCDTrack builds its positions with MCI_MAKE_TMSF, so the device must count in tracks,
    // minutes, seconds and frames; one that refuses this format is closed at once.
    set.dwTimeFormat = MCI_FORMAT_TMSF;
    if (SendToDisc(MCI_SET, MCI_SET_TIME_FORMAT, reinterpret_cast<DWORD_PTR>(&set)) != 0) CloseDisc();
}

// Asks the disc for the track's length, then plays from the track's start to that length. Any
// failure closes the disc, after which further plays fail at the first command without reaching a
// device.
void VXSoundManager::PlayCDTrack(int16_t track, bool notify) {
    const int number = track + cdTrackOffset;
    MCI_STATUS_PARMS status{};
    status.dwItem = MCI_STATUS_LENGTH;
    status.dwTrack = static_cast<DWORD>(number);
    // The number has to fit the single byte a TMSF position gives to the track; -1 or 256 closes
    // the disc before the length is asked for.
    if (number < 0 || number > 255 ||
        SendToDisc(MCI_STATUS, MCI_STATUS_ITEM | MCI_TRACK, reinterpret_cast<DWORD_PTR>(&status)) != 0) {
        CloseDisc();
        return;
    }
    const auto length = static_cast<DWORD>(status.dwReturn);
    MCI_PLAY_PARMS play{};
    play.dwCallback = reinterpret_cast<DWORD_PTR>(MainWindowHandle);
    // A track 3 that is 4 minutes 5 seconds long plays from 3:00:00:00 to 3:04:05:00, both
    // positions lying in the same track.
    play.dwFrom = MCI_MAKE_TMSF(static_cast<BYTE>(number), 0, 0, 0);
    // The frames of the length are dropped: the play stops up to a second before the track's end.
    play.dwTo = MCI_MAKE_TMSF(static_cast<BYTE>(number), MCI_MSF_MINUTE(length), MCI_MSF_SECOND(length), 0);
    const DWORD_PTR flags = MCI_FROM | MCI_TO | (notify ? MCI_NOTIFY : 0);
    if (SendToDisc(MCI_PLAY, flags, reinterpret_cast<DWORD_PTR>(&play)) != 0) CloseDisc();
}

void VXSoundManager::LoadWaveMusic() {
    if (cdMode != 0 || musicAvailable == 0) return;
    struct Piece {
        int16_t& group;
        std::initializer_list<const char*> waves;
        bool loop;
    };
    // Each piece refers to the member that keeps its group, so the loop below can fill all four.
    // Only the battle music loops.
    const Piece pieces[] = {{startMusic, {"start.wav"}, false},
                            {battleMusic, {"track1.wav", "track2.wav"}, true},
                            {victoryMusic, {"victory.wav"}, false},
                            {defeatMusic, {"defeat.wav"}, false}};
    for (const Piece& piece : pieces) {
        const int16_t group = MakeGroup();
        // When no group can be had, the pieces made so far stay usable and the remaining members
        // are left as they were; the play methods skip a member that holds -1.
        if (group == -1) return;
        SetGroupClass(group, kMusicClass);
        SetLargeBuffer(group);
        if (piece.loop) SetLoop(group, 1);
        for (const char* wave : piece.waves) AddWave(group, wave, 4);
        piece.group = group;
    }
}

// Does nothing once musicOn is 0, so whoever turns the music off has to call this before clearing
// the flag.
void VXSoundManager::StopMusic() {
    if (musicOn == 0) return;
    if (cdMode != 0) {
        (void)SendToDisc(MCI_STOP, 0, 0);
        return;
    }
    if (musicAvailable == 0) return;
    for (const int16_t group : MusicGroups()) {
        if (group == -1) continue;
        StopGroup(group);
        RewindGroup(group);
    }
}

void VXSoundManager::PlayOpeningMusic() {
    if (musicMode != kOpeningMusic || musicAvailable == 0) return;
    StopMusic();
    if (musicOn == 0) return;
    if (cdMode != 0)
        PlayCDTrack(kOpeningTrack, false);
    else if (startMusic != -1)
        PlayGroup(startMusic);
}

// Stops what is playing before it starts anew, so it serves both the start of a battle and the
// change to the next track.
void VXSoundManager::PlayBattleMusic() {
    if (musicMode != kBattleMusic || musicAvailable == 0) return;
    StopMusic();
    if (musicOn == 0) return;
    if (cdMode != 0) {
        // The notification asked for here is what brings OnMCINotify back to this method when the
        // track has run out. Waves need none, since their group loops.
        PlayCDTrack(nextBattleTrack, true);
        // The counter moves on after the play, whether or not it succeeded, and after
        // kLastBattleTrack returns to kFirstBattleTrack.
        if (++nextBattleTrack > kLastBattleTrack) nextBattleTrack = kFirstBattleTrack;
    } else if (battleMusic != -1) {
        PlayGroup(battleMusic);
    }
}

void VXSoundManager::PlayEndingMusic() {
    if ((musicMode != kVictoryMusic && musicMode != kDefeatMusic) || musicAvailable == 0) return;
    StopMusic();
    if (musicOn == 0) return;
    const bool won = musicMode == kVictoryMusic;
    if (cdMode != 0)
        PlayCDTrack(won ? kVictoryTrack : kDefeatTrack, false);
    else if (const int16_t group = won ? victoryMusic : defeatMusic; group != -1)
        PlayGroup(group);
}

void VXSoundManager::PlayMusicOfMode() {
    switch (musicMode) {
        case kOpeningMusic:
            PlayOpeningMusic();
            break;
        case kBattleMusic:
            PlayBattleMusic();
            break;
        case kVictoryMusic:
        case kDefeatMusic:
            PlayEndingMusic();
            break;
        default:
            break;
    }
}

// Starts the current phase's piece again even if musicOn was already 1, unlike OnToggleMusic,
// which ignores an unchanged value.
void VXSoundManager::ResumeMusic() {
    musicOn = 1;
    PlayMusicOfMode();
}

void VXSoundManager::OnToggleMusic(int16_t on) {
    if (musicAvailable == 0 || on == musicOn) return;
    if (cdMode == 0) SetClassOn(kMusicClass, on);
    // The order matters both ways: StopMusic needs musicOn still set, while the play methods below
    // need it set already.
    if (on == 0) {
        StopMusic();
        musicOn = 0;
        return;
    }
    musicOn = on;
    PlayMusicOfMode();
}

void VXSoundManager::OnMusicVolume(int16_t volume) {
    if (cdMode == 0) {
        SetClassVolume(kMusicClass, volume);
        return;
    }
    // 0..10000 to 0..65535, rounded down.
    const auto level = static_cast<DWORD>(std::clamp<int>(volume, 0, 10000) * 65535 / 10000);
    const UINT count = devices->AuxCount();
    // Only the auxiliary devices that report CD audio are changed. Both channels get the same
    // level, one in each 16-bit half: a volume of 5000 gives 32767, or 0x7FFF, in both halves.
    for (UINT device = 0; device < count; ++device) {
        AUXCAPSA caps{};
        if (devices->AuxCaps(device, caps) != MMSYSERR_NOERROR || caps.wTechnology != AUXCAPS_CDAUDIO)
            continue;
        (void)devices->AuxSetVolume(device, level | level << 16);
    }
}

// The mode is set first because PlayBattleMusic returns at once in any other mode.
void VXSoundManager::OnBeginGame(short) {
    musicMode = kBattleMusic;
    PlayBattleMusic();
}

void VXSoundManager::OnEndGameMusic(int16_t won) {
    musicMode = won != 0 ? kVictoryMusic : kDefeatMusic;
    PlayEndingMusic();
}

void VXSoundManager::OnMCINotify(int16_t code) {
    // A play that was stopped or replaced also reports; only one that ran to its end moves the battle music
    // on, or closing a battle would start the next battle track at the main menu.
    if (code != MCI_NOTIFY_SUCCESSFUL || musicMode != kBattleMusic || musicOn == 0) return;
    PlayBattleMusic();
}
