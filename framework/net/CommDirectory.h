// CommDirectory: the directory of remote connections for dial-up links: a fixed number of entries kept in
// a small binary file, with the current entry a link is to use; the dialogs that choose and edit entries
// belong to the window system's subclass.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "framework/bus/Component.h"
#include "framework/bus/Payload.h"

// One connection: its name, the number to dial and two further texts. An entry with an empty number is
// unused. The hidden text is kept obscured in memory and never written to the directory's file.
struct DirectoryEntry {
    static constexpr int32_t kNameSize = 48;
    static constexpr int32_t kTextSize = 40;
    // The bytes of an entry in the directory's file.
    static constexpr int32_t kFileSize = kNameSize + 2 + kTextSize + 4 + kTextSize + kTextSize;
    // How far each character of the hidden text is shifted while it is obscured.
    static constexpr int kShift = 3;

    std::string name;
    int16_t reserved = 0;
    std::string number;
    int32_t option = 0;
    std::string detail;
    std::string hiddenText;

    bool operator==(const DirectoryEntry&) const = default;
    bool Unused() const { return number.empty(); }
    static std::string Obscure(const std::string& text);
    static std::string Reveal(const std::string& text);
};
VX_TYPE_NAME(DirectoryEntry);

class CommDirectory : public Component {
  public:
    // With a file name, the directory reads that file (an empty directory with current entry 0 when it
    // cannot be opened); without one, it starts empty at `current`.
    CommDirectory(const std::string& fileName, int32_t capacity, int32_t current,
                  const std::string& name = "Unnamed CommDirectory");
    // Writes the file.
    ~CommDirectory() override;

    // "GET_DATA", SET_COMM_DESTINATION and the connection's opening and closing.
    void RegisterHandlers() override { Init(); }
    virtual void Init();

    // Writes the file: the number of entries written, -1 when it cannot be written; without a file name
    // the change is only marked unsaved and the count answered.
    int32_t Save();
    // A copy of slot `index`; the current entry for a negative index (the dialing directory chooses one
    // when there is none); on an empty directory the entry editor offers a new one first.
    DirectoryEntry GetEntry(int32_t index);
    // Stores the entry in the first free slot and saves; 0, storing nothing, when the directory is full.
    int32_t AddEntry(const DirectoryEntry& entry);
    int32_t SetEntry(const DirectoryEntry& entry, int32_t index);
    // Moves the later entries up one slot; 1 for an index of no entry.
    int32_t DeleteEntry(int32_t index);

    // The dialogs; each answers its end code.
    virtual int32_t ShowDialDialog() = 0;
    virtual int32_t ShowAddNumberDialog() = 0;
    virtual int32_t ShowEditNumberDialog() = 0;

    int32_t Count() const { return count; }
    int32_t Capacity() const { return capacity; }
    int32_t Current() const { return current; }
    void SetCurrent(int32_t index) { current = index; }
    bool Connected() const { return connected != 0; }
    bool Unsaved() const { return unsaved != 0; }

    // The answer to "GET_DATA": for "DirectoryEntry", a new payload of the current entry with its hidden
    // text as typed; null for any other text.
    ContainerBase* AnswerGetData(const std::string& text);

  protected:
    void OnConnectionOpened() { connected = 1; }
    void OnConnectionClosed() { connected = 0; }
    void OnSetCommDestination() { ShowDialDialog(); }

    std::vector<DirectoryEntry> entries;
    std::string fileName;
    int32_t capacity;
    int32_t count = 0;
    int32_t current;
    int16_t hasFile = 0;
    int16_t unsaved = 0;
    int16_t connected = 0;

  private:
    void Load();
};
