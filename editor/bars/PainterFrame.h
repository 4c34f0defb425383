// What the painter bars ask of the main frame: painting and dropping never both apply.
#pragma once

class PainterFrame {
  public:
    virtual ~PainterFrame() = default;
    // The map painter chose a paint mode: the unit painter's Drop goes off.
    virtual void ClearUnitDrop() = 0;
    // The unit painter's Drop went on: the map painter goes back to None.
    virtual void ResetMapPainter() = 0;
};
