// CommDirectory: the entries, their file and the directory's messages.
#include "framework/net/CommDirectory.h"

#include <algorithm>
#include <fstream>
#include <iterator>

#include "framework/bus/Stream.h"
#include "framework/net/NetMessages.h"

namespace {
// A text in a field of `size` bytes, zeros after it; a text as long as the field fills it whole, as the
// reader takes it.
void WriteField(SuperString& stream, const std::string& text, int32_t size) {
    std::string field(static_cast<size_t>(size), '\0');
    // Longer texts are cut to the field: a name of 50 characters keeps its first 48.
    text.copy(field.data(), std::min(text.size(), field.size()));
    stream.Append(field.data(), size);
}

std::string ReadField(SuperString& stream, int32_t size) {
    std::string field(static_cast<size_t>(size), '\0');
    if (!stream.Read(field.data(), size)) return {};
    // With no zero in the field, find gives npos and substr takes the whole field. A failed read
    // gives an empty text, so callers tell it from an empty field by the stream's Failed.
    return field.substr(0, field.find('\0'));
}

std::string Shifted(const std::string& text, int by) {
    std::string shifted = text;
    // The sum wraps within a byte, so shifting back restores any character: 254 + 3 is stored as
    // 1, and 1 - 3 comes back as 254.
    for (char& c : shifted) c = static_cast<char>(static_cast<unsigned char>(c) + by);
    return shifted;
}
}  // namespace

std::string DirectoryEntry::Obscure(const std::string& text) {
    return Shifted(text, kShift);
}

std::string DirectoryEntry::Reveal(const std::string& text) {
    return Shifted(text, -kShift);
}

CommDirectory::CommDirectory(const std::string& fileName, int32_t capacity, int32_t current,
                             const std::string& name)
    : Component(name),
      entries(static_cast<size_t>(std::max(capacity, 0))),
      fileName(fileName),
      capacity(std::max(capacity, 0)),
      current(current) {
    // Load sets the current entry itself, so the `current` passed in lasts only for a directory
    // without a file.
    if (!fileName.empty()) {
        hasFile = 1;
        Load();
    }
}

CommDirectory::~CommDirectory() {
    // The subclass with the dialogs is already destroyed here, so the directory leaves the bus
    // before anything else: a handler that opens a dialog must not run any more.
    DetachFromBus();
    Save();
}

void CommDirectory::Load() {
    current = 0;
    count = 0;
    std::ifstream file(fileName, std::ios::binary);
    if (!file) return;
    const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    SuperString stream(static_cast<int32_t>(std::min<size_t>(bytes.size() + 1, INT32_MAX)));
    stream.Append(bytes.data(), static_cast<int32_t>(bytes.size()));
    int32_t savedCurrent = 0, savedCount = 0;
    ReadInt(stream, savedCurrent);
    ReadInt(stream, savedCount);
    // A file too short for the two leading numbers leaves an empty directory with current entry 0.
    if (stream.Failed()) return;
    // A file may claim more entries than the slots hold, or more than it has: take what fits and is whole.
    const int32_t wanted = std::clamp(savedCount, 0, capacity);
    for (int32_t i = 0; i < wanted; ++i) {
        DirectoryEntry entry;
        entry.name = ReadField(stream, DirectoryEntry::kNameSize);
        ReadShort(stream, entry.reserved);
        entry.number = ReadField(stream, DirectoryEntry::kTextSize);
        ReadInt(stream, entry.option);
        entry.detail = ReadField(stream, DirectoryEntry::kTextSize);
        ReadField(stream, DirectoryEntry::kTextSize);  // the hidden text is never kept in the file
        // The entry is read into a local and stored only when whole. A file that claims ten
        // entries but breaks off in the fourth leaves a count of 3.
        if (stream.Failed()) break;
        entry.option = entry.option != 0 ? 1 : 0;
        entries[static_cast<size_t>(i)] = entry;
        count = i + 1;
    }
    // The current entry is a slot, none (-1), or the first free slot of a full directory, where the entry
    // editor leaves it; anything else is none.
    current = savedCurrent >= -1 && savedCurrent <= capacity ? savedCurrent : -1;
}

