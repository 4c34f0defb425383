// The display part's share of the core, installed as a program starts: the system's window classes
// (dialogs, the standard controls, the MDI client), the default procedure's painting, the dialog manager's
// keys and the cursors of a module. Every program that links the display part links this object whole
// (platform/display/CMakeLists.txt): a hook installed from the file that holds it would be left out with
// that file whenever a program names none of its functions, and the core would then know no "Static" or
// "Button" class, paint nothing by default, or load no cursor of a module.
namespace platform::display {

void InstallControls();
void InstallPainting();
void InstallDialogKeys();
void InstallModuleCursors();

}  // namespace platform::display

namespace {

[[maybe_unused]] const bool installed = [] {
    platform::display::InstallControls();
    platform::display::InstallPainting();
    platform::display::InstallDialogKeys();
    platform::display::InstallModuleCursors();
    return true;
}();

}  // namespace
