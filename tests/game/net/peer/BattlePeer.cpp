// The machine of a network battle that the multi-process battle tests start as host and client, and of the
// three-player battle of the departure test.
#include "tests/game/net/peer/BattlePeer.h"

#include <cstring>

#include "tests/game/net/peer/DeparturePeer.h"

int main(int argc, char** argv) {
    if (argc > 1 && std::strcmp(argv[1], "three") == 0) return battlepeer::PlayThreePeer(argc, argv);
    return battlepeer::PlayBattlePeer(argc, argv);
}
