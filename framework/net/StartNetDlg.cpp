// The name, server and port dialog of the socket links.
#include "framework/net/StartNetDlg.h"

#include <cstdlib>

// Fills in the default port and, on OK, copies the three fields into members before ending, so
// that they can be read after the run.
StartNetDlg::StartNetDlg() : Dialog("Dialog Bitmaps", "Intro", "") {}

void StartNetDlg::OnInitDialog() {
    SetItemText(kPortEdit, kDefaultPort);
}

std::string StartNetDlg::Field(int16_t id) {
    return GetItemText(id).substr(0, kFieldLength);
}

void StartNetDlg::OnCommand(int16_t id, int16_t) {
    if (id == IDOK) {
        // Reading stops at the first non-digit: "5000x" gives 5000, "x" gives 0.
        port = static_cast<int32_t>(std::strtol(Field(kPortEdit).c_str(), nullptr, 10));
        playerName = Field(kNameEdit);
        serverName = Field(kServerEdit);
        End(1);
    } else if (id == IDCANCEL) {
        End(0);
    }
}
