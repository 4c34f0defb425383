// StartNetDlg: asks the player's name, and the server and port, before a socket link is made.
#pragma once

#include <cstdint>
#include <string>

#include "framework/display/Dialog.h"

// Runs modally with "StartServer" (name and port) or "StartClient" (name, server and port); OK ends with 1.
class StartNetDlg : public Dialog {
  public:
    static constexpr const char* kServerTemplate = "StartServer";
    static constexpr const char* kClientTemplate = "StartClient";
    static constexpr int16_t kNameEdit = 101, kServerEdit = 102, kPortEdit = 103;
    // The most characters read from each field.
    static constexpr size_t kFieldLength = 48;
    static constexpr const char* kDefaultPort = "5000";

    StartNetDlg();

    void OnInitDialog() override;
    void OnCommand(int16_t id, int16_t code) override;

    int32_t Port() const { return port; }
    const std::string& PlayerName() const { return playerName; }
    const std::string& ServerName() const { return serverName; }

  private:
    std::string Field(int16_t id);

    int32_t port = 0;
    std::string playerName;
    std::string serverName;
};
