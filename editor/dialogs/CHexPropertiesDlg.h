// The Hex Properties dialog: the altitude, terrain and hex sides of the hexes selected in the view, shown
// as one working hex; where the selected hexes differ it shows no choice (and the altitude as hyphens).
// The caller reads the working hex and what changed after OK.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "editor/model/CGameMap.h"
#include "platform/mfc/display/afxcmn.h"

class CHexPropertiesDlg : public CDialog {
  public:
    enum { IDD = 142 };
    static constexpr int kAltitude = 1014;
    static constexpr int kAttributeNone = 1029;
    static constexpr int kWoods = 1030;
    static constexpr int kRocky = 1021;
    static constexpr int kRoad = 1022;
    static constexpr int kImpassable = 1031;
    static constexpr int kSideNone = 1033;
    static constexpr int kMinorRiver = 1034;
    static constexpr int kSideImpassable = 1036;
    // The direction buttons, first to last in their group.
    static constexpr int kSideN = 1040;
    static constexpr int kSideNE = 1041;
    static constexpr int kSideSE = 1042;
    static constexpr int kSideS = 1039;
    static constexpr int kSideSW = 1038;
    static constexpr int kSideNW = 1037;
    // Shown for an altitude the selected hexes do not share.
    static constexpr const char* kMixedAltitude = "----------";

    // `hexes` (at least one, in selection order) and `map` stay the caller's.
    CHexPropertiesDlg(const std::vector<int16_t>& hexes, CGameMap& map, HWND parent = nullptr);

    const CHex& GetHex() const { return workingHex_; }
    bool AttributesChanged() const { return attributesChanged_; }
    // Whether the side of direction 1, 2, 4, 5, 6 or 8 was changed; any other direction is reported and
    // answers false.
    bool SideChanged(int direction);
    const std::string& GetAltitudeText() const { return altitudeText; }

    BOOL OnCommand(UINT id, UINT code) override;
    void DoDataExchange(CDataExchange* exchange) override;

    void OnSideN() { OnSide(1); }
    void OnSideNE() { OnSide(2); }
    void OnSideSE() { OnSide(4); }
    void OnSideS() { OnSide(5); }
    void OnSideSW() { OnSide(6); }
    void OnSideNW() { OnSide(8); }
    void OnSideNone();
    void OnSideMinorRiver();
    void OnSideImpassable();
    void OnAttributeNone() { SetTerrain(0); }
    void OnWoods() { SetTerrain(editor::kWoods); }
    void OnRocky() { SetTerrain(editor::kRocky); }
    void OnRoad() { SetTerrain(editor::kRoad); }

    std::string altitudeText;
    int impassable = 0;
    int sideImpassable = 0;
    // Radio indices: the direction buttons in their order above, the attribute (None, Woods, Rocky, Road)
    // and the side kind (None, Minor River); -1 shows no choice.
    int direction = 0;
    int attribute = 0;
    int sideKind = 0;

  private:
    // Shows the side of direction `d`: the working hex alone once that side was changed here, otherwise
    // no choice where the selected hexes differ from it.
    void ShowSide(int d);
    void OnSide(int d);
    // Marks the current side changed and adds or removes the code on it.
    void ChangeSide(uint8_t code, bool add);
    // Keeps only `code` of the three terrain codes (none for 0).
    void SetTerrain(uint8_t code);
    bool& ChangedFlag(int d) { return sideChanged_[static_cast<std::size_t>(CHex::SideIndex(d))]; }

    const std::vector<int16_t>& hexes_;
    CGameMap& map_;
    CHex workingHex_;
    bool attributesChanged_ = false;
    std::array<bool, 6> sideChanged_{};
    int currentSide_ = 1;
};
