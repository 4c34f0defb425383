// The file dialog over the platform's open and save dialogs.
#include "platform/mfc/display/afxdlgs.h"

#include <vector>

namespace {
// Room for the chosen path.
constexpr std::size_t kLongestPath = 1024;
}  // namespace

CFileDialog::CFileDialog(BOOL openFileDialog, LPCSTR defaultExtension, LPCSTR fileName, DWORD flags,
                         LPCSTR filter, HWND parent)
    : open_(openFileDialog != FALSE),
      defaultExtension_(defaultExtension != nullptr ? defaultExtension : ""),
      filter_(filter != nullptr ? filter : ""),
      path_(fileName != nullptr ? fileName : "") {
    // The dialog wants its filter as strings ended by nulls, with an empty one to close the list:
    // "Map Files|*.map||" becomes "Map Files", "*.map" and an empty string. The std::string keeps
    // its full length across these nulls, so c_str() still reaches the whole list.
    for (char& c : filter_)
        if (c == '|') c = '\0';
    m_ofn.lStructSize = sizeof m_ofn;
    m_ofn.hwndOwner = parent;
    m_ofn.Flags = flags;
}

INT_PTR CFileDialog::DoModal() {
    std::vector<char> file(kLongestPath, '\0');
    // std::string::copy adds no terminator. At most 1023 characters go in, so the last zero of the
    // buffer always ends the name.
    path_.copy(file.data(), file.size() - 1);
    m_ofn.lpstrFile = file.data();
    m_ofn.nMaxFile = static_cast<DWORD>(file.size());
    m_ofn.lpstrFilter = filter_.empty() ? nullptr : filter_.c_str();
    m_ofn.lpstrDefExt = defaultExtension_.empty() ? nullptr : defaultExtension_.c_str();
    if (m_ofn.hwndOwner == nullptr) m_ofn.hwndOwner = GetActiveWindow();
    const BOOL chosen = open_ ? GetOpenFileName(&m_ofn) : GetSaveFileName(&m_ofn);
    // The buffer dies with this call, so the public structure must not keep pointing at it.
    m_ofn.lpstrFile = nullptr;
    if (!chosen) return IDCANCEL;
    // Only a confirmed choice replaces the path; after a cancel the earlier name stays.
    path_ = file.data();
    return IDOK;
}

std::string CFileDialog::GetFileName() const {
    const std::size_t slash = path_.find_last_of("\\/");
    return slash == std::string::npos ? path_ : path_.substr(slash + 1);
}
