// Reading cursor files, checked structure by structure, and the cursors made from them.
#include "platform/display/cursors.h"

#include <atomic>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <mutex>

#include "platform/core/backend.h"
#include "platform/core/files.h"

namespace platform {

namespace {

// Ceilings on what a file may ask for, tested before the numbers are used to size memory or loops.
// With 256 as the longest side, an image yields at most 65536 pixels, so the int products of
// width, height and bits further down cannot overflow.
constexpr int kLargestSide = 256;
constexpr uint32_t kMostFrames = 1024;
constexpr uint32_t kMostSteps = 4096;
constexpr std::size_t kLargestFile = 4 << 20;

// Little-endian fields of a span that is known to hold them.
struct Span {
    // Borrowed bytes: a span neither copies nor frees them, so the buffer must outlive it and the
    // parts cut from it.
    const BYTE* data = nullptr;
    std::size_t size = 0;

    // Compares by subtraction so that a huge offset or count out of a file cannot wrap round. With
    // size 10, offset 8 and count 4 the last test is 4 <= 2 and fails. U16, U32, I32 and Part do
    // no check of their own, so a caller asks Has first.
    bool Has(std::size_t offset, std::size_t count) const { return offset <= size && count <= size - offset; }
    uint32_t U16(std::size_t offset) const { return data[offset] | (data[offset + 1] << 8); }
    uint32_t U32(std::size_t offset) const { return U16(offset) | (U16(offset + 2) << 16); }
    int32_t I32(std::size_t offset) const { return static_cast<int32_t>(U32(offset)); }
    bool Is(std::size_t offset, const char* tag) const {
        return Has(offset, 4) && std::memcmp(data + offset, tag, 4) == 0;
    }
    Span Part(std::size_t offset, std::size_t count) const { return Span{data + offset, count}; }
};

// One device-independent image of a directory entry: header, colour table, colour bits, mask bits.
bool ReadImage(Span s, int hotX, int hotY, CursorFrame& frame, std::string& error) {
    if (s.Has(0, 4) && s.data[0] == 0x89 && s.Is(1, "PNG")) return error = "a compressed (PNG) image", false;
    if (!s.Has(0, 40)) return error = "an image header is cut short", false;
    uint32_t headerSize = s.U32(0);
    // The stored height counts the colour rows and the mask rows together, so a 32-row picture
    // says 64. That is why it must be even and may reach twice the largest side.
    int32_t width = s.I32(4), doubleHeight = s.I32(8);
    uint32_t bits = s.U16(14), compression = s.U32(16), used = s.U32(32);
    if (headerSize < 40 || !s.Has(0, headerSize)) return error = "an image header has a bad size", false;
    if (compression != 0) return error = "an image is compressed", false;
    if (bits != 1 && bits != 4 && bits != 8)
        return error = "an image has " + std::to_string(bits) + " bits a pixel", false;
    if (width < 1 || width > kLargestSide || doubleHeight < 2 || doubleHeight > 2 * kLargestSide ||
        doubleHeight % 2 != 0)
        return error = "an image has a bad size", false;
    int height = doubleHeight / 2;
    // Zero means a full table: 2, 16 or 256 colours for 1, 4 or 8 bits. A smaller table is
    // allowed, and then a pixel's index can still point past it, which the pixel loop checks.
    uint32_t colours = used == 0 ? 1u << bits : used;
    if (colours > (1u << bits)) return error = "an image has more colours than its bits can name", false;
    if (hotX < 0 || hotX >= width || hotY < 0 || hotY >= height)
        return error = "a hot spot lies outside its image", false;
    // Rows are padded to whole 32-bit words. A row 17 pixels wide at 4 bits has 68 bits, so (68 +
    // 31) / 32 * 4 gives 12 bytes; its mask row, at one bit a pixel, takes 4.
    std::size_t colourStride = static_cast<std::size_t>((width * static_cast<int>(bits) + 31) / 32 * 4);
    std::size_t maskStride = static_cast<std::size_t>((width + 31) / 32 * 4);
    std::size_t table = headerSize, colourBits = table + colours * 4;
    std::size_t maskBits = colourBits + colourStride * static_cast<std::size_t>(height);
    // The mask comes last, so this one check also covers the colour table and the colour bits
    // before it. The unchecked reads in the loop rely on it.
    if (!s.Has(maskBits, maskStride * static_cast<std::size_t>(height)))
        return error = "an image's pixels are cut short", false;
    frame = CursorFrame{width, height, hotX, hotY, {}};
    frame.pixels.reserve(static_cast<std::size_t>(width * height));
    for (int y = 0; y < height; ++y) {
        // Rows are stored bottom row first.
        std::size_t row = static_cast<std::size_t>(height - 1 - y);
        for (int x = 0; x < width; ++x) {
            std::size_t bit = static_cast<std::size_t>(x) * bits;
            uint32_t packed = s.data[colourBits + row * colourStride + bit / 8];
            // The leftmost pixel sits in the highest bits of a byte. At 4 bits, x = 2 starts at
            // bit 8 and is shifted down by 4, the upper half of byte 1; x = 3 starts at bit 12 and
            // is shifted by 0, the lower half.
            uint32_t index = (packed >> (8 - bits - bit % 8)) & ((1u << bits) - 1);
            if (index >= colours) return error = "a pixel names a colour the image does not have", false;
            bool clear =
                (s.data[maskBits + row * maskStride + static_cast<std::size_t>(x) / 8] >> (7 - x % 8)) & 1;
            // A table entry takes four bytes, with blue first, then green and red; the fourth is
            // not read.
            std::size_t entry = table + index * 4;
            uint32_t rgb =
                (uint32_t{s.data[entry + 2]} << 16) | (uint32_t{s.data[entry + 1]} << 8) | s.data[entry];
            // A set mask bit gives a pixel of 0 whatever its colour index says; the others become
            // fully opaque.
            frame.pixels.push_back(clear ? 0 : 0xFF000000u | rgb);
        }
    }
    return true;
}

// A ".cur" or ".ico" file: the directory and its first image.
bool ReadDirectory(Span s, CursorFrame& frame, std::string& error) {
    if (!s.Has(0, 6)) return error = "the image directory is cut short", false;
    uint32_t type = s.U16(2), count = s.U16(4);
    if (s.U16(0) != 0 || (type != 1 && type != 2)) return error = "not a cursor or icon image", false;
    if (count == 0) return error = "the image directory is empty", false;
    // Six bytes of header, then 16 for each entry. With one entry the image can start at byte 22
    // at the earliest, and an offset inside the directory is refused.
    std::size_t entries = 6 + 16 * std::size_t{count};
    if (!s.Has(0, entries)) return error = "the image directory's entries are cut short", false;
    uint32_t bytes = s.U32(6 + 8), offset = s.U32(6 + 12);
    if (offset < entries || !s.Has(offset, bytes)) return error = "an image lies outside its file", false;
    // In a cursor's entry these two fields hold the hot spot. In an icon's they mean something
    // else, so an icon gets 0, 0, which lies inside an image of any size.
    int hotX = type == 2 ? static_cast<int>(s.U16(6 + 4)) : 0;
    int hotY = type == 2 ? static_cast<int>(s.U16(6 + 6)) : 0;
    return ReadImage(s.Part(offset, bytes), hotX, hotY, frame, error);
}

// Calls `chunk` (tag offset, data span) for each chunk of [begin, end); false when a chunk passes the end.
template <class Chunk>
bool Walk(Span s, std::size_t begin, std::size_t end, Chunk chunk, std::string& error) {
    for (std::size_t at = begin; at < end;) {
        if (end - at < 8) return error = "a chunk header is cut short", false;
        uint32_t size = s.U32(at + 4);
        // Since at least 8 bytes remain here, the subtraction cannot go below zero.
        if (size > end - at - 8) return error = "a chunk is longer than what holds it", false;
        if (!chunk(at, s.Part(at + 8, size))) return false;
        // Chunks start at even offsets, so an odd size is followed by one byte of padding: a size
        // of 5 advances by 14. If that byte is missing at the very end, the position merely passes
        // `end` and the loop stops.
        at += 8 + size + (size & 1);
    }
    return true;
}

// Collects the header, the lists and the frames in one pass over the chunks, then checks them
// against each other, because a count can be compared with the frames only once the whole file has
// been walked. On failure `image` may hold part of the frames; ReadCursorFile clears it.
bool ReadAnimated(Span s, CursorImage& image, std::string& error) {
    if (!s.Has(0, 12) || !s.Is(8, "ACON")) return error = "not an animated cursor", false;
    uint32_t riff = s.U32(4);
    // The RIFF size counts from byte 8 and includes the four bytes of "ACON", hence the minimum of
    // 4 and the walk's end at 8 + riff. Bytes after that end are ignored.
    if (riff < 4 || !s.Has(8, riff)) return error = "the file is shorter than it says", false;
    uint32_t frames = 0, steps = 0, rate = 0;
    bool header = false;
    std::vector<int> sequence, rates;
    auto numbers = [&](Span chunk, std::vector<int>& into, const char* what) {
        // The lists have one number for each step, so the header has to come before them. With 3
        // steps a list must be exactly 12 bytes long.
        if (!header || chunk.size != 4 * std::size_t{steps})
            return error = std::string(what) + " does not match the header", false;
        for (uint32_t i = 0; i < steps; ++i) into.push_back(static_cast<int>(chunk.U32(4 * i)));
        return true;
    };
    bool read = Walk(
        s, 12, 8 + std::size_t{riff},
        [&](std::size_t tag, Span chunk) {
            if (s.Is(tag, "anih")) {
                if (chunk.size < 36 || chunk.U32(0) < 36) return error = "the header is cut short", false;
                frames = chunk.U32(4);
                steps = chunk.U32(8);
                rate = chunk.U32(28);
                if ((chunk.U32(32) & 1) == 0) return error = "the frames are not cursor images", false;
                if (frames == 0 || frames > kMostFrames || steps == 0 || steps > kMostSteps)
                    return error = "the header counts no frames or too many", false;
                header = true;
                return true;
            }
            if (s.Is(tag, "rate")) return numbers(chunk, rates, "the rate list");
            if (s.Is(tag, "seq ")) return numbers(chunk, sequence, "the sequence");
            if (s.Is(tag, "LIST") && chunk.Is(0, "fram"))
                return Walk(
                    chunk, 4, chunk.size,
                    [&](std::size_t inner, Span icon) {
                        if (!chunk.Is(inner, "icon")) return true;
                        // Tested while reading, since the icons in the file may outnumber the
                        // header's count, which is compared only after the walk.
                        if (image.frames.size() >= kMostFrames) return error = "too many frames", false;
                        image.frames.emplace_back();
                        return ReadDirectory(icon, image.frames.back(), error);
                    },
                    error);
            // Chunks of other kinds are skipped, not refused.
            return true;
        },
        error);
    if (!read) return false;
    if (!header) return error = "the header is missing", false;
    if (image.frames.size() != frames)
        return error = "the header counts other frames than the file holds", false;
    if (sequence.empty()) {
        // Without a sequence the frames play in file order, 0, 1, 2 and so on, which makes sense
        // only with one step for each frame.
        if (steps != frames) return error = "steps without a sequence", false;
        for (uint32_t i = 0; i < frames; ++i) sequence.push_back(static_cast<int>(i));
    }
    // Numbers too large for an int arrive here negative, 0xFFFFFFFF as -1, so both ends are
    // tested. Users of the sequence can index `frames` with it directly.
    for (int index : sequence)
        if (index < 0 || static_cast<uint32_t>(index) >= frames)
            return error = "the sequence names a missing frame", false;
    // Without a rate list the header's one rate serves for the steps, capped so that the cast to
    // int cannot make it negative.
    if (rates.empty()) rates.assign(steps, static_cast<int>(std::min<uint32_t>(rate, 0x7FFFFFFF)));
    image.sequence = std::move(sequence);
    image.rates = std::move(rates);
    return true;
}

// Guards both maps below. AddCursor does not take it, so its callers must already hold it.
std::mutex cursorsMutex;
std::map<uintptr_t, std::unique_ptr<CursorImage>> cursors;
// The module cursors LoadCursor made, by the resource that holds each; never freed.
std::map<HRSRC, uintptr_t> moduleCursors;
// File cursors' handles count up for the whole run, apart from the system cursors' addresses.
std::atomic<uintptr_t> nextCursor{0x20000000};

}  // namespace

CursorRead ReadImageResource(const BYTE* data, std::size_t size, bool cursor) {
    CursorRead read;
    Span s{data, data == nullptr ? 0 : size};
    // Catches the opposite kind early, to give a clearer reason. Data that is neither kind passes
    // through and is refused by ReadDirectory.
    if (s.Has(0, 4) && s.U16(0) == 0 && s.U16(2) == (cursor ? 1u : 2u)) {
        read.error = cursor ? "an icon image where a cursor was expected"
                            : "a cursor image where an icon was expected";
        return read;
    }
    read.image.frames.emplace_back();
    read.ok = ReadDirectory(s, read.image.frames.back(), read.error);
    // A still picture is stored as a sequence of one step, frame 0, with a rate of 0, so it has
    // the same shape as an animation.
    read.image.sequence = {0};
    read.image.rates = {0};
    if (!read.ok) read.image = CursorImage{};
    return read;
}

CursorRead ReadCursorFile(const std::vector<BYTE>& bytes) {
    CursorRead read;
    Span s{bytes.data(), bytes.size()};
    // Without the RIFF tag the file's own type field decides which kind to expect, so both icons
    // and cursors are accepted here, unlike in a module's cursor resource.
    if (!s.Is(0, "RIFF")) return ReadImageResource(bytes.data(), bytes.size(), s.Has(0, 4) && s.U16(2) == 2);
    read.ok = ReadAnimated(s, read.image, read.error);
    if (!read.ok) read.image = CursorImage{};
    return read;
}

// The pointer is used after the lock is released. It stays good while other cursors come and go,
// until DestroyCursor erases this one.
const CursorImage* CursorImageOf(HCURSOR cursor) {
    std::lock_guard lock(cursorsMutex);
    auto it = cursors.find(reinterpret_cast<uintptr_t>(cursor));
    return it == cursors.end() ? nullptr : it->second.get();
}

namespace {

uintptr_t AddCursor(CursorImage image) {
    uintptr_t handle = nextCursor.fetch_add(16);
    cursors[handle] = std::make_unique<CursorImage>(std::move(image));
    return handle;
}

HCURSOR LoadModuleCursor(HINSTANCE instance, LPCSTR name) {
    HRSRC resource = FindResource(instance, name, RT_CURSOR);
    if (resource == nullptr) return nullptr;
    // Held from the lookup to the insertion, so two threads asking for the same resource get one
    // shared handle.
    std::lock_guard lock(cursorsMutex);
    if (auto found = moduleCursors.find(resource); found != moduleCursors.end())
        return reinterpret_cast<HCURSOR>(found->second);
    CursorRead read =
        ReadImageResource(static_cast<const BYTE*>(LockResource(LoadResource(instance, resource))),
                          SizeofResource(instance, resource), true);
    if (!read.ok) {
        std::fprintf(stderr, "the cursor resource %s is refused: %s\n", ResourceName(name).c_str(),
                     read.error.c_str());
        // A refusal is not remembered: the next request reads and reports the resource again.
        return nullptr;
    }
    uintptr_t handle = AddCursor(std::move(read.image));
    moduleCursors[resource] = handle;
    return reinterpret_cast<HCURSOR>(handle);
}

}  // namespace

namespace display {

// LoadCursor of the core reads a module's cursors here (install.cpp).
void InstallModuleCursors() {
    SetModuleCursorLoader(LoadModuleCursor);
}

}  // namespace display

std::string ResourceName(LPCSTR name) {
    if (IS_INTRESOURCE(name)) return "#" + std::to_string(reinterpret_cast<uintptr_t>(name));
    return std::string("'") + name + "'";
}

}  // namespace platform

