// Packing PNG pictures into image-set containers and unpacking them again.
#include "tools/vximageset/ImageSet.h"

#include <png.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unordered_map>

#include "framework/display/Blit.h"
#include "framework/display/ImageSetFormat.h"
#include "framework/display/PaletteFile.h"
#include "tools/common/LittleEndian.h"
#include "tools/common/TextLines.h"

namespace vximageset {

using tools::Put16;
using tools::Put32;

namespace {

// Turns RGBA pictures into palette-indexed items grouped in a container file, turns such a
// container back into PNG files, and builds two kinds of file that list containers. Packing runs
// from ReadManifest through Pack, which loads the PNGs, to PackPictures, which has Quantise choose
// the indices and then lays out records linked by absolute file positions. Unpack follows those
// positions, checking each against the bytes at hand before reading there. Failures come back as
// false with a reason in the error string, and packing hands over its bytes only once all of them
// are made.
constexpr size_t kIndexFileNameSize = 13;
// Index 255 means shadow in types 3, 5 and 6, and 252 means highlight in type 5; elsewhere both
// are ordinary colours. Index 0 is transparent in every type but 1.
constexpr uint8_t kShadow = 255;
constexpr uint8_t kHighlight = 252;

// A name too long for the field silently loses its tail, since one byte is kept for the closing
// zero; PutFixed further down refuses such a name instead.
void PutName(std::string& out, const std::string& name) {
    std::string field = name.substr(0, imageset::kNameField - 1);
    field.resize(imageset::kNameField, '\0');
    out += field;
}

// The packer's bound on a picture's sides: unpacking holds items to it as well, so that a small container
// cannot ask for an image far larger than its bytes.
constexpr int32_t kLargestSide = 4096;

// Rows are padded to a multiple of four bytes: a width of 5 gives 8, and 8 stays 8.
size_t Stride(int32_t width) {
    return (static_cast<size_t>(width) + 3) / 4 * 4;
}

bool Encoded(int16_t type) {
    return type == 4 || type == 6;
}

// The indices an opaque pixel may take: never 0, and never the shadow or highlight values where the type
// gives them a meaning.
bool FreeIndex(int index, int16_t type) {
    if (index == 0) return type == 1;
    if (index == kShadow) return type == 1 || type == 2 || type == 4;
    // The highlight value is barred in type 5 alone: type 3 may use 252 as a colour but not 255,
    // while type 2 may use both.
    if (index == kHighlight) return type != 5;
    return true;
}

bool InRamp(int index, Ramp ramp) {
    return index >= ramp.first && index < ramp.first + ramp.count;
}

long Brightness(int r, int g, int b) {
    return 299L * r + 587L * g + 114L * b;
}

// Takes the smallest squared distance in red, green and blue; on a tie the lower index wins. Ramp
// entries are passed over, so a pixel without the ramp mark does not land among them. Should the
// type and the ramp bar every index, as type 3 with a ramp from 1 to 254 does, the answer is 1.
uint8_t Nearest(const uint8_t* rgb, int16_t type, const PaletteColours& colours, Ramp ramp) {
    int best = 1;
    long bestDistance = LONG_MAX;
    for (int i = 0; i < 256; ++i) {
        if (!FreeIndex(i, type) || InRamp(i, ramp)) continue;
        const long dr = rgb[0] - colours[static_cast<size_t>(i)].red;
        const long dg = rgb[1] - colours[static_cast<size_t>(i)].green;
        const long db = rgb[2] - colours[static_cast<size_t>(i)].blue;
        const long distance = dr * dr + dg * dg + db * db;
        if (distance < bestDistance) {
            bestDistance = distance;
            best = i;
        }
    }
    return static_cast<uint8_t>(best);
}

// A name that makes a file name inside the output folder.
bool PlainName(const std::string& name) {
    return !name.empty() && name != "." && name != ".." && name.find_first_of("/\\") == std::string::npos;
}

// The rows of an item, Stride(width) bytes apart, decoded where its type encodes them, from `byteCount`
// bytes at `pixels`; else what is wrong. Sizes are checked against those bytes before any row is made.
std::string ItemRows(const uint8_t* pixels, uint32_t byteCount, int32_t width, int32_t height, uint16_t type,
                     std::vector<uint8_t>& rows) {
    if (width == 0 || height == 0) return "it has no pixels (a side of 0), which no picture can hold";
    if (width > kLargestSide || height > kLargestSide)
        return "larger than " + std::to_string(kLargestSide) + " pixels a side";
    const size_t plain = Stride(width) * static_cast<size_t>(height);
    if (Encoded(static_cast<int16_t>(type))) {
        // The decoder below is not told the byte count, so the runs have to be checked against it
        // first.
        const std::string problem = CheckRuns(pixels, byteCount, width, height, type == 6);
        if (!problem.empty()) return problem;
        // Decoded over the marks the unpacked picture shows for transparent and shadow pixels.
        rows.assign(plain, 0);
        // Every entry of the table is 255, so a shadow pixel comes out as the shadow mark whatever
        // index it is looked up with, while pixels the decoder leaves alone keep the 0 of the
        // filled rows.
        RemapTable shadow{};
        shadow.fill(kShadow);
        DecodeRunsShadow(rows.data(), pixels, 0, 0, width, height,
                         static_cast<int32_t>(Stride(width)) - width, shadow, nullptr);
    } else if (byteCount == plain) {
        // Plain rows must match the padded size exactly: 5 by 2 pixels take 16 bytes, not 10.
        rows.assign(pixels, pixels + plain);
    } else {
        return "its byte count does not hold its rows";
    }
    return {};
}

}  // namespace

bool ReadPaletteFile(const std::string& bytes, PaletteColours& colours, std::string& error) {
    if (bytes.size() != palette::kFileSize || bytes.compare(0, palette::kTitleSize, palette::kTitle) != 0) {
        error = "not a palette file of 2319 bytes";
        return false;
    }
    for (size_t i = 0; i < 256; ++i) {
        const auto* entry = reinterpret_cast<const uint8_t*>(bytes.data() + palette::kTitleSize + 4 * i);
        colours[i] = Colour{entry[2], entry[1], entry[0]};
    }
    return true;
}

bool ReadPng(const std::string& path, Picture& picture, std::string& error) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) {
        error = path + ": " + image.message;
        return false;
    }
    // libpng fills in the file's own format on opening, so the wanted one is set after that; it
    // makes the read give four bytes a pixel, and PNG_IMAGE_SIZE below depends on it.
    image.format = PNG_FORMAT_RGBA;
    // An oversized picture is turned away before memory is taken for its pixels. Leaving here
    // needs png_image_free, as the finishing read that would release the image is not reached.
    if (image.width > kLargestSide || image.height > kLargestSide) {
        png_image_free(&image);
        error = path + ": larger than " + std::to_string(kLargestSide) + " pixels a side";
        return false;
    }
    picture.width = static_cast<int32_t>(image.width);
    picture.height = static_cast<int32_t>(image.height);
    picture.rgba.assign(PNG_IMAGE_SIZE(image), 0);
    if (!png_image_finish_read(&image, nullptr, picture.rgba.data(), 0, nullptr)) {
        error = path + ": " + image.message;
        return false;
    }
    return true;
}

