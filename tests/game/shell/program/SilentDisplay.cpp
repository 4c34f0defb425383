// The silent display's socket, in a file of its own: the system's socket header and the platform's
// stand-in name the same structures.
#include "tests/game/shell/program/SilentDisplay.h"

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace program_on_screen {

SilentDisplay::SilentDisplay() {
    mkdir("/tmp/.X11-unix", 01777);
    // When all of 4000 to 5999 are taken, the path stays at X5999, bind fails on the existing file
    // and listening keeps its -1.
    for (number = 4000; number < 6000; ++number) {
        path = "/tmp/.X11-unix/X" + std::to_string(number);
        if (access(path.c_str(), F_OK) != 0) break;
    }
    // Non-blocking, so that accept in Connected returns at once when no one waits.
    const int made = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", path.c_str());
    if (made >= 0 && bind(made, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        listen(made, 4) == 0) {
        listening = made;
    } else if (made >= 0) {
        close(made);
    }
}

SilentDisplay::~SilentDisplay() {
    // Without a listening socket the path may be another server's, so it stays.
    if (listening < 0) return;
    close(listening);
    unlink(path.c_str());
}

bool SilentDisplay::Connected() const {
    const int accepted = accept(listening, nullptr, nullptr);
    // An empty queue gives EAGAIN; other errors count as a connection, so Listening() must hold
    // first.
    if (accepted < 0) return errno != EAGAIN && errno != EWOULDBLOCK;
    close(accepted);
    return true;
}

}  // namespace program_on_screen
