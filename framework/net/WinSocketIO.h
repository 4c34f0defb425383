// The socket links: WinSocketIO, a TCP connection to a host at a port or a named service, driven by the
// socket's notifications to the link window; WinTelnetIO, a text link on the telnet service that answers
// the peer's option negotiation.
#pragma once

#include <cstdint>
#include <string>

#include "framework/net/WinSerialIO.h"

class WinSocketIO : public WinSerialIO {
  public:
    // The notification of the link's socket: wParam the socket, lParam the event and its error.
    static constexpr UINT kSocketMessage = WM_USER;
    // A read takes the waiting bytes in pieces of this size.
    static constexpr int kReadPiece = 2048;
    // Bytes a slow peer has not taken yet wait in the link up to this much; past it the link fails.
    static constexpr std::size_t kMaxUnsent = 16 << 20;

    // A client of `host` at the port of the service `serviceName`, looked up when the link opens.
    WinSocketIO(const std::string& serviceName, const std::string& host, Mode mode,
                const std::string& connectionName = "Unnamed Win Serial Connection",
                uint32_t connectionValue = 0, const std::string& componentName = "Unnamed WinSocketIO");
    // A client of `host` at `port`.
    WinSocketIO(uint16_t port, const std::string& host, Mode mode,
                const std::string& connectionName = "Unnamed Win Serial Connection",
                uint32_t connectionValue = 0, const std::string& componentName = "Unnamed WinSocketIO");
    // The link of a socket a server accepted: connected, its notifications started at once.
    WinSocketIO(SOCKET socket, Mode mode, const std::string& connectionName = "Unnamed Win Serial Connection",
                uint32_t connectionValue = 0, const std::string& componentName = "Unnamed WinSocketIO");
    // No host, port or service: the base of a server.
    explicit WinSocketIO(Mode mode, const std::string& connectionName = "Unnamed Win Serial Connection",
                         uint32_t connectionValue = 0,
                         const std::string& componentName = "Unnamed WinSocketIO");
    // Closes the link when it is connected.
    ~WinSocketIO() override;

    // The link's messages, and "TCPIP Set Host", whose text becomes the host.
    void Init() override;
    // Connects to the host (1 at once when connected already); 0 after showing why it could not.
    int16_t Open() override;
    // When connected: stops the notifications, closes the socket, lets go of the sockets library and posts
    // CONNECTION_CLOSED when on a bus. A link that is not connected posts nothing, so that a peer's close
    // and a local one never report one connection lost twice.
    void Close() override;
    // Takes every waiting byte and processes it (frames, or STRING_IN in text mode).
    int16_t Read() override;
    void SetProtocol(int16_t) override {}
    // Sends every byte, in order; what the socket cannot take now is sent as soon as it has room. A failed
    // send shows "Binary send error"; a peer that takes nothing while more than kMaxUnsent bytes wait
    // fails the link. Always 1.
    int16_t Write(const char* bytes, uint16_t length, int16_t flag) override;
    // The socket's notifications: read, send what waits, or close; anything else to the default procedure.
    LRESULT WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;
    // Chooses the notifications of the socket for the link window and reports the connection opened.
    virtual void StartAsyncSelect();
    // The "Network Error" box: the last socket error, the connection's name and `message`.
    void ReportError(const std::string& message);

    const std::string& Host() const { return host; }
    uint16_t Port() const { return port; }
    SOCKET Socket() const { return socket; }
    // The socket links that exist, of every kind.
    static int16_t Count();

  protected:
    // Starts the sockets library for this link, once, filling `data` when given; false when it would not.
    bool StartSockets(WSADATA* data = nullptr);
    // Lets go of the link's hold on the sockets library.
    void StopSockets();

    std::string serviceName;
    std::string host;
    SOCKET socket = INVALID_SOCKET;
    uint16_t port = 0;

  private:
    void OnSetHost(const std::string& text);
    // Sends what waits; false when the socket failed.
    bool SendUnsent();

    std::string unsent;
    bool holdsSockets = false;
};

// A text link to a telnet server: answers every option the peer offers or asks for with a refusal, takes
// the peer's echo choice, and posts what remains as STRING_IN.
class WinTelnetIO : public WinSocketIO {
  public:
    explicit WinTelnetIO(const std::string& host = "Unnamed Windows Telnet Unit");
    ~WinTelnetIO() override;

    int16_t Read() override;

  protected:
    // Strips the negotiation out of received bytes, answering it, and answers the text left. A command
    // cut off at the end of the bytes waits for the next read.
    std::string Negotiate(const std::string& bytes);

  private:
    std::string partialCommand;
};
