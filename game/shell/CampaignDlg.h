// The campaign's two dialogs: the map of a campaign round, on which the player drags his army's flag to a
// neighbouring province and reads the campaign's log, and the result at the campaign's end.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "framework/display/Dialog.h"
#include "framework/display/DialogFont.h"
#include "game/shell/CampaignMap.h"

class CampaignDlg : public Dialog {
  public:
    static constexpr const char* kTemplate = "CampaignMap";
    static constexpr const char* kArt = "Campaign Game";
    static constexpr int16_t kTextBox = 101, kHelp = 9, kFinish = 10;
    // Posted to itself once the dialog is up: the map scrolls to the army and takes the mouse from then on.
    static constexpr UINT kShownMessage = 1034;
    static constexpr uint32_t kHelpContext = 1000003440;
    static constexpr UINT_PTR kAutoScrollTimer = 1;

    // The art is loaded here; no flag is picked up and the map stands at its top-left.
    CampaignDlg(CampaignGame& campaign, PROVINCE start, const std::vector<std::string>& log);
    ~CampaignDlg() override;

    void OnInitDialog() override;
    // Finish ends with 1, Help opens the help file; commands wait until the dialog has been shown.
    void OnCommand(int16_t id, int16_t code) override;
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    void End(int16_t result) override;
    void DrawBackground() override;
    void OnLeftButtonDown(Point p) override;
    void OnMouseMove(Point p) override;
    void OnLeftButtonUp(Point p) override;

    HWND TextBox() const { return textBox; }
    bool Active() const { return active != 0; }
    const campaign::CampaignMap& Map() const { return *map; }
    // The text box's text with its line ends as line feeds.
    std::string BoxText() const;

  private:
    // Appends to the text box in Arial, bold or regular, as typed input.
    void AppendText(const std::string& text, bool bold);
    // The view (map, target outline, flags, fleets, the dragged flag) and the scroll ends drawn onto the
    // surface; DrawView also shows them.
    void ComposeView();
    void DrawView();
    void ReleaseHeldMouse();
    void SetAutoScroll(bool on);

    HWND textBox = nullptr;
    CampaignGame& campaign;
    // The art's items locked while the dialog lives, as frame and group.
    std::vector<std::pair<int16_t, int16_t>> locked;
    const std::vector<std::string>& log;
    int16_t scrollEndCount = 0;
    Bitmap* mapPicture = nullptr;
    std::vector<Bitmap*> scrollEnds;
    std::array<Bitmap*, campaign::kProvinceCount> outlines{};
    // The player's flag, the enemy armies' and the commander's, and the fleet.
    std::array<Bitmap*, campaign::kPieceCount> flags{};
    Bitmap* navy = nullptr;
    int16_t active = 0;
    bool autoScrolling = false;
    std::unique_ptr<campaign::CampaignMap> map;
};

class EndOfCampaignDlg : public Dialog {
  public:
    static constexpr const char* kTemplate = "CampaignResults";
    static constexpr uint32_t kRoundsText = 44, kRatingText = 136;

    // The victory or defeat page, the rounds played and the rating's title.
    EndOfCampaignDlg(int16_t victory, int16_t turn, const std::string& title);
    ~EndOfCampaignDlg() override;

    void OnInitDialog() override;
    // The page, the picture and the four lines of the rounds and the rating.
    void DrawBackground() override;

    const std::string& RoundsText() const { return rounds; }
    const std::string& Title() const { return title; }

  private:
    DialogFont font{"MS Sans Serif 2"};
    std::string rounds;
    std::string title;
    std::string group;
};

namespace campaign {

// The campaign's screens as these dialogs: the map run modally each round (Cancel, or a map that could
// not be made, abandons the campaign) and the result at the end.
CampaignScreens DialogScreens();

}  // namespace campaign
