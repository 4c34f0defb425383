// The map painter: what a click or drag on the map paints, none, the altitude typed in its box, water,
// woods, rocks or road.
#pragma once

#include <cstdint>

#include "editor/bars/PainterFrame.h"
#include "platform/mfc/display/afxcmn.h"

class CMapPainterBar : public CDialogBar {
  public:
    static constexpr UINT kTemplate = 102;
    static constexpr UINT kBarId = 104;
    enum : int {
        kAltitudeBox = 1014,
        kAltitudeSpin = 1016,
        kAltitude = 1017,
        kBlueHex = 1019,
        kWoods = 1020,
        kRocky = 1021,
        kRoad = 1022,
        kNone = 1023,
    };

    // Altitude "1" with None checked; the up-down control offers 0 to 9.
    void Init(PainterFrame* frame);
    // 0 none, 1 altitude, 2 water, 3 woods, 4 rocky, 5 road.
    int GetMode() const { return mode_; }
    // The low 8 bits of the number typed in the box.
    int8_t GetAltitude() const { return static_cast<int8_t>(typed_); }
    // The number typed, whole: the document refuses one the painter does not offer rather than painting
    // its low bits.
    int GetTypedAltitude() const { return typed_; }
    void Reset();

    BOOL OnCommand(UINT id, UINT code) override;
    void OnNone() { mode_ = 0; }
    void OnAltitude() { Paint(1); }
    void OnPaintBlueHex() { Paint(2); }
    void OnPaintWoods() { Paint(3); }
    void OnPaintRocky() { Paint(4); }
    void OnPaintRoad() { Paint(5); }
    void OnAltitudeChange();

  private:
    void Paint(int mode);

    PainterFrame* frame_ = nullptr;
    int mode_ = 0;
    int typed_ = 1;
};
