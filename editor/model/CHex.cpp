// A hex's codes and side codes, each list without repeats and within the limit.
#include <algorithm>

#include "editor/model/CGameMap.h"

namespace {

// Keeps the code lists of a hex and its six sides. The methods of CHex turn a direction into a
// list through SideIndex and leave changes to Add, Remove and Replace, which hold the lists free
// of repeats and within kMaxCellCodes. New codes go to the end, so a list keeps the order in which
// they came.
bool Add(std::vector<uint8_t>& codes, uint8_t code) {
    if (std::find(codes.begin(), codes.end(), code) != codes.end()) return false;
    if (codes.size() >= static_cast<std::size_t>(editor::kMaxCellCodes)) return false;
    codes.push_back(code);
    return true;
}

// Does nothing when the code is absent; the other codes keep their order.
void Remove(std::vector<uint8_t>& codes, uint8_t code) {
    codes.erase(std::remove(codes.begin(), codes.end(), code), codes.end());
}

// The limit applies to the count given, before repeats are dropped: eleven equal codes are
// refused, while ten equal codes leave one.
bool Replace(std::vector<uint8_t>& codes, int count, const uint8_t* given) {
    if (count < 0 || count > editor::kMaxCellCodes) return false;
    std::vector<uint8_t> fresh;
    for (int i = 0; i < count; ++i) Add(fresh, given[i]);
    codes = std::move(fresh);
    return true;
}

}  // namespace

// MFC's CObject cannot be copied, so the base is built afresh and the fields are listed by hand. A
// new field must be added here and in the assignment. The unit pointer is copied, not the unit.
CHex::CHex(const CHex& other)
    : CObject(),
      altitude_(other.altitude_),
      attributes_(other.attributes_),
      sides_(other.sides_),
      unit_(other.unit_) {}

CHex& CHex::operator=(const CHex& other) {
    altitude_ = other.altitude_;
    attributes_ = other.attributes_;
    sides_ = other.sides_;
    unit_ = other.unit_;
    return *this;
}

// The numbers 3 and 7 fall between the sides and get -1, which callers must test before using it
// as an index.
int CHex::SideIndex(int direction) {
    switch (direction) {
        case 1:
            return 0;
        case 2:
            return 1;
        case 4:
            return 2;
        case 5:
            return 3;
        case 6:
            return 4;
        case 8:
            return 5;
        default:
            return -1;
    }
}

bool CHex::AddAttribute(uint8_t code) {
    return Add(attributes_, code);
}

void CHex::RemoveAttribute(uint8_t code) {
    Remove(attributes_, code);
}

uint8_t CHex::GetAttribute(int index) const {
    if (index < 0 || index >= GetAttributeCount()) return 255;
    return attributes_[static_cast<std::size_t>(index)];
}

bool CHex::HasAttribute(uint8_t code) const {
    return std::find(attributes_.begin(), attributes_.end(), code) != attributes_.end();
}

bool CHex::SetAttributes(int count, const uint8_t* codes) {
    return Replace(attributes_, count, codes);
}

bool CHex::SetSideCodes(int direction, int count, const uint8_t* codes) {
    const int side = SideIndex(direction);
    // The side is tested first, so a bad direction stops before the list is indexed.
    return side >= 0 && Replace(sides_[static_cast<std::size_t>(side)], count, codes);
}

bool CHex::AddSideCode(int direction, uint8_t code) {
    const int side = SideIndex(direction);
    return side >= 0 && Add(sides_[static_cast<std::size_t>(side)], code);
}

void CHex::RemoveSideCode(int direction, uint8_t code) {
    const int side = SideIndex(direction);
    if (side >= 0) Remove(sides_[static_cast<std::size_t>(side)], code);
}

bool CHex::HasSideCode(int direction, uint8_t code) const {
    const int side = SideIndex(direction);
    if (side < 0) return false;
    const auto& codes = sides_[static_cast<std::size_t>(side)];
    return std::find(codes.begin(), codes.end(), code) != codes.end();
}

int CHex::GetSideCodes(int direction, uint8_t* buffer) const {
    const int side = SideIndex(direction);
    if (side < 0) return 0;
    const auto& codes = sides_[static_cast<std::size_t>(side)];
    // No size is passed, but ten bytes suffice because Add and Replace keep the list within the
    // limit.
    std::copy(codes.begin(), codes.end(), buffer);
    return static_cast<int>(codes.size());
}
