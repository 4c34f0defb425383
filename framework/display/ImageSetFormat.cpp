// Reading the container header and group entries of image-set files and memory images.
#include "framework/display/ImageSetFormat.h"

#include <cstring>

namespace imageset {

// Builds the value byte by byte, so `at` needs no alignment: the bytes 0x34 0x12 give 0x1234.
uint16_t U16(const uint8_t* at) {
    return static_cast<uint16_t>(at[0] | (at[1] << 8));
}

// Each byte is widened before its shift; a byte promoted to int could run into the sign bit when
// shifted by 24.
uint32_t U32(const uint8_t* at) {
    return static_cast<uint32_t>(at[0]) | (static_cast<uint32_t>(at[1]) << 8) |
           (static_cast<uint32_t>(at[2]) << 16) | (static_cast<uint32_t>(at[3]) << 24);
}

// The last byte is never taken as text, so a 128-byte field without a zero gives 127 characters.
// The width must be at least 1.
std::string FieldText(const uint8_t* field, size_t width) {
    const auto* text = reinterpret_cast<const char*>(field);
    return std::string(text, strnlen(text, width - 1));
}

int32_t FileLength(HFILE file) {
    // The origins are 0 for the start, 1 for the current position and 2 for the end; a move of 0
    // bytes just answers the position.
    const LONG here = _llseek(file, 0, 1);
    const LONG end = _llseek(file, 0, 2);
    _llseek(file, here, 0);
    return end;
}

std::string ItemTotalProblem(const Header& header, size_t total) {
    if (total == header.items) return {};
    return "the groups hold " + std::to_string(total) + " items, the container counts " +
           std::to_string(header.items);
}

FileReader::FileReader(HFILE file) : file(file), length(FileLength(file)) {}

bool FileReader::Read(uint8_t* into, size_t count, const char* what) {
    // A short read and an error answer both differ from `count`, so either one fails here.
    if (_hread(file, into, static_cast<LONG>(count)) == static_cast<LONG>(count)) return true;
    problem = std::string(what) + " is cut short";
    return false;
}

bool FileReader::ReadHeader(Header& header) {
    uint8_t bytes[kHeaderSize];
    if (!Read(bytes, sizeof bytes, "the container header")) return false;
    // The counts follow the 128 bytes at the front, which are skipped, and fill the header up to
    // its 132 bytes.
    header.groups = U16(bytes + 128);
    header.items = U16(bytes + 130);
    // Keeps both counts within a signed 16-bit integer: 32767 passes, 32768 is refused.
    if (header.groups > INT16_MAX || header.items > INT16_MAX) {
        problem = "the container counts more groups or items than it can hold";
        return false;
    }
    return true;
}

// Expects the file to stand at the entry. `start` is taken before the read, so that the next
// position can be compared with where this entry begins.
bool FileReader::ReadGroup(Group& group, bool last, size_t itemsLeft) {
    const LONG start = _llseek(file, 0, 1);
    uint8_t bytes[kGroupSize];
    if (!Read(bytes, sizeof bytes, "a group entry")) return false;
    group.name = FieldText(bytes, kNameField);
    group.items = U16(bytes + 128);
    group.next = U32(bytes + 134);
    if (group.items > itemsLeft) {
        problem = "group " + group.name + " holds more items than the container counts";
        return false;
    }
    // The next entry must begin after this one and fit whole, so the chain only moves forward and
    // cannot loop. In a file of 1000 bytes the highest position accepted is 862. The subtraction
    // cannot wrap, because an entry of that size has just been read.
    if (!last && (group.next <= static_cast<uint32_t>(start) ||
                  group.next > static_cast<uint32_t>(length) - kGroupSize)) {
        problem = "group " + group.name + ": the next group's position lies outside the file";
        return false;
    }
    return true;
}

bool FileReader::SeekNextGroup(const Group& group) {
    // A position of 0 gets past ReadGroup only for the last group; the file then stays where it
    // is.
    if (group.next != 0) _llseek(file, static_cast<LONG>(group.next), 0);
    return true;
}

bool FileReader::CheckItemTotal(const Header& header, size_t total) {
    problem = ItemTotalProblem(header, total);
    return problem.empty();
}

// Compares the count with the bytes left, so no pointer beyond `end` is ever formed. `cursor`
// refers to the caller's own pointer, which moves along.
const uint8_t* MemoryReader::Take(size_t count, const char* what) {
    if (static_cast<size_t>(end - cursor) < count) {
        problem = std::string(what) + " is cut short";
        // With nothing left, later reads fail as well instead of resuming in the middle of a
        // record.
        cursor = end;
        return nullptr;
    }
    const uint8_t* at = cursor;
    cursor += count;
    return at;
}

bool MemoryReader::ReadHeader(Header& header) {
    const uint8_t* bytes = Take(4, "the container header");
    if (bytes == nullptr) return false;
    header.groups = U16(bytes);
    header.items = U16(bytes + 2);
    if (header.groups > INT16_MAX || header.items > INT16_MAX) {
        problem = "the container counts more groups or items than it can hold";
        return false;
    }
    return true;
}

// An entry is a 24-byte name and a 2-byte count. It holds no next position, so `group.next` is not
// touched.
bool MemoryReader::ReadGroup(Group& group) {
    const uint8_t* bytes = Take(kMemoryGroupSize, "a group entry");
    if (bytes == nullptr) return false;
    group.name = FieldText(bytes, kMemoryNameField);
    group.items = U16(bytes + kMemoryNameField);
    return true;
}

bool MemoryReader::CheckItemTotal(const Header& header, size_t total) {
    problem = ItemTotalProblem(header, total);
    return problem.empty();
}

}  // namespace imageset
