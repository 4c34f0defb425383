// The mouse on a scenario view as a person uses it: the point of a hex's centre in the view image, a click
// and a drag from one hex to another.
#pragma once

#include "editor/model/HexDirections.h"
#include "editor/view/CVxeditView.h"

namespace editortest {

class ViewMouse {
  public:
    ViewMouse(CVxeditView& view, const CGameMap& map) : view_(view), map_(map) {}

    POINT Centre(int hex) const {
        const int offset = hex - map_.GetStartNumber();
        const int column = HexColumn(offset);
        return {40 * (map_.GetWidth() - 1 - HexRow(offset)) - (column % 2 != 0 ? 20 : 0) + 21,
                56 * column + 38};
    }
    void Click(int hex, bool control = false) {
        view_.OnLButtonDown(control, Centre(hex));
        view_.OnLButtonUp(Centre(hex));
    }
    void Drag(int from, int to) {
        view_.OnLButtonDown(false, Centre(from));
        view_.OnMouseMove(false, Centre(to));
        view_.OnLButtonUp(Centre(to));
    }

  private:
    CVxeditView& view_;
    const CGameMap& map_;
};

}  // namespace editortest
