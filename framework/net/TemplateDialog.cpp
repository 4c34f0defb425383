// The template dialog: both ways of running it, ending it, and its controls.
#include "framework/net/TemplateDialog.h"

#include <vector>

#include "framework/bus/Application.h"
#include "framework/bus/WinApp.h"
#include "framework/display/Dialog.h"
#include "framework/display/DialogLoop.h"

TemplateDialog::~TemplateDialog() {
    if (active) End(0);
}

int TemplateDialog::Run(const std::string& templateName, int mode, HWND owner) {
    if (active) return -1;
    if (!owner) owner = MainWindowHandle;
    Dialog::RegisterDialogClass();
    endCode = 0;
    if (mode == MODAL_WITH_BUS) return RunWithBus(templateName, owner);
    modal = true;
    active = true;
    const INT_PTR result = DialogBoxParam(AppInstance, templateName.c_str(), owner,
                                          &TemplateDialog::Procedure, reinterpret_cast<LPARAM>(this));
    active = false;
    modal = false;
    window = nullptr;
    return result == -1 ? -1 : endCode;
}

int TemplateDialog::RunWithBus(const std::string& templateName, HWND owner) {
    active = true;
    if (!CreateDialogParam(AppInstance, templateName.c_str(), owner, &TemplateDialog::Procedure,
                           reinterpret_cast<LPARAM>(this))) {
        active = false;
        return -1;
    }
    ShowWindow(window, SW_SHOW);
    if (owner) EnableWindow(owner, FALSE);
    auto* app = dynamic_cast<WinApp*>(GlobalApplication);
    if (app != nullptr) app->AddModelessDialog(window);
    HWND shown = window;
    // The program is ending: the quit or the close request stays for the main loop.
    if (!RunDialogLoop(window, owner, [this] { return active; })) End(0);
    if (app != nullptr) app->RemoveModelessDialog(shown);
    if (owner) EnableWindow(owner, TRUE);
    return endCode;
}

void TemplateDialog::End(int code) {
    if (!active) return;
    endCode = code;
    active = false;
    if (modal) {
        EndDialog(window, code);
        return;
    }
    HWND closing = window;
    window = nullptr;
    if (closing) DestroyWindow(closing);
}

INT_PTR TemplateDialog::Procedure(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        auto* self = reinterpret_cast<TemplateDialog*>(lParam);
        SetWindowLongPtr(dialog, DWLP_USER, lParam);
        self->window = dialog;
        self->OnInitDialog();
        return TRUE;
    }
    auto* self = reinterpret_cast<TemplateDialog*>(GetWindowLongPtr(dialog, DWLP_USER));
    if (!self || self->window != dialog) return FALSE;
    return self->HandleMessage(message, wParam, lParam);
}

INT_PTR TemplateDialog::HandleMessage(UINT message, WPARAM wParam, LPARAM) {
    if (message != WM_COMMAND) return FALSE;
    OnCommand(LOWORD(wParam), HIWORD(wParam));
    return TRUE;
}

void TemplateDialog::OnCommand(int id, int) {
    if (id == IDOK) {
        OnOK();
        End(1);
    } else if (id == IDCANCEL) {
        End(0);
    }
}

void TemplateDialog::Centre() {
    if (!window) return;
    RECT area{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    if (MainWindowHandle && IsWindow(MainWindowHandle) && !IsIconic(MainWindowHandle))
        GetWindowRect(MainWindowHandle, &area);
    RECT box{};
    GetWindowRect(window, &box);
    const int width = box.right - box.left;
    const int height = box.bottom - box.top;
    SetWindowPos(window, nullptr, area.left + (area.right - area.left - width) / 2,
                 area.top + (area.bottom - area.top - height) / 2, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
}

void TemplateDialog::EnableItem(int id, bool on) {
    if (window) EnableWindow(GetDlgItem(window, id), on ? TRUE : FALSE);
}

void TemplateDialog::SetItemText(int id, const std::string& text) {
    if (window) SetDlgItemText(window, id, text.c_str());
}

std::string TemplateDialog::GetItemText(int id) const {
    HWND item = window ? GetDlgItem(window, id) : nullptr;
    if (!item) return {};
    std::vector<char> text(static_cast<std::size_t>(GetWindowTextLength(item)) + 1);
    GetWindowText(item, text.data(), static_cast<int>(text.size()));
    return text.data();
}
