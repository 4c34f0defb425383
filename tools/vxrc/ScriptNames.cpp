// The names a resource script may give for virtual keys, styles and the classes of dialog items.
#include "platform/core/win32.h"
#include "platform/display/controls.h"
#include "platform/display/dialogs.h"
#include "platform/display/menus.h"
#include "tools/vxrc/Parser.h"

namespace vxrc {

// Names are matched exactly as spelled here: KeyCode looks up the token's text without folding its
// case, so VK_F5 is found and vk_f5 is reported as unknown. Letters and digits have no entry,
// because an accelerator gives them as a one-character text or a number. KeyCode narrows the
// values to 16 bits.
const std::map<std::string, int>& VirtualKeys() {
    // Built on the first call and kept for the rest of the run. KeyCode compares find() from one
    // call with end() from another, which is valid only because both calls return the same map.
    static const std::map<std::string, int> keys = {
        {"VK_BACK", VK_BACK},       {"VK_TAB", VK_TAB},
        {"VK_RETURN", VK_RETURN},   {"VK_SHIFT", VK_SHIFT},
        {"VK_CONTROL", VK_CONTROL}, {"VK_MENU", VK_MENU},
        {"VK_PAUSE", VK_PAUSE},     {"VK_ESCAPE", VK_ESCAPE},
        {"VK_SPACE", VK_SPACE},     {"VK_PRIOR", VK_PRIOR},
        {"VK_NEXT", VK_NEXT},       {"VK_END", VK_END},
        {"VK_HOME", VK_HOME},       {"VK_LEFT", VK_LEFT},
        {"VK_UP", VK_UP},           {"VK_RIGHT", VK_RIGHT},
        {"VK_DOWN", VK_DOWN},       {"VK_INSERT", VK_INSERT},
        {"VK_DELETE", VK_DELETE},   {"VK_MULTIPLY", VK_MULTIPLY},
        {"VK_ADD", VK_ADD},         {"VK_SUBTRACT", VK_SUBTRACT},
        {"VK_DIVIDE", VK_DIVIDE},   {"VK_F1", VK_F1},
        {"VK_F2", VK_F2},           {"VK_F3", VK_F3},
        {"VK_F4", VK_F4},           {"VK_F5", VK_F5},
        {"VK_F6", VK_F6},           {"VK_F7", VK_F7},
        {"VK_F8", VK_F8},           {"VK_F9", VK_F9},
        {"VK_F10", VK_F10},         {"VK_F11", VK_F11},
        {"VK_F12", VK_F12},
    };
    return keys;
}

// The # operator takes its argument before macro expansion, so VX_CONSTANT(WS_CHILD) gives the key
// "WS_CHILD" even if WS_CHILD is itself a macro, and the value beside it is that same constant:
// text and number cannot drift apart. The cast brings constants of differing integer types to the
// 32 bits of a style.
#define VX_CONSTANT(name) \
    { #name, static_cast < uint32_t>(name) }
// One flat table serves window, extended, dialog and control styles, and an entry does not say
// which family it belongs to. Some Win32 names share a bit, such as WS_GROUP and WS_MINIMIZEBOX,
// and some, such as WS_OVERLAPPED and SS_LEFT, are 0. A caller must therefore test find() against
// end(), not the value against zero.
const std::map<std::string, uint32_t>& StyleConstants() {
    // A new style needs a line here and a definition in an included header, or the build fails.
    static const std::map<std::string, uint32_t> constants = {
        VX_CONSTANT(WS_OVERLAPPED),
        VX_CONSTANT(WS_POPUP),
        VX_CONSTANT(WS_CHILD),
        VX_CONSTANT(WS_MINIMIZE),
        VX_CONSTANT(WS_VISIBLE),
        VX_CONSTANT(WS_DISABLED),
        VX_CONSTANT(WS_CLIPSIBLINGS),
        VX_CONSTANT(WS_CLIPCHILDREN),
        VX_CONSTANT(WS_MAXIMIZE),
        VX_CONSTANT(WS_CAPTION),
        VX_CONSTANT(WS_BORDER),
        VX_CONSTANT(WS_DLGFRAME),
        VX_CONSTANT(WS_VSCROLL),
        VX_CONSTANT(WS_HSCROLL),
        VX_CONSTANT(WS_SYSMENU),
        VX_CONSTANT(WS_THICKFRAME),
        VX_CONSTANT(WS_GROUP),
        VX_CONSTANT(WS_TABSTOP),
        VX_CONSTANT(WS_MINIMIZEBOX),
        VX_CONSTANT(WS_MAXIMIZEBOX),
        VX_CONSTANT(WS_OVERLAPPEDWINDOW),
        VX_CONSTANT(WS_POPUPWINDOW),
        VX_CONSTANT(WS_EX_DLGMODALFRAME),
        VX_CONSTANT(WS_EX_NOPARENTNOTIFY),
        VX_CONSTANT(WS_EX_TOPMOST),
        VX_CONSTANT(WS_EX_TRANSPARENT),
        VX_CONSTANT(WS_EX_CLIENTEDGE),
        VX_CONSTANT(WS_EX_STATICEDGE),
        VX_CONSTANT(WS_EX_WINDOWEDGE),
        VX_CONSTANT(WS_EX_CONTROLPARENT),
        VX_CONSTANT(DS_ABSALIGN),
        VX_CONSTANT(DS_SYSMODAL),
        VX_CONSTANT(DS_3DLOOK),
        VX_CONSTANT(DS_LOCALEDIT),
        VX_CONSTANT(DS_SETFONT),
        VX_CONSTANT(DS_MODALFRAME),
        VX_CONSTANT(DS_NOIDLEMSG),
        VX_CONSTANT(DS_SETFOREGROUND),
        VX_CONSTANT(DS_CONTROL),
        VX_CONSTANT(DS_CENTER),
        VX_CONSTANT(BS_PUSHBUTTON),
        VX_CONSTANT(BS_DEFPUSHBUTTON),
        VX_CONSTANT(BS_CHECKBOX),
        VX_CONSTANT(BS_AUTOCHECKBOX),
        VX_CONSTANT(BS_RADIOBUTTON),
        VX_CONSTANT(BS_3STATE),
        VX_CONSTANT(BS_AUTO3STATE),
        VX_CONSTANT(BS_GROUPBOX),
        VX_CONSTANT(BS_AUTORADIOBUTTON),
        VX_CONSTANT(BS_OWNERDRAW),
        VX_CONSTANT(BS_LEFTTEXT),
        VX_CONSTANT(SS_LEFT),
        VX_CONSTANT(SS_CENTER),
        VX_CONSTANT(SS_RIGHT),
        VX_CONSTANT(SS_ICON),
        VX_CONSTANT(SS_BITMAP),
        VX_CONSTANT(SS_BLACKRECT),
        VX_CONSTANT(SS_GRAYRECT),
        VX_CONSTANT(SS_WHITERECT),
        VX_CONSTANT(SS_BLACKFRAME),
        VX_CONSTANT(SS_SIMPLE),
        VX_CONSTANT(SS_LEFTNOWORDWRAP),
        VX_CONSTANT(SS_NOPREFIX),
        VX_CONSTANT(SS_NOTIFY),
        VX_CONSTANT(SS_SUNKEN),
        VX_CONSTANT(ES_LEFT),
        VX_CONSTANT(ES_CENTER),
        VX_CONSTANT(ES_RIGHT),
        VX_CONSTANT(ES_MULTILINE),
        VX_CONSTANT(ES_UPPERCASE),
        VX_CONSTANT(ES_LOWERCASE),
        VX_CONSTANT(ES_PASSWORD),
        VX_CONSTANT(ES_AUTOVSCROLL),
        VX_CONSTANT(ES_AUTOHSCROLL),
        VX_CONSTANT(ES_NOHIDESEL),
        VX_CONSTANT(ES_READONLY),
        VX_CONSTANT(ES_WANTRETURN),
        VX_CONSTANT(ES_NUMBER),
        VX_CONSTANT(LBS_NOTIFY),
        VX_CONSTANT(LBS_SORT),
        VX_CONSTANT(LBS_NOREDRAW),
        VX_CONSTANT(LBS_MULTIPLESEL),
        VX_CONSTANT(LBS_OWNERDRAWFIXED),
        VX_CONSTANT(LBS_HASSTRINGS),
        VX_CONSTANT(LBS_USETABSTOPS),
        VX_CONSTANT(LBS_NOINTEGRALHEIGHT),
        VX_CONSTANT(LBS_EXTENDEDSEL),
        VX_CONSTANT(LBS_DISABLENOSCROLL),
        VX_CONSTANT(LBS_STANDARD),
        VX_CONSTANT(CBS_SIMPLE),
        VX_CONSTANT(CBS_DROPDOWN),
        VX_CONSTANT(CBS_DROPDOWNLIST),
        VX_CONSTANT(CBS_AUTOHSCROLL),
        VX_CONSTANT(CBS_SORT),
        VX_CONSTANT(CBS_HASSTRINGS),
        VX_CONSTANT(SBS_HORZ),
        VX_CONSTANT(SBS_VERT),
        VX_CONSTANT(UDS_WRAP),
        VX_CONSTANT(UDS_SETBUDDYINT),
        VX_CONSTANT(UDS_ALIGNRIGHT),
        VX_CONSTANT(UDS_ALIGNLEFT),
        VX_CONSTANT(UDS_AUTOBUDDY),
        VX_CONSTANT(UDS_ARROWKEYS),
        VX_CONSTANT(UDS_HORZ),
        VX_CONSTANT(UDS_NOTHOUSANDS),
        VX_CONSTANT(PBS_SMOOTH),
        VX_CONSTANT(PBS_VERTICAL),
    };
    return constants;
}
#undef VX_CONSTANT

// The classes a dialog item may name by ordinal.
const std::map<std::string, uint16_t>& ClassOrdinals() {
    // Win32 dialog templates number these window classes from 0x80 to 0x85 in the order listed.
    // The keys are upper case, so a name must go through Upper before the lookup: "Edit" is not
    // found, "EDIT" gives 0x81. A class absent here has no ordinal to give.
    static const std::map<std::string, uint16_t> ordinals = {{"BUTTON", 0x80},    {"EDIT", 0x81},
                                                             {"STATIC", 0x82},    {"LISTBOX", 0x83},
                                                             {"SCROLLBAR", 0x84}, {"COMBOBOX", 0x85}};
    return ordinals;
}

}  // namespace vxrc
