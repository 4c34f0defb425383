// The army rout levels and their mirror on the other machines.
#include "game/shell/ArmyRoutDlg.h"

#include <algorithm>

#include "framework/bus/Application.h"
#include "framework/display/Layout.h"
#include "game/control/payloads/PayloadRegistry.h"
#include "game/shell/DialogText.h"
#include "game/shell/VXPreferences.h"
#include "platform/core/win32/modules.h"
#include "platform/display/controls.h"
#include "platform/display/window.h"

namespace {

// The dialog's width in the pixels its places are given in: each army's name stands centred over its
// spinner, and the difficulty's title over the middle of the page, above its column of choices.
constexpr int kPageWidth = 368;
// The centres 80 and 240 serve both the spinner and the army's name above it, so the two stay in
// line when one is changed. kSpinnerMargin is added to the arrow's width as it stands, without the
// page's scale.
constexpr int kSpinnerY = 48, kFirstCentre = 80, kSecondCentre = 240, kSpinnerMargin = 40;
constexpr int kNameY = 20, kDifficultyY = 101;

int16_t Scaled(int16_t level, double factor) {
    return static_cast<int16_t>(level * factor);
}

}  // namespace

// Each level is kept three times: as the result to hand back, as the scenario's constant from
// which the difficulties are worked out, and as the Custom value that a spinner step replaces.
// Turn limits start switched on only when the scenario has one.
ArmyRoutDlg::ArmyRoutDlg(const std::string* firstName, const std::string* secondName, int16_t firstLevel,
                         int16_t firstMaximum, int16_t secondLevel, int16_t secondMaximum,
                         int16_t playerIsFirstSide, int16_t chooser, int16_t deploymentOffered,
                         int16_t scenarioTurnLimit)
    : Dialog("Dialog Bitmaps", "Intro"),
      firstName(firstName),
      secondName(secondName),
      firstLevel(firstLevel),
      secondLevel(secondLevel),
      scenarioFirst(firstLevel),
      scenarioSecond(secondLevel),
      playerIsFirstSide(playerIsFirstSide),
      firstCustom(firstLevel),
      secondCustom(secondLevel),
      deploymentOffered(deploymentOffered),
      scenarioTurnLimit(scenarioTurnLimit),
      useTurnLimits(scenarioTurnLimit != 0 ? 1 : 0),
      chooser(chooser) {
    payloads::RegisterTypes<DialogEvent>();
    // A spinner runs from half the scenario's level to one and a half times it, held between 1 and
    // the side's maximum. Level 10 with maximum 12 gives 5 to 12, and level 1 gives 1 to 1, as its
    // half is cut to 0 and raised.
    const auto make = [](int16_t level, int16_t maximum, const char* name) {
        const auto low = static_cast<int16_t>(std::max<int>(1, Scaled(level, 0.5)));
        const auto high = static_cast<int16_t>(std::min<int>(maximum, Scaled(level, 1.5)));
        return std::make_unique<Spinner>(low, high, level, 1, name);
    };
    firstSpinner = make(firstLevel, firstMaximum, "First Rout Level");
    secondSpinner = make(secondLevel, secondMaximum, "Second Rout Level");
}

ArmyRoutDlg::~ArmyRoutDlg() {
    DetachSpinners();
}

// Each link is tested before it is undone, so a second call does nothing. That matters because End
// calls this and the destructor calls it again.
void ArmyRoutDlg::DetachSpinners() {
    for (Spinner* spinner : {firstSpinner.get(), secondSpinner.get()}) {
        if (spinner->GetParent() != nullptr) spinner->Detach();
        if (spinner->GetBus() != nullptr) spinner->DetachFromBus();
    }
}

void ArmyRoutDlg::RegisterHandlers() {
    Dialog::RegisterHandlers();
    // The choosing machine listens to its own spinners, the others only to the mirrored events,
    // with their spinners disabled. A machine is never both sender and receiver.
    if (chooser != 0) {
        firstSpinner->AttachToBus(GetBus());
        secondSpinner->AttachToBus(GetBus());
        Subscribe<&ArmyRoutDlg::OnSpinner>(msg::SpinnerIncrement);
        Subscribe<&ArmyRoutDlg::OnSpinner>(msg::SpinnerDecrement);
    } else {
        firstSpinner->SetEnabled(0);
        secondSpinner->SetEnabled(0);
        Subscribe<&ArmyRoutDlg::OnMirror>(msg::DialogEventMessage);
    }
}

