// The campaign: thirteen provinces, the player's army, four enemy armies and the enemy commander, the rounds
// between battles with the enemy's marches, the battles that fall due, and the campaign's block of a saved
// game. The map and the result are shown through the screens the application gives it.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "framework/bus/Component.h"
#include "framework/bus/Message.h"

// A province of the campaign map, 0 to 12.
using PROVINCE = int32_t;

class CampaignGame;

namespace msg {
// Answers the campaign's penalty counter.
inline constexpr Message<NoData, short> GetOrlathianPenalty{"GetOrlathianPenalty"};
}  // namespace msg

namespace campaign {

inline constexpr int32_t kProvinceCount = 13;
inline constexpr PROVINCE kHispania = 0;
inline constexpr PROVINCE kSamnium = 2;
inline constexpr PROVINCE kRoma = 3;
inline constexpr PROVINCE kGraecia = 6;
inline constexpr PROVINCE kEgypt = 9;
inline constexpr PROVINCE kNumidia = 11;
// Pieces: 0 the player's army, 1 to 4 the enemy armies, 5 the enemy commander.
inline constexpr int16_t kPieceCount = 6;
inline constexpr int16_t kCommander = 5;
inline constexpr PROVINCE kDestroyed = -1;
// The round after which the campaign ends.
inline constexpr int16_t kLastRound = 10;

// The province's name, "" for a number outside 0 to 12.
const char* ProvinceName(PROVINCE province);
// The scenario (an index of the scenario table) of enemy army 1 to 4, -1 for any other piece.
int32_t ArmyBattle(int16_t piece);

// What the campaign shows. `map` runs one round's map: it may move the player's army (SetPosition 0) and
// answers 0 when the player abandons the campaign. `results` shows the end: victory, the rounds played and
// the rating title. Without a map the player's army stays where it is; without results nothing is shown.
struct CampaignScreens {
    std::function<int16_t(CampaignGame& campaign, PROVINCE start)> map;
    std::function<void(int16_t victory, int16_t rounds, const std::string& title)> results;
};

}  // namespace campaign

class CampaignGame : public Component {
  public:
    explicit CampaignGame(campaign::CampaignScreens screens = {});
    ~CampaignGame() override;

    // "LoadGame", "SaveGame" and "GetOrlathianPenalty".
    void RegisterHandlers() override;

    // The battle to fight after one ended with `battleResult` (1 when the campaign starts): after a won
    // battle the next one queued; otherwise, or when none is queued, rounds are played until a battle falls
    // due. -1 when the campaign is over (won, lost, out of rounds or abandoned on the map).
    int32_t NextBattle(int16_t battleResult);
    // One campaign round after a battle (or at the start): 1 when the round was played (battles may now be
    // due), 0 when the campaign is over.
    int16_t PlayTurn(int16_t battleResult);
    // Removes and answers the first battle due, -1 when none is.
    int32_t NextScenario();
    // Whether `to` neighbours `from` by land, or with `landOnly` 0 by land or sea; 0 for any number outside
    // the provinces. The relation is given for each `from` and is not symmetric everywhere.
    static int16_t AreAdjacent(PROVINCE from, PROVINCE to, int16_t landOnly);

    void SetPosition(int16_t piece, PROVINCE province);
    PROVINCE Position(int16_t piece) const;
    // 1 while the sea route of enemy army 2 by Sicilia (0) or of army 1 straight to Roma (1) is not taken.
    int16_t RouteFlag(int16_t which) const;
    int16_t Turn() const { return turn; }
    int16_t BattleResult() const { return result; }
    int16_t Penalty() const { return penalty; }
    const std::vector<PROVINCE>& Route(int16_t piece) const;
    const std::vector<int32_t>& Battles() const { return battles; }
    const std::vector<std::string>& Log() const { return log; }
    // Appends one fragment; a fragment ending in a line feed ends a line.
    void AddLogLine(const std::string& text);

    // The piece is destroyed and its route dropped; the enemy commander escapes to an enemy army.
    void RemoveArmy(int16_t piece);
    // Enemy armies at home may set out for Roma; then each army on a route marches one province.
    void PlanEnemyMoves();
    bool IsVictory() const;
    bool IsDefeat() const;
    // The result screen with the rating of the enemy armies destroyed.
    void ShowResults(int16_t victory);
    short OrlathianPenalty() { return penalty; }

    // The campaign's block of the saved game at `file`: appended at its end and pointed to by the
    // directory's fourth word; 1 when written. Reading checks the whole block before anything is taken:
    // a damaged or missing block answers 0 and the campaign stays as it was. A block not written or
    // refused is also said to the shell ("SaveBlockFailed"), which tells the player.
    short WriteSaveBlock(const std::string& file);
    short ReadSaveBlock(const std::string& file);
    // The block's bytes, and reading them back from `bytes` at `offset`: false (nothing changed) when
    // damaged.
    std::string SaveBlockBytes() const;
    bool ReadSaveBlockBytes(const std::string& bytes, uint32_t offset);

  private:
    // 1 when done; else 0, said to the shell first.
    short TellFailure(bool done);

    int16_t turn = 0;
    std::array<PROVINCE, campaign::kPieceCount> position{};
    std::array<std::vector<PROVINCE>, campaign::kPieceCount> route;
    std::array<int16_t, 2> routeFlag{};
    std::vector<int32_t> battles;
    int16_t result = 0;
    int16_t penalty = 0;
    std::vector<std::string> log;
    campaign::CampaignScreens screens;
};
