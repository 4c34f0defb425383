// Writing a wave file in the game's layout.
#include "tools/vxsound/WaveWriter.h"

#include <algorithm>
#include <cmath>

#include "tools/common/LittleEndian.h"

namespace vxsound {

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

}  // namespace vxsound