int32_t CommDirectory::Save() {
    if (!hasFile) {
        unsaved = 1;
        return count;
    }
    // Two four-byte numbers, then 174 bytes an entry, and one byte over: two entries need 8 + 348
    // + 1 = 357.
    SuperString stream(8 + count * DirectoryEntry::kFileSize + 1);
    WriteInt(stream, current);
    WriteInt(stream, count);
    for (int32_t i = 0; i < count; ++i) {
        const DirectoryEntry& entry = entries[static_cast<size_t>(i)];
        WriteField(stream, entry.name, DirectoryEntry::kNameSize);
        WriteShort(stream, entry.reserved);
        WriteField(stream, entry.number, DirectoryEntry::kTextSize);
        WriteInt(stream, entry.option);
        WriteField(stream, entry.detail, DirectoryEntry::kTextSize);
        // Zeros stand in for the hidden text, so that each entry keeps the size and field order
        // Load steps through.
        WriteField(stream, "", DirectoryEntry::kTextSize);
    }
    std::ofstream file(fileName, std::ios::binary | std::ios::trunc);
    if (!file) return -1;
    const std::string bytes = stream.Bytes();
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Flushed before the stream is tested, so that a write failing late still gives -1.
    file.flush();
    return file ? count : -1;
}

DirectoryEntry CommDirectory::GetEntry(int32_t index) {
    // An empty directory ignores `index`: the entry editor comes up, and a nonzero end code
    // answers slot 0, where the first entry is stored.
    if (count == 0 && capacity > 0) {
        return ShowAddNumberDialog() != 0 ? entries[0] : DirectoryEntry{};
    }
    if (index >= 0) return index < capacity ? entries[static_cast<size_t>(index)] : DirectoryEntry{};
    if (current < 0 && ShowDialDialog() == 0) return {};
    // Tested again, because the dialog may have changed `current`, and because Load accepts a
    // current entry equal to the capacity, which is no slot; that gives a blank entry.
    return current >= 0 && current < capacity ? entries[static_cast<size_t>(current)] : DirectoryEntry{};
}

int32_t CommDirectory::AddEntry(const DirectoryEntry& entry) {
    if (count >= capacity) return 0;
    // Stored at the old count, which then grows, so Save writes the new entry too and answers the
    // new count. If the file cannot be written the answer is -1, but the entry stays in memory.
    entries[static_cast<size_t>(count++)] = entry;
    return Save();
}

int32_t CommDirectory::SetEntry(const DirectoryEntry& entry, int32_t index) {
    if (index < 0) return 0;
    // An index past the last entry appends and leaves no gap: with three entries, index 7 fills
    // slot 3.
    if (index >= count) return AddEntry(entry);
    entries[static_cast<size_t>(index)] = entry;
    return Save();
}

int32_t CommDirectory::DeleteEntry(int32_t index) {
    if (index < 0 || index >= count) return 1;
    entries.erase(entries.begin() + index);
    // A blank slot replaces the erased one, keeping the vector at `capacity` slots; GetEntry and
    // AddEntry check against the capacity, not the vector's size.
    entries.emplace_back();
    --count;
    return Save();
}

namespace {
ContainerBase* GetDataEntry(void* object, int32_t, const ContainerBase* data) {
    std::string text;
    if (!ExtractPayload(data, text)) return nullptr;
    // Cast back to Component first, then down to the directory: a void pointer must return to the
    // type it was made from.
    return static_cast<CommDirectory*>(static_cast<Component*>(object))->AnswerGetData(text);
}
}  // namespace

ContainerBase* CommDirectory::AnswerGetData(const std::string& text) {
    if (text != "DirectoryEntry") return nullptr;
    // Goes through GetEntry, so answering may open a dialog when the directory is empty or has no
    // current entry. The entry is a copy; revealing its hidden text leaves the slot obscured.
    DirectoryEntry entry = GetEntry(current);
    entry.hiddenText = DirectoryEntry::Reveal(entry.hiddenText);
    return new Container<DirectoryEntry>(entry);
}

void CommDirectory::Init() {
    SubscribeNamed("GET_DATA", &GetDataEntry);
    Subscribe<&CommDirectory::OnSetCommDestination>(msg::SetCommDestination);
    Subscribe<&CommDirectory::OnConnectionOpened>(msg::ConnectionOpened);
    Subscribe<&CommDirectory::OnConnectionClosed>(msg::ConnectionClosed);
}
