// The answers a person gives the editor's dialogs while making the contract's scenario "Ford Fight".
#pragma once

#include <string>

#include "editor/dialogs/CAIOrderDlg.h"
#include "editor/dialogs/CAIPlanDlg.h"
#include "editor/dialogs/CMapInfoDlg.h"
#include "editor/dialogs/CScenarioInfoDlg.h"
#include "tests/editor/dialogs/DialogFixture.h"

namespace contract {

// A new scenario's information (Carthaginians at home in the west, Romans visiting) and its map's (5 x 7
// hexes named "Ford", saved as "ford.map" in `folder`).
inline void AnswerNewScenario(platform::testing::DialogDriver& driver, const std::string& folder) {
    driver.Type(CScenarioInfoDlg::kTitle, "Ford Fight");
    editortest::ChooseRow(driver, CScenarioInfoDlg::kHomeNation, "Carthaginian");
    editortest::ChooseRow(driver, CScenarioInfoDlg::kVisitorNation, "Roman");
    driver.Click(CScenarioInfoDlg::kHomeWest);
    driver.Click(IDOK);
    editortest::Retype(driver, CMapInfoDlg::kHeight, "5");
    editortest::Retype(driver, CMapInfoDlg::kWidth, "7");
    editortest::Retype(driver, CMapInfoDlg::kMapName, "Ford");
    driver.Then([map = folder + "/ford.map"](HWND dialog) {
        SetDlgItemText(dialog, CMapInfoDlg::kFileName, map.c_str());
    });
    driver.Click(IDOK);
}

// The A/I plan's first order changed to defend for 3 turns.
inline void AnswerDefendPlan(platform::testing::DialogDriver& driver) {
    editortest::ChooseRow(driver, CAIPlanDlg::kOrders, "1 - Default Behavior");
    driver.Then([](HWND dialog) {
        SendMessage(dialog, WM_COMMAND, MAKEWPARAM(CAIPlanDlg::kOrders, LBN_DBLCLK),
                    reinterpret_cast<LPARAM>(GetDlgItem(dialog, CAIPlanDlg::kOrders)));
    });
    editortest::ChooseRow(driver, CAIOrderDlg::kOrderList, "Group Defend");
    editortest::Retype(driver, CAIOrderDlg::kDuration, "3");
    driver.Click(IDOK);
    driver.Click(IDOK);
}

}  // namespace contract