HCURSOR LoadCursorFromFileA(LPCSTR path) {
    if (path == nullptr) return nullptr;
    std::ifstream file(platform::MapPath(path), std::ios::binary);
    std::vector<BYTE> bytes;
    if (file) {
        file.seekg(0, std::ios::end);
        // A failed tellg gives -1, which becomes 0 instead of a huge size.
        auto size = static_cast<std::size_t>(std::max<std::streamoff>(0, file.tellg()));
        if (size > platform::kLargestFile) {
            std::fprintf(stderr, "%s: a cursor file of %zu bytes is too large\n", path, size);
            return nullptr;
        }
        file.seekg(0);
        bytes.resize(size);
        file.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(size));
    }
    // Covers a file that did not open as well as a read that came up short. Neither prints a
    // reason.
    if (!file) return nullptr;
    platform::CursorRead read = platform::ReadCursorFile(bytes);
    if (!read.ok) {
        std::fprintf(stderr, "%s: the cursor file is refused: %s\n", path, read.error.c_str());
        return nullptr;
    }
    std::lock_guard lock(platform::cursorsMutex);
    return reinterpret_cast<HCURSOR>(platform::AddCursor(std::move(read.image)));
}

BOOL DestroyCursor(HCURSOR cursor) {
    std::lock_guard lock(platform::cursorsMutex);
    // Module handles are looked for first, since the erase below would otherwise free a picture
    // that later LoadCursor calls still hand out.
    for (const auto& [resource, handle] : platform::moduleCursors)
        if (handle == reinterpret_cast<uintptr_t>(cursor)) return TRUE;
    return platform::cursors.erase(reinterpret_cast<uintptr_t>(cursor)) > 0 ? TRUE : FALSE;
}
