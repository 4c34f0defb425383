// The game program as a person starts it: vxlr on a real X server through the SDL2 backend, its main menu,
// and real clicks choosing a battle, its scenario, who leads each side and the rout levels, until the
// battle shows in its map window. The screens are written as PNG files into the build's artefacts folder
// for a person to look at.
#include <gtest/gtest.h>
#include <png.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "tests/fixtures/XServer.h"

extern char** environ;

namespace {

constexpr RECT kScreen{0, 0, 640, 480};
// The frame's client below its menu, tool bar and above its status bar, left of where the dialogs open.
constexpr RECT kClientStrip{8, 80, 120, 440};

using Picture = std::vector<uint32_t>;

Picture Part(const Picture& screen, const RECT& box) {
    Picture part;
    for (LONG row = box.top; row < box.bottom; ++row)
        for (LONG column = box.left; column < box.right; ++column)
            part.push_back(screen[static_cast<size_t>(row * kScreen.right + column)]);
    return part;
}

// The share of pixels of `a` and `b` that differ.
double Changed(const Picture& a, const Picture& b) {
    if (a.size() != b.size() || a.empty()) return 1.0;
    size_t changed = 0;
    for (size_t i = 0; i < a.size(); ++i) changed += a[i] != b[i] ? 1 : 0;
    return static_cast<double>(changed) / static_cast<double>(a.size());
}

void WritePng(const std::string& name, const Picture& screen) {
    const std::filesystem::path folder = VX_ARTEFACTS;
    std::filesystem::create_directories(folder);
    std::vector<png_byte> bytes;
    for (uint32_t value : screen) {
        bytes.push_back(static_cast<png_byte>(value >> 16));
        bytes.push_back(static_cast<png_byte>(value >> 8));
        bytes.push_back(static_cast<png_byte>(value));
    }
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(kScreen.right);
    image.height = static_cast<png_uint_32>(kScreen.bottom);
    image.format = PNG_FORMAT_RGB;
    png_image_write_to_file(&image, (folder / (name + ".png")).c_str(), 0, bytes.data(), 0, nullptr);
}

class PlayOnScreen : public ::testing::Test {
  protected:
    PlayOnScreen() {
        std::filesystem::remove_all(home);
        std::filesystem::create_directories(home);
    }
    ~PlayOnScreen() override {
        if (program != 0) {
            kill(program, SIGKILL);
            waitpid(program, nullptr, 0);
        }
        std::filesystem::remove_all(home);
    }

    // Starts the game program with a home folder of its own, silent, on the test's X server.
    bool Start() {
        std::vector<std::string> words{VX_PROGRAM};
        std::vector<std::string> variables{"HOME=" + home.string(),
                                           "XDG_CONFIG_HOME=" + (home / "config").string(),
                                           "SDL_AUDIODRIVER=dummy", "ASAN_OPTIONS=detect_leaks=0"};
        for (char** variable = environ; *variable != nullptr; ++variable) {
            const std::string text = *variable;
            const std::string name = text.substr(0, text.find('='));
            // The test run's own mark would keep the program off the screen.
            if (name != "HOME" && name != "XDG_CONFIG_HOME" && name != "SDL_AUDIODRIVER" &&
                name != "ASAN_OPTIONS" && name != "VX_TEST")
                variables.push_back(text);
        }
        std::vector<char*> argv, envp;
        for (std::string& word : words) argv.push_back(word.data());
        argv.push_back(nullptr);
        for (std::string& variable : variables) envp.push_back(variable.data());
        envp.push_back(nullptr);
        return posix_spawn(&program, VX_PROGRAM, nullptr, nullptr, argv.data(), envp.data()) == 0;
    }

    bool Running() { return program != 0 && waitpid(program, nullptr, WNOHANG) == 0; }

    // The screen once it shows the program and has stood still for a second while the program waits for its
    // player; empty when it never did within the time a slow build needs or the program ended.
    Picture Settled() {
        Picture last;
        int still = 0;
        for (auto end = std::chrono::steady_clock::now() + std::chrono::seconds(120);
             std::chrono::steady_clock::now() < end && Running();) {
            std::this_thread::sleep_for(std::chrono::milliseconds(250));
            Picture now = fixtures::XScreenshot(server.Connection(), kScreen);
            // Before the program's first window shows, the screen is black and still.
            const bool shown = std::any_of(now.begin(), now.end(), [](uint32_t pixel) { return pixel != 0; });
            still = shown && now == last ? still + 1 : 0;
            last = std::move(now);
            if (still == 4) return last;
        }
        return {};
    }

    // The screen once `test` holds for it.
    Picture Await(const std::function<bool(const Picture&)>& test) {
        for (auto end = std::chrono::steady_clock::now() + std::chrono::seconds(120);
             std::chrono::steady_clock::now() < end && Running();) {
            std::this_thread::sleep_for(std::chrono::milliseconds(250));
            Picture now = fixtures::XScreenshot(server.Connection(), kScreen);
            if (test(now)) return now;
        }
        return {};
    }

    void Click(POINT at) {
        fixtures::XMovePointer(server.Connection(), at);
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        fixtures::XClick(server.Connection(), 1);
    }

    fixtures::XServer server;
    std::filesystem::path home =
        std::filesystem::temp_directory_path() / ("vxplay-" + std::to_string(getpid()));
    pid_t program = 0;
};

TEST_F(PlayOnScreen, TheMainMenuLeadsByClicksToABattleInItsMapWindow) {
    if (!fixtures::XServer::Installed())
        GTEST_SKIP() << "xvfb is not installed: the SDL2 backend is not tried";
    ASSERT_NE(nullptr, server.Connection()) << "Xvfb did not start";
    ASSERT_TRUE(Start());

    const Picture menu = Settled();
    ASSERT_FALSE(menu.empty()) << "the main menu never settled";
    WritePng("1-main-menu", menu);
    // Start Battle, the first of the menu's large buttons.
    Click({91, 399});
    const Picture chooser = Await([&menu](const Picture& now) { return Changed(now, menu) > 0.2; });
    ASSERT_FALSE(chooser.empty()) << "the scenario chooser never opened";
    WritePng("2-scenario-chooser", Settled());
    // OK takes the first battle of the list.
    Click({178, 432});
    const Picture leaders = Await([&chooser](const Picture& now) {
        return Changed(Part(now, {130, 60, 520, 440}), Part(chooser, {130, 60, 520, 440})) > 0.5;
    });
    ASSERT_FALSE(leaders.empty()) << "who leads each side was never asked";
    const Picture leaderControl = Settled();
    WritePng("3-leader-control", leaderControl);
    // OK keeps the player on the first side and the computer on the second.
    Click({323, 318});
    const Picture levels =
        Await([&leaderControl](const Picture& now) { return Changed(now, leaderControl) > 0.05; });
    ASSERT_FALSE(levels.empty()) << "the rout levels were never asked";
    const Picture routLevels = Settled();
    WritePng("4-rout-levels", routLevels);
    // OK keeps the scenario's levels, its turn limits and its deployments.
    Click({323, 403});
    // The map window covers the frame's stone blocks with the battlefield.
    const Picture battle = Await([&leaderControl](const Picture& now) {
        return Changed(Part(now, kClientStrip), Part(leaderControl, kClientStrip)) > 0.5;
    });
    ASSERT_FALSE(battle.empty()) << "the battle never showed in its map window";
    // The first turn begins with the choice of the leader who goes first.
    std::this_thread::sleep_for(std::chrono::seconds(3));
    WritePng("5-battle", fixtures::XScreenshot(server.Connection(), kScreen));
}

}  // namespace
