// Code: the tables of a compiled script and its image file (little-endian: the two entries, the group
// Exceptions table, the Orders table, then the code words up to the end of the file).
#include "game/ai/Code.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <optional>

#include "platform/core/files.h"

namespace {

// A table holds at most one entry per two words of code (an end-address word and an end).
constexpr uint32_t kMaxTableEntries = Code::kMaxWords / 2;
// The longest entry: a length byte, 255 characters, the NUL and a 4-byte address, 261 bytes in
// all.
constexpr size_t kMaxEntryBytes = 1 + 255 + 1 + 4;
// The 16 bytes are the two entries and the two table counts. With 16000 entries in each table and
// 32000 words the bound is 8480016 bytes.
constexpr size_t kMaxFileBytes = 16 + 2 * kMaxTableEntries * kMaxEntryBytes + 4 * Code::kMaxWords;

// Shifts an unsigned copy, lowest byte first, so negative values keep their bit pattern: -1
// becomes four bytes of 255, which ImageReader::Long turns back into -1.
void PutLong(std::vector<uint8_t>& bytes, int32_t value) {
    const auto bits = static_cast<uint32_t>(value);
    for (int shift = 0; shift < 32; shift += 8) bytes.push_back(static_cast<uint8_t>(bits >> shift));
}

template <class Entry>
void PutTable(std::vector<uint8_t>& bytes, const std::vector<Entry>& table) {
    PutLong(bytes, static_cast<int32_t>(table.size()));
    for (const Entry& entry : table) {
        bytes.push_back(static_cast<uint8_t>(entry.groupName.size()));
        bytes.insert(bytes.end(), entry.groupName.begin(), entry.groupName.end());
        bytes.push_back(0);
        PutLong(bytes, entry.entry);
    }
}

// Reads fields from the bytes of an image file; every read fails once one field did not fit.
class ImageReader {
  public:
    // Keeps only a reference, so the bytes must outlive the reader.
    explicit ImageReader(const std::vector<uint8_t>& bytes) : bytes_(bytes) {}

    std::optional<int32_t> Long() {
        if (bytes_.size() - at_ < 4) return std::nullopt;
        uint32_t bits = 0;
        for (int k = 0; k < 4; ++k) bits |= static_cast<uint32_t>(bytes_[at_ + k]) << (8 * k);
        at_ += 4;
        return static_cast<int32_t>(bits);
    }

    // A name: its length, its characters and a NUL, none inside it.
    std::optional<std::string> Name() {
        if (at_ >= bytes_.size()) return std::nullopt;
        const size_t length = bytes_[at_++];
        // The length test comes first so that the NUL is looked up only inside the bytes. A name
        // of 3 characters needs 4 bytes left.
        if (bytes_.size() - at_ < length + 1 || bytes_[at_ + length] != 0) return std::nullopt;
        std::string name(reinterpret_cast<const char*>(bytes_.data() + at_), length);
        if (name.find('\0') != std::string::npos) return std::nullopt;
        at_ += length + 1;
        return name;
    }

    size_t Left() const { return bytes_.size() - at_; }

  private:
    const std::vector<uint8_t>& bytes_;
    // Moves only past fields that were found to fit, so it never exceeds the size and the
    // subtractions from it cannot wrap.
    size_t at_ = 0;
};

template <class Entry>
bool ReadTable(ImageReader& reader, std::vector<Entry>& entries) {
    const std::optional<int32_t> count = reader.Long();
    // The unsigned cast refuses negative counts with the same test: -1 becomes 4294967295.
    if (!count || static_cast<uint32_t>(*count) > kMaxTableEntries) return false;
    for (int32_t k = 0; k < *count; ++k) {
        std::optional<std::string> name = reader.Name();
        // The address is read only after a good name, so the one test below covers both fields.
        const std::optional<int32_t> entry = name ? reader.Long() : std::nullopt;
        if (!entry) return false;
        entries.push_back(Entry{std::move(*name), *entry});
    }
    return true;
}

// The whole file, or nothing when it cannot be read or is longer than any image. The bytes take what the
// file holds, so a load costs its file's size; one that grows while it is read is still held to the bound.
std::optional<std::vector<uint8_t>> ReadFile(const std::string& path) {
    std::FILE* file = std::fopen(platform::MapPath(path).c_str(), "rb");
    if (file == nullptr) return std::nullopt;
    std::vector<uint8_t> bytes;
    bool failed = std::fseek(file, 0, SEEK_END) != 0;
    if (!failed) {
        const long length = std::ftell(file);
        // Refuses an oversized file before anything is reserved or read.
        failed = length < 0 || static_cast<unsigned long>(length) > kMaxFileBytes ||
                 std::fseek(file, 0, SEEK_SET) != 0;
        if (!failed) bytes.reserve(static_cast<size_t>(length));
    }
    uint8_t chunk[16384];
    while (!failed) {
        const size_t got = std::fread(chunk, 1, sizeof chunk, file);
        if (got == 0) break;
        // The bytes held never exceed the bound, so the difference cannot wrap.
        if (got > kMaxFileBytes - bytes.size()) {
            failed = true;
            break;
        }
        bytes.insert(bytes.end(), chunk, chunk + got);
    }
    // fread gives 0 at the end and on an error alike; only ferror tells a complete file from a
    // broken read.
    failed = failed || std::ferror(file) != 0;
    std::fclose(file);
    if (failed) return std::nullopt;
    return bytes;
}

// Stricter than the test Load makes for its two single entries: a table address of -1 is refused.
template <class Entry>
bool EntriesWithin(const std::vector<Entry>& entries, int32_t wordCount) {
    for (const Entry& entry : entries)
        if (entry.entry < 0 || entry.entry >= wordCount) return false;
    return true;
}

// The first match wins and `entry` is left untouched when there is none, so the order of the table
// decides between equal names.
template <class Entry>
int32_t FindEntry(const std::vector<Entry>& table, const std::string& groupName, int32_t& entry) {
    for (const Entry& info : table) {
        if (info.groupName != groupName) continue;
        entry = info.entry;
        return 1;
    }
    return 0;
}

}  // namespace