bool WritePng(const std::string& path, const Picture& picture, std::string& error) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(picture.width);
    image.height = static_cast<png_uint_32>(picture.height);
    image.format = PNG_FORMAT_RGBA;
    if (!png_image_write_to_file(&image, path.c_str(), 0, picture.rgba.data(), 0, nullptr)) {
        error = path + ": " + image.message;
        return false;
    }
    return true;
}

// Fills the manifest as the lines come, so after a failure it holds the groups and items read up
// to there. A later container line replaces an earlier one, while each group line starts a new
// group even when the name repeats.
bool ReadManifest(const std::string& text, Manifest& manifest, std::string& error) {
    const bool complete = tools::ForEachLine(text, [&](int number, const std::string& keyword,
                                                       std::istringstream& words) {
        const std::string where = tools::Where(number);
        std::string name, rest;
        if (keyword == "container" && words >> name && !(words >> rest)) {
            manifest.container = name;
        } else if (keyword == "group" && words >> name && !(words >> rest)) {
            manifest.groups.push_back({name, {}});
        } else if (keyword == "item") {
            ManifestItem item;
            int type = 0, hotX = 0, hotY = 0;
            if (!(words >> item.name >> item.picture >> type) || type < 1 || type > 6) {
                error = where + "an item needs a name, a picture and a pixel type from 1 to 6";
                return false;
            }
            // The hot spot is optional, and a line ending after the type leaves it at 0, 0; an x
            // without a y is refused.
            if (words >> hotX && !(words >> hotY)) {
                error = where + "a hot spot needs x and y";
                return false;
            }
            // The values are range-checked as int because the casts below would otherwise change
            // them, 40000 turning into -25536.
            if (words >> rest || hotX < SHRT_MIN || hotX > SHRT_MAX || hotY < SHRT_MIN || hotY > SHRT_MAX) {
                error = where + "more than an item's five fields, or a hot spot out of range";
                return false;
            }
            if (manifest.groups.empty()) {
                error = where + "an item before any group";
                return false;
            }
            item.type = static_cast<int16_t>(type);
            item.hotX = static_cast<int16_t>(hotX);
            item.hotY = static_cast<int16_t>(hotY);
            manifest.groups.back().items.push_back(item);
        } else {
            error = where + "unknown or malformed: " + keyword;
            return false;
        }
        return true;
    });
    if (!complete) return false;
    if (manifest.groups.empty()) {
        error = "the manifest names no group";
        return false;
    }
    return true;
}

