// A display no one may use: a listening socket where the X library looks for a display's number, which
// accepts nothing and only tells whether someone connected. Kept apart from the platform's socket names.
#pragma once

#include <string>

namespace program_on_screen {

class SilentDisplay {
  public:
    // Listens at the first free display number from 4000.
    SilentDisplay();
    ~SilentDisplay();
    SilentDisplay(const SilentDisplay&) = delete;
    SilentDisplay& operator=(const SilentDisplay&) = delete;

    bool Listening() const { return listening >= 0; }
    // Whether someone has connected since the last look.
    bool Connected() const;
    // The display's name, ":<number>".
    std::string Name() const { return ":" + std::to_string(number); }

  private:
    int number = 0;
    std::string path;
    int listening = -1;
};

}  // namespace program_on_screen
