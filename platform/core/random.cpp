// The run-time generator and the dice seam with its test script.
#include "platform/core/random.h"

#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <deque>
#include <memory>
#include <string>

#include "platform/core/detail.h"
#include "platform/core/testing.h"

namespace {

// state = state * 1103515245 + 12345 (mod 2^32).
struct Generator {
    uint32_t state = 1;

    uint32_t Step() {
        state = state * 1103515245u + 12345u;
        return state;
    }
    // From state 1 the first step gives 1103527590, whose bits 16 to 30 make 16838.
    int Rand() { return static_cast<int>((Step() >> 16) & 0x7FFF); }
    long LRand() {
        // Two statements fix the order of the steps: the first draw gives the upper 16 bits, the
        // second the lower 15. Joined in one expression, the order would be up to the compiler.
        uint32_t high = Step() >> 16;
        uint32_t low = Step() >> 17;
        return static_cast<long>((high << 15) | low);
    }
};

// The rules' (and the run time's), and the one of what is only shown.
Generator runtime;
Generator shown;
// How many ShownDraws are alive: while any is, the run time's draws come from the shown generator.
int shownDrawsDepth = 0;

Generator& Drawn() {
    return shownDrawsDepth > 0 ? shown : runtime;
}

}  // namespace

namespace crt {

void srand(unsigned seed) {
    // Seeds the rules' generator even while a ShownDraws is alive, when the draws themselves come
    // from the other one.
    runtime.state = seed;
}

int rand() {
    return Drawn().Rand();
}

long lrand() {
    return Drawn().LRand();
}

}  // namespace crt

namespace platform {

struct detail::DiceQueue {
    std::deque<long> values;
};

namespace {

std::shared_ptr<detail::DiceQueue> activeScript;

long Scripted(long max) {
    if (activeScript->values.empty())
        throw TestError("The dice script ran dry: the rules drew more dice than scripted");
    long value = activeScript->values.front();
    // Tested before the value is taken off, so a refused value stays in the script. A scripted
    // 40000 is good for LRand() but throws in Rand(), whose limit is 32767.
    if (value < 0 || value > max)
        throw TestError("Scripted dice value " + std::to_string(value) + " is outside 0.." +
                        std::to_string(max));
    activeScript->values.pop_front();
    return value;
}

}  // namespace

unsigned StartingSeed() {
    if (const char* seed = std::getenv("VX_DICE_SEED")) {
        char* end = nullptr;
        const unsigned long value = std::strtoul(seed, &end, 10);
        // The whole text must be a number that fits 32 bits: `12x` or an empty text falls through
        // to the other sources.
        if (*seed != '\0' && *end == '\0' && value <= 0xFFFFFFFFul) return static_cast<unsigned>(value);
    }
    if (detail::TestPlatformInForce()) return runtime.state;
    return static_cast<unsigned>(std::time(nullptr));
}

int Dice::Rand() {
    // A script goes before both generators, so a ShownDraws has no effect on scripted dice. Code
    // that calls crt::rand() directly is not scripted.
    return activeScript ? static_cast<int>(Scripted(32767)) : crt::rand();
}

long Dice::LRand() {
    return activeScript ? Scripted(2147483647L) : crt::lrand();
}

void ShownDice::Seed(unsigned seed) {
    shown.state = seed;
}

int ShownDice::Rand() {
    return shown.Rand();
}

long ShownDice::LRand() {
    return shown.LRand();
}

ShownDraws::ShownDraws() {
    // A count, not a flag, so that the end of an inner ShownDraws does not end the outer one.
    ++shownDrawsDepth;
}

ShownDraws::~ShownDraws() {
    --shownDrawsDepth;
}

DiceScript::DiceScript(std::initializer_list<long> values)
    : state_(std::make_shared<detail::DiceQueue>()), previous_(activeScript) {
    state_->values.assign(values.begin(), values.end());
    // The script before this one is already kept in previous_, so scripts nest, and must end in
    // the reverse order of their start.
    activeScript = state_;
}

DiceScript::~DiceScript() {
    activeScript = previous_;
}

void DiceScript::Add(long value) {
    // Goes to this script's own queue, even while a nested script is the active one.
    state_->values.push_back(value);
}

std::size_t DiceScript::Remaining() const {
    return state_->values.size();
}

namespace detail {

uint32_t GeneratorState() {
    // Reads the rules' state directly, not through Drawn(), so a live ShownDraws does not change
    // which state is read; the setter below does likewise.
    return runtime.state;
}

void SetGeneratorState(uint32_t state) {
    runtime.state = state;
}

uint32_t ShownGeneratorState() {
    return shown.state;
}

void SetShownGeneratorState(uint32_t state) {
    shown.state = state;
}

}  // namespace detail

}  // namespace platform