namespace {

// The ramp's entry nearest in brightness to the pixel.
uint8_t NearestShade(const uint8_t* rgb, const PaletteColours& colours, Ramp ramp) {
    // Brightness alone is compared, so a red and a grey of equal brightness get the same entry.
    // The ramp must hold at least one entry, which Quantise tests before calling.
    const long wanted = Brightness(rgb[0], rgb[1], rgb[2]);
    int best = ramp.first;
    long bestDistance = LONG_MAX;
    for (int i = ramp.first; i < ramp.first + ramp.count; ++i) {
        const vximageset::Colour& c = colours[static_cast<size_t>(i)];
        const long distance = std::labs(Brightness(c.red, c.green, c.blue) - wanted);
        if (distance < bestDistance) {
            bestDistance = distance;
            best = i;
        }
    }
    return static_cast<uint8_t>(best);
}

}  // namespace

// Gives one index a pixel, rows close together without padding. Alpha decides first: in types
// other than 1, below 64 is transparent; in types 3, 5 and 6, 64 to 191 is shadow or highlight;
// the rest gets a palette colour.
std::vector<uint8_t> Quantise(const Picture& picture, int16_t type, const PaletteColours& colours,
                              Ramp ramp) {
    // The limits keep 0 and 255 out of the ramp: first 200 with count 100 is cut to 55 entries,
    // 200 to 254.
    ramp.first = std::clamp(ramp.first, 1, 254);
    ramp.count = std::clamp(ramp.count, 0, 255 - ramp.first);
    std::vector<uint8_t> indices;
    indices.reserve(static_cast<size_t>(picture.width) * static_cast<size_t>(picture.height));
    const bool shadows = type == 3 || type == 5 || type == 6;
    // Pictures repeat their colours: each is looked up once.
    std::unordered_map<uint32_t, uint8_t> nearest;
    for (size_t at = 0; at + 4 <= picture.rgba.size(); at += 4) {
        const uint8_t* pixel = picture.rgba.data() + at;
        const uint8_t alpha = pixel[3];
        if (type != 1 && alpha < 64) {
            indices.push_back(0);
        } else if (shadows && alpha < 192) {
            // A half-clear pixel counts as light when its channels average above 128: 200, 200,
            // 200 sums to 600, past 384, and becomes 252 in type 5 but 255 in types 3 and 6.
            const bool light = pixel[0] + pixel[1] + pixel[2] > 3 * 128;
            indices.push_back(type == 5 && light ? kHighlight : kShadow);
        } else {
            const bool shade = ramp.count > 0 && alpha == kRampAlpha;
            // Bit 24 keeps a ramp pixel apart from an ordinary one of the same colour, since the
            // two are matched differently: pure red is 0xFF0000 or 0x1FF0000.
            const uint32_t key =
                static_cast<uint32_t>(pixel[0] << 16 | pixel[1] << 8 | pixel[2]) | (shade ? 1U << 24 : 0);
            auto found = nearest.find(key);
            if (found == nearest.end())
                found = nearest
                            .emplace(key, shade ? NearestShade(pixel, colours, ramp)
                                                : Nearest(pixel, type, colours, ramp))
                            .first;
            indices.push_back(found->second);
        }
    }
    return indices;
}

