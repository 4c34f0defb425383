// LayerFigure: what a game physical layer asks of the figure group of a unit beyond a physical object's
// command queue: a clone standing in a hex with a screen facing, the side, view and layer it belongs to, the
// image sets its sprites draw from, the rampage events it waits for and the art it fetches before a battle.
// The figure groups derive from it; the layer knows them only through it.
#pragma once

#include <cstdint>

#include "framework/bus/Payload.h"
#include "framework/display/Bitmap.h"
#include "framework/display/Tessel.h"
#include "framework/physical/display/PhysicalObject.h"
#include "game/control/payloads/CombatRecords.h"

class VXPhysicalLayer;

class LayerFigure : public PhysicalObject {
  public:
    using PhysicalObject::PhysicalObject;

    // A new group of the same class and image set standing in `newRegion` with screen facing `newFacing`.
    virtual LayerFigure* CloneFigure(int16_t newRegion, uint32_t newFacing) = 0;
    // Set before the group joins its layer: the unit's side, 4 on the reversed view (else 0), the layer.
    virtual void SetSide(int32_t value) = 0;
    // The side set, whose colour the group's sprites wear; -1 for none.
    virtual int32_t Side() const { return -1; }
    virtual void SetReversed(int16_t value) = 0;
    virtual void SetLayer(VXPhysicalLayer* value) = 0;
    // One more event of an elephant's rampage that the group waits for before it plays its own commands.
    virtual void AddPendingRampageEvent() = 0;
    // Fetches the group's art before play.
    virtual void PreloadArt() = 0;
    // The image sets of the normal, half and quarter size, which the group's sprites draw from.
    virtual Tessel<Bitmap>* ImageSet() = 0;
    virtual Tessel<Bitmap>* HalfImageSet() = 0;
    virtual Tessel<Bitmap>* QuarterImageSet() = 0;
};
VX_TYPE_NAME(LayerFigure);

// One step of an elephant's rampage, sent to the elephant's group with the group of the unit it meets.
struct RampageEventStruct {
    RampageStruct step;
    LayerFigure* figure = nullptr;
};
VX_TYPE_NAME(RampageEventStruct);
