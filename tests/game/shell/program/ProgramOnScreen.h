// A program of ours (VX_PROGRAM) on a real X server of the test's own, through the SDL2 backend: started
// with a home folder of its own, looked at through screenshots and clicked as a person would. The screens
// kept are written as PNG files into the build's artefacts folder for a person to look at.
#pragma once

#include <gtest/gtest.h>
#include <png.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "tests/fixtures/ScreenTest.h"

extern char** environ;

namespace program_on_screen {

constexpr RECT kScreen{0, 0, 640, 480};

// A picture of the screen or of a box of it, 0xRRGGBB a pixel, row 0 first, `width` pixels a row.
struct Picture : std::vector<uint32_t> {
    Picture() = default;
    Picture(std::vector<uint32_t> pixels, LONG width = kScreen.right)
        : std::vector<uint32_t>(std::move(pixels)), width(width) {}
    LONG width = kScreen.right;
};

inline Picture Part(const Picture& screen, const RECT& box) {
    Picture part({}, box.right - box.left);
    for (LONG row = box.top; row < box.bottom; ++row)
        for (LONG column = box.left; column < box.right; ++column)
            part.push_back(screen[static_cast<size_t>(row * screen.width + column)]);
    return part;
}

// The share of pixels of `a` and `b` that differ.
inline double Changed(const Picture& a, const Picture& b) {
    if (a.size() != b.size() || a.empty()) return 1.0;
    size_t changed = 0;
    for (size_t i = 0; i < a.size(); ++i) changed += a[i] != b[i] ? 1 : 0;
    return static_cast<double>(changed) / static_cast<double>(a.size());
}

inline uint32_t Pixel(const Picture& screen, POINT at) {
    return screen[static_cast<size_t>(at.y * screen.width + at.x)];
}

inline void WritePng(const std::string& name, const Picture& screen) {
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
    image.width = static_cast<png_uint_32>(screen.width);
    image.height =
        static_cast<png_uint_32>(screen.size() / static_cast<size_t>(std::max<LONG>(screen.width, 1)));
    image.format = PNG_FORMAT_RGB;
    png_image_write_to_file(&image, (folder / (name + ".png")).c_str(), 0, bytes.data(), 0, nullptr);
}

// What the program played, as SDL's disk audio driver wrote it: 16-bit stereo frames at 44100 a second.
constexpr std::uintmax_t kAudioBytesPerSecond = 44100 * 2 * 2;
// A half second's loudness, the root mean square of its values: the music and the effects lie far above
// this floor, the silence of a stopped output at 0.
constexpr double kHeardFloor = 150.0;

// The loudness of each half second of the file's bytes from `from` to `to`.
inline std::vector<double> Loudness(const std::filesystem::path& file, std::uintmax_t from,
                                    std::uintmax_t to) {
    std::vector<double> halves;
    FILE* in = std::fopen(file.c_str(), "rb");
    if (in == nullptr) return halves;
    const std::uintmax_t half = kAudioBytesPerSecond / 2;
    std::vector<int16_t> values(static_cast<size_t>(half / 2));
    for (std::uintmax_t at = from - from % 4; at + half <= to; at += half) {
        if (std::fseek(in, static_cast<long>(at), SEEK_SET) != 0 ||
            std::fread(values.data(), 2, values.size(), in) != values.size())
            break;
        double sum = 0.0;
        for (int16_t value : values) sum += static_cast<double>(value) * value;
        halves.push_back(std::sqrt(sum / static_cast<double>(values.size())));
    }
    std::fclose(in);
    return halves;
}

// How many of the half seconds were heard.
inline size_t Heard(const std::vector<double>& halves) {
    return static_cast<size_t>(
        std::count_if(halves.begin(), halves.end(), [](double loudness) { return loudness > kHeardFloor; }));
}

// The sizes of the disk driver's file as the program writes it; 0 while there is none.
inline std::uintmax_t SizeOf(const std::filesystem::path& file) {
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(file, error);
    return error ? 0 : size;
}

class ProgramOnScreen : public fixtures::XServerTest {
  protected:
    // `which` tells apart the machines of a test that runs more than one: each has an X server and a home
    // folder of its own. The server's screen is `size` large, `manager` the window manager on it.
    explicit ProgramOnScreen(int which = 0, SIZE size = {kScreen.right, kScreen.bottom},
                             fixtures::WindowManager manager = fixtures::WindowManager::kDefault)
        : XServerTest(which, size.cx, size.cy, manager),
          screenBox{0, 0, size.cx, size.cy},
          home(std::filesystem::temp_directory_path() /
               ("vxplay-" + std::to_string(getpid()) + (which == 0 ? "" : "-" + std::to_string(which)))) {
        std::filesystem::remove_all(home);
        std::filesystem::create_directories(home);
    }
    ~ProgramOnScreen() override {
        if (program != 0) {
            kill(program, SIGKILL);
            waitpid(program, nullptr, 0);
        }
        std::filesystem::remove_all(home);
    }

