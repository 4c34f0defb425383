// The icons LoadIcon hands out and their drawing.
#include "platform/display/icons.h"

#include <cstdio>
#include <map>
#include <memory>
#include <mutex>

#include "platform/display/cursors.h"
#include "platform/display/gdidetail.h"

// Keeps the built-in application icon and the module icons loaded on demand, and draws them pixel
// by pixel. An icon handle is the address of an IconObject; IsIcon compares it with the known
// addresses before anything reads through it. The mutex guards the map of module icons, while the
// application icon is constant.
struct IconObject {
    platform::CursorFrame picture;
};

namespace {

constexpr int kSystemIconSide = 32;

// A small window: a blue caption over a white client area, framed in black.
IconObject MakeApplicationIcon() {
    IconObject icon;
    platform::CursorFrame& picture = icon.picture;
    picture.width = picture.height = kSystemIconSide;
    // Zero is fully transparent, so the two-pixel border the loops below don't reach stays
    // undrawn.
    picture.pixels.assign(kSystemIconSide * kSystemIconSide, 0);
    for (int y = 2; y < 30; ++y)
        for (int x = 2; x < 30; ++x) {
            bool frame = x == 2 || x == 29 || y == 2 || y == 29;
            // The frame wins over the rest, so the caption fills rows 3 to 8 and white starts at
            // row 9.
            uint32_t colour = frame ? 0xFF000000u : y < 9 ? 0xFF000080u : 0xFFFFFFFFu;
            picture.pixels[static_cast<std::size_t>(y * kSystemIconSide + x)] = colour;
        }
    return icon;
}

const IconObject applicationIcon = MakeApplicationIcon();

std::mutex iconsMutex;
// The module icons LoadIcon made, by the resource that holds each; never freed.
std::map<HRSRC, std::unique_ptr<IconObject>> moduleIcons;

bool IsIcon(HICON icon) {
    if (icon == &applicationIcon) return true;
    std::lock_guard lock(iconsMutex);
    for (const auto& [resource, loaded] : moduleIcons)
        if (loaded.get() == icon) return true;
    return false;
}

}  // namespace

HICON LoadIconA(HINSTANCE instance, LPCSTR name) {
    if (name == nullptr) return nullptr;
    if (instance == nullptr) return name == IDI_APPLICATION ? &applicationIcon : nullptr;
    HRSRC resource = FindResource(instance, name, RT_ICON);
    if (resource == nullptr) return nullptr;
    // Held from the search to the insertion, so two threads loading one resource get the same
    // icon.
    std::lock_guard lock(iconsMutex);
    if (auto found = moduleIcons.find(resource); found != moduleIcons.end()) return found->second.get();
    platform::CursorRead read =
        platform::ReadImageResource(static_cast<const BYTE*>(LockResource(LoadResource(instance, resource))),
                                    SizeofResource(instance, resource), false);
    // A refused resource is not remembered, so the next load reads it again.
    if (!read.ok) {
        std::fprintf(stderr, "the icon resource %s is refused: %s\n", platform::ResourceName(name).c_str(),
                     read.error.c_str());
        return nullptr;
    }
    auto icon = std::make_unique<IconObject>();
    // Only the first picture is kept.
    icon->picture = std::move(read.image.frames.front());
    // The map owns the object through a pointer, so the handle stays valid as the map grows.
    return (moduleIcons[resource] = std::move(icon)).get();
}

const platform::CursorFrame* platform::IconPicture(HICON icon) {
    return icon != nullptr && IsIcon(icon) ? &icon->picture : nullptr;
}

BOOL DestroyIcon(HICON icon) {
    // Only answers whether the handle is known; nothing is freed.
    return IsIcon(icon) ? TRUE : FALSE;
}

BOOL DrawIcon(HDC handle, int x, int y, HICON icon) {
    platform::gdi::Dc* dc = platform::gdi::FindDc(handle);
    if (dc == nullptr || icon == nullptr || !IsIcon(icon)) return FALSE;
    const platform::CursorFrame& picture = icon->picture;
    for (int row = 0; row < picture.height; ++row)
        for (int column = 0; column < picture.width; ++column) {
            uint32_t argb = picture.pixels[static_cast<std::size_t>(row * picture.width + column)];
            // Alpha only decides whether a pixel is drawn: 0 skips it, and any other value draws
            // it solid, without blending.
            if ((argb >> 24) == 0) continue;
            BYTE pixel =
                platform::gdi::PixelOf(*dc, RGB((argb >> 16) & 0xFF, (argb >> 8) & 0xFF, argb & 0xFF));
            platform::gdi::FillDc(*dc, x + column, y + row, x + column + 1, y + row + 1, pixel);
        }
    return TRUE;
}
