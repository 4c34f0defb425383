// The session service's wire, written and read by its parts; not for other folders.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

#include "platform/core/win32/dplay.h"

namespace platform::detail::sessions {

// The wire: every message is "VXSS", the version (u16), the kind (u16) and the body's length (u32),
// then the body; numbers little-endian, a text as its u16 length (at most dp::kMaxText) and its bytes.
// ENUM and SESSION travel as datagrams, one message each; the rest over the TCP connection.
constexpr char kMagic[4] = {'V', 'X', 'S', 'S'};
constexpr uint16_t kVersion = 2;
constexpr std::size_t kHeaderSize = 12;
constexpr uint32_t kMaxBody = dp::kMaxMessage + 64;

enum Kind : uint16_t {
    ENUM = 1,              // application (never the password: the enquiry may go to the whole network)
    SESSION = 2,           // the session (as JOINED)
    JOIN = 3,              // password, application, instance
    JOINED = 4,            // instance, application, max players, current players, name, has password
    REFUSED = 5,           // result
    CREATE_PLAYER = 6,     // short name, long name
    YOU_ARE = 7,           // player id, current players, the host's player id
    PLAYER_CREATED = 8,    // player id, current players, short name, long name
    PLAYER_DESTROYED = 9,  // player id, current players
    DATA = 10,             // from, to, the bytes to the body's end
};

class Writer {
  public:
    explicit Writer(Kind kind) : kind(kind) {}
    Writer& U32(uint32_t value) {
        for (int i = 0; i < 4; ++i) body += static_cast<char>((value >> (8 * i)) & 0xFF);
        return *this;
    }
    Writer& Text(const std::string& text) {
        const std::size_t n = std::min(text.size(), dp::kMaxText);
        body += static_cast<char>(n & 0xFF);
        body += static_cast<char>(n >> 8);
        body.append(text, 0, n);
        return *this;
    }
    Writer& Guid(const GUID& guid) {
        U32(guid.Data1).U32(static_cast<uint32_t>(guid.Data2) | (static_cast<uint32_t>(guid.Data3) << 16));
        body.append(reinterpret_cast<const char*>(guid.Data4), 8);
        return *this;
    }
    Writer& Raw(const void* bytes, std::size_t n) {
        body.append(static_cast<const char*>(bytes), n);
        return *this;
    }
    std::string Message() const {
        std::string message(kMagic, 4);
        message += static_cast<char>(kVersion & 0xFF);
        message += static_cast<char>(kVersion >> 8);
        message += static_cast<char>(kind & 0xFF);
        message += static_cast<char>(kind >> 8);
        const auto n = static_cast<uint32_t>(body.size());
        for (int i = 0; i < 4; ++i) message += static_cast<char>((n >> (8 * i)) & 0xFF);
        return message + body;
    }

  private:
    Kind kind;
    std::string body;
};

// Reads a body; any read past its end, or a text too long or holding a zero, fails the whole body.
class Reader {
  public:
    explicit Reader(const std::string& body) : body(body) {}
    uint32_t U32() {
        if (!Have(4)) return 0;
        uint32_t value = 0;
        for (int i = 0; i < 4; ++i)
            value |= static_cast<uint32_t>(static_cast<uint8_t>(body[at + i])) << (8 * i);
        at += 4;
        return value;
    }
    std::string Text() {
        if (!Have(2)) return {};
        const std::size_t n = static_cast<uint8_t>(body[at]) | (static_cast<uint8_t>(body[at + 1]) << 8);
        at += 2;
        if (n > dp::kMaxText || !Have(n)) return Fail();
        std::string text = body.substr(at, n);
        at += n;
        if (text.find('\0') != std::string::npos) return Fail();
        return text;
    }
    GUID Guid() {
        GUID guid{};
        guid.Data1 = U32();
        const uint32_t middle = U32();
        guid.Data2 = static_cast<WORD>(middle & 0xFFFF);
        guid.Data3 = static_cast<WORD>(middle >> 16);
        if (Have(8)) {
            std::memcpy(guid.Data4, body.data() + at, 8);
            at += 8;
        }
        return guid;
    }
    std::string Rest() {
        std::string rest = body.substr(at);
        at = body.size();
        return rest;
    }
    // True while every read held.
    bool Ok() const { return ok; }
    // True when every read held and the body was read to its end.
    bool Whole() const { return ok && at == body.size(); }

  private:
    bool Have(std::size_t n) {
        if (ok && body.size() - at >= n) return true;
        ok = false;
        return false;
    }
    std::string Fail() {
        ok = false;
        return {};
    }

    const std::string& body;
    std::size_t at = 0;
    bool ok = true;
};

}  // namespace platform::detail::sessions
