// The machine of a network battle that the multi-process battle tests start as host and client.
#include "tests/game/net/peer/BattlePeer.h"

int main(int argc, char** argv) {
    return battlepeer::PlayBattlePeer(argc, argv);
}
