// The editor's 16-bit pixel: five bits each of red (bits 10 to 14), green (5 to 9) and blue (0 to 4), bit
// 15 unused. 0 is black, the transparent colour of every transparent copy; 0x7FFF is white.
#pragma once

#include <cstdint>

class CColor555 {
  public:
    CColor555() = default;
    // Keeps the top five bits of each 8-bit level.
    CColor555(uint8_t red, uint8_t green, uint8_t blue) { SetRGB(red, green, blue); }
    explicit CColor555(uint16_t value) : value_(value) {}

    void Clear() { value_ = 0; }
    void SetRGB(uint8_t red, uint8_t green, uint8_t blue) {
        value_ = static_cast<uint16_t>(((red >> 3) << 10) | ((green >> 3) << 5) | (blue >> 3));
    }
    uint16_t GetValue() const { return value_; }
    void SetValue(uint16_t value) { value_ = value; }
    // The value without bit 15.
    uint16_t GetColor() const { return value_ & 0x7FFF; }
    void SetRed(uint8_t level) { Set(10, level); }
    void SetGreen(uint8_t level) { Set(5, level); }
    void SetBlue(uint8_t level) { Set(0, level); }

  private:
    void Set(int shift, uint8_t level) {
        value_ = static_cast<uint16_t>((value_ & ~(0x1F << shift)) | ((level >> 3) << shift));
    }

    uint16_t value_ = 0;
};
