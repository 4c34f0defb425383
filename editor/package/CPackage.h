// The "Scenario Package" dialog: packs a scenario's four files into one package file, or unpacks one
// beside the package, on a worker thread that it polls every 10 ms and that talks to it only through its
// controls and message boxes.
#pragma once

#include <memory>
#include <string>

#include "platform/mfc/afxwin.h"

class CPackage : public CDialog {
  public:
    static constexpr UINT IDD = 156;
    // Controls.
    static constexpr int kProgress = 1162;
    static constexpr int kStatus = 1163;
    static constexpr int kPackageName = 1164;
    static constexpr int kScenarioName = 1165;
    static constexpr int kMapName = 1166;
    static constexpr int kHomeAIName = 1167;
    static constexpr int kVisitorAIName = 1168;
    static constexpr int kFolder = 1169;
    static constexpr UINT_PTR kPollTimer = 100;

    CPackage();
    ~CPackage() override;

    // The scenario's folder and file name come from its path. For unpacking every name but the package's
    // is empty.
    void SetFiles(const std::string& package, const std::string& scenario, const std::string& map,
                  const std::string& homeAI, const std::string& visitorAI);
    void SetMode(bool pack) { mode_ = pack; }

    // Shows the names and starts the worker with the poll timer.
    BOOL OnInitDialog() override;
    // Closes the dialog once the worker has ended.
    void OnTimer(UINT_PTR id) override;
    void OnPaint() override;
    // Refused while the worker runs: it would be left writing with nobody to see its messages.
    void OnCancel() override;

    // The workers, given the dialog; 0 when done, -1 after reporting a failure. Packing takes each file
    // named with a folder as named and a bare name from the scenario's folder, and writes the package only
    // when every file was read. Unpacking writes the files beside the package under their plain names, and
    // only when every one of them could be written.
    static UINT Pack(LPVOID dialog);
    static UINT Unpack(LPVOID dialog);

    CProgressCtrl& Progress() { return *progress_; }

  private:
    void StartPack();
    void StartUnpack();

    std::string scenarioFolder_;
    bool mode_ = true;
    std::unique_ptr<CWinThread> worker_;
    std::string packageFile_;
    std::string scenarioFile_;
    std::string mapFile_;
    std::string homeAIFile_;
    std::string visitorAIFile_;
    CProgressCtrl* progress_;
};
