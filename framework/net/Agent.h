// Agents: transactions a text-mode link runs against its peer, such as a login or the sending of a line.
// Whoever needs the exchange posts the agent in the payload of AGENT or URGENT_AGENT; the link owns it from
// then on, queues it, runs it and deletes it.
#pragma once

#include <cstdint>
#include <string>

#include "framework/bus/Component.h"
#include "framework/bus/List.h"
#include "framework/bus/Payload.h"
#include "framework/bus/SuperString.h"

class SerialIO;

// An object the link disposes of by deleting it.
class Deleteable {
  public:
    virtual void Release() = 0;
    virtual ~Deleteable() = default;
};

class Agent : public Deleteable, public Component {
  public:
    explicit Agent(const std::string& name = "Unnamed Agent");
    ~Agent() override;

    void Release() override {}
    void RegisterHandlers() override { Init(); }
    // Hears "CommCancel", which ends a running wait.
    virtual void Init();
    // The waits of the link on the running link's receive buffer: the 1-based index of what was found, or
    // 0 on time-out or cancel (the cancel flag is then cleared). Raise CommError APPLICATION_HALT when the
    // application must close. Only while the agent runs.
    virtual int16_t WaitForText(int16_t flag, const List<std::string>& texts);
    virtual int16_t WaitForChar(int16_t flag, const std::string& characters);
    virtual int16_t WaitForLength(int16_t flag, int32_t length);
    // The transaction.
    virtual void Run() = 0;

    std::string TypeName() const;
    bool IsCancelled() const { return cancelled != 0; }

  protected:
    friend void RunAgent(Agent& agent, SerialIO& link, SuperString& receiveBuffer, ContainerBase* extra);
    void OnCommCancel() { cancelled = 1; }

    int16_t one = 1;
    SuperString* receiveBuffer = nullptr;
    SerialIO* link = nullptr;
    ContainerBase* extra = nullptr;
    int16_t cancelled = 0;
};
VX_TYPE_NAME(Agent);

// Sends one line of text.
class OutString : public Agent {
  public:
    explicit OutString(const std::string& text) : Agent(text), text(text) {}
    void Run() override;

  private:
    std::string text;
};

// The login a link runs as soon as it is handed one, opening the link first; its transaction is empty.
class LoginAgent : public Agent {
  public:
    LoginAgent() : Agent("Login Agent") {}
    void Run() override {}
};

// Runs the agent on the link with the link's receive buffer, the application waiting meanwhile; deletes
// `extra` after the run. An exception of the run passes on after the wait ends.
void RunAgent(Agent& agent, SerialIO& link, SuperString& receiveBuffer, ContainerBase* extra);
