// The review sheet: drawn for our waves; a file that is none of them is named in a clear error.
#include <gtest/gtest.h>

#include <filesystem>

#include "tools/common/WholeFile.h"
#include "tools/vxsound/Sheet.h"
#include "tools/vxsound/WaveWriter.h"

namespace {

TEST(SheetTest, DrawsOurWavesAndRefusesWhatIsNoneOfThem) {
    const auto folder = std::filesystem::path(testing::TempDir()) / "sheet";
    std::filesystem::create_directories(folder);
    const std::string good = (folder / "good.wav").string(), png = (folder / "sheet.png").string();
    ASSERT_TRUE(tools::WriteWholeFile(good, vxsound::MakeWaveFile(std::vector<float>(5000, 0.5f), 1, 22050)));
    std::string error;
    // The same wave listed twice also covers a sheet of more than one file.
    EXPECT_TRUE(vxsound::WriteSheet(png, {good, good}, error)) << error;
    EXPECT_GT(std::filesystem::file_size(png), 0u);

    std::string noChannels = vxsound::MakeWaveFile(std::vector<float>(100, 0.5f), 1, 22050);
    // The count is little-endian and its high byte is already 0 for mono, so clearing the low byte
    // makes it zero channels.
    noChannels[22] = 0;
    std::string noRate = vxsound::MakeWaveFile(std::vector<float>(100, 0.5f), 1, 22050);
    // 22050 fits in the lower two of the rate's four bytes, so clearing these makes the whole rate
    // 0.
    noRate[24] = noRate[25] = 0;
    const struct {
        const char* name;
        std::string bytes;
    } bad[] = {{"short.wav", "RIFF"}, {"silentformat.wav", noChannels}, {"norate.wav", noRate}};
    for (const auto& b : bad) {
        const std::string path = (folder / b.name).string();
        ASSERT_TRUE(tools::WriteWholeFile(path, b.bytes));
        // The good wave goes first, so one bad file must fail the whole sheet and the error must
        // name that file.
        EXPECT_FALSE(vxsound::WriteSheet(png, {good, path}, error));
        EXPECT_EQ(error, path + " is no 16-bit wave of one or two channels");
    }
    // A file that cannot be read gets its own message, apart from one that has the wrong format.
    EXPECT_FALSE(vxsound::WriteSheet(png, {(folder / "missing.wav").string()}, error));
    EXPECT_EQ(error, "cannot read " + (folder / "missing.wav").string());
}

}  // namespace
