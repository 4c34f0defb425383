// The preferences dialog: its check boxes, sliders and the trees' choice against the record.
#include "game/shell/PreferenceDlg.h"

#include "framework/display/Layout.h"
#include "game/shell/VXPreferences.h"
#include "platform/core/win32/modules.h"

namespace {

// Moves options between a VXPreferences record and the dialog's controls. OnInitDialog fills the
// controls from the record and OnOK writes them back, both walking one table that pairs a
// control's id with a record field. The two sliders take their values at construction, join the
// bus in RegisterHandlers, and are attached to the dialog in OnInitDialog. They must be detached
// before the window ends, which End and the destructor both see to.
struct CheckBox {
    int16_t id;
    VXPreferences::Field field;
};

// A new check box needs just a row here, since loading and storing both run over this table. The
// ids must match the controls of the dialog template.
constexpr CheckBox kCheckBoxes[] = {
    {101, VXPreferences::MovementAnimation},
    {102, VXPreferences::CombatAnimation},
    {103, VXPreferences::Music},
    {104, VXPreferences::Sound},
    {15, VXPreferences::Ambient},
    {105, VXPreferences::MissilesAlwaysHit},
    {11, VXPreferences::AlwaysWoundLeader},
    {12, VXPreferences::AlwaysKillLeader},
    {13, VXPreferences::AutomaticWin},
    {14, VXPreferences::AutomaticLoss},
    {16, VXPreferences::ChooseLeaderOrder},
    {17, VXPreferences::FinishLeader},
    {22, VXPreferences::GroupMoveConfirm},
    {20, VXPreferences::OverallCombatResults},
    {18, VXPreferences::ShowIntroVideo},
    {19, VXPreferences::AutoSave},
};

}  // namespace

// The record is held by reference, so it has to outlive the dialog.
PreferenceDlg::PreferenceDlg(VXPreferences& record, bool automaticEnd)
    : Dialog("Dialog Bitmaps", "Intro"),
      record(record),
      automaticEnd(automaticEnd),
      soundVolume(VXPreferences::kVolumeRange, record[VXPreferences::Volume], "Sound Volume"),
      musicVolume(VXPreferences::kVolumeRange, record[VXPreferences::MusicVolume], "Music Volume") {}

PreferenceDlg::~PreferenceDlg() {
    // Covers a dialog destroyed without End having run. After End the sliders have no parent and
    // this does nothing.
    DetachSliders();
}

void PreferenceDlg::RegisterHandlers() {
    Dialog::RegisterHandlers();
    soundVolume.AttachToBus(GetBus());
    musicVolume.AttachToBus(GetBus());
}

void PreferenceDlg::OnInitDialog() {
    for (const CheckBox& box : kCheckBoxes) SetChecked(box.id, record[box.field]);
    // The loop above has just set boxes 13 and 14 from the record, so clearing them must come
    // after it. OnOK then stores 0 for both unless the player ticks them, also when they are
    // disabled.
    SetChecked(13, 0);
    SetChecked(14, 0);
    for (int16_t id : {13, 14}) EnableWindow(GetDlgItem(GetHwnd(), id), automaticEnd ? TRUE : FALSE);
    // Button 0 of the group stands for sparse trees. A stored 1 selects it and any other value
    // selects button 1; OnOK maps the choice back to 1 or 0.
    SetRadioSelection(kSparse, record[VXPreferences::SparseTrees] == 1 ? 0 : 1);
    soundVolume.AttachTo(this, LayoutMetrics());
    soundVolume.SetBounds(Box(15, 119, 100, 31));
    musicVolume.AttachTo(this, LayoutMetrics());
    musicVolume.SetBounds(Box(15, 190, 100, 31));
    Centre();
}

void PreferenceDlg::OnOK() {
    // IsChecked answers just 0 or 1, so another nonzero value in the record comes back as 1 after
    // OK.
    for (const CheckBox& box : kCheckBoxes) record[box.field] = IsChecked(box.id);
    record[VXPreferences::Volume] = soundVolume.GetValue();
    record[VXPreferences::MusicVolume] = musicVolume.GetValue();
    record[VXPreferences::SparseTrees] = GetRadioSelection(kSparse) == 0 ? 1 : 0;
}

void PreferenceDlg::OnCommand(int16_t id, int16_t code) {
    if (id == kHelp) {
        shell::ShowHelp(GetHwnd(), HELP_CONTEXT, kHelpContext);
        return;
    }
    Dialog::OnCommand(id, code);
}

void PreferenceDlg::End(int16_t result) {
    DetachSliders();
    Dialog::End(result);
}

int16_t PreferenceDlg::IsChecked(int16_t id) {
    // A missing control or one that is not a DialogButton gives null, which reads as unchecked
    // here and is passed over in SetChecked.
    auto* button = dynamic_cast<DialogButton*>(ControlOf(GetDlgItem(GetHwnd(), id)));
    return button != nullptr && button->GetState() != 0 ? 1 : 0;
}

void PreferenceDlg::SetChecked(int16_t id, int16_t on) {
    auto* button = dynamic_cast<DialogButton*>(ControlOf(GetDlgItem(GetHwnd(), id)));
    if (button != nullptr) button->SetState(on != 0 ? 1 : 0);
}

void PreferenceDlg::DetachSliders() {
    for (Slider* slider : {&soundVolume, &musicVolume})
        if (slider->GetParent() != nullptr) slider->Detach();
}
