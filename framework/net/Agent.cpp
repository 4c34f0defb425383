// Agent, OutString and RunAgent.
#include "framework/net/Agent.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <typeinfo>

#include "framework/bus/Application.h"
#include "framework/bus/Message.h"
#include "framework/net/SerialIO.h"

// Runs one exchange at a time with the peer of a serial link. RunAgent lends the agent the link,
// the receive buffer and an extra payload, calls its Run, and takes them back however Run ends.
// Inside Run, the waits poll the buffer through SerialIO::Pump until their test holds, the time
// runs out or the cancel flag, set by "CommCancel", stops them. Outside a run the buffer pointer
// is null and the waits answer 0 at once.
Agent::Agent(const std::string& name) : Component(name) {}

Agent::~Agent() = default;

void Agent::Init() {
    Subscribe<&Agent::OnCommCancel>(Message<NoData>("CommCancel"));
}

int16_t Agent::WaitForText(int16_t, const List<std::string>& texts) {
    if (!receiveBuffer) return 0;
    int16_t index = 0;
    SerialIO::Pump(
        [&] {
            int16_t n = 1;
            for (const std::string& text : texts) {
                // Texts are tried in list order, so the first listed text present wins, even if a
                // later one stands earlier in the buffer. A text longer than kMaxFindLength is
                // matched by its start alone.
                if (receiveBuffer->Find(text.substr(0, SuperString::kMaxFindLength)) >= 0) {
                    index = n;
                    return true;
                }
                ++n;
            }
            return false;
        },
        SerialIO::kWaitTimeoutMs, "Application Halt", cancelled);
    return index;
}

int16_t Agent::WaitForChar(int16_t, const std::string& characters) {
    if (!receiveBuffer) return 0;
    int16_t index = 0;
    SerialIO::Pump(
        [&] {
            for (std::size_t n = 0; n < characters.size(); ++n) {
                if (receiveBuffer->FindChar(characters[n]) >= 0) {
                    // Counted from 1, since 0 means nothing was found: with "YN", a buffer holding
                    // only N gives 2.
                    index = static_cast<int16_t>(n + 1);
                    return true;
                }
            }
            return false;
        },
        SerialIO::kWaitTimeoutMs, "Application halt", cancelled);
    return index;
}

int16_t Agent::WaitForLength(int16_t, int32_t length) {
    if (!receiveBuffer) return 0;
    return SerialIO::Pump([&] { return receiveBuffer->GetLength() >= length; }, SerialIO::kWaitTimeoutMs,
                          "Application Halt", cancelled)
               ? 1
               : 0;
}

std::string Agent::TypeName() const {
    const char* mangled = typeid(*this).name();
    int status = 0;
    std::unique_ptr<char, decltype(&std::free)> name(abi::__cxa_demangle(mangled, nullptr, nullptr, &status),
                                                     &std::free);
    // Falls back to the raw type name when demangling fails.
    return status == 0 && name ? name.get() : mangled;
}

void OutString::Run() {
    if (link) link->WriteText(text, 0);
}

void RunAgent(Agent& agent, SerialIO& link, SuperString& receiveBuffer, ContainerBase* extra) {
    agent.link = &link;
    agent.receiveBuffer = &receiveBuffer;
    agent.extra = extra;
    auto finish = [&] {
        delete agent.extra;
        agent.extra = nullptr;
        agent.link = nullptr;
        agent.receiveBuffer = nullptr;
    };
    if (GlobalApplication) GlobalApplication->BeginWait();
    try {
        agent.Run();
    } catch (...) {
        // The application's wait ends and the borrowed pointers are cleared before the exception
        // passes on, so a failed run leaves the same state as a finished one.
        if (GlobalApplication) GlobalApplication->EndWait();
        finish();
        throw;
    }
    if (GlobalApplication) GlobalApplication->EndWait();
    finish();
}
