// Image-set items: the 128-byte name field an item reads from its file.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "framework/bus/Tessel.h"
#include "platform/core/testing.h"

namespace {

// The name an item reads from a file holding `bytes`.
std::string NameFrom(const std::string& bytes) {
    const std::string path = "/tmp/vx-tessel-item-" + std::to_string(::getpid());
    std::ofstream(path, std::ios::binary) << bytes;
    OFSTRUCT info{};
    const HFILE file = OpenFile(path.c_str(), &info, OF_READ);
    EXPECT_NE(file, HFILE_ERROR);
    TesselStorage item(path, file);
    _lclose(file);
    std::remove(path.c_str());
    return item.Name();
}

TEST(TesselStorageTest, TheNameIsTheTextOfItsField) {
    platform::TestPlatform platform;
    EXPECT_EQ(NameFrom("Walk" + std::string(124, '\0')), "Walk");
    EXPECT_EQ(NameFrom(std::string(128, 'x')), std::string(127, 'x'));  // never past the field
    EXPECT_EQ(NameFrom("Wal"), "Wal");                                  // a file cut short
    EXPECT_EQ(NameFrom(""), "");
}

}  // namespace
