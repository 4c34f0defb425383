// The game's lobby: the scenario choice and the check of every player's copy of the scenario.
#include "game/net/VXConnectNetDlg.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "framework/bus/Application.h"
#include "framework/bus/SuperString.h"
#include "framework/bus/Utils.h"
#include "framework/net/DirectPlayIO.h"
#include "framework/net/NetMessages.h"
#include "game/model/ResourceIds.h"
#include "game/rules/ScenarioReader.h"
#include "game/shell/VXPreferences.h"
#include "platform/core/files.h"
#include "platform/core/win32/modules.h"

namespace {
const Message<ScenarioInfoStruct> kScenarioChange{"ScenarioChange"};
const Message<ConnectionEvent> kConnectionEvent = msg::ConnectionEventNotice;

// The largest scenario file the lobby reads through for the files it names, as the battle's loader does.
constexpr std::uintmax_t kMaxScenarioBytes = 4 * 1024 * 1024;

// The titles of the scenarios of the table, by number.
constexpr std::array<uint32_t, 9> kTableTitles{93, 94, 95, 96, 97, 98, 99, 85, 86};

std::string Lower(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}
}  // namespace

VXConnectNetDlg::VXConnectNetDlg(int16_t isHost, const ConnectionInfo& self, int32_t scenarioNumber,
                                 const std::string& scenarioFile, int16_t expectedPlayers,
                                 const std::string& folder)
    : ConnectNetDlg(isHost, self),
      folder(!folder.empty()                                       ? folder
             : GlobalApplication && GlobalApplication->DataPath(9) ? GlobalApplication->DataPath(9)
                                                                   : ""),
      scenarioDlg(this->folder),
      resuming(scenarioNumber != -1 ? 1 : 0),
      expectedPlayers(expectedPlayers) {
    SetScenario(scenarioNumber, scenarioFile);
}

VXConnectNetDlg::~VXConnectNetDlg() = default;

std::string VXConnectNetDlg::FormatGuidText(const GUID& guid) {
    return DirectPlayIO::GuidText(guid);
}

bool VXConnectNetDlg::IsScenarioFileName(const std::string& name) {
    if (!platform::IsPlainFileName(name)) return false;
    const std::string lower = Lower(name);
    if (lower.size() <= 4 || !lower.ends_with(".scn") || lower.find("..") != std::string::npos) return false;
    // The names Windows keeps for its devices, whatever the extension.
    std::string stem = lower.substr(0, lower.find('.'));
    for (const char* device : {"con", "prn", "aux", "nul"})
        if (stem == device) return false;
    if (stem.size() == 4 && (stem.starts_with("com") || stem.starts_with("lpt")) && stem[3] >= '0' &&
        stem[3] <= '9')
        return false;
    return true;
}

bool VXConnectNetDlg::ReadScenarioHeader(const std::string& path, GUID& identifier, std::string& title) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    unsigned char head[25];
    if (!in.read(reinterpret_cast<char*>(head), sizeof head)) return false;
    if (head[0] != 0 || head[1] != 0 || head[2] != 0 || head[3] != 0) return false;
    const auto word = [&head](int at) {
        uint32_t value = 0;
        for (int b = 3; b >= 0; --b) value = (value << 8) | head[at + b];
        return value;
    };
    identifier.Data1 = word(8);
    identifier.Data2 = static_cast<WORD>(head[12] | head[13] << 8);
    identifier.Data3 = static_cast<WORD>(head[14] | head[15] << 8);
    std::copy(head + 16, head + 24, identifier.Data4);
    std::string read(head[24], '\0');
    if (!in.read(read.data(), static_cast<std::streamsize>(read.size()))) return false;
    title = read;
    return true;
}

std::string VXConnectNetDlg::PathOf(const std::string& file) const {
    return platform::MapPath(folder + "/" + file);
}

bool VXConnectNetDlg::HasFile(const std::string& name) const {
    std::error_code error;
    return platform::IsPlainFileName(name) && name.find("..") == std::string::npos &&
           std::filesystem::is_regular_file(PathOf(name), error);
}

