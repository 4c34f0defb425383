// ChatMsg: the payload of "ChatMessage", a player's message with the names of the players it is for.
#pragma once

#include <string>

#include "framework/bus/Fields.h"
#include "framework/bus/List.h"
#include "framework/bus/Message.h"
#include "framework/bus/Payload.h"

class ChatMsg {
  public:
    ChatMsg() = default;
    ChatMsg(const std::string& sender, const std::string& text, const List<std::string>& recipients)
        : sender(sender), text(text), recipients(recipients) {}

    bool operator==(const ChatMsg&) const = default;

    std::string sender;
    std::string text;
    List<std::string> recipients;

    static void Fields(auto& f, auto& r) { f(r.sender, r.text, r.recipients); }
};
VX_TYPE_NAME(ChatMsg);
template <>
struct StreamForm<ChatMsg> : FieldsStreamForm<ChatMsg> {};

namespace msg {
inline constexpr Message<ChatMsg> ChatMessage{"ChatMessage"};
}  // namespace msg
