// A computer opponent's battle plan in a saved game: the battle opened from its save goes on with the plan
// where it was, and does not play its opening again.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "game/rules/RulesMessages.h"
#include "tests/game/ai/WholeBattle.h"

namespace aitest {
namespace {

// The visiting side's plan: the turn of its first activation, kept for the rest of the battle, and the
// steps it has run.
const char* const kPlan = R"(' A plan that opens once.
SavedPlan
{
	var OpenedTurn, Steps;

	procedure Open();

	Conditions
	{
		var Default, Opening;
		Default = 1;
		Steps = Steps + 1;
		Opening = Open();
	};

	procedure Open()
	{
		if (OpenedTurn)
			return 0;
		OpenedTurn = GetTurnNum() + 1;
		return 1;
	};
}
)";

// Saves the battle at the automatic save of the first leader of `turn`, keeping the visiting opponent's plan
// as it was saved.
class PlanSaver : public Component {
  public:
    PlanSaver(std::string path, WholeBattle& battle)
        : Component("plan saver"), path(std::move(path)), battle(battle) {}
    void RegisterHandlers() override { Subscribe<&PlanSaver::OnAutoSave>(msg::AutoSaveGame); }

    void OnAutoSave(const std::string& text) {
        if (saved || text.rfind("Turn #3;", 0) != 0) return;
        saved = true;
        std::ofstream(path, std::ios::binary | std::ios::trunc) << std::string(40, '\0');
        written = Query(msg::SaveGame, path).value_or(0) == 1;
        plan = battle.VisitorAI()->Progress();
    }

    const std::string path;
    WholeBattle& battle;
    bool saved = false;
    bool written = false;
    rules::PlanProgress plan;
};

// A saved plan is taken only by the script it was saved from, with the same variables; any other plan
// leaves the compiled script's plan as it began.
TEST(SavedPlan, APlanGoesOnlyIntoTheScriptItWasSavedFrom) {
    const std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("vx-saved-plan-" + std::to_string(::getpid()) + ".ai");
    std::ofstream(path, std::ios::binary | std::ios::trunc) << kPlan;
    VXAI ai(nullptr);
    ASSERT_TRUE(ai.CompileScript(path.string()));
    std::filesystem::remove(path);
    const rules::PlanProgress fresh = ai.Progress();
    ASSERT_EQ(fresh.script, "SavedPlan");
    const rules::PlanProgress saved{"SavedPlan", fresh.globalWords, {2, 5, 0, 9}};
    for (const rules::PlanProgress& other :
         {rules::PlanProgress{"OtherPlan", saved.globalWords, saved.words},
          rules::PlanProgress{"SavedPlan", saved.globalWords + 1, saved.words}}) {
        EXPECT_FALSE(ai.Resume(other)) << other.script << " " << other.globalWords;
        EXPECT_EQ(ai.Progress(), fresh);
    }
    EXPECT_TRUE(ai.Resume(saved));
    EXPECT_EQ(ai.Progress(), saved);
    EXPECT_EQ(ai.GetInterpreter().DataWord(3), 9);
}

TEST(SavedPlan, TheOpenedBattleGoesOnWithTheComputerOpponentsPlanWhereItWas) {
    const std::vector<SideScript> sides = {SideFile("minimal_H1.AI"), {"minimal_V1.AI", kPlan}};
    const std::string path =
        (std::filesystem::temp_directory_path() / ("vx-saved-plan-" + std::to_string(::getpid()) + ".vx"))
            .string();
    rules::PlanProgress saved;
    {
        WholeBattle battle(MinimalScripted(), fixtures::MapFile(20, 20), sides, false);
        PlanSaver saver(path, battle);
        saver.AttachToBus(&battle.battle.fixture.app);
        ASSERT_TRUE(battle.Start(1));
        ASSERT_TRUE(battle.Run()) << battle.trace.Tail();
        saver.DetachFromBus();
        ASSERT_TRUE(saver.written) << "the battle ended before its third turn";
        saved = saver.plan;
    }
    ASSERT_EQ(saved.script, "SavedPlan");
    ASSERT_GE(saved.words.size(), 2u);
    EXPECT_EQ(saved.words[0], 2) << "the plan opened in the first turn, turn 1";

    WholeBattle opened(MinimalScripted(), fixtures::MapFile(20, 20), sides, false);
    ASSERT_TRUE(opened.Resume(path, 1));
    ASSERT_NE(opened.VisitorAI(), nullptr);
    EXPECT_EQ(opened.VisitorAI()->Progress(), saved);
    ASSERT_TRUE(opened.Run()) << opened.trace.Tail();
    const Interpreter& plan = opened.VisitorAI()->GetInterpreter();
    EXPECT_EQ(plan.DataWord(0), 2) << "the opening is not played again";
    EXPECT_GT(plan.DataWord(1), saved.words[1]) << "the steps go on from the saved ones";
    std::filesystem::remove(path);
}

}  // namespace
}  // namespace aitest
