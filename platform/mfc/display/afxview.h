// The scrolling view: a view that draws the document's picture into a device context, knows how large the
// picture is for the scroll bars of its window, and prints that picture, here to a bitmap file.
#pragma once

#include <string>

#include "platform/display/gdi.h"
#include "platform/mfc/afxwin.h"

#define MM_TEXT 1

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
    SIZE total_{0, 0};
    SIZE page_{0, 0};
    SIZE line_{0, 0};
    HWND owner_ = nullptr;
};
