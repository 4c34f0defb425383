// A battle saved at a turn's automatic save and opened again on a fresh application plays on to the same end
// as the battle that was not saved, when both go on from the same seed.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "framework/bus/Component.h"
#include "game/control/payloads/GameMessages.h"
#include "game/rules/RulesMessages.h"
#include "game/shell/SavedGame.h"
#include "tests/game/ai/WholeBattle.h"
#include "tests/game/shell/SaveVersion.h"

namespace {

constexpr unsigned kSameEndSeed = 7;
// The dice after the save: the saved game does not carry them, so the battle that goes on and the battle
// opened from its save both take this seed at the save.
constexpr unsigned kSameEndSeedAfterSave = 1234;
using savetest::kVersion;

// Writes the saved game at the automatic save of the first leader of `turn`, as the game's application does:
// the shell's header, then every owner's block through "SaveGame", checked whole; then seeds the dice.
class TurnSaver : public Component {
  public:
    TurnSaver(std::string path, int turn)
        : Component("turn saver"), path(std::move(path)), prefix("Turn #" + std::to_string(turn) + ";") {}
    void RegisterHandlers() override { Subscribe<&TurnSaver::OnAutoSave>(msg::AutoSaveGame); }

    void OnAutoSave(const std::string& text) {
        if (saved || text.rfind(prefix, 0) != 0) return;
        saved = true;
        std::ofstream(path, std::ios::binary | std::ios::trunc)
            << savegame::HeaderBytes({text, 9, "battle.scn", 0}, kVersion);
        written = Query(msg::SaveGame, path).value_or(0) == 1 && savegame::IsWholeSavedGame(path, kVersion);
        crt::srand(kSameEndSeedAfterSave);
    }

    const std::string path;
    const std::string prefix;
    bool saved = false;
    bool written = false;
};

// Every automatic save of a battle, each beside the turn the turn control was in when it was asked for.
class AutoSaveLog : public Component {
  public:
    AutoSaveLog() : Component("automatic save log") {}
    void RegisterHandlers() override { Subscribe<&AutoSaveLog::OnAutoSave>(msg::AutoSaveGame); }

    void OnAutoSave(const std::string& text) {
        const short turn = DirectQuery(msg::GetTurnNum).value_or(-1);
        saves.push_back({text, "Turn #" + std::to_string(turn) + "; " + text.substr(text.find("; ") + 2)});
    }

    // What each save said, and what it says when it names the battle's turn.
    std::vector<std::pair<std::string, std::string>> saves;
};

// How a battle ended: who won, the end-of-battle tally, the last turn begun, and every unit's own state.
struct End {
    std::optional<short> result;
    EndOfGameResults results;
    int16_t turn = 0;
    std::string unitStates;
    friend bool operator==(const End&, const End&) = default;
};

std::ostream& operator<<(std::ostream& out, const End& end) {
    const EndOfGameResults& r = end.results;
    return out << "result " << (end.result ? std::to_string(*end.result) : "none") << ", turn " << end.turn
               << ", lost " << r.firstLost << "/" << r.secondLost << ", eliminated " << r.firstEliminated
               << "/" << r.secondEliminated << ", routing " << r.firstRoutingCount << "/"
               << r.secondRoutingCount << ", winner " << r.winner << ", unit states of "
               << end.unitStates.size() << " bytes";
}

// A unit that left the battle before the save is rebuilt where the scenario placed it, so only its leaving
// is compared; every other unit's whole state is.
End EndOf(aitest::WholeBattle& battle) {
    End end;
    end.result = battle.trace.result;
    end.results = battle.input.Query(msg::GetGameResults).value_or(EndOfGameResults{});
    end.turn = battle.trace.turns;
    SuperString states;
    const auto add = [&states](VXUnit* unit) {
        if (unit->IsRemovedFromPlay() != 0) {
            static_cast<void>(states.Append("gone", 4));
        } else {
            unit->WriteState(states);
        }
    };
    VXLogicalLayer& layer = battle.Layer();
    for (const List<Combat*>* side : {&layer.HomeCombatUnits(), &layer.VisitorCombatUnits()})
        for (Combat* unit : *side) add(unit);
    for (Leader* leader : layer.Leaders()) add(leader);
    end.unitStates = states.Bytes();
    return end;
}

TEST(SavedBattleSameEnd, TheLargerBattleOpenedFromItsSaveEndsAsTheBattleThatWentOn) {
    const std::string path =
        (std::filesystem::temp_directory_path() / ("vx-same-end-" + std::to_string(::getpid()) + ".vx"))
            .string();
    End unsaved;
    int16_t savedTurn = 0;
    {
        aitest::WholeBattle battle(aitest::LargerBattle(), aitest::LargerMap(), aitest::LargerSides(), false);
        TurnSaver saver(path, 3);
        saver.AttachToBus(&battle.battle.fixture.app);
        battle.trace.onTurn = [&] {
            if (!saver.saved) savedTurn = battle.trace.turns;
        };
        ASSERT_TRUE(battle.Start(kSameEndSeed));
        ASSERT_TRUE(battle.Run()) << battle.trace.Tail();
        saver.DetachFromBus();
        ASSERT_TRUE(saver.saved) << "the battle ended before its third turn";
        ASSERT_TRUE(saver.written);
        unsaved = EndOf(battle);
    }
    ASSERT_GT(unsaved.turn, savedTurn) << "the battle goes on after the save";

    aitest::WholeBattle opened(aitest::LargerBattle(), aitest::LargerMap(), aitest::LargerSides(), false);
    AutoSaveLog autoSaves;
    autoSaves.AttachToBus(&opened.battle.fixture.app);
    ASSERT_TRUE(opened.Resume(path, kSameEndSeedAfterSave));
    ASSERT_TRUE(opened.Run()) << opened.trace.Tail();
    autoSaves.DetachFromBus();
    // The saves after the reopening name the saved battle's turns, the first of them its saved turn.
    ASSERT_FALSE(autoSaves.saves.empty());
    EXPECT_EQ(autoSaves.saves.front().first.rfind("Turn #3; ", 0), 0u) << autoSaves.saves.front().first;
    for (const auto& [said, turn] : autoSaves.saves) EXPECT_EQ(said, turn);
    EXPECT_EQ(EndOf(opened), unsaved);
    EXPECT_EQ(opened.OpenWaits(), std::vector<std::string>());
    EXPECT_EQ(opened.BrokenInvariants(), std::vector<std::string>());
    EXPECT_TRUE(opened.battle.fixture.platform.MessageBoxes().empty());
    std::filesystem::remove(path);
}

}  // namespace
