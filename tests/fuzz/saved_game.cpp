// Fuzz target: a whole saved game (the container, the shell's header and every block: the rules' battle,
// the turn control and leaders, both physical layers, the landscapes and their sprites, the campaign),
// opened by the game's application as it opens the file a player picks, on a small battle with figures and
// landscapes on both layers. A refused file shows one message, goes back to the main menu and changes
// nothing of the game; an accepted one saves back, and the saved file reopens to the same game and saves
// again to the same bytes.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "tests/fuzz/FuzzSupport.h"
#include "tests/game/shell/SavedGameLaws.h"

namespace {

// Made at the first input and ended before the process's own statics, which its figures' prototypes and
// windows live in.
shelltest::SmallBattleApp* game = nullptr;

void EndGame() {
    delete game;
    game = nullptr;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (game == nullptr) {
        game = new shelltest::SmallBattleApp(fuzz::Sandbox().testPlatform);
        std::atexit(&EndGame);
    }
    const fuzz::NoFailureReports guard("a damaged saved game raises no failure report");
    const shelltest::Verdict verdict =
        shelltest::CheckSavedGame(*game, std::string(reinterpret_cast<const char*>(data), size));
    if (!verdict.broken.empty()) std::fprintf(stderr, "%s\n", verdict.broken.c_str());
    fuzz::Require(verdict.broken.empty(), "a saved game is refused whole or reopens equal after saving back");
    return 0;
}
