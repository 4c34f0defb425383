// Image-set containers: named groups of named items of type T, read from a container file or its memory
// image, shared by name through the application, with a current group and an animation counter per group.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "framework/bus/Application.h"
#include "framework/bus/Tessel.h"
#include "framework/bus/Utils.h"
#include "framework/display/ImageSetFormat.h"

template <typename T>
class Tessel : public TesselBase {
  public:
    // Loaded through the application, shared with a container already loaded under that name; an empty
    // name loads nothing.
    explicit Tessel(const std::string& name) : TesselBase(name) {
        if (!name.empty() && GlobalApplication != nullptr) GlobalApplication->LoadTessel(this);
    }
    // Loaded from a memory image; the cursor moves past what was read, never beyond `end`.
    Tessel(const std::string& name, const uint8_t*& cursor, const uint8_t* end) : TesselBase(name) {
        if (GlobalApplication != nullptr) GlobalApplication->LoadTesselFromRecord(this, cursor, end);
    }
    Tessel() : TesselBase("Default Tessel") {}
    Tessel(const Tessel&) = delete;
    Tessel& operator=(const Tessel&) = delete;
    // One user fewer of the loaded file; the last one's count record deletes the items.
    ~Tessel() override {
        if (GlobalApplication != nullptr) GlobalApplication->UnloadTessel(this);
    }

    // Reads the container file; a damaged file is reported and leaves the container empty.
    void ReadFromFile(const std::string& path, HFILE file) override {
        Clear();
        imageset::FileReader reader(file);
        const bool read = ReadFile(path, file, reader);
        Refuse(read, path, reader.Problem());
    }

    void ReadFromMemory(const std::string& path, const uint8_t*& cursor, const uint8_t* end) override {
        Clear();
        imageset::MemoryReader reader(cursor, end);
        const bool read = ReadMemory(path, reader);
        Refuse(read, path, reader.Problem());
    }

    void ShareFrom(TesselBase* loaded) override {
        auto* other = dynamic_cast<Tessel<T>*>(loaded);
        Assert(other != nullptr, "A container shares the items of another kind", kSource, __LINE__);
        if (other == nullptr) return;
        groupNames = other->groupNames;
        groupSizes = other->groupSizes;
        items = other->items;
        Index();
    }

    void DeleteItems() override {
        for (T* item : items) delete item;
        items.assign(items.size(), nullptr);
    }

    TesselBase* NewOfSameKind(const std::string& name) override {
        auto* made = new Tessel<T>();
        made->SetName(name);
        return made;
    }

    // What made the last read refuse its file; empty while nothing did.
    const std::string& Problem() const { return problem; }

    int16_t HasGroup(const std::string& name) const { return FindGroup(name) >= 0 ? 1 : 0; }
    int16_t FindGroup(const std::string& name) const {
        for (size_t g = 0; g < groupNames.size(); ++g)
            if (groupNames[g] == name) return static_cast<int16_t>(g);
        return -1;
    }
    // -1 when no group has the name.
    void SelectGroup(const std::string& name) { currentGroup = FindGroup(name); }
    void SetCurrentGroup(int16_t group) { currentGroup = group; }
    int16_t CurrentGroup() const { return currentGroup; }
    std::string CurrentGroupName() const {
        return ValidGroup(currentGroup) ? groupNames[Slot(currentGroup)] : "";
    }
    int16_t GroupCount() const { return static_cast<int16_t>(groupNames.size()); }
    int16_t ItemCount() const { return static_cast<int16_t>(items.size()); }
    // Group -1 is the current group; 0 for a group that does not exist.
    int16_t GetGroupSize(int16_t group = -1) const {
        group = Resolve(group);
        return ValidGroup(group) ? groupSizes[Slot(group)] : 0;
    }

