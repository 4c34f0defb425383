// EnumDialog: the framework's list-choice dialog (template "EnumDialog"), and `enumeration`, one choice.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "framework/net/TemplateDialog.h"

// One choice: a name and a value the chooser answers (none is 0).
struct enumeration {
    std::string name;
    intptr_t value = 0;
};

class EnumDialog : public TemplateDialog {
  public:
    static constexpr int16_t kList = 101;
    // The list's notice of a double click.
    static constexpr int16_t kDoubleClick = 2;
    static constexpr intptr_t kNothingChosen = -1;

    EnumDialog(const std::vector<enumeration>& choices, const std::string& caption, int cancelAllowed);

    // Adds a choice while the dialog is shown, unless one of the same name and value is there already;
    // selects the first when nothing is selected, and enables OK.
    void AddItem(const std::string& name, intptr_t value);
    // The value of the choice made, kNothingChosen after Cancel or before a choice.
    intptr_t ChosenValue() const { return chosen; }

  protected:
    void OnInitDialog() override;
    void OnCommand(int16_t id, int16_t notification) override;

  private:
    void Choose();

    std::vector<enumeration> choices;
    std::string caption;
    int16_t cancelAllowed;
    intptr_t chosen = kNothingChosen;
};
