// The application the game's readers run on inside the data tools: its data folder is one folder, it loads
// no art and runs nothing, and it keeps what the readers would have told the player.
#pragma once

#include <cstdint>
#include <string>
#include <utility>

#include "framework/bus/Application.h"

namespace vxscenario {

class FolderApp : public Application {
  public:
    explicit FolderApp(std::string folder) : folder_(std::move(folder)) {}
    void LoadTesselByMap(TesselBase*) override {}
    void LoadTesselFromRecord(TesselBase&, const uint8_t*&, const uint8_t*) override {}
    void StartTimer(int32_t) override {}
    void StopTimer() override {}
    void SetCursor(const void*) override {}
    int16_t Run() override { return 0; }
    bool IsMessageWaiting() override { return false; }
    int16_t HandleOneMessage() override { return 0; }
    void WaitForMessage(uint32_t) override {}
    int16_t DibOrientation() override { return 0; }
    const char* DataPath(int16_t) override { return folder_.c_str(); }
    bool ChooseFile(std::string&, const std::string&, const std::string&) override { return false; }
    int MessageBox(const std::string&, const std::string& text, unsigned) override {
        told += (told.empty() ? "" : "; ") + text;
        return 1;
    }
    uint32_t TickCount() override { return 0; }
    void Beep() override {}
    void SetStatusText(const std::string&, uint16_t) override {}
    std::string LoadString(uint32_t id) override { return "string " + std::to_string(id); }

    std::string told;

  private:
    std::string folder_;
};

}  // namespace vxscenario
