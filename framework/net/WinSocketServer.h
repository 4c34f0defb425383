// WinSocketServer: a listening socket that takes each incoming connection into a WinSocketIO of its own,
// named after the server and numbered, with the server's forward and accept lists, on the server's bus.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "framework/net/WinSocketIO.h"

class WinSocketServer : public WinSocketIO {
  public:
    WinSocketServer(uint16_t port, Mode mode,
                    const std::string& connectionName = "Unnamed Win Serial Connection",
                    uint32_t connectionValue = 0,
                    const std::string& componentName = "Unnamed WinSocketServer");
    // Deletes the accepted links, then closes the listening socket.
    ~WinSocketServer() override;

    // Only "StartServer": the server itself takes no text, agents or forwarded messages.
    void Init() override;
    // Listens at the port on every address; posts "ServerReady" with the ready text when listening, and
    // shows why not otherwise.
    void OnStartServer();

    int16_t Read() override { return 1; }
    int16_t Write(const char*, uint16_t, int16_t) override { return 1; }
    // The server itself never sends frames; its accepted links do.
    ContainerBase* SendToRemote(int32_t, const ContainerBase*) override { return nullptr; }
    // Accepts each incoming connection into a new link.
    LRESULT WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;

    const std::string& ReadyText() const { return readyText; }
    uint16_t ListeningPort() const { return listeningPort; }
    int16_t AcceptedCount() const { return acceptedCount; }
    const std::vector<std::unique_ptr<WinSocketIO>>& AcceptedLinks() const { return accepted; }

  private:
    // Shows `message` and lets go of what the start took.
    void FailStart(const std::string& message);
    void Accept();

    uint16_t listeningPort;
    std::vector<std::unique_ptr<WinSocketIO>> accepted;
    std::string readyText;
    int16_t acceptedCount = 0;
};