    // The flat index of a group's frame (-1: the group's current frame; group -1: the current group); -1
    // when the group does not exist.
    int16_t ItemIndex(int16_t frame = -1, int16_t group = -1) const {
        group = Resolve(group);
        if (!ValidGroup(group)) return -1;
        if (frame == -1) frame = currentFrame[Slot(group)];
        return static_cast<int16_t>(firstItem[Slot(group)] + frame);
    }
    // The item, locked; null when the group has no such frame.
    T* GetItemAt(int16_t frame = -1, int16_t group = -1) {
        T* item = ItemInGroup(frame, group);
        if (item != nullptr) LockItem(*item);
        return item;
    }
    // The item as it is, not locked: its size and hot spot, for a caller that locks it only to draw it.
    const T* PeekItemAt(int16_t frame, int16_t group) const { return ItemInGroup(frame, group); }
    void ReleaseItemAt(int16_t frame = -1, int16_t group = -1) {
        T* item = ItemInGroup(frame, group);
        if (item != nullptr) UnlockItem(*item);
    }

    // The flat index of the group's first item of that name; -1 when it has none.
    int16_t FindItem(const std::string& itemName, int16_t group = -1) const {
        const int16_t frame = FrameOf(itemName, group);
        return frame < 0 ? -1 : static_cast<int16_t>(firstItem[Slot(Resolve(group))] + frame);
    }
    // In the first group of that name, or in the current group when no group has it.
    int16_t FindItemInNamedGroup(const std::string& itemName, const std::string& groupName) const {
        const int16_t group = FindGroup(groupName);
        return FindItem(itemName, group >= 0 ? group : currentGroup);
    }
    // The item, locked; null when there is none of that name.
    T* GetItem(const std::string& itemName, const std::string& groupName) {
        return LockedAt(FindItemInNamedGroup(itemName, groupName));
    }
    T* GetItemInGroup(const std::string& itemName, int16_t group = -1) {
        return LockedAt(FindItem(itemName, group));
    }
    void ReleaseItem(const std::string& itemName, const std::string& groupName) {
        UnlockAt(FindItemInNamedGroup(itemName, groupName));
    }
    void ReleaseItemInGroup(const std::string& itemName, int16_t group = -1) {
        UnlockAt(FindItem(itemName, group));
    }
    // The item's index within the current group, or -1.
    int16_t FindItemInCurrentGroup(const std::string& itemName) const { return FrameOf(itemName, -1); }
    // Unlocks every item completely; answers the item count.
    int16_t UnlockAll() {
        for (T* item : items)
            if (item != nullptr) UnlockItemAll(*item);
        return ItemCount();
    }

    // The group's counter moves to its next frame, back to 0 after the last.
    void AdvanceFrame(int16_t group = -1) {
        group = Resolve(group);
        if (!ValidGroup(group)) return;
        int16_t& frame = currentFrame[Slot(group)];
        frame = static_cast<int16_t>(frame + 1 >= groupSizes[Slot(group)] ? 0 : frame + 1);
    }
    void AdvanceFrameByName(const std::string& groupName) {
        for (size_t g = 0; g < groupNames.size(); ++g)
            if (groupNames[g] == groupName) AdvanceFrame(static_cast<int16_t>(g));
    }
    void SetFrame(int16_t frame) {
        if (ValidGroup(currentGroup)) currentFrame[Slot(currentGroup)] = frame;
    }
    int16_t CurrentFrame() const { return ValidGroup(currentGroup) ? currentFrame[Slot(currentGroup)] : -1; }
    // The current group's counter becomes the item's index within it, or -1 when it has no such item.
    void SetFrameByName(const std::string& itemName) { SetFrame(FrameOf(itemName, -1)); }

  private:
    static constexpr const char* kSource = "..\\BASALT\\TESSEL";

    static size_t Slot(int16_t group) { return static_cast<size_t>(group); }
    int16_t Resolve(int16_t group) const { return group == -1 ? currentGroup : group; }
    bool ValidGroup(int16_t group) const { return group >= 0 && Slot(group) < groupNames.size(); }

