// The child frame of one scenario view: its window shows the view's image at the scroll position and hands
// the view the mouse, the point taken in the image.
#pragma once

#include "editor/view/CVxeditView.h"
#include "platform/mfc/display/afxmdi.h"

class CChildFrame : public CMDIChildWnd {
  public:
    explicit CChildFrame(CVxeditView& view) : view_(view) {}

    CVxeditView& GetView() const { return view_; }
    CDocument* GetDocument() const { return view_.GetDocument(); }
    // Tells the frame (kChildGone) so that it lets the scenario go.
    void OnWindowGone() override;

    static constexpr UINT kChildGone = 0x8001;  // the first of the program's own messages

  protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

  private:
    void Paint();
    // The point of the view image under a client point of a mouse message.
    POINT ImagePoint(LPARAM lParam) const;

    CVxeditView& view_;
};

// Draws the 16-bit image at (x, y) of the device context, each colour shown as the nearest one of the
// system palette.
void DrawImage(HDC dc, const CDIB& image, int x, int y);
