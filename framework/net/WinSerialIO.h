// WinSerialIO: the link base that owns a hidden "CommBox" window, through which a transport receives its
// notifications on the GUI thread, with the wait and download dialogs; and the download block's CRC check.
#pragma once

#include <cstdint>
#include <string>

#include "framework/net/SerialIO.h"
#include "platform/core/win32.h"

class WinSerialIO : public SerialIO {
  public:
    // Registers the class "CommBox" unless it is registered already and makes this link's hidden window;
    // makes the modeless "WaitBox" dialog when the resources hold its template (the game's do not).
    WinSerialIO(Mode mode, const std::string& connectionName = "Unnamed Win Serial Connection",
                uint32_t connectionValue = 0, const std::string& componentName = "Unnamed WinSerialIO");
    ~WinSerialIO() override;

    // What the link's window receives.
    virtual LRESULT WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) = 0;

    // Shows the "DownloadBox" dialog with `text` and keeps the messages flowing until the transfer clears the
    // downloading flag; 0 then. When the player cancels first, writes the cancel bytes to the peer and raises
    // CommError CANCELLED ("Transaction Cancelled").
    int16_t ShowDownloadBox(const std::string& text);
    void EndDownload() { downloading = 0; }

    HWND LinkWindow() const { return linkWindow; }
    HWND WaitDialog() const { return waitDialog; }

    // The cancel bytes written to the peer of a cancelled download.
    static constexpr const char* kCancelText = "\x18\x18";

  protected:
    int16_t downloading = 0;
    HWND linkWindow = nullptr;
    HWND waitDialog = nullptr;
    HWND downloadDialog = nullptr;
};

// The procedure of every "CommBox" window: its link's WindowProc, the link busy meanwhile, or the default
// procedure when the link is gone.
LRESULT CommBoxWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// How many wait dialogs are shown.
int32_t ShownWaitDialogs();

// A download block: 64 data bytes, then four bytes of which only the low four bits count.
constexpr int32_t kDownloadBlockSize = 68;
// Packs the four 4-bit values into bytes 64 and 65 (64 << 4 | 65, 66 << 4 | 67; bits above the low four
// of bytes 65 and 67 are dropped) and answers the CRC-16 of the first 66 bytes.
uint16_t CheckDownloadBlock(uint8_t (&block)[kDownloadBlockSize]);
// CRC-16 with the polynomial 0x1021, initial value 0, most significant bit first, no reflection and no
// final XOR; "123456789" gives 0x31C3.
uint16_t ComputeCrc16(const uint8_t* bytes, int32_t count);