void Code::Clear() {
    orders.clear();
    exceptions.clear();
}

void Code::AddOrders(const std::string& groupName, int32_t entry) {
    orders.push_back({groupName, entry});
}

void Code::AddExceptions(const std::string& groupName, int32_t entry) {
    // At the front the newest entry hides older ones of the same name: after adding a name at 10
    // and again at 50, FindExceptions answers 50, while FindOrders would answer 10.
    exceptions.insert(exceptions.begin(), {groupName, entry});
}

int32_t Code::FindOrders(const std::string& groupName, int32_t& entry) const {
    return FindEntry(orders, groupName, entry);
}

int32_t Code::FindExceptions(const std::string& groupName, int32_t& entry) const {
    return FindEntry(exceptions, groupName, entry);
}

int32_t* Code::WordAt(int32_t n) {
    if (n < 0 || n >= kMaxWords) return nullptr;
    // Rounds up to the step that contains n: with 2000 words allocated, n = 2000 gives (1 + 1) *
    // 2000 = 4000. Growing may move the words, so pointers from earlier calls must not be used
    // after it.
    if (n >= Size()) Allocate((n / kGrowth + 1) * kGrowth);
    return &words[static_cast<size_t>(n)];
}

void Code::Allocate(int32_t count) {
    // Taken before the resize, because Size is derived from the length of `words`.
    const int32_t old = Size();
    words.resize(static_cast<size_t>(count + kPadding), kPaddingWord);
    // The old padding now lies among the usable words and must be zeroed as well. Going from 2000
    // to 4000 clears words 2000 to 3999, and words 4000 to 4003 keep the padding value.
    std::fill(words.begin() + old, words.begin() + count, 0);
}

int32_t Code::Save(const std::string& path) const {
    if (!valid) return 0;
    std::vector<uint8_t> bytes;
    PutLong(bytes, conditionsEntry);
    PutLong(bytes, exceptionsEntry);
    PutTable(bytes, exceptions);
    PutTable(bytes, orders);
    // Size leaves the padding out, so it is not written; Load's Allocate makes it anew. The unused
    // zero words of the last step are written.
    for (int32_t n = 0; n < Size(); ++n) PutLong(bytes, words[static_cast<size_t>(n)]);

    const std::string target = platform::MapPath(path);
    // Lies beside the target, so the rename stays within one folder and the old image remains
    // until the new one is complete.
    const std::string partial = target + ".part";
    std::FILE* file = std::fopen(partial.c_str(), "wb");
    if (file == nullptr) return 0;
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // Closing writes out what is still buffered, so a full disk may show only here.
    const bool closed = std::fclose(file) == 0;
    std::error_code error;
    if (written && closed) std::filesystem::rename(partial, target, error);
    if (!written || !closed || error) {
        std::filesystem::remove(partial, error);
        return 0;
    }
    return 1;
}

int32_t Code::Load(const std::string& path) {
    // Cleared before the first check, so every early return leaves the code not valid. Everything
    // read goes into locals until all checks have passed.
    valid = 0;
    const std::optional<std::vector<uint8_t>> bytes = ReadFile(path);
    if (!bytes) return 0;
    ImageReader reader(*bytes);
    const std::optional<int32_t> conditions = reader.Long();
    const std::optional<int32_t> globalExceptions = reader.Long();
    std::vector<EXCEPTIONS_INFO> readExceptions;
    std::vector<ORDERS_INFO> readOrders;
    if (!conditions || !globalExceptions || !ReadTable(reader, readExceptions) ||
        !ReadTable(reader, readOrders))
        return 0;
    // All that follows the tables is code words, so the rest must divide evenly by 4.
    if (reader.Left() % 4 != 0 || reader.Left() / 4 > static_cast<size_t>(kMaxWords)) return 0;
    const auto wordCount = static_cast<int32_t>(reader.Left() / 4);
    const auto within = [wordCount](int32_t entry) {
        // Both single entries start out as -1, so that value is accepted beside real addresses.
        return entry == -1 || (entry >= 0 && entry < wordCount);
    };
    if (!within(*conditions) || !within(*globalExceptions) || !EntriesWithin(readExceptions, wordCount) ||
        !EntriesWithin(readOrders, wordCount))
        return 0;

    // Emptied first so that Allocate counts from 0 and zeroes every word, leaving none of the old
    // code behind the new.
    words.clear();
    // Rounds up to a whole step, 4500 words to 6000, which keeps Size a multiple of kGrowth.
    Allocate((wordCount + kGrowth - 1) / kGrowth * kGrowth);
    // Long cannot fail here, since wordCount was worked out from the bytes left.
    for (int32_t n = 0; n < wordCount; ++n) words[static_cast<size_t>(n)] = *reader.Long();
    conditionsEntry = *conditions;
    exceptionsEntry = *globalExceptions;
    // Each entry goes in front of the one before it: a file with A, B loaded over a table holding
    // C gives B, A, C. A loaded entry therefore hides an equal name already held.
    for (EXCEPTIONS_INFO& entry : readExceptions) exceptions.insert(exceptions.begin(), std::move(entry));
    for (ORDERS_INFO& entry : readOrders) orders.insert(orders.begin(), std::move(entry));
    valid = 1;
    return valid;
}
