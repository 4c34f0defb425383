// Reading a wave file: its RIFF chunks up to the samples, then the samples in chunks.
#include "framework/sound/WaveFile.h"

#include <algorithm>
#include <cstring>
#include <fstream>

#include "platform/core/files.h"

namespace {

// Builds the value byte by byte, lowest byte first, so the result depends neither on the machine's
// byte order nor on the alignment of `at`: bytes 16, 1, 0, 0 give 272.
uint32_t Read32(const uint8_t* at) {
    return static_cast<uint32_t>(at[0]) | static_cast<uint32_t>(at[1]) << 8 |
           static_cast<uint32_t>(at[2]) << 16 | static_cast<uint32_t>(at[3]) << 24;
}

uint16_t Read16(const uint8_t* at) {
    return static_cast<uint16_t>(at[0] | at[1] << 8);
}

bool ReadBytes(std::istream& in, uint8_t* into, std::size_t count) {
    in.read(reinterpret_cast<char*>(into), static_cast<std::streamsize>(count));
    return static_cast<std::size_t>(in.gcount()) == count;
}

}  // namespace

// Zeroing the size and the format is what stops later calls: ReadChunk finds nothing left and
// SeekShare returns on the zero block size. The stream and `opened` stay as they are, so IsOpen
// tells only whether there was a stream, not whether it held a wave.
bool WaveFile::Refuse(const std::string& why) {
    problem = name + ": " + why;
    waveDataSize = 0;
    readPos = 0;
    format = {};
    return false;
}

bool WaveFile::Open(const std::string& path) {
    auto stream = std::make_unique<std::ifstream>(platform::MapPath(path), std::ios::binary);
    if (!*stream) stream.reset();
    return Open(std::move(stream), path);
}

bool WaveFile::Open(std::unique_ptr<std::istream> stream, const std::string& path) {
    name = path;
    file = std::move(stream);
    opened = file ? 1 : 0;
    problem.clear();
    readBuffer.clear();
    if (!file) return Refuse("cannot be opened");
    std::istream& in = *file;
    in.seekg(0, std::ios::end);
    const std::streamoff length = in.tellg();
    in.seekg(0, std::ios::beg);
    uint8_t header[12];
    // A failed tellg gives -1, which this test refuses too.
    if (length < 12 || !ReadBytes(in, header, sizeof header)) return Refuse("too short for a wave file");
    if (std::memcmp(header, "RIFF", 4) != 0 || std::memcmp(header + 8, "WAVE", 4) != 0)
        return Refuse("not a RIFF wave file");

    bool haveFormat = false;
    std::streamoff at = 12;
    for (;;) {
        uint8_t chunk[8];
        if (length - at < 8 || !ReadBytes(in, chunk, sizeof chunk))
            return Refuse(haveFormat ? "no samples" : "no format");
        const uint32_t size = Read32(chunk + 4);
        at += 8;
        // Compared as signed stream offsets, so a huge 32-bit size cannot wrap around and pass.
        if (static_cast<std::streamoff>(size) > length - at)
            return Refuse("a chunk runs past the end of the file");
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            uint8_t fields[16];
            if (size < sizeof fields || !ReadBytes(in, fields, sizeof fields))
                return Refuse("its format is too short");
            format.wf.wFormatTag = Read16(fields);
            format.wf.nChannels = Read16(fields + 2);
            format.wf.nSamplesPerSec = Read32(fields + 4);
            format.wf.nAvgBytesPerSec = Read32(fields + 8);
            format.wf.nBlockAlign = Read16(fields + 12);
            format.wBitsPerSample = Read16(fields + 14);
            const PCMWAVEFORMAT& f = format;
            // The block size check also guarantees a nonzero divisor for the "data" branch and for
            // SeekShare. 16-bit stereo must have 2 * 16 / 8 = 4.
            if (f.wf.wFormatTag != WAVE_FORMAT_PCM || (f.wf.nChannels != 1 && f.wf.nChannels != 2) ||
                (f.wBitsPerSample != 8 && f.wBitsPerSample != 16) || f.wf.nSamplesPerSec < 100 ||
                f.wf.nSamplesPerSec > 200000 || f.wf.nBlockAlign != f.wf.nChannels * f.wBitsPerSample / 8)
                return Refuse("not 8- or 16-bit PCM in one or two channels");
            haveFormat = true;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            if (!haveFormat) return Refuse("its samples come before its format");
            dataOffset = at;
            // Drops an incomplete last frame: 1003 bytes in 4-byte frames count as 1000.
            waveDataSize = size - size % format.wf.nBlockAlign;
            readPos = 0;
            return true;
        }
        // Chunks start at even offsets, so a 5-byte chunk takes 6. Seeking from `at` also skips
        // format bytes after the 16 that were read.
        at += size + (size & 1);
        in.seekg(at);
        if (!in) return Refuse("damaged");
    }
}

void WaveFile::Rewind() {
    readPos = 0;
    if (!file) return;
    // A read that hit the end leaves the stream failed, and seekg would then do nothing.
    file->clear();
    file->seekg(dataOffset);
}

void WaveFile::SeekShare(uint16_t share) {
    Rewind();
    if (!file || format.wf.nBlockAlign == 0) return;
    const uint64_t frames = waveDataSize / format.wf.nBlockAlign;
    // The product needs 64 bits. With 1000 frames of 4 bytes, a share of 32768 gives frame 500,
    // byte 2000. Since share is below 65536, the result stays before the end unless there are no
    // frames.
    readPos = static_cast<uint32_t>(frames * share >> 16) * format.wf.nBlockAlign;
    file->seekg(dataOffset + static_cast<std::streamoff>(readPos));
}

const uint8_t* WaveFile::ReadChunk(uint32_t wanted, uint32_t& got, int16_t& atEnd) {
    readBuffer.clear();
    // readPos never exceeds waveDataSize, so the subtraction cannot wrap. For 1000 bytes read 600
    // at a time, the calls give 600, 400, then none with `atEnd` set, then 600 again.
    got = std::min(wanted, waveDataSize - readPos);
    atEnd = readPos == waveDataSize ? 1 : 0;
    if (got > 0) {
        readBuffer.resize(got);
        file->read(reinterpret_cast<char*>(readBuffer.data()), got);
        const auto read = static_cast<uint32_t>(std::max<std::streamsize>(file->gcount(), 0));
        if (read < got) {
            got = read;
            readBuffer.resize(read);
            // Moves the end to where the file really stopped, so the next call reports the end
            // instead of trying the missing bytes again.
            waveDataSize = readPos + read;
        }
    }
    // At the end `got` is 0, so the addition below leaves the rewound position at 0.
    if (atEnd != 0) Rewind();
    readPos += got;
    return got > 0 ? readBuffer.data() : nullptr;
}
