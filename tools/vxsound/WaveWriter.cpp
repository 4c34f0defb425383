// Writing a wave file in the game's layout.
#include "tools/vxsound/WaveWriter.h"

#include <algorithm>
#include <cmath>

#include "tools/common/LittleEndian.h"

namespace vxsound {

// Packs float samples behind a header of fixed size and unpacks them again. The writer appends the
// chunks in order and pads them out; the reader goes straight to the fixed offsets without walking
// chunks, so both depend on the same two constants. Writing scales by 32767 and reading divides by
// 32768, so 1.0 comes back as about 0.99997.
std::string MakeWaveFile(const std::vector<float>& samples, int channels, int rate) {
    const auto dataBytes = static_cast<uint32_t>(samples.size() * 2);
    const auto blockAlign = static_cast<uint32_t>(channels * 2);
    std::string out;
    out.reserve(kSamplesOffset + dataBytes);
    out += "RIFF";
    tools::Put32(out, static_cast<uint32_t>(kSamplesOffset - 8 + dataBytes));
    out += "WAVEfmt ";
    tools::Put32(out, 16);
    tools::Put16(out, 1);  // PCM
    tools::Put16(out, static_cast<uint32_t>(channels));
    tools::Put32(out, static_cast<uint32_t>(rate));
    tools::Put32(out, static_cast<uint32_t>(rate) * blockAlign);
    tools::Put16(out, blockAlign);
    tools::Put16(out, 16);
    // 36 bytes stand here, and two chunk headers of 8 are still to come: 194 - 8 - 44 = 142.
    const std::size_t padding = kSamplesOffset - 8 - (out.size() + 8);
    out += "JUNK";
    tools::Put32(out, static_cast<uint32_t>(padding));
    out.append(padding, '\0');
    out += "data";
    tools::Put32(out, dataBytes);
    for (float s : samples) {
        const long value = std::lround(std::clamp(s, -1.0f, 1.0f) * 32767.0f);
        tools::Put16(out, static_cast<uint32_t>(static_cast<uint16_t>(static_cast<int16_t>(value))));
    }
    return out;
}

bool ReadWaveFile(const std::string& bytes, std::vector<float>& samples, int& channels, int& rate) {
    samples.clear();
    const auto byte = [&](std::size_t at) { return static_cast<int>(static_cast<uint8_t>(bytes[at])); };
    channels = bytes.size() >= kSamplesOffset ? byte(kFormatOffset + 2) : 0;
    rate = bytes.size() >= kSamplesOffset
               ? byte(kFormatOffset + 4) | byte(kFormatOffset + 5) << 8 | byte(kFormatOffset + 6) << 16
               : 0;
    // Too few bytes left channels at 0, so the test ends before the bit depth is read past the
    // end.
    if ((channels != 1 && channels != 2) || rate < 8000 || byte(kFormatOffset + 14) != 16) return false;
    for (std::size_t i = kSamplesOffset; i + 2 <= bytes.size(); i += 2)
        samples.push_back(
            static_cast<int16_t>(static_cast<uint8_t>(bytes[i]) | static_cast<uint8_t>(bytes[i + 1]) << 8) /
            32768.0f);
    // Drops a last frame that lacks its second channel.
    samples.resize(samples.size() - samples.size() % static_cast<std::size_t>(channels));
    return true;
}

}  // namespace vxsound
