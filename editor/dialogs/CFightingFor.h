// The Alliance dialog: which side a unit of a third nation fights for, remembered for all units of its
// nation when the user asks.
#pragma once

#include <array>
#include <string>

#include "editor/model/EditorTables.h"
#include "platform/mfc/display/afxcmn.h"

class CFightingFor : public CDialog {
  public:
    enum { IDD = 153 };
    static constexpr int kHomeNation = 1155;
    static constexpr int kVisitorNation = 1156;
    static constexpr int kHomeName = 1157;
    static constexpr int kVisitorName = 1158;
    static constexpr int kUnitName = 1159;
    static constexpr int kUnitNation = 1160;
    static constexpr int kAllUnits = 1161;

    using Memory = std::array<NATION, editor::kNationCount>;

    explicit CFightingFor(HWND parent = nullptr);
    void SetNations(NATION home, NATION visitor) {
        home_ = home;
        visitor_ = visitor;
    }
    void SetUnit(const std::string& name, NATION nation) {
        unitName_ = name;
        unitNation_ = nation;
    }
    // The remembered answers, one per nation (-1 none); owned by the document.
    void SetMemory(Memory* memory) { memory_ = memory; }
    // The side nation chosen; the remembered one (or -1) when the dialog was left with Escape.
    NATION GetResult() const { return result_; }

    // A remembered answer closes the dialog at once with it.
    BOOL OnInitDialog() override;
    void OnOK() override;

  private:
    // The memory's entry for the unit's nation; null for a nation outside the table.
    NATION* Remembered() const;

    NATION home_ = -1;
    NATION visitor_ = -1;
    std::string unitName_;
    NATION unitNation_ = -1;
    Memory* memory_ = nullptr;
    NATION result_ = -1;
};
