// VXPhysicalLayer: the layer table, the landscapes and the viewed layer.
#include "game/presentation/VXPhysicalLayer.h"

#include "framework/bus/Utils.h"

VXPhysicalLayer::VXPhysicalLayer(int16_t layerNumber) : layerNumber(layerNumber) {}

VXPhysicalLayer::~VXPhysicalLayer() {
    for (VXPhysicalLayer*& entry : layerTable)
        if (entry == this) entry = nullptr;
}

ZoomLandscape* VXPhysicalLayer::GetLandscape(int16_t zoom) const {
    if (zoom < 0 || zoom >= 3) return nullptr;
    return landscapes[static_cast<size_t>(zoom)].get();
}

void VXPhysicalLayer::SetLandscape(int16_t zoom, std::unique_ptr<ZoomLandscape> landscape) {
    if (zoom < 0 || zoom >= 3) return;
    landscapes[static_cast<size_t>(zoom)] = std::move(landscape);
}

void VXPhysicalLayer::RegisterByNumber(VXPhysicalLayer* layer, int16_t entry) {
    if (entry < 0 || entry > 1) {
        ReportFailure("The layer table has entries 0 and 1 only.", kSourceName, __LINE__);
        return;
    }
    layerTable[static_cast<size_t>(entry)] = layer;
}

VXPhysicalLayer* VXPhysicalLayer::FindByNumber(int16_t entry) {
    if (entry < 0 || entry > 1) return nullptr;
    return layerTable[static_cast<size_t>(entry)];
}

int16_t VXPhysicalLayer::ViewedLayerNumber() {
    if (viewOpen[0] != 0) return 0;
    if (viewOpen[1] != 0) return kReversed;
    return -1;
}
