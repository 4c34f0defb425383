// The child frame of one scenario view: its window shows the view's image at the scroll position, with a
// scroll bar along the right and the bottom edge for an image larger than the window, and hands the view
// the mouse, the point taken in the image.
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
    // Another window of the main frame shows the same scenario.
    bool HasSiblingWindow() const;

    static constexpr UINT kChildGone = 0x8001;  // the first of the program's own messages
    // Posted to the frame when the window is activated, left, maximised or restored: the frame's title
    // names the active scenario.
    static constexpr UINT kTitleChanged = 0x8002;

    // The point of the image at the client area's top-left corner.
    POINT GetScrollPosition() const;

  protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

  private:
    // How far each bar may scroll for the image's size and the client area's, the bars placed along the
    // edges and showing the position.
    void UpdateScrollBars();
    // The furthest each bar may scroll for the image's size and the client area's.
    POINT LastScroll() const;
    // The area the image shows in: the client area without the bars.
    RECT ViewArea() const;
    void Scroll(bool vertical, int code, int thumb);
    void Paint();
    // Posts kTitleChanged to the frame.
    void TellTitle() const;
    // The point of the view image under a client point of a mouse message.
    POINT ImagePoint(LPARAM lParam) const;

    CVxeditView& view_;
    HWND horizontal_ = nullptr;
    HWND vertical_ = nullptr;
    // Where the maker scrolled to. A larger window shows less far (a window of the image's size or more,
    // from its top left), and the place comes back when the window is its old size again.
    POINT scroll_{0, 0};
};
