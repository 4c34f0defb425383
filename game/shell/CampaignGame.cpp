/*
 * Runs the campaign between battles. NextBattle hands out the battles that are due and, once none
 * is queued, plays rounds through PlayTurn until one falls due or the campaign ends. PlayTurn
 * settles the battle just fought, tests for victory and defeat, lets PlanEnemyMoves march the
 * enemy, gives control to the map screen and then queues a battle for each enemy army standing in
 * the player's province. These steps share one position array indexed by piece, in which
 * kDestroyed marks a lost piece. SaveBlockBytes and ReadSaveBlockBytes use the same fixed field
 * order, so the two must change together.
 */
#include "game/shell/CampaignGame.h"

#include <algorithm>
#include <utility>

#include "framework/bus/Stream.h"
#include "framework/bus/SuperString.h"
#include "framework/bus/WinApp.h"
#include "game/rules/RulesMessages.h"
#include "game/rules/SaveFile.h"
#include "platform/core/random.h"
#include "platform/core/win32/resources.h"

namespace campaign {

namespace {

constexpr std::array<const char*, kProvinceCount> kProvinceNames = {
    "Hispania",   "Massilia", "Samnium", "Roma",      "Sicilia", "Illyricum", "Graecia",
    "Asia Minor", "Levant",   "Egypt",   "Cyrenaica", "Numidia", "Mauretania"};

// Indexed by piece. The commander, last in the list, starts in Roma without an army, which is why
// IsDefeat tolerates him there while the turn is still 0 or 1.
constexpr std::array<PROVINCE, kPieceCount> kStartPositions = {kSamnium,  kGraecia, kNumidia,
                                                               kHispania, kEgypt,   kRoma};
// The home province of enemy armies 1 to 3 (army 4 never leaves Egypt).
constexpr std::array<PROVINCE, 4> kHome = {kDestroyed, kGraecia, kNumidia, kHispania};
// The scenario of enemy army 1 to 4.
constexpr std::array<int32_t, 5> kArmyBattle = {-1, 1, 3, 4, 2};

struct Links {
    std::vector<PROVINCE> land;
    std::vector<PROVINCE> sea;
};
// Indexed by the province one starts from, land links first and sea links second. The land links
// all run both ways, but two sea links do not: 4 lists 6 while 6 does not list 4, and 7 lists 3
// while 3 does not list 7. The order of the arguments to AreAdjacent therefore matters.
const std::array<Links, kProvinceCount>& Neighbours() {
    static const std::array<Links, kProvinceCount> table = {{
        {{1, 12}, {2, 11}},
        {{0, 2}, {3, 5, 12}},
        {{1, 3, 5}, {0, 4, 6}},
        {{2, 4, 6}, {1, 5, 11}},
        {{3, 11}, {2, 6, 10, 12}},
        {{2, 6}, {1, 3, 7}},
        {{3, 5, 7}, {2, 8}},
        {{6, 8}, {3, 5, 9}},
        {{7, 9}, {6, 10}},
        {{8, 10}, {7, 11}},
        {{9, 11}, {4, 8, 12}},
        {{4, 10, 12}, {0, 3, 9}},
        {{0, 11}, {1, 4, 10}},
    }};
    return table;
}

// The longest route an enemy army plans, and the most battles that can be due at once.
constexpr std::size_t kMaxRoute = 8;
// One battle per enemy army: NextBattle starts a new round after a won battle only when the queue
// is empty, and PlayTurn queues each army at most once.
constexpr std::size_t kMaxBattles = 4;
// The campaign block's place in the saved game's directory.
constexpr uint32_t kDirectoryWord = 12;

const char* const kDefeats = "Orlath defeats Drevanian forces in ";
const char* const kMoves = "Orlath moves his forces into ";
// The string table's texts of the round's events in Roma and Egypt, each ending its line.
constexpr uint32_t kDrivesOut = 45, kRiots = 46, kGrain = 81, kDelayed = 82;
// The string table's rating titles by the number of enemy armies destroyed.
constexpr std::array<uint32_t, 5> kRatings = {138, 140, 142, 158, 162};

// A text of the program's string table; empty when the program's resources lack it.
std::string Text(uint32_t id) {
    char buffer[256] = {};
    // LoadString cuts a longer text to 255 characters plus the terminator and answers 0 when it
    // fails, which gives the empty string.
    const int length = LoadString(AppInstance, id, buffer, sizeof buffer);
    return std::string(buffer, length > 0 ? static_cast<std::size_t>(length) : 0);
}

// A percentile draw, 0 to 99.
long Percentile() {
    return platform::Dice::LRand() % 100;
}

bool IsProvince(PROVINCE province) {
    return province >= 0 && province < kProvinceCount;
}

}  // namespace

const char* ProvinceName(PROVINCE province) {
    return IsProvince(province) ? kProvinceNames[static_cast<std::size_t>(province)] : "";
}

int32_t ArmyBattle(int16_t piece) {
    return piece >= 1 && piece <= 4 ? kArmyBattle[static_cast<std::size_t>(piece)] : -1;
}

}  // namespace campaign

