// The cursor files as the platform reads them: every name the game asks for in both forms, animated, the hot
// spot on an opaque pixel where the point is, the sixteen-colour form in those colours only.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "platform/display/cursors.h"
#include "tools/vxcursor/AniFile.h"
#include "tools/vxcursor/CursorArt.h"

namespace {

platform::CursorRead Read(const std::string& bytes) {
    return platform::ReadCursorFile(std::vector<BYTE>(bytes.begin(), bytes.end()));
}

// Where the point of each cursor lies: the box its hot spot must fall in.
struct Point {
    const char* name;
    int left, top, right, bottom;
};
constexpr Point kPoints[] = {
    {"N", 12, 0, 19, 5},     {"NE", 24, 2, 31, 9},  {"E", 26, 12, 31, 19},       {"SE", 24, 24, 31, 31},
    {"S", 12, 26, 19, 31},   {"SW", 0, 24, 7, 31},  {"W", 0, 12, 5, 19},         {"NW", 0, 0, 7, 7},
    {"sword", 0, 0, 4, 4},   {"arrow", 0, 0, 4, 4}, {"axe", 0, 0, 5, 5},         {"bolt", 0, 0, 4, 4},
    {"javelin", 0, 0, 4, 4}, {"sling", 2, 2, 8, 8}, {"sundial", 14, 15, 17, 18},
};

TEST(CursorFiles, EveryCursorInBothFormsIsAnAnimatedCursorWithItsHotSpotOnItsPoint) {
    const std::vector<vxcursor::CursorArt> cursors = vxcursor::DrawAllCursors();
    ASSERT_EQ(cursors.size(), std::size(kPoints));
    const std::set<unsigned> sixteen = {0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080,
                                        0x008080, 0xC0C0C0, 0x808080, 0xFF0000, 0x00FF00, 0xFFFF00,
                                        0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF};
    for (size_t k = 0; k < cursors.size(); ++k) {
        const Point& point = kPoints[k];
        EXPECT_EQ(cursors[k].name, point.name);
        for (const bool low : {false, true}) {
            const platform::CursorRead read = Read(vxcursor::AniFile(cursors[k], low));
            const std::string what = std::string(point.name) + (low ? "8.ani" : ".ani");
            ASSERT_TRUE(read.ok) << what << ": " << read.error;
            EXPECT_GT(read.image.frames.size(), 1u) << what;
            for (const platform::CursorFrame& frame : read.image.frames) {
                EXPECT_EQ(frame.width, 32);
                EXPECT_GE(frame.hotX, point.left) << what;
                EXPECT_LE(frame.hotX, point.right) << what;
                EXPECT_GE(frame.hotY, point.top) << what;
                EXPECT_LE(frame.hotY, point.bottom) << what;
                EXPECT_NE(frame.pixels[static_cast<size_t>(frame.hotY * frame.width + frame.hotX)], 0u)
                    << what << ": the hot spot is a clear pixel";
                if (!low) continue;
                for (uint32_t pixel : frame.pixels)
                    if (pixel != 0) {
                        EXPECT_EQ(sixteen.count(pixel & 0xFFFFFF), 1u) << what;
                    }
            }
        }
    }
}

}  // namespace
