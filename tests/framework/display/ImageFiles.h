// Image-set files built field by field for the display tests: item records with their pixels, and the
// files that hold them.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "framework/display/Blit.h"
#include "platform/core/win32.h"
#include "tests/fixtures/FieldBytes.h"

namespace fixtures {

struct ItemSketch {
    std::string name;
    int32_t width = 0;
    int32_t height = 0;
    int32_t hotX = 0;
    int32_t hotY = 0;
    int32_t type = 1;
    // Image rows top first, `width` pixels each.
    std::vector<std::vector<uint8_t>> rows;
};

// The pixel data of an item as files hold it: rows padded to a multiple of 4 (padding 99), or row records.
inline std::string PixelData(const ItemSketch& item) {
    const int32_t stride = (item.width + 3) / 4 * 4;
    std::vector<uint8_t> plain;
    for (const auto& row : item.rows) {
        plain.insert(plain.end(), row.begin(), row.end());
        plain.resize(plain.size() + static_cast<size_t>(stride - item.width), 99);
    }
    if (item.type == 4 || item.type == 6)
        plain = EncodeRuns(plain.data(), item.width, item.height, stride, item.type == 6).value();
    return std::string(plain.begin(), plain.end());
}

// The 150-byte record of an item and its pixel data; `next` is the next record's position or 0.
inline FieldBytes ItemRecord(const ItemSketch& item, const std::string& data, int64_t next) {
    FieldBytes bytes;
    bytes.Padded(item.name, 128)
        .Shorts({item.width, item.height, item.hotX, item.hotY, item.type})
        .Long(static_cast<int64_t>(data.size()))
        .Long(0)
        .Long(next)
        .Raw(data);
    return bytes;
}

struct GroupSketch {
    std::string name;
    std::vector<ItemSketch> items;
};

// A container file of the groups and its memory image, whose item records point at the file's pixels.
struct ContainerBytes {
    std::string file;
    std::string memory;
};

inline ContainerBytes Container(const std::vector<GroupSketch>& groups) {
    int32_t itemCount = 0;
    for (const GroupSketch& group : groups) itemCount += static_cast<int32_t>(group.items.size());
    FieldBytes file;
    file.Padded("container", 128).Shorts({static_cast<int32_t>(groups.size()), itemCount});
    FieldBytes memory;
    memory.Shorts({static_cast<int32_t>(groups.size()), itemCount});
    FieldBytes memoryItems;
    for (const GroupSketch& group : groups) {
        memory.Padded(group.name, 24).Short(static_cast<int32_t>(group.items.size()));
        FieldBytes records;
        const int64_t first = static_cast<int64_t>(file.Bytes().size()) + 138;
        for (size_t k = 0; k < group.items.size(); ++k) {
            const ItemSketch& item = group.items[k];
            const std::string data = PixelData(item);
            const int64_t at = first + static_cast<int64_t>(records.Bytes().size());
            const int64_t next =
                k + 1 < group.items.size() ? at + 150 + static_cast<int64_t>(data.size()) : 0;
            records.Append(ItemRecord(item, data, next));
            memoryItems.Padded(item.name, 24)
                .Shorts({item.width, item.height, item.hotX, item.hotY, item.type})
                .Long(static_cast<int64_t>(data.size()))
                .Long(at + 150);
        }
        file.Padded(group.name, 128)
            .Short(static_cast<int32_t>(group.items.size()))
            .Long(0)
            .Long(first + static_cast<int64_t>(records.Bytes().size()))
            .Append(records);
    }
    memory.Append(memoryItems);
    return {file.Bytes(), memory.Bytes()};
}

// A temporary folder of this process's own (ctest runs test processes side by side), ending in '/'.
inline std::string TestFolder(const std::string& name) {
    const std::string folder = ::testing::TempDir() + name + "-" + std::to_string(::getpid()) + "/";
    std::filesystem::create_directories(folder);
    return folder;
}

// Writes a file under this process's temporary folder; answers its path.
inline std::string WriteTestFile(const std::string& name, const std::string& bytes) {
    const std::string path = TestFolder("vx-display") + name;
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
}

// The image-set index: a count, then per container its file name and its name.
inline std::string IndexFile(const std::vector<std::pair<std::string, std::string>>& fileAndContainer) {
    FieldBytes bytes;
    bytes.Short(static_cast<int32_t>(fileAndContainer.size()));
    for (const auto& [file, container] : fileAndContainer) bytes.Padded(file, 13).Padded(container, 128);
    return bytes.Bytes();
}

// Reads the container file at `path` into `container`.
template <class Container>
void ReadContainerFile(Container& container, const std::string& path) {
    const HFILE file = _lopen(path.c_str(), OF_READ);
    container.ReadFromFile(path, file);
    _lclose(file);
}

}  // namespace fixtures