CampaignGame::CampaignGame(campaign::CampaignScreens screens)
    : Component("Orlath Campaign Game"),
      position(campaign::kStartPositions),
      routeFlag{1, 1},
      screens(std::move(screens)) {}

CampaignGame::~CampaignGame() = default;

void CampaignGame::RegisterHandlers() {
    Subscribe<&CampaignGame::ReadSaveBlock>(msg::LoadGame);
    Subscribe<&CampaignGame::WriteSaveBlock>(msg::SaveGame);
    Subscribe<&CampaignGame::OrlathianPenalty>(msg::GetOrlathianPenalty);
}

int32_t CampaignGame::NextBattle(int16_t battleResult) {
    // After a win, battles still queued from the same round come first. With two armies in the
    // player's province both battles are fought before PlayTurn runs again and removes both armies
    // together. A lost battle skips the queue, because PlayTurn then ends the campaign.
    if (battleResult != 0) {
        const int32_t next = NextScenario();
        if (next != -1) {
            return next;
        }
    }
    // A round without a battle leads straight into the next one with the same result, so a won
    // battle, or the 1 given at the start, keeps counting as success and IsDefeat does not end the
    // campaign over it.
    for (;;) {
        if (PlayTurn(battleResult) == 0) {
            return -1;
        }
        const int32_t next = NextScenario();
        if (next != -1) {
            return next;
        }
    }
}

