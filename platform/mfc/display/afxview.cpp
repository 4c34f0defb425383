// The scrolling view's sizes and its printing to a bitmap file.
#include "platform/mfc/display/afxview.h"

#include <filesystem>
#include <fstream>
#include <system_error>

#include "platform/core/bitmapfile.h"
#include "platform/core/files.h"
#include "platform/mfc/display/afxdlgs.h"

namespace {

// The device context's pixels from (0, 0) as a 24-bit bitmap file, bottom row first; a file already there
// is replaced only by a whole page.
bool WritePage(HDC dc, SIZE size, const std::string& path) {
    const std::string target = platform::MapPath(path);
    const std::string partial = target + ".part";
    std::ofstream out(partial, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    const auto rowBytes = static_cast<uint32_t>((size.cx * 3 + 3) & ~3);
    const uint32_t pixelBytes = rowBytes * static_cast<uint32_t>(size.cy);
    out << platform::BitmapFileHeaders(size.cx, size.cy, 24, pixelBytes);
    for (int y = size.cy - 1; y >= 0; --y) {
        for (int x = 0; x < size.cx; ++x) {
            const COLORREF colour = GetPixel(dc, x, y);
            out.put(static_cast<char>(GetBValue(colour)));
            out.put(static_cast<char>(GetGValue(colour)));
            out.put(static_cast<char>(GetRValue(colour)));
        }
        for (uint32_t pad = static_cast<uint32_t>(size.cx) * 3; pad < rowBytes; ++pad) out.put(0);
    }
    out.close();
    std::error_code error;
    if (out) std::filesystem::rename(partial, target, error);
    if (!out || error) {
        std::filesystem::remove(partial, error);
        return false;
    }
    return true;
}

}  // namespace

void CScrollView::SetScrollSizes(int, SIZE total, SIZE page, SIZE line) {
    total_ = total;
    page_ = page;
    line_ = line;
}

BOOL CScrollView::DoPreparePrinting(CPrintInfo* info) {
    if (info->m_bDirect && !info->m_strOutput.empty()) return TRUE;
    CFileDialog dialog(FALSE, "bmp", "print.bmp", OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                       "Print Files (*.bmp)|*.bmp||", owner_);
    dialog.m_ofn.lpstrTitle = "Print to File";
    if (dialog.DoModal() != IDOK) return FALSE;
    info->m_strOutput = dialog.GetPathName();
    return TRUE;
}

BOOL CScrollView::OnFilePrint(BOOL direct, HWND owner) {
    owner_ = owner;
    CPrintInfo info;
    info.m_bDirect = direct;
    if (!OnPreparePrinting(&info)) return FALSE;
    const SIZE page{total_.cx > 0 ? total_.cx : 1, total_.cy > 0 ? total_.cy : 1};
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP sheet = CreateBitmap(page.cx, page.cy, 1, 8, nullptr);
    if (dc == nullptr || sheet == nullptr) {
        if (dc != nullptr) DeleteDC(dc);
        if (sheet != nullptr) DeleteObject(sheet);
        return FALSE;
    }
    HGDIOBJ old = SelectObject(dc, sheet);
    const RECT all{0, 0, page.cx, page.cy};
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    OnBeginPrinting(dc, &info);
    OnPrint(dc, &info);
    OnEndPrinting(dc, &info);
    const bool written = WritePage(dc, page, info.m_strOutput);
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(sheet);
    return written ? TRUE : FALSE;
}
