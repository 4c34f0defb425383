// Bases of the image-set ("Tessel") containers: a named container the application can load, share and
// release without knowing its item type, and the named item record. Concrete containers and the file
// format belong to the display framework.
#pragma once

#include <cstdint>
#include <string>
#include <utility>

#include "platform/core/win32.h"

class TesselBase {
  public:
    explicit TesselBase(const std::string& name) : name(name) {}
    virtual ~TesselBase() = default;
    // Fills the container from an open image-set file; `path` is that file's full path.
    virtual void ReadFromFile(const std::string& path, HFILE file) = 0;
    // Fills the container from a record in memory; the cursor moves past what was read, never beyond `end`.
    virtual void ReadFromMemory(const std::string& path, const uint8_t*& cursor, const uint8_t* end) = 0;
    // Takes the loaded container's group tables and item pointers, without copying the items.
    virtual void ShareFrom(TesselBase* loaded) = 0;
    virtual void DeleteItems() = 0;
    // A new, empty container of the same kind with the given name; the caller owns it.
    virtual TesselBase* NewOfSameKind(const std::string& name) = 0;

    std::string Name() const { return name; }
    void SetName(const std::string& newName) { name = newName; }
    // The master whose items this container shares; null while it shares none.
    TesselBase* SharedMaster() const { return master; }
    void ForgetMaster() { master = nullptr; }

  private:
    friend class TesselCount;
    std::string name;
    TesselBase* master = nullptr;
};

// A named item read from an image-set file.
class TesselStorage {
  public:
    // Reads the item's 128-byte name field from the file (text up to its terminator, at most 127 characters).
    TesselStorage(const std::string& path, HFILE file);
    TesselStorage() = default;
    TesselStorage(const TesselStorage& other) = default;
    TesselStorage& operator=(const TesselStorage& other) = default;
    virtual ~TesselStorage() = default;
    const std::string& Name() const { return name; }

  private:
    std::string name;
};

// One loaded master container and its use count (the registry's own reference counts one).
class TesselCount {
  public:
    // `file` names the data file the master was read from; empty for one read from a record in memory.
    explicit TesselCount(TesselBase* master, std::string file = {})
        : container(master), file(std::move(file)) {}
    ~TesselCount();
    TesselCount(const TesselCount&) = delete;
    TesselCount& operator=(const TesselCount&) = delete;
    // Lets `user` share the master's items; one use more.
    void AddRef(TesselBase* user);
    // One use less; the new count.
    int16_t Release();
    std::string Name() const { return container->Name(); }
    TesselBase* Master() const { return container; }
    const std::string& File() const { return file; }
    int16_t Count() const { return count; }

  private:
    TesselBase* container;
    std::string file;
    int16_t count = 1;
};
