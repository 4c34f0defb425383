// What the screen shows: the shown top-level windows laid over one another in their stacking order, each
// with its pixels through the system palette, as a backend that shows every top-level window shows them.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/display/screen.h"
#include "platform/display/window.h"

namespace platform::testing {

// Where no window lies, the picture holds this value, which no colour has.
constexpr uint32_t kNoWindow = 0xFF000000u;

// The picture of a screen box, 0x00RRGGBB a pixel, row 0 first: at every point the pixel of the topmost
// shown top-level window there.
inline std::vector<uint32_t> ScreenPicture(const RECT& box) {
    struct Layer {
        RECT rect{};
        int width = 0;
        int height = 0;
        std::vector<uint32_t> rgb;
    };
    std::vector<Layer> layers;  // topmost first
    for (HWND window = GetTopWindow(nullptr); window != nullptr; window = GetWindow(window, GW_HWNDNEXT)) {
        std::optional<SurfaceView> view = WindowSurface(window, true);
        Layer layer;
        if (!IsWindowVisible(window) || !view || !GetWindowRect(window, &layer.rect)) continue;
        layer.width = view->width;
        layer.height = view->height;
        layer.rgb.resize(static_cast<std::size_t>(view->width * view->height));
        ComposeRgb(*view, SystemPalette(), layer.rgb.data());
        layers.push_back(std::move(layer));
    }
    std::vector<uint32_t> picture;
    for (LONG y = box.top; y < box.bottom; ++y)
        for (LONG x = box.left; x < box.right; ++x) {
            uint32_t shown = kNoWindow;
            for (const Layer& layer : layers) {
                const LONG inX = x - layer.rect.left, inY = y - layer.rect.top;
                if (x < layer.rect.left || x >= layer.rect.right || y < layer.rect.top ||
                    y >= layer.rect.bottom)
                    continue;
                if (inX < layer.width && inY < layer.height)
                    shown = layer.rgb[static_cast<std::size_t>(inY * layer.width + inX)];
                break;
            }
            picture.push_back(shown);
        }
    return picture;
}

}  // namespace platform::testing