    // Starts the program with a home folder of its own, silent, on its X server, with the `extra`
    // variables ("NAME=value") besides, which may replace these, and the `arguments` on its command line.
    // The home folder is its runtime folder too, so that another copy of the program running on the
    // machine does not keep this one from starting.
    bool Start(const std::vector<std::string>& extra = {}, const std::vector<std::string>& arguments = {}) {
        // VX_ON_SCREEN_PROGRAM names another build of the program to try the cases on, one of an earlier
        // version to see a case fail.
        const char* chosen = std::getenv("VX_ON_SCREEN_PROGRAM");
        const std::string path = chosen != nullptr && *chosen != '\0' ? chosen : VX_PROGRAM;
        std::vector<std::string> words{path};
        words.insert(words.end(), arguments.begin(), arguments.end());
        std::vector<std::string> variables = extra;
        const auto ours = [&variables](const std::string& name) {
            return std::any_of(variables.begin(), variables.end(), [&name](const std::string& variable) {
                return variable.compare(0, name.size() + 1, name + "=") == 0;
            });
        };
        for (const std::string& variable :
             {"HOME=" + home.string(), "XDG_CONFIG_HOME=" + (home / "config").string(),
              "XDG_RUNTIME_DIR=" + home.string(), "DISPLAY=" + server.Name(),
              std::string("SDL_AUDIODRIVER=dummy"), std::string("ASAN_OPTIONS=detect_leaks=0")})
            if (!ours(variable.substr(0, variable.find('=')))) variables.push_back(variable);
        for (char** variable = environ; *variable != nullptr; ++variable) {
            const std::string text = *variable;
            const std::string name = text.substr(0, text.find('='));
            // The test run's own mark would keep the program off the screen.
            if (!ours(name) && name != "VX_TEST") variables.push_back(text);
        }
        std::vector<char*> argv, envp;
        for (std::string& word : words) argv.push_back(word.data());
        argv.push_back(nullptr);
        for (std::string& variable : variables) envp.push_back(variable.data());
        envp.push_back(nullptr);
        return posix_spawn(&program, path.c_str(), nullptr, nullptr, argv.data(), envp.data()) == 0;
    }

    // Whether the program still runs; once it has ended it is reaped and forgotten.
    bool Running() {
        if (program == 0) return false;
        int status = 0;
        if (waitpid(program, &status, WNOHANG) == 0) return true;
        ended = status;
        program = 0;
        return false;
    }

    // Sends the signal to the program and waits a minute at most for it to end: how it ended, as waitpid
    // tells it (also when it had ended before the signal), or nothing when it still runs.
    std::optional<int> EndBy(int signal) {
        if (!Running()) return ended;
        kill(program, signal);
        for (auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
             Running() && std::chrono::steady_clock::now() < end;)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        if (Running()) return std::nullopt;
        return ended;
    }

    Picture Screen() { return {fixtures::XScreenshot(server.Connection(), screenBox), screenBox.right}; }

    // The screen once it shows the program and has stood still for a second while the program waits for its
    // player; empty when it never did within the time a slow build needs or the program ended.
    // Up to `blinking` pixels may change meanwhile, as a caret blinking in a field does.
    Picture Settled(size_t blinking = 0) {
        Picture last;
        int still = 0;
        for (auto end = std::chrono::steady_clock::now() + std::chrono::seconds(120);
             std::chrono::steady_clock::now() < end && Running();) {
            std::this_thread::sleep_for(std::chrono::milliseconds(250));
            Picture now = Screen();
            // Before the program's first window shows, the screen is black and still.
            const bool shown = std::any_of(now.begin(), now.end(), [](uint32_t pixel) { return pixel != 0; });
            const bool same = now == last || Changed(now, last) * static_cast<double>(now.size()) <= blinking;
            still = shown && same ? still + 1 : 0;
            last = std::move(now);
            if (still == 4) return last;
        }
        return {};
    }

    // The main menu once it has settled; the loading page before it stands still too, but in the middle of
    // the black screen.
    Picture MainMenu() {
        if (Await([](const Picture& now) { return Pixel(now, {20, 240}) != 0; }).empty()) return {};
        return Settled();
    }

    // The screen once `test` holds for it.
    Picture Await(const std::function<bool(const Picture&)>& test) {
        for (auto end = std::chrono::steady_clock::now() + std::chrono::seconds(120);
             std::chrono::steady_clock::now() < end && Running();) {
            std::this_thread::sleep_for(std::chrono::milliseconds(250));
            Picture now = Screen();
            if (test(now)) return now;
        }
        return {};
    }

    void Click(POINT at) {
        fixtures::XMovePointer(server.Connection(), at);
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        fixtures::XClick(server.Connection(), 1);
    }

    // The rows of the maximised main window's menu bar, under its caption.
    static constexpr LONG kMenuBarTop = 19, kMenuBarBottom = 38;

    // Where a point of the main menu's picture (720 x 480 at full size) shows on this screen: the menu stands
    // in the middle of the screen, shrunk to fit, keeping its shape, on a screen too small for it; just
    // below the main window's menu bar where the middle would cut through the bar.
    POINT OnMenu(POINT at) const {
        const double scale = std::min({1.0, screenBox.right / 720.0, screenBox.bottom / 480.0});
        const auto width = static_cast<LONG>(std::floor(720 * scale));
        const auto height = static_cast<LONG>(std::floor(480 * scale));
        LONG top = (screenBox.bottom - height) / 2;
        if (top > kMenuBarTop && top < kMenuBarBottom && kMenuBarBottom + height <= screenBox.bottom)
            top = kMenuBarBottom;
        return {(screenBox.right - width) / 2 + static_cast<LONG>(std::lround(at.x * scale)),
                top + static_cast<LONG>(std::lround(at.y * scale))};
    }

    // Clicks the main menu's Exit: whether the program ended within a minute.
    bool ExitFromMenu() {
        Click(OnMenu({274, 445}));
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (std::chrono::steady_clock::now() < end && Running())
            std::this_thread::sleep_for(std::chrono::milliseconds(250));
        return !Running();
    }

    void DoubleClick(POINT at) {
        Click(at);
        std::this_thread::sleep_for(std::chrono::milliseconds(80));
        fixtures::XClick(server.Connection(), 1);
    }

    // The server's whole screen.
    RECT screenBox;
    std::filesystem::path home;
    pid_t program = 0;
    // How the program ended (waitpid's status), once Running saw it end.
    std::optional<int> ended;
};

}  // namespace program_on_screen