int16_t CampaignGame::PlayTurn(int16_t battleResult) {
    result = battleResult;
    // Taken before the map runs, because the map may change position[0]; the comparison further
    // down tells from it whether the player moved.
    const PROVINCE start = position[0];
    if (result != 0) {
        bool removed = false;
        // Destroyed armies cannot match here: SetPosition never gives the player's army
        // kDestroyed, so position[0] is always a real province.
        for (int16_t k = 1; k <= 4; ++k) {
            if (position[static_cast<std::size_t>(k)] == position[0]) {
                RemoveArmy(k);
                removed = true;
            }
        }
        if (removed) {
            AddLogLine(campaign::kDefeats);
            AddLogLine(campaign::ProvinceName(position[0]));
            AddLogLine("\n");
        }
        // Tested before the commander is removed below, since his presence decides the outcome:
        // finding him in Roma drives him out, while standing in Roma without him adds to the
        // penalty. The test runs each round, so an army left waiting in Roma pays again.
        if (position[0] == campaign::kRoma) {
            if (position[campaign::kCommander] == campaign::kRoma) {
                AddLogLine(campaign::Text(campaign::kDrivesOut));
            } else {
                ++penalty;
                AddLogLine(campaign::Text(campaign::kRiots));
            }
        }
        if (position[0] == campaign::kEgypt) {
            ++penalty;
            AddLogLine(campaign::Text(campaign::kGrain));
            if (campaign::Percentile() < 50) {
                // The delay costs a whole round on top of the normal increment below: entering
                // with turn 3, the next map is shown in round 5 instead of 4.
                ++turn;
                AddLogLine(campaign::Text(campaign::kDelayed));
            }
        }
        // Comes after the loop that removes the beaten armies, so that RemoveArmy sees them as
        // destroyed and the commander escapes to one that still stands.
        if (position[0] == position[campaign::kCommander]) {
            RemoveArmy(campaign::kCommander);
        }
    }
    // Both tests follow the removals above. An enemy army that marched into Roma last round can
    // thus still be beaten there by the player before IsDefeat looks at Roma.
    if (IsVictory()) {
        ShowResults(1);
        return 0;
    }
    if (IsDefeat()) {
        ShowResults(0);
        return 0;
    }
    ++turn;
    PlanEnemyMoves();
    // The map runs after the enemy has marched, so the player answers the new positions.
    // Abandoning on the map ends the campaign without a result screen.
    if (screens.map && screens.map(*this, start) == 0) {
        return 0;
    }
    // Tested only after the map: a round entered with turn 10 raises it to 11, still marches the
    // enemy and shows the map, then ends before any battle is queued.
    if (turn > campaign::kLastRound) {
        ShowResults(IsVictory() ? 1 : 0);
        return 0;
    }
    if (position[0] != start) {
        AddLogLine(campaign::kMoves);
        AddLogLine(campaign::ProvinceName(position[0]));
        AddLogLine("\n");
    }
    // The commander is not in this range, so meeting him alone brings no battle; the next PlayTurn
    // makes him flee.
    for (int16_t k = 1; k <= 4; ++k) {
        if (position[0] == position[static_cast<std::size_t>(k)]) {
            battles.push_back(campaign::ArmyBattle(k));
        }
    }
    return 1;
}

int32_t CampaignGame::NextScenario() {
    if (battles.empty()) {
        return -1;
    }
    const int32_t next = battles.front();
    battles.erase(battles.begin());
    return next;
}

int16_t CampaignGame::AreAdjacent(PROVINCE from, PROVINCE to, int16_t landOnly) {
    if (!campaign::IsProvince(from) || !campaign::IsProvince(to)) {
        return 0;
    }
    const campaign::Links& links = campaign::Neighbours()[static_cast<std::size_t>(from)];
    const auto has = [to](const std::vector<PROVINCE>& list) {
        return std::find(list.begin(), list.end(), to) != list.end();
    };
    return has(links.land) || (landOnly == 0 && has(links.sea)) ? 1 : 0;
}

void CampaignGame::SetPosition(int16_t piece, PROVINCE province) {
    // A request outside these limits is ignored without notice. Enemy pieces may be set to
    // kDestroyed, the player's army may not, since PlayTurn compares the others against its
    // province.
    if (piece >= 0 && piece < campaign::kPieceCount &&
        (campaign::IsProvince(province) || (piece != 0 && province == campaign::kDestroyed))) {
        position[static_cast<std::size_t>(piece)] = province;
    }
}

PROVINCE CampaignGame::Position(int16_t piece) const {
    return piece >= 0 && piece < campaign::kPieceCount ? position[static_cast<std::size_t>(piece)]
                                                       : campaign::kDestroyed;
}

int16_t CampaignGame::RouteFlag(int16_t which) const {
    return which == 0 || which == 1 ? routeFlag[static_cast<std::size_t>(which)] : 0;
}

const std::vector<PROVINCE>& CampaignGame::Route(int16_t piece) const {
    static const std::vector<PROVINCE> none;
    return piece >= 0 && piece < campaign::kPieceCount ? route[static_cast<std::size_t>(piece)] : none;
}

void CampaignGame::AddLogLine(const std::string& text) {
    log.push_back(text);
}

