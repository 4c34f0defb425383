// The flow walk's harness: the game program itself (WinMain, its application, the figures and landscapes of
// the build's data) played headless on the driven clock by a scripted player who answers every dialog as a
// person would and walks the main menu's single-player flows: battles started and closed at a chosen moment
// (as they begin, during a move, at a combat's page, in a shock phase, at the end-of-turn dialogs), listed
// scenarios refused each way (a damaged file, a missing map, a missing script), saved games refused (their
// scenario gone, a block damaged), the automatic save opened, the campaign started with a battle fought a
// while and left, the preferences changed in a battle; network games hosted or joined on loopback with a
// second machine (the same program in a process of its own, its player scripted alike) and ended early by
// either side, in the lobby, at the leader assignment or as the battle begins, and a network scenario the
// client has without its map. At every main menu the census of what the application holds is taken beside
// the live heap; the first main menu's census is the one all others must equal, on either machine.
#pragma once

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iostream>
#include <memory>
#include <string>

#include "game/net/VXNetComponent.h"
#include "game/shell/VXApp.h"
#include "game/shell/WinMain.h"
#include "platform/core/backend.h"
#include "platform/core/win32/dplay.h"
#include "platform/core/win32/timers.h"
#include "platform/display/screen.h"
#include "resources/game/GameResources.h"
#include "tests/fixtures/Loopback.h"
#include "tests/game/shell/FlowWalkPlayer.h"
#include "tests/game/shell/FlowWalkSteps.h"
#include "tests/platform/display/DialogDriver.h"

namespace flowwalk {

// How a walk plays its network steps: the program its other machine runs (none: they are played as
// battles), given "partner" and the session's port as its arguments; or, on that machine, the port.
struct Network {
    std::string partnerProgram;
    bool isPartner = false;
    uint16_t port = 0;
};

// Runs the program once on the installation, taking `steps` steps from the main menu, each chosen by
// `next` from its index, with the game's dice seeded with `dice` at the first main menu; the program leaves
// at the main menu after the last.
inline Walk RunWalk(const Installation& installation, int steps, const std::function<Step(int)>& next,
                    bool animated, unsigned dice, const Network& network = {}) {
    Walk walk;
    const bool networked = !network.partnerProgram.empty() || network.isPartner;
    WSADATA sockets;
    if (networked) {
        WSAStartup(MAKEWORD(1, 1), &sockets);
        // Both machines find the session on loopback, at a port of the walk's own.
        platform::SessionSettings settings;
        settings.address = settings.broadcastAddress = "127.0.0.1";
        settings.port = network.isPartner ? network.port : fixtures::FreePort(56000);
        platform::SetSessionSettings(settings);
        // The game program's network component, as the program makes it.
        VXApp::SetNetComponentMaker([] { return std::make_unique<VXNetComponent>(); });
    }
    {
        platform::TestPlatform platform;
        platform::TestDisplay display;
        platform::testing::DialogDriver driver{platform};
        installation.Install(animated);
        std::error_code error;
        for (const char* save :
             {Installation::kAutoSave, Installation::kGoneSave, Installation::kDamagedSave})
            std::filesystem::remove(installation.Path(save), error);
        detail::state = detail::State{};
        detail::state.installation = &installation;
        detail::state.walk = &walk;
        detail::state.next = next;
        detail::state.steps = steps;
        detail::state.dice = dice;
        detail::state.driver = &driver;
        detail::state.partnerProgram = network.partnerProgram;
        detail::state.isPartner = network.isPartner;
        walk.steps.reserve(static_cast<size_t>(std::min(steps, 100000)));
        driver.Then(&detail::Answer);
        SetTimer(nullptr, 0, 250, &detail::Look);
        try {
            walk.exitCode = WinMain(GameResources, nullptr, nullptr, 0);
        } catch (const std::exception& failure) {
            walk.problem = failure.what();
        }
        // A walk that broke off leaves its watcher to the application that is gone; the other machine
        // ends with it.
        detail::PaceTheClock(false);
        detail::state = detail::State{};
        AppInstance = nullptr;
        MainWindowHandle = nullptr;
    }
    if (networked) {
        VXApp::SetNetComponentMaker(nullptr);
        WSACleanup();
    }
    return walk;
}

// The other machine of a walk's network steps, as the partner program runs it with its arguments after
// "partner": `<port>`. It takes
// its steps from its input, one a line as the walk tells them, reports at each main menu what its census
// left, and ends with its input or "leave".
inline int RunPartner(int argc, char** argv) {
    if (argc < 2) return 2;
    Network network;
    network.isPartner = true;
    network.port = static_cast<uint16_t>(std::atoi(argv[1]));
    const Installation installation("vxflowpartner");
    const Walk walk = RunWalk(
        installation, 100000,
        [](int) {
            std::string line;
            if (!std::getline(std::cin, line)) line = "leave";
            return detail::FromCommand(line);
        },
        false, 1, network);
    if (!walk.problem.empty()) detail::Say("problem " + walk.problem);
    return walk.exitCode == 0 ? 0 : 1;
}

}  // namespace flowwalk
