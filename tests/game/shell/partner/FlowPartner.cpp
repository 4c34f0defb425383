// The other machine of the flow walk's network steps: the game program in a process of its own, its player
// scripted as the walk's is, taking its steps from its input (see flowwalk::RunPartner).
//   flow_partner partner <port>
#include <string>

#include "tests/game/shell/FlowWalk.h"

int main(int argc, char** argv) {
    if (argc < 2 || std::string(argv[1]) != "partner") return 2;
    return flowwalk::RunPartner(argc - 1, argv + 1);
}
