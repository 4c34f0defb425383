// The scrolling view: a view that draws the document's picture into a device context, knows how large the
// picture is for the scroll bars of its window, and prints that picture, here to a bitmap file.
#pragma once

#include <string>

#include "platform/display/gdi.h"
#include "platform/mfc/afxwin.h"

#define MM_TEXT 1
// The preview's buttons.
#define AFX_ID_PREVIEW_CLOSE 0xE300
#define AFX_ID_PREVIEW_PRINT 0xE303

// What one printing run knows: the file the pages go to and the page being printed.
struct CPrintInfo {
    // Print directly: no dialog; the pages go to `m_strOutput` as it stands.
    BOOL m_bDirect = FALSE;
    BOOL m_bPreview = FALSE;
    UINT m_nCurPage = 1;
    std::string m_strOutput;
};

class CScrollView : public CView {
  public:
    CScrollView() = default;
    // Closes its preview.
    ~CScrollView() override;

    // A size field of SetScrollSizes that takes the default: a tenth (line) or the whole (page) of the
    // window's side.
    static constexpr SIZE sizeDefault{0, 0};

    // Draws the picture with its (0, 0) at the device context's origin.
    virtual void OnDraw(HDC dc) = 0;

    // The picture's size in device units (the only mapping mode, MM_TEXT), and the steps of the bars.
    void SetScrollSizes(int mapMode, SIZE total, SIZE page = sizeDefault, SIZE line = sizeDefault);
    SIZE GetTotalSize() const { return total_; }
    SIZE GetPageSize() const { return page_; }
    SIZE GetLineSize() const { return line_; }

    // Printing (commands 57607 print, 57608 print directly, 57609 preview): asks for the file, then
    // OnBeginPrinting, OnPrint of page 1 on a page as large as the picture, OnEndPrinting, and writes the
    // page as an 8-bit bitmap file. FALSE when the file was not chosen or not written.
    BOOL OnFilePrint(BOOL direct, HWND owner);
    // Print preview: a window over the whole client of `frame` showing the page OnPrint draws, scaled to
    // fit under a row of Print (closes the preview and prints as OnFilePrint) and Close. FALSE when the
    // page or the window cannot be made; a preview already open is made again.
    BOOL OnFilePrintPreview(HWND frame);
    // The preview's window while it is open, or null.
    HWND GetPreviewWindow() const { return preview_; }
    // Where the page shows in the preview's client.
    RECT GetPreviewPageRect() const { return scaledBox_; }
    void ClosePrintPreview();

    // The default asks for the output file (DoPreparePrinting).
    virtual BOOL OnPreparePrinting(CPrintInfo* info) { return DoPreparePrinting(info); }
    virtual void OnBeginPrinting(HDC dc, CPrintInfo* info) { (void)dc, (void)info; }
    virtual void OnPrint(HDC dc, CPrintInfo* info) {
        (void)info;
        OnDraw(dc);
    }
    virtual void OnEndPrinting(HDC dc, CPrintInfo* info) { (void)dc, (void)info; }

  protected:
    // The print dialog of a printer that prints to a file: asks for the file's name ("Print to File"),
    // unless printing directly to a name already given. FALSE on Cancel.
    BOOL DoPreparePrinting(CPrintInfo* info);

  private:
    friend LRESULT PreviewProc(HWND, UINT, WPARAM, LPARAM);
    // A page as large as the picture, white, drawn by OnBeginPrinting, OnPrint and OnEndPrinting.
    struct Page {
        HDC dc = nullptr;
        HBITMAP sheet = nullptr;
        HGDIOBJ old = nullptr;
        SIZE size{0, 0};
    };
    // FALSE, with nothing left to free, when the page cannot be made.
    BOOL DrawPage(CPrintInfo& info, Page& page);
    static void FreePage(Page& page);
    // The page scaled to fit the preview's room below its buttons, remade when that room changes.
    void ScalePreview();
    void PaintPreview();

    SIZE total_{0, 0};
    SIZE page_{0, 0};
    SIZE line_{0, 0};
    HWND owner_ = nullptr;
    HWND preview_ = nullptr;
    HWND previewFrame_ = nullptr;
    Page previewPage_;
    HBITMAP scaled_ = nullptr;
    RECT scaledBox_{0, 0, 0, 0};
};
