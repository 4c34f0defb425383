// VXConnectNetDlg: the game's lobby. The host chooses the scenario with the embedded scenario chooser and
// tells everybody ("ScenarioChange"); every player checks that the same scenario file is on the machine,
// and a saved network game starts only with as many players as it was saved with.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "framework/net/ConnectNetDlg.h"
#include "game/control/payloads/SetupRecords.h"
#include "game/shell/ScenarioDlg.h"
#include "platform/core/win32.h"

class VXConnectNetDlg : public ConnectNetDlg {
  public:
    static constexpr uint32_t kHelpContext = 1000000192;
    // The string table's texts of the lobby's scenario.
    static constexpr uint32_t kTitleText = 1;
    static constexpr uint32_t kNotSelectedText = 92;
    static constexpr uint32_t kResumingCaption = 102;
    static constexpr uint32_t kScenarioDamagedText = 181;
    static constexpr uint32_t kScenarioMissingText = 185;

    // Scenario number -1 and no players expected for a new game; the saved game's scenario, file and
    // player count when a saved network game is resumed. `folder` is the scenario folder (none: the
    // application's).
    VXConnectNetDlg(int16_t isHost, const ConnectionInfo& self, int32_t scenarioNumber,
                    const std::string& scenarioFile, int16_t expectedPlayers, const std::string& folder = "");
    ~VXConnectNetDlg() override;

    void RegisterHandlers() override;
    void OnCommand(int16_t id, int16_t code) override;
    void OnInitDialog() override;
    // The scenario goes to a newcomer before anything else.
    void OnJoinRequest(const ConnectionInfo& info) override;
    // Resuming: only with the saved number of players.
    bool CanStart() override;

    // The lobby's scenario. A file given makes the number its entry of the scenario table, matched by name
    // (9 outside it), and gives the identifier from the file's header; the title is the string table's for an
    // entry of the table, else the header's. False, with the damage shown, when the file is not a scenario
    // file of the scenario folder that reads, or a file it names is missing.
    bool SetScenario(int32_t number, const std::string& file);
    // The host's scenario: accepted when it is none, or when this machine's file of that name is a scenario
    // file with the same identifier and the map and A/I scripts it names are here too, and then run as this
    // machine's table entry of that file name; otherwise this player tells the others in the lobby which
    // of its files are missing and leaves it.
    void OnScenarioChange(const ScenarioInfoStruct& scenario);

    const ScenarioInfoStruct& ScenarioInfo() const { return scenario; }
    int32_t ScenarioNumber() const { return scenario.scenario; }
    const std::string& ScenarioFile() const { return scenario.file; }
    ScenarioDlg& Chooser() { return scenarioDlg; }

    // The identifier as upper-case hexadecimal text in the form 8-4-4-16 digits (the last two groups of
    // bytes without a dash between them).
    static std::string FormatGuidText(const GUID& guid);
    // A name a scenario may have on the wire: a plain file name ending in ".scn", no device name.
    static bool IsScenarioFileName(const std::string& name);
    // The header's identifier and title of the scenario file at `path`; false when the file does not
    // open, does not begin with a zero word or ends inside the header.
    static bool ReadScenarioHeader(const std::string& path, GUID& identifier, std::string& title);

    // The files of the battle of scenario `file` that are not in the folder: the scenario itself, or the
    // map and A/I scripts a scenario that reads names, each once. Nothing more is named for a scenario
    // that does not read: its loader names the damage.
    std::vector<std::string> MissingFiles(const std::string& file) const;

  protected:
    // The chooser closes when the lobby must end under it.
    void CloseOwnDialogs() override;

  private:
    bool HasFile(const std::string& name) const;
    void OnScenarioChangeMessage(const ScenarioInfoStruct& scenario) { OnScenarioChange(scenario); }
    std::string PathOf(const std::string& file) const;
    void StopScenarioChanges();

    std::string folder;
    ScenarioDlg scenarioDlg;
    int16_t resuming;
    int16_t expectedPlayers;
    ScenarioInfoStruct scenario;
    bool hearingScenarios = false;
};