// Loads all pictures before anything is packed, in lists that mirror the manifest: a group without
// items still adds its empty list, so that pictures[g] stays with groups[g].
bool Pack(const Manifest& manifest, const std::string& folder, const PaletteColours& colours,
          std::string& bytes, std::string& error) {
    std::vector<std::vector<Picture>> pictures;
    for (const ManifestGroup& group : manifest.groups) {
        pictures.emplace_back();
        for (const ManifestItem& item : group.items) {
            pictures.back().emplace_back();
            if (!ReadPng((std::filesystem::path(folder) / item.picture).string(), pictures.back().back(),
                         error))
                return false;
        }
    }
    return PackPictures(manifest, pictures, colours, bytes, error);
}

// Each group is written as an entry followed by its records, each record directly followed by its
// pixels. The pictures must match the manifest by position, and bytes is set only on success.
bool PackPictures(const Manifest& manifest, const std::vector<std::vector<Picture>>& pictures,
                  const PaletteColours& colours, std::string& bytes, std::string& error, Ramp ramp) {
    size_t itemCount = 0;
    for (const ManifestGroup& group : manifest.groups) itemCount += group.items.size();
    if (manifest.groups.size() > INT16_MAX || itemCount > INT16_MAX) {
        error = "more groups or items than a container holds";
        return false;
    }
    std::string out;
    PutName(out, manifest.container);
    Put16(out, static_cast<uint32_t>(manifest.groups.size()));
    Put16(out, static_cast<uint32_t>(itemCount));
    for (size_t g = 0; g < manifest.groups.size(); ++g) {
        const ManifestGroup& group = manifest.groups[g];
        std::string records;
        // The absolute position of the group's first record. The group entry goes in front but
        // needs the position after the last record, so the records are gathered apart and joined
        // on afterwards.
        const size_t first = out.size() + imageset::kGroupSize;
        for (size_t k = 0; k < group.items.size(); ++k) {
            const ManifestItem& item = group.items[k];
            if (g >= pictures.size() || k >= pictures[g].size()) {
                error = item.name + ": no picture";
                return false;
            }
            const Picture& picture = pictures[g][k];
            // The exact size matters because Quantise yields one index for every four bytes, and
            // the row copy below reads width times height of them.
            if (picture.width < 1 || picture.height < 1 || picture.width > kLargestSide ||
                picture.height > kLargestSide ||
                picture.rgba.size() !=
                    static_cast<size_t>(picture.width) * static_cast<size_t>(picture.height) * 4) {
                error =
                    item.name + ": a picture without pixels, larger than 4096 a side, or short of its pixels";
                return false;
            }
            const std::vector<uint8_t> indices = Quantise(picture, item.type, colours, ramp);
            const size_t stride = Stride(picture.width), width = static_cast<size_t>(picture.width);
            std::vector<uint8_t> rows(stride * static_cast<size_t>(picture.height), 0);
            for (size_t y = 0; y < static_cast<size_t>(picture.height); ++y)
                std::memcpy(rows.data() + y * stride, indices.data() + y * width, width);
            if (Encoded(item.type)) {
                const auto encoded = EncodeRuns(rows.data(), picture.width, picture.height,
                                                static_cast<int32_t>(stride), item.type == 6);
                if (!encoded) {
                    error = item.picture + ": a row too wide to encode";
                    return false;
                }
                rows = *encoded;
            }
            const size_t at = first + records.size();
            // The next record starts after this record and its pixels, which for run-encoded items
            // means the encoded length; 0 marks the last of the group. With a first record at 270
            // and 16 bytes of pixels, the second starts at 270 + 150 + 16 = 436.
            const size_t next = k + 1 < group.items.size() ? at + imageset::kItemRecordSize + rows.size() : 0;
            if (next > UINT32_MAX) {
                error = "the container grows past 4 GiB";
                return false;
            }
            PutName(records, item.name);
            Put16(records, static_cast<uint32_t>(picture.width));
            Put16(records, static_cast<uint32_t>(picture.height));
            // Hot spots may be negative and are stored as 16-bit two's complement, -1 as 0xFFFF.
            Put16(records, static_cast<uint16_t>(item.hotX));
            Put16(records, static_cast<uint16_t>(item.hotY));
            Put16(records, static_cast<uint32_t>(item.type));
            Put32(records, static_cast<uint32_t>(rows.size()));
            Put32(records, 0);
            Put32(records, static_cast<uint32_t>(next));
            records.append(rows.begin(), rows.end());
        }
        PutName(out, group.name);
        Put16(out, static_cast<uint32_t>(group.items.size()));
        Put32(out, 0);
        // Unlike a record's, a group's next position is not 0 at the end: the last group's points
        // to the end of the file, and the readers here use it only when another group follows.
        Put32(out, static_cast<uint32_t>(first + records.size()));
        out += records;
    }
    bytes = std::move(out);
    return true;
}

