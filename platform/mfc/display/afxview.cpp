// The scrolling view's sizes and its printing to a bitmap file.
#include "platform/mfc/display/afxview.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <utility>

#include "platform/core/bitmapfile.h"
#include "platform/core/files.h"
#include "platform/display/controls.h"
#include "platform/display/window.h"
#include "platform/mfc/display/afxdlgs.h"

namespace {

// The device context's pixels from (0, 0) as a 24-bit bitmap file, bottom row first; a file already there
// is replaced only by a whole page.
bool WritePage(HDC dc, SIZE size, const std::string& path) {
    const std::string target = platform::MapPath(path);
    // The page is written beside its target, so the final rename stays within one folder.
    const std::string partial = target + ".part";
    std::ofstream out(partial, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    // Rows in a bitmap file are padded to a multiple of four bytes: 5 pixels take 15 bytes and are
    // stored in 16, while 4 pixels take 12 and need no padding.
    const auto rowBytes = static_cast<uint32_t>((size.cx * 3 + 3) & ~3);
    const uint32_t pixelBytes = rowBytes * static_cast<uint32_t>(size.cy);
    out << platform::BitmapFileHeaders(size.cx, size.cy, 24, pixelBytes);
    for (int y = size.cy - 1; y >= 0; --y) {
        for (int x = 0; x < size.cx; ++x) {
            const COLORREF colour = GetPixel(dc, x, y);
            // A 24-bit bitmap stores each pixel as blue, green, red.
            out.put(static_cast<char>(GetBValue(colour)));
            out.put(static_cast<char>(GetGValue(colour)));
            out.put(static_cast<char>(GetRValue(colour)));
        }
        for (uint32_t pad = static_cast<uint32_t>(size.cx) * 3; pad < rowBytes; ++pad) out.put(0);
    }
    // Closing flushes the last bytes, so a write that fails only now still shows in the stream's
    // state tested below. It also lets go of the file before the rename.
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

// Settles where the output goes before anything is drawn. A direct print still asks when it has no
// output name, and a cancelled dialog answers FALSE, which ends OnFilePrint.
BOOL CScrollView::DoPreparePrinting(CPrintInfo* info) {
    // A preview draws on the screen: no file to ask for.
    if (info->m_bPreview || (info->m_bDirect && !info->m_strOutput.empty())) return TRUE;
    CFileDialog dialog(FALSE, "bmp", "print.bmp", OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                       "Print Files (*.bmp)|*.bmp||", owner_);
    dialog.m_ofn.lpstrTitle = "Print to File";
    if (dialog.DoModal() != IDOK) return FALSE;
    info->m_strOutput = dialog.GetPathName();
    return TRUE;
}

// Draws the whole view on one 8-bit sheet in memory, shared by printing and preview. On TRUE the
// page belongs to the caller, who must give it to FreePage; on FALSE nothing is left to free.
BOOL CScrollView::DrawPage(CPrintInfo& info, Page& page) {
    // At least one pixel each way, as ScalePreview divides by both sides.
    page.size = SIZE{total_.cx > 0 ? total_.cx : 1, total_.cy > 0 ? total_.cy : 1};
    page.dc = CreateCompatibleDC(nullptr);
    page.sheet = CreateBitmap(page.size.cx, page.size.cy, 1, 8, nullptr);
    if (page.dc == nullptr || page.sheet == nullptr) {
        FreePage(page);
        return FALSE;
    }
    page.old = SelectObject(page.dc, page.sheet);
    const RECT all{0, 0, page.size.cx, page.size.cy};
    // A bitmap made without bits has undefined contents, so the paper is painted white first.
    FillRect(page.dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    OnBeginPrinting(page.dc, &info);
    OnPrint(page.dc, &info);
    OnEndPrinting(page.dc, &info);
    return TRUE;
}

// Takes a half-made page as well. The old bitmap goes back first, because a bitmap should not be
// deleted while a device context holds it. The page ends up empty, so freeing it twice does
// nothing.
void CScrollView::FreePage(Page& page) {
    if (page.dc != nullptr && page.old != nullptr) SelectObject(page.dc, page.old);
    if (page.dc != nullptr) DeleteDC(page.dc);
    if (page.sheet != nullptr) DeleteObject(page.sheet);
    page = Page{};
}

BOOL CScrollView::OnFilePrint(BOOL direct, HWND owner) {
    // Set before the preparation, as DoPreparePrinting makes this window the parent of its dialog.
    owner_ = owner;
    CPrintInfo info;
    info.m_bDirect = direct;
    if (!OnPreparePrinting(&info)) return FALSE;
    Page page;
    if (!DrawPage(info, page)) return FALSE;
    // The result is held back so that the page is freed whether or not the file was written.
    const bool written = WritePage(page.dc, page.size, info.m_strOutput);
    FreePage(page);
    return written ? TRUE : FALSE;
}

// The preview's window: a row of buttons along its top over the face of the bars, and below it the page
// scaled to fit, centred on the work space's grey.
constexpr const char* kPreviewClass = "VxPrintPreview";
constexpr int kPreviewRow = 30;
constexpr int kPreviewMargin = 8;

LRESULT PreviewProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* view = reinterpret_cast<CScrollView*>(GetWindowLongPtr(window, GWLP_USERDATA));
    // The second test sends messages to the default once ClosePrintPreview has cleared preview_,
    // although the user data still points to the view.
    if (view == nullptr || view->preview_ != window) return DefWindowProc(window, message, wParam, lParam);
    switch (message) {
        case WM_PAINT:
            view->PaintPreview();
            return 0;
        case WM_SIZE:
            view->ScalePreview();
            // No erasing is needed, as PaintPreview covers the whole client area itself.
            InvalidateRect(window, nullptr, FALSE);
            return 0;
        case WM_COMMAND:
            if (LOWORD(wParam) == AFX_ID_PREVIEW_CLOSE) {
                view->ClosePrintPreview();
                return 0;
            }
            if (LOWORD(wParam) == AFX_ID_PREVIEW_PRINT) {
                // Copied first because ClosePrintPreview clears previewFrame_, and the print
                // dialog still needs it as its owner.
                const HWND frame = view->previewFrame_;
                view->ClosePrintPreview();
                view->OnFilePrint(FALSE, frame);
                return 0;
            }
            break;
        case WM_KEYDOWN:
            // Keys arrive here only while the preview has the focus, which OnFilePrintPreview
            // gives it.
            if (wParam == VK_ESCAPE) {
                view->ClosePrintPreview();
                return 0;
            }
            break;
        default:
            break;
    }
    return DefWindowProc(window, message, wParam, lParam);
}

CScrollView::~CScrollView() {
    ClosePrintPreview();
}

BOOL CScrollView::OnFilePrintPreview(HWND frame) {
    // Frees an earlier preview's window and page before DrawPage fills previewPage_ again.
    ClosePrintPreview();
    CPrintInfo info;
    info.m_bPreview = TRUE;
    // The tests run from left to right, so no page is drawn without a frame or after a refused
    // preparation.
    if (frame == nullptr || !OnPreparePrinting(&info) || !DrawPage(info, previewPage_)) return FALSE;
    {
        // Once a platform: registering again leaves the class as it is.
        WNDCLASS previewClass{};
        previewClass.lpfnWndProc = PreviewProc;
        previewClass.lpszClassName = kPreviewClass;
        RegisterClass(&previewClass);
    }
    previewFrame_ = frame;
    RECT client{};
    GetClientRect(frame, &client);
    // Made without WS_VISIBLE, so the preview is first shown when its buttons and picture are
    // ready.
    preview_ = CreateWindow(kPreviewClass, "Print Preview", WS_CHILD | WS_CLIPCHILDREN, 0, 0, client.right,
                            client.bottom, frame, nullptr, nullptr, nullptr);
    if (preview_ == nullptr) {
        FreePage(previewPage_);
        return FALSE;
    }
    // From here on PreviewProc serves the view; messages sent during creation got the default
    // handling, which is why ScalePreview is called directly below.
    SetWindowLongPtr(preview_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    int x = kPreviewMargin;
    for (const auto& [id, text] : {std::pair<UINT, const char*>{AFX_ID_PREVIEW_PRINT, "&Print..."},
                                   std::pair<UINT, const char*>{AFX_ID_PREVIEW_CLOSE, "&Close"}}) {
        CreateWindow("BUTTON", text, WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, x, 4, 70, kPreviewRow - 8,
                     preview_, reinterpret_cast<HMENU>(static_cast<uintptr_t>(id)), nullptr, nullptr);
        // The buttons start at 8 and at 8 + 70 + 8 = 86.
        x += 70 + kPreviewMargin;
    }
    ScalePreview();
    // Over the frame's bars and windows until it closes.
    SetWindowPos(preview_, HWND_TOP, 0, 0, client.right, client.bottom, SWP_SHOWWINDOW);
    SetFocus(preview_);
    return TRUE;
}

// Can be called at any time and more than once: each resource is tested before it is released and
// its member emptied afterwards.
void CScrollView::ClosePrintPreview() {
    if (preview_ != nullptr) {
        const HWND window = preview_;
        // Cleared before the window is destroyed, so that PreviewProc no longer hands the view
        // messages that come during the destruction.
        preview_ = nullptr;
        if (IsWindow(window)) DestroyWindow(window);
    }
    if (scaled_ != nullptr) DeleteObject(scaled_);
    scaled_ = nullptr;
    FreePage(previewPage_);
    // The frame draws again what the preview had covered.
    if (previewFrame_ != nullptr && IsWindow(previewFrame_)) InvalidateRect(previewFrame_, nullptr, TRUE);
    previewFrame_ = nullptr;
}

void CScrollView::ScalePreview() {
    if (preview_ == nullptr || previewPage_.dc == nullptr) return;
    RECT client{};
    GetClientRect(preview_, &client);
    // A window smaller than the margins still leaves one pixel of room, so the sizes below never
    // start from zero or less.
    const int roomX = std::max(1, static_cast<int>(client.right) - 2 * kPreviewMargin);
    const int roomY = std::max(1, static_cast<int>(client.bottom) - kPreviewRow - 2 * kPreviewMargin);
    const SIZE page = previewPage_.size;
    // The whole page in the room, its sides kept in proportion.
    int width = roomX, height = static_cast<int>(static_cast<long long>(page.cy) * roomX / page.cx);
    // The width is tried first and the height decides if that is too tall. A 600 by 800 page in a
    // client of 816 by 646 has a room of 800 by 600: full width would need a height of 1066, so it
    // becomes 450 by 600.
    if (height > roomY) {
        height = roomY;
        width = static_cast<int>(static_cast<long long>(page.cx) * roomY / page.cy);
    }
    width = std::max(1, width);
    height = std::max(1, height);
    // Centred in what lies below the button row; in the same example left is (816 - 450) / 2 = 183
    // and top is 30 + (616 - 600) / 2 = 38.
    const LONG left = (client.right - width) / 2;
    const LONG top = kPreviewRow + (client.bottom - kPreviewRow - height) / 2;
    const RECT box{left, top, left + width, top + height};
    // The picture depends only on its size, so a mere shift keeps the bitmap and saves the slow
    // pixel loop. ClosePrintPreview drops the bitmap, so one page's picture is not reused for the
    // next.
    if (scaled_ != nullptr && box.right - box.left == scaledBox_.right - scaledBox_.left &&
        box.bottom - box.top == scaledBox_.bottom - scaledBox_.top) {
        scaledBox_ = box;
        return;
    }
    if (scaled_ != nullptr) DeleteObject(scaled_);
    scaled_ = CreateBitmap(width, height, 1, 8, nullptr);
    scaledBox_ = box;
    // Without a picture PaintPreview shows just the row and the grey.
    if (scaled_ == nullptr) return;
    HDC target = CreateCompatibleDC(previewPage_.dc);
    HGDIOBJ old = SelectObject(target, scaled_);
    // Each pixel of the picture shown takes the page's pixel under its centre.
    for (int y = 0; y < height; ++y) {
        // Doubling both sides of the fraction gives the pixel's centre in whole numbers. For 800
        // page rows shown in 600, row 0 reads 800 / 1200 = 0 and row 599 reads 1199 * 800 / 1200 =
        // 799, so the source stays on the page.
        const int sourceY = static_cast<int>((2LL * y + 1) * page.cy / (2LL * height));
        for (int x = 0; x < width; ++x) {
            const int sourceX = static_cast<int>((2LL * x + 1) * page.cx / (2LL * width));
            SetPixel(target, x, y, GetPixel(previewPage_.dc, sourceX, sourceY));
        }
    }
    // A bitmap can be selected into only one device context at a time, so it is released here for
    // PaintPreview to select.
    SelectObject(target, old);
    DeleteDC(target);
}

void CScrollView::PaintPreview() {
    PAINTSTRUCT paint{};
    HDC dc = BeginPaint(preview_, &paint);
    if (dc == nullptr) return;
    RECT client{};
    GetClientRect(preview_, &client);
    const RECT row{0, 0, client.right, kPreviewRow};
    const RECT room{0, kPreviewRow, client.right, client.bottom};
    FillRect(dc, &row, GetSysColorBrush(COLOR_BTNFACE));
    FillRect(dc, &room, GetSysColorBrush(COLOR_APPWORKSPACE));
    if (scaled_ != nullptr) {
        HDC memory = CreateCompatibleDC(dc);
        HGDIOBJ old = SelectObject(memory, scaled_);
        // A plain copy is enough, as ScalePreview has already brought the picture to the size of
        // its box.
        BitBlt(dc, scaledBox_.left, scaledBox_.top, scaledBox_.right - scaledBox_.left,
               scaledBox_.bottom - scaledBox_.top, memory, 0, 0, SRCCOPY);
        SelectObject(memory, old);
        DeleteDC(memory);
    }
    EndPaint(preview_, &paint);
}
