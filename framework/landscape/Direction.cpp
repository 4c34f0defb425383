// The rotations of DIRECTION and its 16-bit stream form.
#include "framework/landscape/Direction.h"

namespace {

DIRECTION Rotate(DIRECTION direction, int steps, bool clockwise) {
    // The cast makes -1 into 255 rounds. As 255 is 31 * 8 + 7, that equals seven steps, or one
    // step the other way: north turned clockwise by -1 is north-west.
    const uint8_t rounds = static_cast<uint8_t>(steps);
    int32_t value = direction;
    for (uint8_t i = 0; i < rounds; ++i) {
        // Checked inside the loop, so that with no rounds the value passes through untouched.
        if (value < 1 || value > 8) return DIRECTION_NONE;
        if (clockwise) {
            value = value == 8 ? 1 : value + 1;
        } else {
            value = value == 1 ? 8 : value - 1;
        }
    }
    return static_cast<DIRECTION>(value);
}

}  // namespace

DIRECTION RotateClockwise(DIRECTION direction, int steps) {
    return Rotate(direction, steps, true);
}

DIRECTION RotateCounterClockwise(DIRECTION direction, int steps) {
    return Rotate(direction, steps, false);
}

SuperString& WriteDirection(SuperString& stream, DIRECTION direction) {
    StreamForm<DIRECTION>::Write(stream, direction);
    return stream;
}

SuperString& ReadDirection(SuperString& stream, DIRECTION& direction) {
    StreamForm<DIRECTION>::Read(stream, direction);
    return stream;
}