void ArmyRoutDlg::OnInitDialog() {
    Centre();
    const shell::PageScale at(GetWidth(), kPageWidth);
    const Dim arrow = firstSpinner->GetArrowSize();
    // Two arrows stand one above the other, so the box is twice an arrow's height. An arrow 16
    // wide and 12 high gives a box of 56 by 24, whose left edge is 28 before the centre.
    const int width = arrow.width + kSpinnerMargin, height = 2 * arrow.height;
    for (const auto& [spinner, centre] :
         {std::pair{firstSpinner.get(), kFirstCentre}, std::pair{secondSpinner.get(), kSecondCentre}}) {
        spinner->AttachTo(this, LayoutMetrics());
        spinner->SetBounds(Box(static_cast<int16_t>(at(centre) - width / 2),
                               static_cast<int16_t>(at(kSpinnerY)), static_cast<int16_t>(width),
                               static_cast<int16_t>(height)));
    }
    // Selection 1 counts from kEasy and is Normal. The spinners were made with the scenario's
    // levels, which is what Normal gives, so nothing has to be applied here.
    SetRadioSelection(kEasy, 1);
    shell::SetChecked(*this, kTurnLimits, useTurnLimits);
    shell::SetChecked(*this, kDeployments, useDefaultDeployments);
    for (int16_t id : {kEasy, kNormal, kHard, kCustom, kDeployments, static_cast<int16_t>(IDOK)})
        EnableItem(id, chooser);
    // Hiding a box leaves its flag alone: default deployments stay at 1 when no choice is offered,
    // and turn limits were already set to 0 by the constructor when the scenario has none.
    if (deploymentOffered == 0) ShowWindow(GetDlgItem(GetHwnd(), kDeployments), SW_HIDE);
    if (scenarioTurnLimit == 0) ShowWindow(GetDlgItem(GetHwnd(), kTurnLimits), SW_HIDE);
    if (deploymentOffered != 0) SetItemText(kNote, shell::LoadText(kRecommendedText));
    Resize(GetSize());
}

void ArmyRoutDlg::DrawBackground() {
    Dialog::DrawBackground();
    DrawTexts();
}

void ArmyRoutDlg::DrawTexts() {
    const shell::PageText text(GetWingDC(), shell::PageText::Face::kBold);
    text.Draw(Labels(text));
}

// A null name is drawn as an empty string. The difficulty line carries the name of the player's
// own army, since Easy and Hard are meant from that side.
std::vector<shell::PlacedText> ArmyRoutDlg::Labels(const shell::PageText& text) const {
    const shell::PageScale at(GetWidth(), kPageWidth);
    const std::string first = firstName != nullptr ? *firstName : std::string();
    const std::string second = secondName != nullptr ? *secondName : std::string();
    // Takes the centre and steps back half the label's width: a label 100 wide centred on 80
    // starts at 30.
    const auto centred = [&](int x, int y, const std::string& label) {
        return text.Place(x - text.Width(label) / 2, y, label);
    };
    return {centred(at(kFirstCentre), at(kNameY), first), centred(at(kSecondCentre), at(kNameY), second),
            centred(GetWidth() / 2, at(kDifficultyY),
                    (playerIsFirstSide != 0 ? first : second) + " Difficulty Level")};
}

// With levels 20 and 10 and the player on the first side, Easy gives 25 and 7 (7.5 cut) and Hard
// gives 15 and 12. With the player on the second side the two results change places.
std::pair<int16_t, int16_t> ArmyRoutDlg::Levels(int16_t difficulty, int16_t first, int16_t second,
                                                int16_t playerIsFirstSide) {
    // Easy raises the player's army's level by a quarter and lowers the other's; Hard does the opposite.
    const bool playerGains = (difficulty == 0) == (playerIsFirstSide != 0);
    // Normal has to leave before the scaling, because below this line everything other than 0 is
    // scaled as Hard.
    if (difficulty == 1) return {first, second};
    return {Scaled(first, playerGains ? 1.25 : 0.75), Scaled(second, playerGains ? 0.75 : 1.25)};
}

// std::clamp needs an upper bound no lower than the lower one, and a small maximum can break that:
// level 10 with maximum 3 makes a range of 5 to 3. The bound is then raised to 5, and the value
// becomes 5.
void ArmyRoutDlg::SetLevel(Spinner& spinner, int32_t value) {
    spinner.SetValue(static_cast<int16_t>(std::clamp<int32_t>(
        value, spinner.GetMinimum(), std::max(spinner.GetMinimum(), spinner.GetMaximum()))));
}

// Custom (3) or no selection leaves the spinners alone. The scaling starts from the scenario's
// levels and not from the spinners, so pressing Easy twice on 20 gives 25 both times.
void ArmyRoutDlg::ApplyDifficulty() {
    const int16_t selected = GetRadioSelection(kEasy);
    if (selected < 0 || selected > 2) return;
    const auto [first, second] = Levels(selected, scenarioFirst, scenarioSecond, playerIsFirstSide);
    SetLevel(*firstSpinner, first);
    SetLevel(*secondSpinner, second);
}

// Silent on a machine that does not choose, so OnSpinner and OnCommand can also be run for a
// mirrored event without sending it back.
void ArmyRoutDlg::Mirror(int16_t control, int16_t action, int16_t value) {
    if (chooser != 0 && GetBus() != nullptr)
        Post(msg::DialogEventMessage, DialogEvent(control, action, value));
}