void CampaignGame::RemoveArmy(int16_t piece) {
    if (piece < 1 || piece >= campaign::kPieceCount) {
        return;
    }
    // Clearing the route matters as much as the position: PlanEnemyMoves marches every army with
    // steps left and would bring a destroyed one back onto the map.
    position[static_cast<std::size_t>(piece)] = campaign::kDestroyed;
    route[static_cast<std::size_t>(piece)].clear();
    if (piece != campaign::kCommander) {
        return;
    }
    // The commander escapes: 0 to 49 to army 1, 50 to 69 to army 2, 70 to 99 to army 3, each falling back
    // to the next lower army when the chosen one is destroyed.
    const long d = campaign::Percentile();
    PROVINCE& commander = position[campaign::kCommander];
    // Starts with army 3 and steps down. With all three standing, a draw of 60 passes the first
    // test and stays with army 2; with army 2 destroyed it goes on to army 1. Army 4 is no refuge,
    // so when it alone is left the commander becomes kDestroyed too.
    commander = position[3];
    if (d < 70 || commander == campaign::kDestroyed) {
        commander = position[2];
    }
    if (d < 50 || commander == campaign::kDestroyed) {
        commander = position[1];
    }
}

void CampaignGame::PlanEnemyMoves() {
    // An army sets out only from its home with no steps left. One that has reached the end of its
    // route, or is destroyed, fails the position test and plans nothing more.
    const auto ready = [this](int16_t k) {
        const auto index = static_cast<std::size_t>(k);
        return route[index].empty() && position[index] == campaign::kHome[index];
    };
    const auto chance = [this](int16_t k) {
        return position[campaign::kCommander] == position[static_cast<std::size_t>(k)] ? 50 : 25;
    };
    // PlayTurn raises the turn first, so this is 50 in round 1 and at least 100 from round 2 on.
    // Draws end at 99, so from then on an army that has decided to leave and does not go by sea
    // always takes a land route.
    const long landChance = static_cast<long>(turn) * 50;
    if (ready(1) && campaign::Percentile() < chance(1)) {
        if (campaign::Percentile() < 25) {
            // The flag stays 0 for the rest of the campaign, unless a loaded game replaces it.
            routeFlag[1] = 0;
            route[1] = {campaign::kRoma};
        } else if (campaign::Percentile() < landChance) {
            route[1] = {5, 2, campaign::kRoma};
        }
    }
    if (ready(2) && campaign::Percentile() < chance(2)) {
        if (campaign::Percentile() < 25) {
            routeFlag[0] = 0;
            route[2] = {4, campaign::kRoma};
        } else if (campaign::Percentile() < landChance) {
            if (campaign::Percentile() < 50) {
                route[2] = {12, 0, 1, 2, campaign::kRoma};
            } else {
                // At eight steps this is the longest route, the length kMaxRoute stands for; a
                // longer one needs that limit raised, or ReadSaveBlockBytes may refuse the saved
                // game.
                route[2] = {10, 9, 8, 7, 6, 5, 2, campaign::kRoma};
            }
        }
    }
    if (ready(3) && campaign::Percentile() < chance(3)) {
        route[3] = {1, 2, campaign::kRoma};
    }
    // A route planned above takes its first step in the same round. Army 1 on {5, 2, kRoma}
    // therefore enters Roma two rounds after the one in which it set out.
    for (std::size_t k = 1; k <= 3; ++k) {
        if (route[k].empty()) {
            continue;
        }
        const PROVINCE next = route[k].front();
        route[k].erase(route[k].begin());
        // Compared before position[k] changes, as otherwise the commander would be left behind by
        // the army he travels with.
        if (position[campaign::kCommander] == position[k]) {
            position[campaign::kCommander] = next;
        }
        position[k] = next;
    }
}

bool CampaignGame::IsVictory() const {
    return std::all_of(position.begin() + 1, position.begin() + 5,
                       [](PROVINCE p) { return p == campaign::kDestroyed; });
}

