// A short editing soak under the sanitizers: the editor program takes a few hundred random commands on new
// scenarios and the game's battles, saving and reopening at random and changing its windows between them,
// every click where the view shows heard by the view; the long one is `scripts/soak editor`.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>

#include "tests/editor/app/EditingSoak.h"

namespace {

TEST(EditingSoak, TheModifiedFlagFollowsEveryCommandEverySaveReopensAsSavedAndTheViewHearsEveryClick) {
    const std::filesystem::path scratch =
        std::filesystem::temp_directory_path() / ("vx_editing_soak_" + std::to_string(::getpid()));
    long commands = 0, reopens = 0, answered = 0, windowChanges = 0;
    for (unsigned seed : {1u, 2u}) {
        const editorsoak::Result result =
            editorsoak::Run(seed, 100, scratch, VX_EDITOR_DATA_PARENT, VX_GAME_DATA);
        for (const std::string& failure : result.failures)
            ADD_FAILURE() << "seed " << seed << ": " << failure;
        commands += result.commands;
        reopens += result.reopens;
        answered += result.answered;
        windowChanges += result.windowChanges;
    }
    std::printf("%ld commands, %ld reopened saves, %ld clicks the view heard, %ld window changes\n", commands,
                reopens, answered, windowChanges);
    EXPECT_GT(commands, 80);
    EXPECT_GT(reopens, 0);
    EXPECT_GT(answered, 10);
    EXPECT_GT(windowChanges, 10);
}

}  // namespace
