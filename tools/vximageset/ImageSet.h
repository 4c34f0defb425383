// The image-set packer and its reverse: a manifest of groups and items with their PNG pictures, hot spots
// and pixel types becomes a container file quantised to the palette; a container becomes PNG pictures again.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace vximageset {

struct Colour {
    uint8_t red = 0, green = 0, blue = 0;
};
using PaletteColours = std::array<Colour, 256>;

// The colours of a palette file (its 15-byte title, 256 entries of blue, green, red, 0, and five remap
// tables: 2319 bytes).
bool ReadPaletteFile(const std::string& bytes, PaletteColours& colours, std::string& error);

// A picture as PNG files hold it: width x height pixels of red, green, blue, alpha, top row first.
struct Picture {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint8_t> rgba;
};
bool ReadPng(const std::string& path, Picture& picture, std::string& error);
bool WritePng(const std::string& path, const Picture& picture, std::string& error);

struct ManifestItem {
    std::string name;
    std::string picture;  // a PNG file beside the manifest
    int16_t type = 1;
    int16_t hotX = 0;
    int16_t hotY = 0;
};
struct ManifestGroup {
    std::string name;
    std::vector<ManifestItem> items;
};
struct Manifest {
    std::string container;
    std::vector<ManifestGroup> groups;
};

// Lines of the manifest, '#' starting a comment:
//   container <name>
//   group <name>
//   item <name> <picture.png> <pixel type 1 to 6> [<hot x> <hot y>]
bool ReadManifest(const std::string& text, Manifest& manifest, std::string& error);

// The palette index of each pixel, top row first. Pixels of alpha below 64 are transparent (0) for the
// keyed types; for types 3, 5 and 6 half-transparent pixels mark the shadow (255), and for type 5 light
// half-transparent ones the highlight (252). Opaque pixels take the nearest colour among the indices that
// the type leaves free.
// Art that takes a colour when it is drawn names a ramp of the palette, `count` entries from `first`, dark to
// light: its opaque pixels of alpha kRampAlpha take the ramp's entry nearest in brightness, and no other
// pixel takes an entry of the ramp. A count of 0 names none.
struct Ramp {
    int first = 0;
    int count = 0;
};
inline constexpr uint8_t kRampAlpha = 254;
std::vector<uint8_t> Quantise(const Picture& picture, int16_t type, const PaletteColours& colours,
                              Ramp ramp = {});

// The container file of the manifest, the pictures read from `folder`.
bool Pack(const Manifest& manifest, const std::string& folder, const PaletteColours& colours,
          std::string& bytes, std::string& error);

// The same from pictures already in memory, pictures[g][k] for item k of group g.
bool PackPictures(const Manifest& manifest, const std::vector<std::vector<Picture>>& pictures,
                  const PaletteColours& colours, std::string& bytes, std::string& error, Ramp ramp = {});

// The image-set index of the container files: for each, its name (a plain file name of at most 12
// characters) and the container name its header holds.
bool MakeIndex(const std::vector<std::string>& containerPaths, std::string& bytes, std::string& error);

// The same where each file may go by a name of its own: entries of a path and a name, an empty name
// meaning the one in the container's header. Several names may share one file.
struct IndexEntry {
    std::string path;
    std::string name;
};
bool MakeNamedIndex(const std::vector<IndexEntry>& entries, std::string& bytes, std::string& error);
// The image-set descriptions file the game reads at start: for each entry whose names fit, a record of the
// container name (64 bytes), the file name (13 bytes), the group and item counts, each group's name (24
// bytes) and item count, and each item's name (24 bytes), size, hot spot, pixel type, byte count and the
// position of its pixels in the file. A container whose names do not fit is left out (it is then loaded
// through the index) and named in `skipped`; a file that is not a sound container is refused.
bool MakeHeaderFile(const std::vector<IndexEntry>& entries, std::string& bytes,
                    std::vector<std::string>& skipped, std::string& error);
// Appends the entries of a name list, lines of a container path, a tab and a name (empty lines skipped);
// a line of another form is refused with its number, and nothing is appended.
bool ReadNameList(const std::string& text, std::vector<IndexEntry>& entries, std::string& error);

// The pictures of a container: for each item, "<group>-<item>.png" in `folder`, the palette's colours with
// transparent pixels of alpha 0, shadow pixels black and highlight pixels white, both of alpha 128.
bool Unpack(const std::string& bytes, const PaletteColours& colours, const std::string& folder,
            std::string& error);

}  // namespace vximageset
