// Spinner: a drawn numeric field with two arrow buttons. A press on an arrow steps the value within its
// limits, holding it repeats the step twenty times a second after a quarter of a second, and every step
// is told to the bus with a registered message so that the owner can read the new value.
#pragma once

#include <cstdint>
#include <string>

#include "framework/bus/Message.h"
#include "framework/display/Tessel.h"
#include "framework/display/Tile.h"

namespace msg {
// Sent as direct queries after every step, also when a limit kept the value where it was.
inline constexpr Message<NoData> SpinnerIncrement{"SPINNER_INCREMENT"};
inline constexpr Message<NoData> SpinnerDecrement{"SPINNER_DECREMENT"};
}  // namespace msg

class Spinner : public Tile {
  public:
    // Detached and without a box; the arrows' art comes from the container "Spinner", group "Vertical".
    Spinner(int16_t minimum, int16_t maximum, int16_t value, int16_t step,
            const std::string& name = "Unnamed Spinner");
    // Stops the repeat and gives the art back.
    ~Spinner() override;

    // On, presses and double clicks reach the spinner; off, they are ignored.
    virtual void SetEnabled(int16_t on);
    // One step towards the limit, which holds the value; the message goes out either way.
    virtual void Increment();
    virtual void Decrement();

    int16_t GetValue() const { return value; }
    // Shown as it is, outside the limits too.
    void SetValue(int16_t newValue);
    int16_t GetMinimum() const { return minimum; }
    void SetMinimum(int16_t newMinimum) { minimum = newMinimum; }
    int16_t GetMaximum() const { return maximum; }
    void SetMaximum(int16_t newMaximum) { maximum = newMaximum; }
    int16_t GetStep() const { return step; }
    void SetStep(int16_t newStep) { step = newStep; }
    // The size of the top arrow's art; 0 x 0 without it.
    Dim GetArrowSize() const;
    // Redraws the whole spinner at once and has the window show it.
    void Refresh();

    // A black frame, the value centred left of the arrows, the arrows.
    void Redraw() override;
    // The arrows follow the right edge.
    void Resize(Dim wanted) override;
    void OnLeftButtonDown(Point p) override;
    void OnLeftButtonUp(Point p) override;
    void OnLeftDoubleClick(Point p) override;
    void RegisterHandlers() override {}
    void OnAttached() override;

    Box TopBox() const { return topBox; }
    Box BottomBox() const { return bottomBox; }
    bool IsRepeating() const { return repeating != 0; }

  private:
    static ContainerBase* OnRepeatTick(void* object, int32_t id, const ContainerBase* data);
    void RepeatTick();
    void Press(Point p);
    // Both arrows in the tile's top right corner, one above the other, the size of the top arrow's art.
    void PlaceArrows();

    Tessel<Bitmap> art;
    Bitmap* topUp = nullptr;
    Bitmap* topDown = nullptr;
    Bitmap* bottomUp = nullptr;
    Bitmap* bottomDown = nullptr;
    Bitmap* topArt = nullptr;
    Bitmap* bottomArt = nullptr;
    int16_t repeatDown = 0;
    Box topBox;
    Box bottomBox;
    int16_t enabled = 1;
    int16_t minimum = 0;
    int16_t maximum = 0;
    int16_t value = 0;
    int16_t step = 0;
    int16_t repeating = 0;
    int16_t repeatDelay = 0;
};
