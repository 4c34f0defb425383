/*
 * Plays the campaign's rules without any dialog: the map and the result page are replaced by
 * callbacks that move the army and record what they are given, and a dice script supplies the
 * random draws. The draws are used in the order the rules ask for them, so each script must match
 * the round's sequence of events. A test plays rounds or asks for the next battle, then checks
 * positions, routes, queued battles, penalties and the log. The later tests take the same state
 * through its save block, as bytes, as a file and over the bus, with damaged blocks among them.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "framework/bus/Bus.h"
#include "framework/bus/WinApp.h"
#include "game/rules/RulesMessages.h"
#include "game/shell/CampaignGame.h"
#include "platform/core/resources.h"
#include "platform/core/testing.h"
#include "resources/game/GameResources.h"
#include "tests/fixtures/Recorder.h"
#include "tests/game/shell/CampaignDraws.h"

// The campaign's names, seen by this file's tests alone.
namespace campaigngametest {

using namespace campaign;

namespace {

// A campaign whose map moves the player's army to the next province of `moves` each round (staying when
// they run out) and that records what the result screen showed.
struct Played {
    // Has to be declared, because the constructor below suppresses the implicit one and many tests
    // start with no route.
    Played() = default;
    explicit Played(std::vector<PROVINCE> route) : moves(std::move(route)) {}

    std::vector<PROVINCE> moves;
    // Belongs to this object and not to a campaign, so campaigns sharing one Played continue a
    // single route.
    std::size_t nextMove = 0;
    // 1 lets the round go on; 0 abandons the campaign at the map, after which NextBattle answers
    // -1.
    int16_t mapAnswer = 1;
    // Tells a battle that follows directly from one reached through a new round, since only a
    // round opens the map.
    int maps = 0;
    std::vector<std::tuple<int16_t, int16_t, std::string>> results;

    // Both callbacks hold a pointer to this object, so it must outlive the campaign and stay where
    // it is; the tests declare it before the game.
    CampaignScreens Screens() {
        return {[this](CampaignGame& game, PROVINCE) {
                    ++maps;
                    // Past the end of the route the position is left untouched, which is how the
                    // army stays for the remaining rounds.
                    if (nextMove < moves.size()) {
                        game.SetPosition(0, moves[nextMove++]);
                    }
                    // Read when the map is called, not when the screens are made, so a test can
                    // change the answer between rounds.
                    return mapAnswer;
                },
                [this](int16_t victory, int16_t rounds, const std::string& title) {
                    results.emplace_back(victory, rounds, title);
                }};
    }
};

// The log is kept in fragments that may end in the middle of a line; joining them lets a test
// compare the text without depending on where it was split.
std::string Joined(const std::vector<std::string>& log) {
    std::string text;
    for (const std::string& fragment : log) {
        text += fragment;
    }
    return text;
}

using campaigntest::kStay;

// The string table the campaign's texts come from while it lives.
struct TextsFrom {
    // Sets a global that the campaign reads its event lines and rating titles through. Tests that
    // reach neither do without it.
    explicit TextsFrom(HINSTANCE table) { AppInstance = table; }
    // Puts back null and not the earlier value, so two of these must not be nested.
    ~TextsFrom() { AppInstance = nullptr; }
    // The destructor of a copy would clear the table while the first object still needed it.
    TextsFrom(const TextsFrom&) = delete;
    TextsFrom& operator=(const TextsFrom&) = delete;
};

}  // namespace

// Armies 1 to 3 take one draw each and 99 keeps them at home; army 4 takes none. With no move and
// no event there is nothing to log, so no string table is needed.
TEST(CampaignGameTest, NewCampaignFirstRoundRemovesAndLogsNothing) {
    Played played;
    CampaignGame game(played.Screens());
    platform::DiceScript dice{kStay, kStay, kStay};
    EXPECT_EQ(game.PlayTurn(1), 1);
    EXPECT_EQ(game.Turn(), 1);
    EXPECT_EQ(played.maps, 1);
    EXPECT_TRUE(game.Log().empty());
    EXPECT_TRUE(game.Battles().empty());
    // Indexed by piece: 0 is the player, 1 to 4 the enemy armies and the last one the commander.
    const std::vector<PROVINCE> start = {kSamnium, kGraecia, kNumidia, kHispania, kEgypt, kRoma};
    for (int16_t piece = 0; piece < kPieceCount; ++piece) {
        EXPECT_EQ(game.Position(piece), start[static_cast<std::size_t>(piece)]) << piece;
    }
    EXPECT_EQ(game.RouteFlag(0), 1);
    EXPECT_EQ(game.RouteFlag(1), 1);
    EXPECT_EQ(game.Penalty(), 0);
}

// Six draws cover two rounds of three armies. The third call ends the campaign before it opens a
// map, which is why only two maps are counted for three calls.
TEST(CampaignGameTest, CommanderLeftInRomaDefeatsAtTheThirdCall) {
    const TextsFrom texts(GameResources);
    Played played;
    CampaignGame game(played.Screens());
    platform::DiceScript dice{kStay, kStay, kStay, kStay, kStay, kStay};
    EXPECT_EQ(game.PlayTurn(1), 1);
    EXPECT_EQ(game.PlayTurn(1), 1);
    EXPECT_EQ(game.PlayTurn(1), 0);
    EXPECT_EQ(played.maps, 2);
    ASSERT_EQ(played.results.size(), 1u);
    EXPECT_EQ(std::get<0>(played.results[0]), 0);
    EXPECT_EQ(std::get<2>(played.results[0]), "ORLATH NEQVAM");
}

TEST(CampaignGameTest, EnteringRomaWithAndWithoutTheCommander) {
    const TextsFrom texts(GameResources);
    // With him there: he is driven out (escaping with a draw of 10 to army 1 in Graecia), no penalty.
    Played played{{kRoma}};
    CampaignGame game(played.Screens());
    // A move is settled at the start of the next call. The first three draws belong to round one,
    // the 10 to the commander's escape when the second call finds the player in Roma, and the last
    // three to round two.
    platform::DiceScript dice{kStay, kStay, kStay, 10, kStay, kStay, kStay};
    ASSERT_EQ(game.PlayTurn(1), 1);
    ASSERT_EQ(game.PlayTurn(1), 1);
    EXPECT_EQ(game.Position(kCommander), kGraecia);
    EXPECT_EQ(game.Penalty(), 0);
    EXPECT_EQ(Joined(game.Log()),
              "Orlath moves his forces into Roma\nOrlath drives the Drevanian commander out of Roma.\n");

    // After he left: one penalty and the riots line each round in Roma.
    dice.Add(kStay);
    // The third round needs just the three armies' draws, as the commander is no longer there to
    // escape.
    dice.Add(kStay);
    dice.Add(kStay);
    ASSERT_EQ(game.PlayTurn(1), 1);
    EXPECT_EQ(game.Penalty(), 1);
    EXPECT_EQ(game.Log().back(), "Orlath's troops weaken due to riotous conditions in Roma.\n");
    // An empty script shows that the riots took no draw of their own.
    EXPECT_EQ(dice.Remaining(), 0u);
}

TEST(CampaignGameTest, EgyptCostsAPenaltyAndOnADrawBelowFiftyARound) {
    const TextsFrom texts(GameResources);
    // The two sides of the limit: 49 loses a turn and takes the counter to 2, 50 leaves it at 1.
    // The penalty of 1 is due in both cases.
    for (const long draw : {49L, 50L}) {
        Played played;
        CampaignGame game(played.Screens());
        game.SetPosition(0, kEgypt);
        // Army 4 starts in Egypt and would otherwise meet the player there.
        game.SetPosition(4, kDestroyed);
        // The delay is drawn before the three armies' draws, so the tested value comes first.
        platform::DiceScript dice{draw, kStay, kStay, kStay};
        ASSERT_EQ(game.PlayTurn(1), 1);
        EXPECT_EQ(game.Penalty(), 1);
        const bool lost = draw < 50;
        EXPECT_EQ(game.Turn(), lost ? 2 : 1) << draw;
        EXPECT_EQ(Joined(game.Log()),
                  std::string("Orlath's troops weaken due to grain shortages in Egypt.\n") +
                      (lost ? "Orlath is delayed in Egypt and a turn is lost.\n" : ""));
    }
}

// The events of a round in Roma and Egypt and the rating's titles are the program's string table's texts,
// whatever they say.
TEST(CampaignGameTest, TheRoundsEventsAndTheRatingsAreTheStringTablesTexts) {
    // The texts differ from the game's own, so a line built into the code would show up. The line
    // about moving into Roma is such a one: it is expected unchanged below although this table has
    // no entry for it.
    static const ResourceString strings[] = {{45, "Out.\n"},  {46, "Riots.\n"}, {81, "Grain.\n"},
                                             {82, "Late.\n"}, {138, "None"},    {140, "One"},
                                             {142, "Two"},    {158, "Three"},   {162, "Four"}};
    static ModuleObject table{"campaign texts", strings, std::size(strings), nullptr, 0, nullptr, 0};
    const TextsFrom texts(&table);
    {
        Played played{{kRoma}};
        CampaignGame game(played.Screens());
        // Ten draws for three rounds: three, then the escape and three, then three more.
        platform::DiceScript dice{kStay, kStay, kStay, 10, kStay, kStay, kStay, kStay, kStay, kStay};
        ASSERT_EQ(game.PlayTurn(1), 1);
        ASSERT_EQ(game.PlayTurn(1), 1);
        ASSERT_EQ(game.PlayTurn(1), 1);
        EXPECT_EQ(Joined(game.Log()), "Orlath moves his forces into Roma\nOut.\nRiots.\n");
    }
    {
        Played played;
        CampaignGame game(played.Screens());
        game.SetPosition(0, kEgypt);
        game.SetPosition(4, kDestroyed);
        platform::DiceScript dice{49, kStay, kStay, kStay};
        ASSERT_EQ(game.PlayTurn(1), 1);
        EXPECT_EQ(Joined(game.Log()), "Grain.\nLate.\n");
    }
    const std::vector<std::string> titles{"None", "One", "Two", "Three", "Four"};
    // The title follows the number of destroyed enemy armies, from none to all four. ShowResults
    // is called directly, so no round is played and no draw is needed.
    for (int16_t destroyed = 0; destroyed <= 4; ++destroyed) {
        Played played;
        CampaignGame game(played.Screens());
        for (int16_t army = 1; army <= destroyed; ++army) game.SetPosition(army, kDestroyed);
        game.ShowResults(1);
        ASSERT_EQ(played.results.size(), 1u);
        EXPECT_EQ(std::get<2>(played.results[0]), titles[static_cast<std::size_t>(destroyed)]) << destroyed;
    }
}

TEST(CampaignGameTest, TwoArmiesInOneProvinceQueueTwoBattlesInArmyOrder) {
    Played played{{kHispania}};
    CampaignGame game(played.Screens());
    // Army 2 is put in Hispania beside army 3; neither marches.
    game.SetPosition(2, kHispania);
    platform::DiceScript dice{kStay, kStay};
    // NextBattle plays rounds until one yields a battle and answers its number, or -1 when the
    // campaign is over.
    EXPECT_EQ(game.NextBattle(1), ArmyBattle(2));
    // Fixes the number itself; the comparisons through ArmyBattle would still hold if the
    // numbering shifted.
    EXPECT_EQ(ArmyBattle(2), 3);
    // The second battle follows the won first one without a round between them.
    EXPECT_EQ(game.NextBattle(1), ArmyBattle(3));
    // One map and turn 1 after two battles show that the second came from the queue.
    EXPECT_EQ(played.maps, 1);
    EXPECT_EQ(game.Turn(), 1);
    // After both are won both armies go, with one line.
    dice.Add(kStay);
    // Winning the last queued battle starts round two. Answering 0 at its map stops the campaign
    // there, once the defeated armies have been removed.
    played.mapAnswer = 0;
    EXPECT_EQ(game.NextBattle(1), -1);
    EXPECT_EQ(game.Position(2), kDestroyed);
    EXPECT_EQ(game.Position(3), kDestroyed);
    EXPECT_EQ(Joined(game.Log()),
              "Orlath moves his forces into Hispania\nOrlath defeats Drevanian forces in Hispania\n");
}

TEST(CampaignGameTest, LostBattleEndsTheCampaignAndDropsQueuedBattles) {
    Played played;
    CampaignGame game(played.Screens());
    game.SetPosition(0, kHispania);
    game.SetPosition(2, kHispania);
    // The script is empty because a lost battle ends the campaign before any army draws or a map
    // opens.
    platform::DiceScript dice{};
    ASSERT_EQ(game.PlayTurn(0), 0);
    ASSERT_EQ(played.results.size(), 1u);
    EXPECT_EQ(std::get<0>(played.results[0]), 0);
    EXPECT_EQ(played.maps, 0);
}

TEST(CampaignGameTest, ArmyFourNeverMovesAndRoundTenEndsWithTheDefeatPicture) {
    const TextsFrom texts(GameResources);
    Played played{{kRoma}};
    CampaignGame game(played.Screens());
    // Armies 1 to 3 are gone; the commander escapes and is then destroyed with them.
    for (int16_t k = 1; k <= 3; ++k) {
        // Removed before the campaign starts, so none of them draws in any round and the commander
        // has no army left to flee to.
        game.RemoveArmy(k);
    }
    // The only draw: the commander's escape when the player enters Roma.
    platform::DiceScript dice{0};
    // With no battle to stop at, this single call runs through all the rounds to the result page.
    EXPECT_EQ(game.NextBattle(1), -1);
    EXPECT_EQ(game.Position(4), kEgypt);
    EXPECT_EQ(game.Position(kCommander), kDestroyed);
    // The round counter passes 10 on the eleventh map.
    EXPECT_EQ(played.maps, 11);
    ASSERT_EQ(played.results.size(), 1u);
    // The title and the outcome are independent: three destroyed armies earn this rating, yet the
    // first value is 0 because army 4 still stands when the rounds run out.
    EXPECT_EQ(played.results[0], std::make_tuple(int16_t{0}, int16_t{11}, std::string("ORLATH IMPERATOR")));
}

TEST(CampaignGameTest, EnemyArmyMarchesWithItsCommanderAndQueuesItsBattle) {
    Played played;
    CampaignGame game(played.Screens());
    game.SetPosition(kCommander, kHispania);
    // Puts the player in the province that army 3 enters first, so its opening step already brings
    // a battle.
    game.SetPosition(0, 1);
    // Army 1 and 2 stay; army 3 with its commander (50 in 100) draws 49 and sets out for Roma by Massilia.
    platform::DiceScript dice{kStay, kStay, 49};
    ASSERT_EQ(game.PlayTurn(1), 1);
    EXPECT_EQ(game.Position(3), 1);
    EXPECT_EQ(game.Position(kCommander), 1);
    // The route holds only the steps still ahead; the step into province 1 has been taken and
    // dropped from it.
    EXPECT_EQ(game.Route(3), (std::vector<PROVINCE>{2, kRoma}));
    EXPECT_EQ(game.Battles(), std::vector<int32_t>{ArmyBattle(3)});
}

TEST(CampaignGameTest, EnemyRoutesByTheDraws) {
    struct Case {
        std::vector<long> draws;
        std::vector<PROVINCE> army1, army2;
        int16_t flag0, flag1;
    };
    // Round 1: land routes need a third draw below 50.
    const Case cases[] = {
        {{0, 24, kStay, kStay}, {}, {}, 1, 0},                                // army 1 by sea to Roma
        {{0, 25, 49, 0, 24, kStay}, {2, kRoma}, {kRoma}, 0, 1},               // army 1 by land, army 2 by sea
        {{0, 25, 50, 0, 25, 49, 49, kStay}, {}, {0, 1, 2, kRoma}, 1, 1},      // army 2 west
        {{kStay, 0, 25, 0, 50, kStay}, {}, {9, 8, 7, 6, 5, 2, kRoma}, 1, 1},  // army 2 east
    };
    for (const Case& c : cases) {
        // Made without screens: the round still plays through and answers 1, with the player
        // staying put.
        CampaignGame game;
        platform::DiceScript dice{};
        for (long d : c.draws) {
            dice.Add(d);
        }
        ASSERT_EQ(game.PlayTurn(1), 1);
        // Checks the number of draws as well as their effect; a draw left over would mean a
        // decision was skipped.
        EXPECT_EQ(dice.Remaining(), 0u);
        EXPECT_EQ(game.Route(1), c.army1);
        EXPECT_EQ(game.Route(2), c.army2);
        EXPECT_EQ(game.RouteFlag(0), c.flag0);
        EXPECT_EQ(game.RouteFlag(1), c.flag1);
    }
}

TEST(CampaignGameTest, CommanderEscapeTable) {
    struct Case {
        long draw;
        std::vector<int16_t> destroyed;
        PROVINCE to;
    };
    // With all armies standing, draws below 50 lead to army 1, 50 to 69 to army 2 and the rest to
    // army 3. If the chosen army is gone the search goes only towards lower numbers: 99 without
    // army 3 gives army 2's Numidia, while 10 without army 1 destroys the commander although
    // armies 2 and 3 still stand.
    const Case cases[] = {
        {0, {}, kGraecia},   {49, {}, kGraecia},    {50, {}, kNumidia},          {69, {}, kNumidia},
        {70, {}, kHispania}, {99, {}, kHispania},   {99, {3}, kNumidia},         {99, {3, 2}, kGraecia},
        {60, {2}, kGraecia}, {10, {1}, kDestroyed}, {99, {1, 2, 3}, kDestroyed},
    };
    for (const Case& c : cases) {
        CampaignGame game;
        for (int16_t k : c.destroyed) {
            game.RemoveArmy(k);
        }
        platform::DiceScript dice{c.draw};
        // Removing the commander means an escape first; he is destroyed only if that finds no
        // army.
        game.RemoveArmy(kCommander);
        EXPECT_EQ(game.Position(kCommander), c.to)
            << c.draw << " with " << c.destroyed.size() << " destroyed";
    }
}

TEST(CampaignGameTest, AreAdjacentTable) {
    // The third value restricts the question to land: Samnium and Graecia are neighbours only when
    // it is 0. A province is not its own neighbour, and numbers outside the map, such as -1 and
    // 13, answer 0.
    const std::tuple<PROVINCE, PROVINCE, int16_t, int16_t> cases[] = {
        {kSamnium, kRoma, 1, 1},    {kRoma, kSamnium, 1, 1}, {kSamnium, kGraecia, 1, 0},
        {kSamnium, kGraecia, 0, 1}, {7, kRoma, 0, 1},        {kRoma, 7, 0, 0},
        {4, kGraecia, 0, 1},        {kGraecia, 4, 0, 0},     {kEgypt, kNumidia, 0, 1},
        {kEgypt, kNumidia, 1, 0},   {kRoma, kRoma, 0, 0},    {-1, kRoma, 0, 0},
        {kRoma, 13, 0, 0},          {12, 0, 1, 1},
    };
    for (const auto& [from, to, landOnly, expected] : cases) {
        EXPECT_EQ(CampaignGame::AreAdjacent(from, to, landOnly), expected) << from << " -> " << to;
    }
    // Only the two pairs named above are one-way.
    int oneWay = 0;
    for (PROVINCE a = 0; a < kProvinceCount; ++a) {
        for (PROVINCE b = 0; b < kProvinceCount; ++b) {
            oneWay += CampaignGame::AreAdjacent(a, b, 0) != CampaignGame::AreAdjacent(b, a, 0);
        }
    }
    // The scan meets each one-way pair twice, as (a, b) and as (b, a), so two pairs count as four.
    EXPECT_EQ(oneWay, 4);
}

namespace {

// A saved game's start: a directory of five words and a version word.
std::string SavedGameStart() {
    // Six words of four bytes, all zero. WriteSaveBlock needs this start to be present, as it
    // works on an existing file.
    return std::string(24, '\0');
}

}  // namespace

TEST(CampaignGameTest, SaveBlockRoundTripsIncludingEmptyLists) {
    const auto file = std::filesystem::temp_directory_path() / "campaign_block_test.vx";
    // The file is begun anew in each pass, and the stream's own braces close it before the
    // campaign opens it by name.
    for (const bool filled : {false, true}) {
        { std::ofstream(file, std::ios::binary) << SavedGameStart(); }
        CampaignGame saved;
        if (filled) {
            Played played{{kHispania}};
            CampaignGame playing(played.Screens());
            // Army 1 draws 0, 25, 49 and sets out by land; armies 2 and 3 stay, so the player
            // meets army 3 in Hispania.
            platform::DiceScript dice{0, 25, 49, kStay, kStay};
            ASSERT_EQ(playing.PlayTurn(1), 1);
            playing.SetPosition(2, kHispania);
            ASSERT_EQ(playing.WriteSaveBlock(file.string()), 1);
        } else {
            ASSERT_EQ(saved.WriteSaveBlock(file.string()), 1);
        }
        CampaignGame loaded;
        // Makes the target differ from a new campaign, so that the read has to bring army 1 back
        // to Graecia.
        loaded.RemoveArmy(1);
        ASSERT_EQ(loaded.ReadSaveBlock(file.string()), 1) << filled;
        if (!filled) {
            EXPECT_EQ(loaded.SaveBlockBytes(), saved.SaveBlockBytes());
            EXPECT_EQ(loaded.Position(1), kGraecia);
        } else {
            // The campaign that was saved is out of scope here, so its state is checked field by
            // field.
            EXPECT_EQ(loaded.Turn(), 1);
            EXPECT_EQ(loaded.Route(1), (std::vector<PROVINCE>{2, kRoma}));
            EXPECT_EQ(loaded.Position(1), 5);
            EXPECT_EQ(loaded.Battles(), std::vector<int32_t>{ArmyBattle(3)});
            EXPECT_EQ(Joined(loaded.Log()), "Orlath moves his forces into Hispania\n");
        }
    }
    std::filesystem::remove(file);
}

TEST(CampaignGameTest, DamagedSaveBlockIsRefusedAndChangesNothing) {
    // One log line and no battles or routes: the offsets below hold only while those lists are
    // empty.
    CampaignGame sound;
    sound.AddLogLine("Orlath moves his forces into Roma");
    const std::string block = sound.SaveBlockBytes();
    // Byte offsets in the block: turn 0, positions 2, flags 26, result 30, penalty 32, battle count 34,
    // the six route counts from 36, the log count 48, the first fragment's length 50.
    const auto patched = [&block](std::size_t at, std::string bytes) {
        std::string damaged = block;
        // Replaces as many bytes as it inserts, so the fields after the patch keep their offsets.
        damaged.replace(at, bytes.size(), bytes);
        return damaged;
    };
    // Values are stored low byte first: 0b 00 is turn 11, one past the last round. For battle 0
    // only the count is raised to 1; the reader then takes the zero route counts that follow as
    // the battle's number.
    const std::pair<const char*, std::string> cases[] = {
        {"cut short", block.substr(0, block.size() - 1)},
        {"turn beyond the last round", patched(0, std::string("\x0b\x00", 2))},
        {"player destroyed", patched(2, std::string("\xff\xff\xff\xff", 4))},
        {"province 13", patched(6, std::string("\x0d\x00\x00\x00", 4))},
        {"flag 2", patched(26, std::string("\x02\x00", 2))},
        {"five battles", patched(34, std::string("\x05\x00", 2))},
        {"battle 0", patched(34, std::string("\x01\x00", 2))},
        {"route of 65535 steps", patched(36, std::string("\xff\xff", 2))},
        {"log count past the end", patched(48, std::string("\x02\x00", 2))},
        {"fragment longer than the file", patched(50, std::string("\xff\xff", 2))},
    };
    for (const auto& [what, bytes] : cases) {
        CampaignGame game;
        // Gives the campaign content of its own, so a read that stored some fields before refusing
        // would be noticed.
        game.AddLogLine("kept");
        const std::string before = game.SaveBlockBytes();
        EXPECT_FALSE(game.ReadSaveBlockBytes(bytes, 0)) << what;
        EXPECT_EQ(game.SaveBlockBytes(), before) << what;
    }
    CampaignGame game;
    // The unpatched block is accepted, so the refusals above come from the patches alone.
    EXPECT_TRUE(game.ReadSaveBlockBytes(block, 0));
    EXPECT_FALSE(game.ReadSaveBlockBytes(block, static_cast<uint32_t>(block.size() + 1)));

    // A file whose directory word points nowhere, or that is missing.
    const auto file = std::filesystem::temp_directory_path() / "campaign_damaged_test.vx";
    std::string bytes = SavedGameStart();
    // Byte 12 is in the directory's fourth word; it now points to offset 64 in a file of 24 bytes.
    bytes[12] = '\x40';
    { std::ofstream(file, std::ios::binary) << bytes; }
    EXPECT_EQ(game.ReadSaveBlock(file.string()), 0);
    std::filesystem::remove(file);
    EXPECT_EQ(game.ReadSaveBlock(file.string()), 0);
    // Writing does not create a missing file, since the block's place has to be entered in a
    // directory already there.
    EXPECT_EQ(game.WriteSaveBlock(file.string()), 0);
}

TEST(CampaignGameTest, AnswersThePenaltyAndSavesItsBlockOnTheBus) {
    Bus bus;
    Played played{{kRoma}};
    CampaignGame game(played.Screens());
    fixtures::Sender asker;
    // Attached alone at first, so that the penalty and the save can be answered by no other
    // campaign.
    game.AttachToBus(&bus);
    asker.AttachToBus(&bus);
    {
        // Rounds 1 and 2 drive the commander out of Roma; round 3 costs one penalty there.
        platform::DiceScript dice{kStay, kStay, kStay, 0, kStay, kStay, kStay, kStay, kStay, kStay};
        ASSERT_EQ(game.PlayTurn(1), 1);
        ASSERT_EQ(game.PlayTurn(1), 1);
        ASSERT_EQ(game.PlayTurn(1), 1);
    }
    EXPECT_EQ(asker.Query(msg::GetOrlathianPenalty), std::optional<short>(1));

    const auto file = std::filesystem::temp_directory_path() / "campaign_bus_test.vx";
    { std::ofstream(file, std::ios::binary) << SavedGameStart(); }
    EXPECT_EQ(asker.Query(msg::SaveGame, file.string()), std::optional<short>(1));
    CampaignGame loaded;
    loaded.AttachToBus(&bus);
    // Must leave before the load is asked for, or both campaigns would be on the bus to take the
    // request.
    game.DetachFromBus();
    EXPECT_EQ(asker.Query(msg::LoadGame, file.string()), std::optional<short>(1));
    EXPECT_EQ(loaded.SaveBlockBytes(), game.SaveBlockBytes());

    // A block that is not there, or a file it cannot be written into, is also said to the shell.
    fixtures::Trace said;
    fixtures::Recorder shell("shell", &said, {msg::SaveBlockFailed.Id()});
    shell.AttachToBus(&bus);
    { std::ofstream(file, std::ios::binary) << SavedGameStart(); }
    // The file holds only the empty directory, so there is no block to read.
    EXPECT_EQ(asker.Query(msg::LoadGame, file.string()), std::optional<short>(0));
    EXPECT_EQ(asker.Query(msg::SaveGame, file.string() + ".absent/x.vx"), std::optional<short>(0));
    // One message for the failed load and one for the failed save.
    EXPECT_EQ(said.size(), 2u);
    EXPECT_EQ(loaded.SaveBlockBytes(), game.SaveBlockBytes()) << "the refused block changed nothing";
    shell.DetachFromBus();
    std::filesystem::remove(file);
    loaded.DetachFromBus();
    asker.DetachFromBus();
}

TEST(CampaignGameTest, AWonBattleLeadsToTheNextAcrossASaveAndLoadBetweenBattles) {
    const auto file = std::filesystem::temp_directory_path() / "campaign_between_battles_test.vx";
    // Each battle is fought by a campaign freshly loaded from the block saved after the one before.
    const auto saveAndLoad = [&file](CampaignGame& from, CampaignGame& into) {
        { std::ofstream(file, std::ios::binary) << SavedGameStart(); }
        // A failed ASSERT leaves only this lambda; the test itself would go on.
        ASSERT_EQ(from.WriteSaveBlock(file.string()), 1);
        ASSERT_EQ(into.ReadSaveBlock(file.string()), 1);
    };
    Played played{{kHispania}};
    CampaignGame first(played.Screens());
    first.SetPosition(2, kHispania);
    platform::DiceScript dice{kStay, kStay};
    ASSERT_EQ(first.NextBattle(1), ArmyBattle(2));

    // Shares the first campaign's screens, so the map count runs on across the load.
    CampaignGame second(played.Screens());
    saveAndLoad(first, second);
    // The second battle can only come from the loaded queue, as this campaign has played no round
    // itself.
    EXPECT_EQ(second.NextBattle(1), ArmyBattle(3));
    EXPECT_EQ(played.maps, 1);

    CampaignGame third(played.Screens());
    saveAndLoad(second, third);
    dice.Add(kStay);
    played.mapAnswer = 0;
    EXPECT_EQ(third.NextBattle(1), -1);
    EXPECT_EQ(third.Position(2), kDestroyed);
    EXPECT_EQ(third.Position(3), kDestroyed);
    // The last win opened round two before the map was abandoned, so the turn carried through both
    // saves has advanced by one.
    EXPECT_EQ(third.Turn(), 2);
    EXPECT_EQ(Joined(third.Log()),
              "Orlath moves his forces into Hispania\nOrlath defeats Drevanian forces in Hispania\n");
    std::filesystem::remove(file);
}

}  // namespace campaigngametest