bool MakeIndex(const std::vector<std::string>& containerPaths, std::string& bytes, std::string& error) {
    std::vector<IndexEntry> entries;
    // An empty name makes MakeNamedIndex take the one stored in the container itself.
    for (const std::string& path : containerPaths) entries.push_back({path, ""});
    return MakeNamedIndex(entries, bytes, error);
}

bool MakeNamedIndex(const std::vector<IndexEntry>& entries, std::string& bytes, std::string& error) {
    if (entries.size() > INT16_MAX) {
        error = "more containers than an index holds";
        return false;
    }
    std::string out;
    Put16(out, static_cast<uint32_t>(entries.size()));
    for (const IndexEntry& entry : entries) {
        const std::string& path = entry.path;
        const std::string fileName = std::filesystem::path(path).filename().string();
        if (fileName.empty() || fileName.size() > kIndexFileNameSize - 1) {
            error = path + ": a file name longer than 12 characters";
            return false;
        }
        std::ifstream in(path, std::ios::binary);
        char header[imageset::kNameField] = {};
        // The header is read even when the entry brings its own name, so a missing or too short
        // container fails in either case.
        if (!in.read(header, sizeof header)) {
            error = path + ": no container header";
            return false;
        }
        std::string field = fileName;
        field.resize(kIndexFileNameSize, '\0');
        out += field;
        PutName(out, entry.name.empty()
                         ? imageset::FieldText(reinterpret_cast<const uint8_t*>(header), sizeof header)
                         : entry.name);
    }
    bytes = std::move(out);
    return true;
}

bool ReadNameList(const std::string& text, std::vector<IndexEntry>& entries, std::string& error) {
    std::vector<IndexEntry> read;
    std::istringstream lines(text);
    int number = 0;
    for (std::string line; std::getline(lines, line);) {
        ++number;
        if (line.empty()) continue;
        const size_t tab = line.find('\t');
        // The first tab parts the two, so a name may hold further tabs. Empty lines are skipped
        // but still counted, which keeps the number in the message in step with the text.
        if (tab == std::string::npos || tab == 0 || tab + 1 == line.size()) {
            error = "line " + std::to_string(number) + " is not a container, a tab and a name";
            return false;
        }
        read.push_back({line.substr(0, tab), line.substr(tab + 1)});
    }
    // Appended only after the whole list has been read, so a faulty list leaves entries as it was.
    entries.insert(entries.end(), read.begin(), read.end());
    return true;
}

