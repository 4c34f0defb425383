// PreferenceDlg: the drawn dialog of the player's options. It shows the record's options and changes the
// record only on OK; the one-shot "Automatic Win" and "Automatic Loss" always start cleared, and stay so
// where they are not offered.
#pragma once

#include <cstdint>

#include "framework/display/Dialog.h"
#include "framework/display/Slider.h"
#include "game/shell/VXPreferences.h"

class PreferenceDlg : public Dialog {
  public:
    static constexpr const char* kTemplate = "Preferences";
    static constexpr uint32_t kHelpContext = 1000000320;
    static constexpr int16_t kSparse = 255;
    static constexpr int16_t kHelp = 9;

    // Without `automaticEnd` the "Automatic Win" and "Automatic Loss" boxes are shown disabled.
    explicit PreferenceDlg(VXPreferences& record, bool automaticEnd = true);
    ~PreferenceDlg() override;

    // Both sliders join the dialog's bus.
    void RegisterHandlers() override;
    void OnInitDialog() override;
    // Every check box, both sliders and the trees' choice go into the record.
    void OnOK() override;
    void OnCommand(int16_t id, int16_t code) override;
    // The sliders leave the surface before the window goes.
    void End(int16_t result) override;

    int16_t IsChecked(int16_t id);
    const Slider& SoundVolume() const { return soundVolume; }
    const Slider& MusicVolume() const { return musicVolume; }

  private:
    void SetChecked(int16_t id, int16_t on);
    void DetachSliders();

    VXPreferences& record;
    bool automaticEnd;
    Slider soundVolume;
    Slider musicVolume;
};
