// The results of a leader's shock phase: the modeless list of its combats, which highlights and centres
// on the units of the one selected, and the modal page of one combat's attackers and defenders.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "framework/bus/List.h"
#include "framework/display/Dialog.h"
#include "game/control/payloads/CombatRecords.h"

class OverallCombatResultsDlg : public Dialog {
  public:
    static constexpr const char* kTemplate = "OverallCombatResults";
    static constexpr const char* kPlacement = "OverallCombatResults";
    static constexpr int16_t kList = 10;

    explicit OverallCombatResultsDlg(const List<SingleCombatResult>& results);
    ~OverallCombatResultsDlg() override;

    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    void RegisterHandlers() override;
    // The list's selection and double click; Cancel and the close box close as "&Close" does, so that the
    // turn goes on.
    void OnCommand(int16_t id, int16_t code) override;
    void OnInitDialog() override;
    // An open detail page closes, the highlight goes, and a nonzero code tells the rules that the player
    // has seen the results.
    void End(int16_t result) override;

    void OnCloseGame() { End(0); }
    const List<short>& Highlighted() const { return highlighted; }

  private:
    void Highlight(int16_t index);

    List<SingleCombatResult> results;
    List<short> highlighted;
    bool closing = false;
};

class CombatResultsDlg : public Dialog {
  public:
    static constexpr const char* kTemplate = "ShowCombatResults";

    explicit CombatResultsDlg(const SingleCombatResult* result);
    ~CombatResultsDlg() override;

    void RegisterHandlers() override;
    void OnInitDialog() override;
    void DrawBackground() override;
    void OnClosing() { End(1); }

    // A unit's label, with "* " in front when it routs and "** " before that for the second marker.
    static std::string Label(const std::string& name, int16_t routs, int16_t marker);
    // The label's lines: the whole label while it fits `width` or cannot be cut at a blank, else cut at the
    // last blanks until the first line fits, the second line starting with the blank.
    static std::vector<std::string> Lines(const std::string& label, int width,
                                          const std::function<int(const std::string&)>& measure);

  private:
    const SingleCombatResult* result;
};