// Writes a PNG for each item as it goes, so a fault further on leaves the earlier files in the
// folder. The output name is the group, a dash and the item.
bool Unpack(const std::string& bytes, const PaletteColours& colours, const std::string& folder,
            std::string& error) {
    const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
    const size_t size = bytes.size();
    auto need = [&](size_t at, size_t count, const char* what) {
        // Testing the position first keeps size - at from wrapping below zero, and at + count is
        // never formed: of 100 bytes, 20 at 90 fail because only 10 are left.
        if (at <= size && count <= size - at) return true;
        error = std::string(what) + " runs past the end of the container";
        return false;
    };
    if (!need(0, imageset::kHeaderSize, "the header")) return false;
    const uint16_t groups = imageset::U16(data + 128);
    size_t at = imageset::kHeaderSize;
    for (uint16_t g = 0; g < groups; ++g) {
        if (!need(at, imageset::kGroupSize, "a group entry")) return false;
        const size_t groupStart = at;
        const std::string group = imageset::FieldText(data + at, imageset::kNameField);
        const uint16_t count = imageset::U16(data + at + 128);
        const uint32_t nextGroup = imageset::U32(data + at + 134);
        at += imageset::kGroupSize;
        for (uint16_t k = 0; k < count; ++k) {
            if (!need(at, imageset::kItemRecordSize, "an item record")) return false;
            const uint8_t* record = data + at;
            const std::string name = imageset::FieldText(record, imageset::kNameField);
            const int32_t width = imageset::U16(record + 128), height = imageset::U16(record + 130);
            const uint16_t type = imageset::U16(record + 136);
            const uint32_t byteCount = imageset::U32(record + 138);
            const uint32_t next = imageset::U32(record + 146);
            const size_t pixels = at + imageset::kItemRecordSize;
            if (!PlainName(group) || !PlainName(name)) {
                error = "item " + name + " of group " + group + ": a name that is no plain file name";
                return false;
            }
            if (!need(pixels, byteCount, "an item's pixels")) return false;
            // Records follow each other, so that every record read takes bytes of its own.
            if (next != 0 && next < pixels + byteCount) {
                error = "item " + name + ": the next record's position lies before the end of its pixels";
                return false;
            }
            std::vector<uint8_t> rows;
            const std::string problem = ItemRows(data + pixels, byteCount, width, height, type, rows);
            if (!problem.empty()) {
                error = "item " + name + ": " + problem;
                return false;
            }
            const size_t stride = Stride(width);
            Picture picture{width, height, {}};
            picture.rgba.reserve(4 * static_cast<size_t>(width) * static_cast<size_t>(height));
            for (size_t y = 0; y < static_cast<size_t>(height); ++y)
                for (size_t x = 0; x < static_cast<size_t>(width); ++x) {
                    const uint8_t index = rows[y * stride + x];
                    const Colour& colour = colours[index];
                    // The marks come back the same way through Quantise: alpha 0 gives index 0,
                    // and alpha 128 lies in the 64 to 191 band, where black becomes 255 and, in
                    // type 5, white becomes 252.
                    const bool keyed = type != 1 && index == 0;
                    const bool shadow = (type == 3 || type == 5 || type == 6) && index == kShadow;
                    const bool highlight = type == 5 && index == kHighlight;
                    if (keyed)
                        picture.rgba.insert(picture.rgba.end(), {0, 0, 0, 0});
                    else if (shadow || highlight)
                        picture.rgba.insert(picture.rgba.end(), {highlight ? uint8_t{255} : uint8_t{0},
                                                                 highlight ? uint8_t{255} : uint8_t{0},
                                                                 highlight ? uint8_t{255} : uint8_t{0}, 128});
                    else
                        picture.rgba.insert(picture.rgba.end(), {colour.red, colour.green, colour.blue, 255});
                }
            if (!WritePng((std::filesystem::path(folder) / (group + "-" + name + ".png")).string(), picture,
                          error))
                return false;
            at = next != 0 ? next : pixels + byteCount;
        }
        if (g + 1 < groups) {
            // Going strictly forward makes the walk end; whether the position lies inside the
            // container is tested by need at the top of the loop.
            if (nextGroup <= groupStart) {
                error = "group " + group + ": the next group's position does not lie after it";
                return false;
            }
            at = nextGroup;
        }
    }
    return true;
}

