// VXPhysicalLayer: the game's display-side bus of the battlefield. Two exist: layer 0 shows the battlefield
// from its normal side, layer 4 (the reversed bit) from the other. A layer owns the landscapes of its three
// zoom levels, its figures and map viewports, a grid of sprite cells over the map in draw order and a table
// of unit colours by map cell; it runs the animation tick over its busy figures.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "framework/physical/display/PhysicalLayer.h"
#include "game/presentation/ZoomLandscape.h"

class VXPhysicalLayer : public PhysicalLayer {
  public:
    static constexpr const char* kSourceName = "VXPHYS";
    // The reversed bit of a layer number.
    static constexpr int16_t kReversed = 4;

    explicit VXPhysicalLayer(int16_t layerNumber);
    ~VXPhysicalLayer() override;

    int16_t LayerNumber() const { return layerNumber; }
    // The landscape of zoom level 0, 1 or 2; null while the layer has none.
    ZoomLandscape* GetLandscape(int16_t zoom) const;
    // The layer owns the landscape from now on. LATER(landscapes): the game's landscapes are made by the
    // layer itself once they exist.
    void SetLandscape(int16_t zoom, std::unique_ptr<ZoomLandscape> landscape);

    // Entry 0 holds the primary layer, entry 1 the reversed view; other entries are refused (null).
    static void RegisterByNumber(VXPhysicalLayer* layer, int16_t entry);
    static VXPhysicalLayer* FindByNumber(int16_t entry);
    // 0 while the primary layer has a map view, else 4 while the reversed layer has one, else -1.
    static int16_t ViewedLayerNumber();

  private:
    int16_t layerNumber;
    std::array<std::unique_ptr<ZoomLandscape>, 3> landscapes;

    inline static std::array<VXPhysicalLayer*, 2> layerTable{};
    // Whether layer 0 and layer 4 have a map viewport.
    inline static std::array<int16_t, 2> viewOpen{};
};
