// vximageset: packs PNG pictures named by a manifest into an image-set container, or unpacks a container
// into PNG pictures for checking.
//   vximageset pack <manifest> <palette file> <container>
//   vximageset unpack <container> <palette file> <output folder>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "tools/vximageset/ImageSet.h"

namespace {

bool ReadFile(const std::string& path, std::string& bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

int Fail(const std::string& message) {
    std::fprintf(stderr, "vximageset: %s\n", message.c_str());
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 5 || (std::string(argv[1]) != "pack" && std::string(argv[1]) != "unpack")) {
        std::fprintf(stderr,
                     "usage: vximageset pack <manifest> <palette file> <container>\n"
                     "       vximageset unpack <container> <palette file> <output folder>\n");
        return 2;
    }
    const std::string command = argv[1], input = argv[2], paletteFile = argv[3], output = argv[4];
    std::string paletteBytes, inputBytes, error;
    if (!ReadFile(paletteFile, paletteBytes)) return Fail("cannot read " + paletteFile);
    if (!ReadFile(input, inputBytes)) return Fail("cannot read " + input);
    vximageset::PaletteColours colours;
    if (!vximageset::ReadPaletteFile(paletteBytes, colours, error)) return Fail(paletteFile + ": " + error);
    if (command == "unpack") {
        std::filesystem::create_directories(output);
        if (!vximageset::Unpack(inputBytes, colours, output, error)) return Fail(input + ": " + error);
        return 0;
    }
    vximageset::Manifest manifest;
    if (!vximageset::ReadManifest(inputBytes, manifest, error)) return Fail(input + ": " + error);
    std::string container;
    const std::string folder = std::filesystem::path(input).parent_path().string();
    if (!vximageset::Pack(manifest, folder, colours, container, error)) return Fail(error);
    // Written whole beside the target, then put in its place.
    const std::string temporary = output + ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(container.data(), static_cast<std::streamsize>(container.size()));
        if (!out) return Fail("cannot write " + temporary);
    }
    std::error_code failed;
    std::filesystem::rename(temporary, output, failed);
    if (failed) return Fail("cannot write " + output);
    return 0;
}