bool CampaignGame::IsDefeat() const {
    // The commander's turn limit gives the player time to reach Roma. Left there, he passes this
    // test when the second round begins, with turn still 1, and loses the campaign for the player
    // at the next call, with turn 2.
    return result == 0 || position[1] == campaign::kRoma || position[2] == campaign::kRoma ||
           position[3] == campaign::kRoma || (position[campaign::kCommander] == campaign::kRoma && turn > 1);
}

void CampaignGame::ShowResults(int16_t victory) {
    // Counts enemy armies 1 to 4 and leaves out the commander, so the count is 0 to 4 and fits the
    // five entries of kRatings.
    const auto destroyed = std::count(position.begin() + 1, position.begin() + 5, campaign::kDestroyed);
    if (screens.results) {
        screens.results(victory, turn,
                        campaign::Text(campaign::kRatings[static_cast<std::size_t>(destroyed)]));
    }
}

std::string CampaignGame::SaveBlockBytes() const {
    SuperString block(static_cast<int32_t>(rules::kMaxSavedGameBytes));
    WriteShort(block, turn);
    for (PROVINCE p : position) {
        // Positions are written signed because kDestroyed is -1; battles and route steps are never
        // negative and go out as unsigned words.
        WriteInt(block, p);
    }
    for (int16_t flag : routeFlag) {
        WriteShort(block, flag);
    }
    WriteShort(block, result);
    WriteShort(block, penalty);
    WriteUnsignedShort(block, static_cast<uint16_t>(battles.size()));
    for (int32_t battle : battles) {
        WriteUnsignedInt(block, static_cast<uint32_t>(battle));
    }
    for (const std::vector<PROVINCE>& steps : route) {
        WriteUnsignedShort(block, static_cast<uint16_t>(steps.size()));
        for (PROVINCE p : steps) {
            WriteUnsignedInt(block, static_cast<uint32_t>(p));
        }
    }
    WriteUnsignedShort(block, static_cast<uint16_t>(log.size()));
    for (const std::string& fragment : log) {
        WriteUnsignedShort(block, static_cast<uint16_t>(fragment.size()));
        static_cast<void>(block.Append(fragment.data(), static_cast<int32_t>(fragment.size())));
    }
    // An empty string means failure and cannot be mistaken for a block, since even a new campaign
    // writes its turn and positions.
    return block.Failed() ? std::string() : block.Bytes();
}

short CampaignGame::WriteSaveBlock(const std::string& file) {
    // Counts and lengths are 16 bits wide: a log that outgrew them is not written cut short.
    if (log.size() > UINT16_MAX ||
        std::any_of(log.begin(), log.end(), [](const std::string& s) { return s.size() > UINT16_MAX; })) {
        return TellFailure(false);
    }
    const std::string bytes = SaveBlockBytes();
    return TellFailure(!bytes.empty() && rules::AppendSaveBlock(file, bytes, campaign::kDirectoryWord));
}

short CampaignGame::ReadSaveBlock(const std::string& file) {
    std::string bytes;
    uint32_t start = 0;
    // The order counts: ReadSaveFile fills the bytes and the start that ReadSaveBlockBytes then
    // works on.
    return TellFailure(rules::ReadSaveFile(file, campaign::kDirectoryWord, bytes, start) &&
                       ReadSaveBlockBytes(bytes, start));
}

short CampaignGame::TellFailure(bool done) {
    if (!done) static_cast<void>(DirectQuery(msg::SaveBlockFailed));
    return done ? 1 : 0;
}