namespace {

constexpr size_t kHeaderRecordName = 64;
constexpr size_t kHeaderFileName = 13;

// A fixed field holding `text` and at least one zero; false when the text does not fit.
bool PutFixed(std::string& out, const std::string& text, size_t width) {
    // A field of 64 takes at most 63 characters. On a refusal nothing is added, which shifts all
    // later fields, so a caller has to drop the whole record.
    if (text.size() >= width) return false;
    std::string field = text;
    field.resize(width, '\0');
    out += field;
    return true;
}

// The memory image of one container file's groups and items; false with the reason when the file is
// damaged, and with `fits` false when a name is too long for the memory form.
bool DescribeContainer(const std::string& file, std::string& out, bool& fits, std::string& error) {
    using imageset::U16;
    using imageset::U32;
    const auto* bytes = reinterpret_cast<const uint8_t*>(file.data());
    const size_t length = file.size();
    if (length < imageset::kHeaderSize) {
        error = "no container header";
        return false;
    }
    const uint16_t groupCount = U16(bytes + 128);
    const uint16_t itemCount = U16(bytes + 130);
    // The file mixes group entries with their items, while the memory form has all groups first
    // and then all items, so the two are gathered apart.
    std::string groups, items;
    size_t at = imageset::kHeaderSize;
    size_t total = 0;
    fits = true;
    for (uint16_t g = 0; g < groupCount; ++g) {
        // The position is the header size or a nextGroup already held to length, so the
        // subtraction cannot wrap.
        if (length - at < imageset::kGroupSize) {
            error = "a group entry is cut short";
            return false;
        }
        const std::string groupName = imageset::FieldText(bytes + at, imageset::kNameField);
        const uint16_t inGroup = U16(bytes + at + 128);
        const uint32_t nextGroup = U32(bytes + at + 134);
        // PutFixed stands before fits so that it runs even after an earlier name failed; the walk
        // goes on to find damage, which is an error where a long name is not.
        fits = PutFixed(groups, groupName, imageset::kMemoryNameField) && fits;
        Put16(groups, inGroup);
        size_t item = at + imageset::kGroupSize;
        for (uint16_t k = 0; k < inGroup; ++k) {
            // A stored next position may lie past the end, so it is compared with length before
            // the subtraction.
            if (length < item || length - item < imageset::kItemRecordSize) {
                error = "an item record is cut short";
                return false;
            }
            const uint8_t* record = bytes + item;
            const uint32_t count = U32(record + 138);
            const uint32_t next = U32(record + 146);
            const size_t pixels = item + imageset::kItemRecordSize;
            if (count > length - pixels) {
                error = "an item's pixels run past the end of the file";
                return false;
            }
            fits = PutFixed(items, imageset::FieldText(record, imageset::kNameField),
                            imageset::kMemoryNameField) &&
                   fits;
            items.append(reinterpret_cast<const char*>(record + 128), 10);  // size, hot spot, pixel type
            Put32(items, count);
            Put32(items, static_cast<uint32_t>(pixels));
            const size_t following = next != 0 ? next : pixels + count;
            // The end of the pixels lies past the record by itself, so this catches a stored
            // position, and going forward lets the loop end.
            if (following <= item) {
                error = "an item record points back";
                return false;
            }
            item = following;
        }
        total += inGroup;
        if (g + 1 < groupCount) {
            if (nextGroup <= at || nextGroup > length) {
                error = "a group's next position lies outside the file";
                return false;
            }
            at = nextGroup;
        }
    }
    if (total != itemCount) {
        error = "the groups hold another number of items than the header counts";
        return false;
    }
    Put16(out, groupCount);
    Put16(out, itemCount);
    out += groups;
    out += items;
    return true;
}

}  // namespace

// Writes one record a container with nothing before them, neither a count nor a title: a 64-byte
// name, a 13-byte file name and the description. A damaged container fails the whole file, while
// one with a name too long is left out and listed in skipped.
bool MakeHeaderFile(const std::vector<IndexEntry>& entries, std::string& bytes,
                    std::vector<std::string>& skipped, std::string& error) {
    std::string out;
    for (const IndexEntry& entry : entries) {
        const std::string fileName = std::filesystem::path(entry.path).filename().string();
        std::ifstream in(entry.path, std::ios::binary);
        const std::string file{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        // Opening a missing file sets the fail bit but not the end bit; an empty file passes here
        // and fails in DescribeContainer for want of a header.
        if (!in && !in.eof()) {
            error = entry.path + ": cannot be read";
            return false;
        }
        const std::string name =
            entry.name.empty() && file.size() >= imageset::kNameField
                ? imageset::FieldText(reinterpret_cast<const uint8_t*>(file.data()), imageset::kNameField)
                : entry.name;
        std::string record;
        bool fits = PutFixed(record, name, kHeaderRecordName) && PutFixed(record, fileName, kHeaderFileName);
        std::string described;
        bool namesFit = true;
        if (!DescribeContainer(file, described, namesFit, error)) {
            error = entry.path + ": " + error;
            return false;
        }
        if (!fits || !namesFit) {
            skipped.push_back(name);
            continue;
        }
        out += record + described;
    }
    bytes = std::move(out);
    return true;
}

}  // namespace vximageset
