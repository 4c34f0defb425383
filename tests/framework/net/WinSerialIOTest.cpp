// Tests of the windowed link base: the hidden windows, the download box and the download block's CRC.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/net/WinSerialIO.h"
#include "tests/fixtures/TestApp.h"

namespace {

// Records what its window receives; WM_USER ends a download, WM_USER + 1 cancels it.
class WindowLink : public WinSerialIO {
  public:
    WindowLink() : WinSerialIO(FRAME_MODE) {}
    int16_t Open() override { return 1; }
    void Close() override {}
    int16_t Read() override { return 0; }
    void SetProtocol(int16_t) override {}
    int16_t Write(const char* bytes, uint16_t length, int16_t) override {
        written.emplace_back(bytes, length);
        return 1;
    }
    // The message is recorded before it is acted on. The fixed answer 7 lets a test tell that
    // SendMessage's result came from this override.
    LRESULT WindowProc(HWND, UINT message, WPARAM, LPARAM) override {
        received.push_back(message);
        if (message == WM_USER) EndDownload();
        if (message == WM_USER + 1) Cancel();
        return 7;
    }

    std::vector<UINT> received;
    std::vector<std::string> written;
};

TEST(Crc16Test, KnownValues) {
    const std::string digits = "123456789";
    EXPECT_EQ(ComputeCrc16(nullptr, 0), 0);
    // This is the published check value of CRC-16/XMODEM (polynomial 0x1021, start value 0). A
    // start value of 0 also explains why no bytes give 0 above.
    EXPECT_EQ(ComputeCrc16(reinterpret_cast<const uint8_t*>(digits.data()), 9), 0x31C3);
}

TEST(Crc16Test, DownloadBlockPacksItsFourNibblesAndChecksSixtySixBytes) {
    uint8_t block[kDownloadBlockSize] = {};
    for (int i = 0; i < 64; ++i) block[i] = static_cast<uint8_t>(i * 3);
    block[64] = 1;
    block[65] = 0x22;  // only the low four bits count
    block[66] = 3;
    block[67] = 4;
    const uint16_t crc = CheckDownloadBlock(block);
    // Bytes 64 to 67 hold one nibble each and are packed in place, high nibble first: 1 and 0x22 &
    // 0x0F = 2 give 0x12, 3 and 4 give 0x34.
    EXPECT_EQ(block[64], 0x12);
    EXPECT_EQ(block[65], 0x34);
    // The CRC covers the 64 data bytes and the two packed ones, so it matches only when computed
    // after the packing.
    EXPECT_EQ(crc, ComputeCrc16(block, 66));
}

class WinSerialIOTest : public ::testing::Test {
  protected:
    fixtures::AppFixture fixture;
};

TEST_F(WinSerialIOTest, EachLinkHasItsOwnHiddenWindowOfOneClass) {
    WindowLink first;
    WindowLink second;
    ASSERT_NE(first.LinkWindow(), nullptr);
    ASSERT_NE(second.LinkWindow(), nullptr);
    EXPECT_NE(first.LinkWindow(), second.LinkWindow());
    EXPECT_FALSE(IsWindowVisible(first.LinkWindow()));
    // The exact lists below also require that nothing from the creation of the windows is
    // recorded.
    EXPECT_EQ(SendMessage(second.LinkWindow(), WM_USER + 5, 0, 0), 7);
    EXPECT_TRUE(first.received.empty());
    EXPECT_EQ(second.received, std::vector<UINT>{WM_USER + 5});
    EXPECT_EQ(first.WaitDialog(), nullptr) << "the resources hold no wait dialog";
}

TEST_F(WinSerialIOTest, DownloadBoxReturnsWhenTheTransferEnds) {
    WindowLink link;
    // The message is queued before the box opens, because ShowDownloadBox does not return until
    // the download ends. It is handled once the box lets messages through.
    PostMessage(link.LinkWindow(), WM_USER, 0, 0);
    EXPECT_EQ(link.ShowDownloadBox("Receiving the scenario"), 0);
    EXPECT_TRUE(link.written.empty());
}

TEST_F(WinSerialIOTest, CancelledDownloadTellsThePeerAndRaises) {
    WindowLink link;
    PostMessage(link.LinkWindow(), WM_USER + 1, 0, 0);
    try {
        link.ShowDownloadBox("Receiving the scenario");
        FAIL() << "a cancelled download raises";
    } catch (const CommError& error) {
        EXPECT_EQ(error.kind, CommError::CANCELLED);
        EXPECT_EQ(error.text, "Transaction Cancelled");
    }
    // Both cancel bytes go out in a single Write, as one string of two characters.
    EXPECT_EQ(link.written, std::vector<std::string>{"\x18\x18"});
    // The cancel mark is cleared by the time the error arrives, so it does not carry over to a
    // later download.
    EXPECT_FALSE(link.IsCancelled());
}

}  // namespace