bool CampaignGame::ReadSaveBlockBytes(const std::string& bytes, uint32_t offset) {
    if (offset > bytes.size() || bytes.size() > rules::kMaxSavedGameBytes) {
        return false;
    }
    SuperString stream(static_cast<int32_t>(bytes.size()) + 1);
    if (!stream.Append(bytes.data(), static_cast<int32_t>(bytes.size()))) {
        return false;
    }
    stream.SetReadPosition(static_cast<int32_t>(offset));

    // Everything is read and checked into a copy; the campaign takes it only when the whole block is sound.
    int16_t readTurn = 0;
    std::array<PROVINCE, campaign::kPieceCount> readPosition{};
    std::array<int16_t, 2> readFlags{};
    int16_t readResult = 0;
    int16_t readPenalty = 0;
    ReadShort(stream, readTurn);
    for (PROVINCE& p : readPosition) {
        ReadInt(stream, p);
    }
    for (int16_t& flag : readFlags) {
        ReadShort(stream, flag);
    }
    ReadShort(stream, readResult);
    ReadShort(stream, readPenalty);
    // The player's army must stand in a province, while the other pieces may also be kDestroyed.
    // These values index tables later, so a number out of range must not get through.
    if (stream.Failed() || readTurn < 0 || readTurn > campaign::kLastRound ||
        !campaign::IsProvince(readPosition[0]) ||
        std::any_of(readPosition.begin() + 1, readPosition.end(),
                    [](PROVINCE p) { return p != campaign::kDestroyed && !campaign::IsProvince(p); }) ||
        std::any_of(readFlags.begin(), readFlags.end(), [](int16_t f) { return f != 0 && f != 1; })) {
        return false;
    }
    // A list of unsigned words, each accepted by `valid`, of at most `most` elements.
    const auto readWords = [&stream](std::size_t most, auto valid, std::vector<int32_t>& into) {
        uint16_t count = 0;
        ReadUnsignedShort(stream, count);
        // The count is checked before the loop, so a damaged one cannot make it gather up to 65535
        // words.
        if (stream.Failed() || count > most) {
            return false;
        }
        for (uint16_t i = 0; i < count; ++i) {
            uint32_t word = 0;
            ReadUnsignedInt(stream, word);
            // The upper limit comes before the cast, so a word such as 0xFFFFFFFF is refused
            // instead of turning into -1.
            if (stream.Failed() || word > INT32_MAX || !valid(static_cast<int32_t>(word))) {
                return false;
            }
            into.push_back(static_cast<int32_t>(word));
        }
        return true;
    };
    const auto isBattle = [](int32_t s) {
        // Skips slot 0, whose -1 stands for no battle; scenarios 1 to 4 are accepted.
        return std::find(campaign::kArmyBattle.begin() + 1, campaign::kArmyBattle.end(), s) !=
               campaign::kArmyBattle.end();
    };
    std::vector<int32_t> readBattles;
    if (!readWords(campaign::kMaxBattles, isBattle, readBattles)) {
        return false;
    }
    std::array<std::vector<PROVINCE>, campaign::kPieceCount> readRoutes;
    for (std::vector<PROVINCE>& steps : readRoutes) {
        if (!readWords(campaign::kMaxRoute, campaign::IsProvince, steps)) {
            return false;
        }
    }
    uint16_t fragments = 0;
    ReadUnsignedShort(stream, fragments);
    if (stream.Failed()) {
        return false;
    }
    std::vector<std::string> readLog;
    for (uint16_t i = 0; i < fragments; ++i) {
        uint16_t length = 0;
        ReadUnsignedShort(stream, length);
        // Compared with the bytes left before the string is allocated, so a fragment cannot claim
        // more than the block still holds.
        if (stream.Failed() || length > stream.GetLength() - stream.GetReadPosition()) {
            return false;
        }
        std::string fragment(length, '\0');
        if (length != 0 && !stream.Read(fragment.data(), length)) {
            return false;
        }
        readLog.push_back(std::move(fragment));
    }

    // Nothing below can refuse the block any more, so the campaign changes as a whole or, through
    // the returns above, not at all.
    turn = readTurn;
    position = readPosition;
    routeFlag = readFlags;
    result = readResult;
    penalty = readPenalty;
    battles = std::move(readBattles);
    route = std::move(readRoutes);
    log = std::move(readLog);
    return true;
}