std::vector<std::string> VXConnectNetDlg::MissingFiles(const std::string& file) const {
    if (!IsScenarioFileName(file) || !HasFile(file)) return {file};
    // The map and the A/I scripts of a scenario that reads; the loader itself names what else is wrong.
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(PathOf(file), error);
    if (error || size > kMaxScenarioBytes) return {};
    std::ifstream in(PathOf(file), std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    SuperString stream(static_cast<int32_t>(bytes.size()));
    rules::Scenario read;
    if (!stream.Append(bytes.data(), static_cast<int32_t>(bytes.size())) ||
        rules::ReadScenario(stream, read) != 0)
        return {};
    std::vector<std::string> needed{read.mapFileName};
    needed.insert(needed.end(), read.homeScripts.begin(), read.homeScripts.end());
    needed.insert(needed.end(), read.visitorScripts.begin(), read.visitorScripts.end());
    std::vector<std::string> missing;
    for (const std::string& name : needed)
        if (!HasFile(name) && std::find(missing.begin(), missing.end(), name) == missing.end())
            missing.push_back(name);
    return missing;
}

bool VXConnectNetDlg::SetScenario(int32_t number, const std::string& file) {
    // A battle named by its file runs as the table's entry of that file, whatever number came with it.
    if (number != -1 && !file.empty()) number = ScenarioDlg::TableIndexOf(file);
    scenario.scenario = static_cast<SCENARIO>(number);
    scenario.file = file;
    if (number == -1) {
        scenario.title = model::LoadText(kNotSelectedText);
        return true;
    }
    const bool inTable = number >= 0 && number < static_cast<int32_t>(kTableTitles.size());
    if (!file.empty() || !inTable) {
        // Every player checks the file by its identifier, a battle of the table as any other.
        GUID identifier{};
        std::string title;
        if (!IsScenarioFileName(file) || !ReadScenarioHeader(PathOf(file), identifier, title) ||
            !MissingFiles(file).empty()) {
            scenario.identity.clear();
            scenario.title = model::LoadText(kNotSelectedText);
            Say(model::LoadText(kTitleText), model::LoadText(kScenarioDamagedText));
            return false;
        }
        scenario.identity = FormatGuidText(identifier);
        scenario.title = inTable ? model::LoadText(kTableTitles[static_cast<size_t>(number)]) : title;
        return true;
    }
    scenario.title = model::LoadText(kTableTitles[static_cast<size_t>(number)]);
    return true;
}

void VXConnectNetDlg::RegisterHandlers() {
    ConnectNetDlg::RegisterHandlers();
    Subscribe<&VXConnectNetDlg::OnScenarioChangeMessage>(kScenarioChange);
    hearingScenarios = true;
}

void VXConnectNetDlg::StopScenarioChanges() {
    if (hearingScenarios) Unsubscribe<&VXConnectNetDlg::OnScenarioChangeMessage>(kScenarioChange);
    hearingScenarios = false;
}

void VXConnectNetDlg::OnInitDialog() {
    ConnectNetDlg::OnInitDialog();
    if (resuming) {
        scenarioChosen = 1;
        EnableItem(kReject, 0);
        EnableItem(kChoose, 0);
        SetWindowText(GetHwnd(), model::LoadText(kResumingCaption).c_str());
    }
    SetItemText(kScenarioName, scenario.title);
}

bool VXConnectNetDlg::CanStart() {
    if (resuming && playerNames.Count() != expectedPlayers) return false;
    return ConnectNetDlg::CanStart();
}

void VXConnectNetDlg::OnCommand(int16_t id, int16_t code) {
    if (scenarioDlg.IsActive()) return;
    switch (id) {
        case IDOK:
        case IDCANCEL:
            StopScenarioChanges();
            ConnectNetDlg::OnCommand(id, code);
            return;
        case kHelp:
            shell::ShowHelp(GetHwnd(), HELP_CONTEXT, kHelpContext);
            return;
        case kChoose:
            // The chooser is the lobby's: the lobby waits under it and has the focus again after it, while
            // the main window stays disabled under the lobby.
            {
                OwnDialog chooser(*this);
                if (scenarioDlg.Run(ScenarioDlg::kTemplate, kModelessLoop, 0, GetHwnd()) != 1) return;
                if (!SetScenario(ScenarioDlg::TableIndexOf(scenarioDlg.ScenarioFile()),
                                 scenarioDlg.ScenarioFile()))
                    return;
            }
            // The lobby may have ended as the chooser closed.
            if (!IsActive()) return;
            Post(kScenarioChange, scenario);
            ConnectNetDlg::OnCommand(id, code);
            return;
        default:
            ConnectNetDlg::OnCommand(id, code);
            return;
    }
}

void VXConnectNetDlg::OnJoinRequest(const ConnectionInfo& info) {
    Post(kScenarioChange, scenario);
    ConnectNetDlg::OnJoinRequest(info);
}

void VXConnectNetDlg::OnScenarioChange(const ScenarioInfoStruct& change) {
    scenario = change;
    bool accepted = change.scenario == SCENARIO_NONE;
    if (!accepted && IsScenarioFileName(change.file)) {
        GUID identifier{};
        std::string title;
        accepted = ReadScenarioHeader(PathOf(change.file), identifier, title) &&
                   FormatGuidText(identifier) == change.identity;
    }
    // This machine's copy of the scenario is the host's; the other files the battle needs must be here too.
    const std::vector<std::string> missing = !accepted ? std::vector<std::string>{change.file}
                                             : change.scenario != SCENARIO_NONE ? MissingFiles(change.file)
                                                                                : std::vector<std::string>{};
    if (missing.empty()) {
        // This machine runs the battle as its own table's entry of the file, as the host does.
        if (change.scenario != SCENARIO_NONE)
            scenario.scenario = static_cast<SCENARIO>(ScenarioDlg::TableIndexOf(change.file));
        SetItemText(kScenarioName, scenario.title);
        InvalidateRect(GetHwnd(), nullptr, TRUE);
        return;
    }
    if (!IsActive()) return;
    // The host and the others hear who leaves for want of what, before the connection closes. A name
    // that is not a plain file name is the host's own doing and is not said back.
    if (IsScenarioFileName(change.file)) {
        std::string named;
        for (const std::string& name : missing) named += (named.empty() ? "" : ", ") + name;
        Post(kConnectionEvent,
             ConnectionEvent(
                 ConnectionEvent::LOBBY_MESSAGE,
                 self.name + ": " + named + " of this battle is not on my machine: I leave the game.", 0));
        FlushPosts();
    }
    // Ended before the box shows, so that nothing arriving meanwhile (a start above all) changes the end.
    StopScenarioChanges();
    EndLobby(0, true, model::LoadText(kTitleText),
             accepted
                 ? "The file " + missing.front() + " that this battle needs was not found on your machine."
                 : model::LoadText(kScenarioMissingText));
}

void VXConnectNetDlg::CloseOwnDialogs() {
    if (scenarioDlg.IsActive()) scenarioDlg.End(0);
}
