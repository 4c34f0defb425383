// The run-time generator and the dice seam with its test script.
#include "platform/core/random.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <string>

#include "platform/core/detail.h"
#include "platform/core/testing.h"

namespace {

uint32_t generatorState = 1;

uint32_t Step() {
    generatorState = generatorState * 1103515245u + 12345u;
    return generatorState;
}

}  // namespace

namespace crt {

void srand(unsigned seed) {
    generatorState = seed;
}

int rand() {
    return static_cast<int>((Step() >> 16) & 0x7FFF);
}

long lrand() {
    uint32_t high = Step() >> 16;
    uint32_t low = Step() >> 17;
    return static_cast<long>((high << 15) | low);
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
    if (value < 0 || value > max)
        throw TestError("Scripted dice value " + std::to_string(value) + " is outside 0.." +
                        std::to_string(max));
    activeScript->values.pop_front();
    return value;
}

}  // namespace

int Dice::Rand() {
    return activeScript ? static_cast<int>(Scripted(32767)) : crt::rand();
}

long Dice::LRand() {
    return activeScript ? Scripted(2147483647L) : crt::lrand();
}

DiceScript::DiceScript(std::initializer_list<long> values)
    : state_(std::make_shared<detail::DiceQueue>()), previous_(activeScript) {
    state_->values.assign(values.begin(), values.end());
    activeScript = state_;
}

DiceScript::~DiceScript() {
    activeScript = previous_;
}

void DiceScript::Add(long value) {
    state_->values.push_back(value);
}

std::size_t DiceScript::Remaining() const {
    return state_->values.size();
}

namespace detail {

uint32_t GeneratorState() {
    return generatorState;
}

void SetGeneratorState(uint32_t state) {
    generatorState = state;
}

}  // namespace detail

}  // namespace platform
