// The game's sound manager with its group and class operations recorded instead of played, for the tests of
// the manager and of the sprites' sound codes.
#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "game/presentation/VXSoundManager.h"

namespace sound_test {

using Calls = std::vector<std::string>;

// Records every group and class operation instead of making a sound; groups are numbered from 0.
class RecordingSoundManager : public VXSoundManager {
  public:
    using VXSoundManager::VXSoundManager;
    // A refused request leaves no record, so a test sees it by what the manager does next.
    // Otherwise the number recorded and the number returned agree: the line is built before the
    // post-increment moves next on, so a fresh manager records "new 0" and returns 0.
    std::optional<int16_t> NewGroup() override {
        if (full) return std::nullopt;
        calls.push_back("new " + std::to_string(next));
        return next++;
    }
    void AddWave(int16_t n, const std::string& fileName, int16_t pathKind) override {
        calls.push_back("wave " + std::to_string(n) + " " + fileName + " " + std::to_string(pathKind));
    }
    void StopGroup(int16_t n) override { Record("stop", n); }
    void SetLoop(int16_t n, int16_t on) override { Record("loop", n, on); }
    void SetRandom(int16_t n, int16_t on) override { Record("random", n, on); }
    // Reports success for whatever range it is given; shortest and longest go unchecked into the
    // record.
    bool SetDelay(int16_t n, int16_t on, int16_t shortest, int16_t longest) override {
        Record("delay", n, on, shortest, longest);
        return true;
    }
    void SetDeleteWhenDone(int16_t n) override { Record("delete", n); }
    void PlayGroup(int16_t n) override { Record("play", n); }
    void RewindGroup(int16_t n) override { Record("rewind", n); }
    void PlayWave(const std::string& fileName) override { calls.push_back("once " + fileName); }
    // Answers from the set a test fills by hand: PlayGroup and StopGroup do not touch it.
    bool GroupInUseHolds(const std::string& text) override { return playing.count(text) != 0; }
    void SetClassVolume(int16_t soundClass, int16_t volume) override { Record("volume", soundClass, volume); }
    void SetClassOn(int16_t soundClass, int16_t on) override { Record("on", soundClass, on); }
    void SetGroupClass(int16_t n, int16_t soundClass) override { Record("class", n, soundClass); }
    void SetLargeBuffer(int16_t n) override { Record("stream", n); }
    bool SoundAvailable() const override { return available; }
    bool TakeUpSound() override {
        calls.push_back("take up");
        return available = true;
    }
    // Numbering restarts, so a group made after a release can carry a number used before it. The
    // set of playing texts, the full flag and the calls not yet taken stay as they are.
    void ReleaseSound() override {
        calls.push_back("release");
        available = false;
        next = 0;
    }
    void StopAllGroups() override { calls.push_back("stop all"); }

    // The calls since the last look, cleared.
    Calls Take() { return std::exchange(calls, {}); }

    Calls calls;
    std::set<std::string> playing;
    // While set, NewGroup refuses.
    bool full = false;
    bool available = true;
    int16_t next = 0;

  private:
    // The fold appends the values left to right, each after a space: Record("delay", 2, 1, 5, 10)
    // records "delay 2 1 5 10".
    template <class... Values>
    void Record(const char* what, Values... values) {
        std::string line = what;
        ((line += " " + std::to_string(values)), ...);
        calls.push_back(line);
    }
};

}  // namespace sound_test
