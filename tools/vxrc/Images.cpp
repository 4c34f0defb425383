// Icons, cursors and bitmaps, read from their files beside the script and checked as the program would load
// them.
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/core/win32.h"
#include "platform/display/bitmaps.h"
#include "platform/display/cursors.h"
#include "tools/vxrc/Parser.h"

namespace vxrc {

namespace {

// The largest icon or cursor file read: far above any image of at most 256 x 256.
constexpr std::uintmax_t kLargestImageFile = 4 << 20;

}  // namespace

// An icon or cursor from our own ".ico"/".cur" file, or a bitmap from a ".bmp" file, named relative to
// the script and kept as its bytes once the loader's checks accept them.
void Parser::Image(const Token& name, ImageKind kind) {
    const bool cursor = kind == ImageKind::kCursor;
    const char* what = cursor ? "cursor" : kind == ImageKind::kBitmap ? "bitmap" : "icon";
    LPCSTR type = cursor ? RT_CURSOR : kind == ImageKind::kBitmap ? RT_BITMAP : RT_ICON;
    BinaryResource resource = Named(name, static_cast<uint16_t>(reinterpret_cast<uintptr_t>(type)), what);
    int line = token_.line;
    std::filesystem::path file = folder_ / Text("the image file's name");
    // Only a plain file of an image's size is read: a device or a folder named here is refused.
    std::error_code error;
    bool plain = std::filesystem::is_regular_file(file, error) &&
                 std::filesystem::file_size(file, error) <= kLargestImageFile && !error;
    std::ifstream in;
    if (plain) in.open(file, std::ios::binary);
    std::ostringstream bytes;
    if (in) bytes << in.rdbuf();
    if (!plain || !in) lexer_.Fail(line, std::string("cannot read the ") + what + " file " + file.string());
    std::string data = bytes.str();
    resource.data.assign(data.begin(), data.end());
    std::string refusal;
    if (kind == ImageKind::kBitmap) {
        std::string fault;
        HBITMAP bitmap = platform::BitmapFromFileBytes(resource.data.data(), resource.data.size(), fault);
        if (bitmap == nullptr) refusal = "is refused: it " + fault;
        DeleteObject(bitmap);
    } else {
        platform::CursorRead read =
            platform::ReadImageResource(resource.data.data(), resource.data.size(), cursor);
        if (!read.ok) refusal = "is refused: " + read.error;
    }
    if (!refusal.empty())
        lexer_.Fail(line, std::string("the ") + what + " file " + file.string() + " " + refusal);
    module_.resources.push_back(std::move(resource));
}

}  // namespace vxrc