    T* ItemInGroup(int16_t frame, int16_t group) const {
        group = Resolve(group);
        if (!ValidGroup(group)) return nullptr;
        if (frame == -1) frame = currentFrame[Slot(group)];
        if (frame < 0 || frame >= groupSizes[Slot(group)]) return nullptr;
        return items[Slot(static_cast<int16_t>(firstItem[Slot(group)] + frame))];
    }
    int16_t FrameOf(const std::string& itemName, int16_t group) const {
        group = Resolve(group);
        if (!ValidGroup(group)) return -1;
        for (int16_t k = 0; k < groupSizes[Slot(group)]; ++k) {
            const T* item = items[Slot(static_cast<int16_t>(firstItem[Slot(group)] + k))];
            if (item != nullptr && item->GetName() == itemName) return k;
        }
        return -1;
    }
    T* LockedAt(int16_t index) {
        if (index < 0) return nullptr;
        T* item = items[Slot(index)];
        LockItem(*item);
        return item;
    }
    void UnlockAt(int16_t index) {
        if (index >= 0) UnlockItem(*items[Slot(index)]);
    }
    static void LockItem(T& item) {
        if constexpr (requires { item.Lock(); }) item.Lock();
    }
    static void UnlockItem(T& item) {
        if constexpr (requires { item.Unlock(); }) item.Unlock();
    }
    static void UnlockItemAll(T& item) {
        if constexpr (requires { item.UnlockAll(); }) item.UnlockAll();
    }

    // The group tables from the names and sizes: first items by accumulation, every counter at frame 0,
    // the first group current.
    void Index() {
        firstItem.clear();
        int16_t first = 0;
        for (int16_t count : groupSizes) {
            firstItem.push_back(first);
            first = static_cast<int16_t>(first + count);
        }
        currentFrame.assign(groupSizes.size(), 0);
        currentGroup = 0;
    }

    void Clear() {
        groupNames.clear();
        groupSizes.clear();
        items.clear();
        Index();
        problem.clear();
    }

    // Takes an item made from the reader's position, refusing a damaged one.
    bool Take(T* item) {
        items.push_back(item);
        if (item->Problem().empty()) return true;
        problem = item->Problem();
        return false;
    }

    bool ReadFile(const std::string& path, HFILE file, imageset::FileReader& reader) {
        imageset::Header header;
        if (!reader.ReadHeader(header)) return false;
        for (uint16_t g = 0; g < header.groups; ++g) {
            imageset::Group group;
            if (!reader.ReadGroup(group, g + 1 == header.groups, header.items - items.size())) return false;
            groupNames.push_back(group.name);
            groupSizes.push_back(static_cast<int16_t>(group.items));
            for (uint16_t k = 0; k < group.items; ++k)
                if (!Take(new T(path, file))) return false;
            if (!reader.SeekNextGroup(group)) return false;
        }
        return reader.CheckItemTotal(header, items.size());
    }

    bool ReadMemory(const std::string& path, imageset::MemoryReader& reader) {
        imageset::Header header;
        if (!reader.ReadHeader(header)) return false;
        size_t total = 0;
        for (uint16_t g = 0; g < header.groups; ++g) {
            imageset::Group group;
            if (!reader.ReadGroup(group)) return false;
            groupNames.push_back(group.name);
            groupSizes.push_back(static_cast<int16_t>(group.items));
            total += group.items;
        }
        if (!reader.CheckItemTotal(header, total)) return false;
        for (uint16_t k = 0; k < header.items; ++k)
            if (!Take(new T(path, reader.Cursor(), reader.End()))) return false;
        return true;
    }

    // Indexes a read container, or deletes what a refused read made and tells the player which file is
    // damaged and how.
    void Refuse(bool read, const std::string& path, const std::string& readerProblem) {
        if (read) {
            Index();
            return;
        }
        const std::string why = problem.empty() ? readerProblem : problem;
        DeleteItems();
        Clear();
        problem = why;
        if (GlobalApplication != nullptr)
            GlobalApplication->MessageBox("Image-set file",
                                          "The image-set file " + path + " is damaged: " + why + ".",
                                          MB_OK | MB_ICONSTOP);
    }

    int16_t currentGroup = 0;
    std::vector<int16_t> firstItem;
    std::vector<std::string> groupNames;
    std::vector<int16_t> groupSizes;
    std::vector<int16_t> currentFrame;
    std::vector<T*> items;
    std::string problem;
};
