// The run-time pseudo-random generator, our own and seedable, and the one seam through which the
// rules draw their dice (tests script it with platform::DiceScript, testing.h); and the generator of what
// is only shown, apart from the rules' dice.
#pragma once

namespace crt {

// A 32-bit linear congruential generator: state = state * 1103515245 + 12345 (mod 2^32), seeded with 1
// at start. rand() takes bits 16 to 30 of the new state; lrand() joins bits 16 to 31 of one step with
// bits 17 to 31 of the next. The GUI thread's alone: not thread-safe.
void srand(unsigned seed);
// 0 to 32767.
int rand();
// 0 to 2147483647.
long lrand();

}  // namespace crt

namespace platform {

// The seed of the rules' dice for a program as it starts: the number VX_DICE_SEED holds in the
// environment, when it holds one, so that a test that starts the program can play the same game again;
// else, under a TestPlatform, the generator's state as the test left it (seeded with 1, or as the test
// seeded it); else the time of day.
unsigned StartingSeed();

// Where the rules draw dice: the generator, or a test's script.
class Dice {
  public:
    // A crt::rand() draw, 0 to 32767.
    static int Rand();
    // A crt::lrand() draw, 0 to 2147483647.
    static long LRand();
};

// The generator of what is only shown: the figures' jitter, death frames and flee headings, a flag's first
// frame, the landscape's decorations and debris, a sound picked at random. The run-time generator's
// algorithm with a state of its own, seeded with 1 at start (and by each TestPlatform), so that the rules'
// dice never depend on how much was drawn for the screen: a battle animated or not, or reopened from a
// save, draws the same dice. The GUI thread's alone.
class ShownDice {
  public:
    static void Seed(unsigned seed);
    // 0 to 32767, as crt::rand().
    static int Rand();
    // 0 to 2147483647, as crt::lrand().
    static long LRand();
};

// For its lifetime the run-time generator's draws (crt::rand, crt::lrand and the dice without a script) come
// from the shown generator: a part of the presentation that calls code picking with the run-time generator
// (the sound manager's choice among its waves) leaves the rules' dice as they were. Nests; the GUI thread's
// alone.
class ShownDraws {
  public:
    ShownDraws();
    ~ShownDraws();
    ShownDraws(const ShownDraws&) = delete;
    ShownDraws& operator=(const ShownDraws&) = delete;
};

}  // namespace platform
