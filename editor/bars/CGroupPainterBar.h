// The group painter: the document's groups by their leaders' names, the active group and its behaviour,
// and the Highlight and Customize buttons, which reach the active document as commands.
#pragma once

#include <memory>
#include <vector>

#include "editor/view/CVxeditView.h"
#include "platform/mfc/display/afxcmn.h"

class CGroupPainterBar : public CDialogBar {
  public:
    static constexpr UINT kTemplate = 164;
    static constexpr UINT kBarId = 32804;
    enum : int {
        kGroups = 1128,
        kHighlight = 1176,
        kOffensive = 1177,
        kDefensive = 1178,
        kCustomize = 1179,
        kLabel = 1182,
    };
    using GroupList = std::vector<std::unique_ptr<CGroup>>;

    void Init() {}
    // The document served and the view of it last activated (null: none).
    void SetDocView(CVxeditDoc* document, CView* view);
    // Lists the groups and chooses the first line's; nothing when the list is the one shown.
    void SetGroupList(GroupList* groups);
    void RefreshGroups();
    // Chooses the line of the leader's group (none without a leader) and acts as on a choice.
    void SelectGroupOfLeader(const CLeader* leader);
    void Highlight();
    void ClearGroupList() { groups_ = nullptr; }
    void Disable();
    void Enable();
    // The behaviour a radio button writes: 3 offensive, 1 defensive.
    static int32_t BehaviourCode(bool offensive) {
        return offensive ? CGroup::kOffensive : CGroup::kDefensive;
    }

    BOOL OnCommand(UINT id, UINT code) override;
    void DoDataExchange(CDataExchange* exchange) override { DDX_Control(exchange, kGroups, combo_); }
    void OnSelChangeGroup();
    void OnOffensive() { SetBehaviour(true); }
    void OnDefensive() { SetBehaviour(false); }

  private:
    void Fill();
    void ShowBehaviour(int32_t behaviour);
    void SetBehaviour(bool offensive);
    CGroup* Chosen() const;
    void EnableControls(bool enable);

    CVxeditDoc* document_ = nullptr;
    CVxeditView* view_ = nullptr;
    GroupList* groups_ = nullptr;
    CComboBox combo_;
};
