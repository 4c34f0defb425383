// ArmyRoutDlg: both armies' rout levels on two spinners before a new battle, four difficulty buttons that
// scale them, and the deployment and turn-limit options. In a network game the machine that chooses
// mirrors every change to the others' copies of the dialog with "DialogEvent".
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "framework/display/Dialog.h"
#include "framework/display/Spinner.h"
#include "game/shell/DialogEvent.h"
#include "game/shell/DialogText.h"

class ArmyRoutDlg : public Dialog {
  public:
    static constexpr const char* kSourceName = "ROUTDLG";
    static constexpr const char* kTemplate = "ArmyRoutDlg";
    static constexpr int16_t kEasy = 10, kNormal = 11, kHard = 12, kCustom = 13, kTurnLimits = 14,
                             kDeployments = 101, kNote = 101, kFirstSpinner = 102, kSecondSpinner = 103;
    static constexpr uint32_t kRecommendedText = 134;
    static constexpr int16_t kHelp = 9;
    static constexpr uint32_t kHelpContext = 1000001472;

    // The names are the rules engine's (not copied); a side's maximum is the sum of its units' rout points.
    ArmyRoutDlg(const std::string* firstName, const std::string* secondName, int16_t firstLevel,
                int16_t firstMaximum, int16_t secondLevel, int16_t secondMaximum, int16_t playerIsFirstSide,
                int16_t chooser, int16_t deploymentOffered, int16_t scenarioTurnLimit);
    ~ArmyRoutDlg() override;

    void RegisterHandlers() override;
    void OnCommand(int16_t id, int16_t code) override;
    void OnInitDialog() override;
    void DrawBackground() override;
    void End(int16_t result) override;
    // The background goes back under every dirty box before the spinners draw over it.
    void Redraw() override;

    // A spinner was stepped: "&Custom" takes the two values.
    void OnSpinner();
    // The chooser's change on another machine; anything malformed is ignored.
    void OnMirror(const DialogEvent& event);

    int16_t FirstRoutLevel() const { return firstLevel; }
    int16_t SecondRoutLevel() const { return secondLevel; }
    // "Use default army deployments" and "Use turn limits".
    int16_t FirstFlag() const { return useDefaultDeployments; }
    int16_t SecondFlag() const { return useTurnLimits; }
    Spinner& FirstSpinner() { return *firstSpinner; }
    // The armies' names and the difficulty's title where the page draws them in the font of `text`.
    std::vector<shell::PlacedText> Labels(const shell::PageText& text) const;
    Spinner& SecondSpinner() { return *secondSpinner; }

    // The levels a difficulty (0 Easy, 1 Normal, 2 Hard) gives, before the spinners' ranges.
    static std::pair<int16_t, int16_t> Levels(int16_t difficulty, int16_t first, int16_t second,
                                              int16_t playerIsFirstSide);

  private:
    void Mirror(int16_t control, int16_t action, int16_t value);
    void ApplyDifficulty();
    void SetLevel(Spinner& spinner, int32_t value);
    // The armies' names and the player's difficulty line.
    void DrawTexts();
    void DetachSpinners();

    const std::string* firstName;
    const std::string* secondName;
    int16_t firstLevel;
    int16_t secondLevel;
    const int16_t scenarioFirst;
    const int16_t scenarioSecond;
    int16_t playerIsFirstSide;
    std::unique_ptr<Spinner> firstSpinner;
    std::unique_ptr<Spinner> secondSpinner;
    int16_t firstCustom;
    int16_t secondCustom;
    int16_t deploymentOffered;
    int16_t useDefaultDeployments = 1;
    int16_t scenarioTurnLimit;
    int16_t useTurnLimits;
    int16_t chooser;
};