void ArmyRoutDlg::OnCommand(int16_t id, int16_t code) {
    switch (id) {
        case IDOK:
            // The results are taken from the spinners only on OK; after a cancel the getters still
            // give the levels passed in.
            firstLevel = firstSpinner->GetValue();
            secondLevel = secondSpinner->GetValue();
            if (chooser != 0 && GetBus() != nullptr) {
                if (GlobalApplication != nullptr) GlobalApplication->BeginWait();
                // The page is hidden before the closing event goes out, and the base class gets
                // the command only after that query has returned.
                ShowWindow(GetHwnd(), SW_HIDE);
                static_cast<void>(Query(msg::DialogEventMessage, DialogEvent(IDOK, DialogEvent::kEnd, 1)));
                if (GlobalApplication != nullptr) GlobalApplication->EndWait();
            }
            break;
        case IDCANCEL:
            // The other machines' copies close with this one.
            if (chooser != 0 && GetBus() != nullptr)
                static_cast<void>(Query(msg::DialogEventMessage, DialogEvent(IDOK, DialogEvent::kEnd, 0)));
            break;
        case kEasy:
        case kNormal:
        case kHard:
            ApplyDifficulty();
            // The group is sent as its first button and an index from 0 to 3. The levels need not
            // follow, as the receiver works them out from its own scenario levels.
            Mirror(kEasy, DialogEvent::kSelection, GetRadioSelection(kEasy));
            break;
        case kCustom:
            // Brings back the values of the last spinner step, or the scenario's levels if there
            // was none: 14 set by hand returns after a try of Hard.
            firstSpinner->SetValue(firstCustom);
            secondSpinner->SetValue(secondCustom);
            Mirror(kEasy, DialogEvent::kSelection, GetRadioSelection(kEasy));
            break;
        case kTurnLimits:
            // The flag is flipped without reading the box, so the two must start equal, which
            // OnInitDialog sees to.
            useTurnLimits = useTurnLimits != 0 ? 0 : 1;
            Mirror(kTurnLimits, DialogEvent::kValue, useTurnLimits);
            break;
        case kDeployments:
            useDefaultDeployments = useDefaultDeployments != 0 ? 0 : 1;
            Mirror(kDeployments, DialogEvent::kValue, useDefaultDeployments);
            break;
        case kHelp:
            shell::ShowHelp(GetHwnd(), HELP_CONTEXT, kHelpContext);
            return;
        default:
            break;
    }
    Dialog::OnCommand(id, code);
}

// Both values are stored and sent even when one spinner moved, because the other may still hold a
// difficulty's level that now becomes part of Custom.
void ArmyRoutDlg::OnSpinner() {
    SetRadioSelection(kEasy, 3);
    firstCustom = firstSpinner->GetValue();
    secondCustom = secondSpinner->GetValue();
    Mirror(kFirstSpinner, DialogEvent::kValue, firstCustom);
    Mirror(kSecondSpinner, DialogEvent::kValue, secondCustom);
}

void ArmyRoutDlg::OnMirror(const DialogEvent& event) {
    if (chooser != 0 || !IsActive()) return;
    // A value outside this machine's own range is dropped, not clamped.
    const auto inRange = [](const Spinner& spinner, int16_t value) {
        return value >= spinner.GetMinimum() && value <= spinner.GetMaximum();
    };
    if (event.action == DialogEvent::kValue) {
        if (event.control == kDeployments && (event.value == 0 || event.value == 1)) {
            useDefaultDeployments = event.value;
            shell::SetChecked(*this, kDeployments, event.value);
        } else if (event.control == kFirstSpinner && inRange(*firstSpinner, event.value)) {
            firstSpinner->SetValue(event.value);
            OnSpinner();
        } else if (event.control == kSecondSpinner && inRange(*secondSpinner, event.value)) {
            secondSpinner->SetValue(event.value);
            OnSpinner();
        }
    } else if (event.action == DialogEvent::kSelection && event.control == kEasy && event.value >= 0 &&
               event.value <= 3) {
        // The selection comes first because ApplyDifficulty reads it back from the buttons. Index
        // 2 then becomes command 12, kHard, and takes the same path as a click.
        SetRadioSelection(kEasy, event.value);
        OnCommand(static_cast<int16_t>(kEasy + event.value), BN_CLICKED);
    } else if (event.action == DialogEvent::kEnd && event.control == IDOK &&
               (event.value == 0 || event.value == 1)) {
        End(event.value);
    }
}

void ArmyRoutDlg::Redraw() {
    if (background != nullptr)
        for (const Box& box : DirtyBoxes()) DrawPart(box.Origin(), *background, box, 1);
    // The texts follow the background, which would otherwise cover them, and come before the base
    // class's own redraw.
    DrawTexts();
    Dialog::Redraw();
}

// The spinners leave the dialog and the bus before the base class ends it.
void ArmyRoutDlg::End(int16_t result) {
    DetachSpinners();
    Dialog::End(result);
}
