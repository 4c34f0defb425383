// vximageset: packs PNG pictures named by a manifest into an image-set container, or unpacks a container
// into PNG pictures for checking.
//   vximageset pack <manifest> <palette file> <container>
//   vximageset unpack <container> <palette file> <output folder>
//   vximageset index <index file> <container or @name list>...
//   vximageset header <descriptions file> <container or @name list>...
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "tools/common/WholeFile.h"
#include "tools/vximageset/ImageSet.h"

namespace {

// Works on whole files held in memory: a command reads its inputs, a library call converts them,
// and a single output file is written only after that call succeeds. The index and header commands
// share one branch that gathers entries and returns before the stricter argument check the other
// two commands need. Failures end with exit code 1 and a message on stderr, a wrong command line
// with 2.
int Fail(const std::string& message) {
    std::fprintf(stderr, "vximageset: %s\n", message.c_str());
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    // argc counts the program name, so 3 means a command and an output path; without containers
    // the entry list is simply empty.
    if (argc >= 3 && (std::string(argv[1]) == "index" || std::string(argv[1]) == "header")) {
        // "@<list>" names a file of lines "<container>\t<name>": that container goes by that name too.
        std::vector<vximageset::IndexEntry> entries;
        // Entries keep the order of the command line, a list's lines landing where its argument
        // stands: a, @l, b gives a, the lines of l, then b.
        for (int k = 3; k < argc; ++k) {
            const std::string argument = argv[k];
            if (argument.empty() || argument[0] != '@') {
                entries.push_back({argument, ""});
                continue;
            }
            std::string list;
            if (!tools::ReadWholeFile(argument.substr(1), list))
                return Fail("cannot read " + argument.substr(1));
            std::string error;
            if (!vximageset::ReadNameList(list, entries, error))
                return Fail(argument.substr(1) + ": " + error);
        }
        std::string index, error;
        if (std::string(argv[1]) == "header") {
            std::vector<std::string> skipped;
            if (!vximageset::MakeHeaderFile(entries, index, skipped, error)) return Fail(error);
            // A skipped container does not fail the run: the notice goes to stdout and the file is
            // still written.
            for (const std::string& name : skipped)
                std::printf("vximageset: %s is left to the index: a name is too long for the descriptions\n",
                            name.c_str());
        } else if (!vximageset::MakeNamedIndex(entries, index, error)) {
            return Fail(error);
        }
        if (!tools::WriteWholeFile(argv[2], index)) return Fail(std::string("cannot write ") + argv[2]);
        return 0;
    }
    if (argc != 5 || (std::string(argv[1]) != "pack" && std::string(argv[1]) != "unpack")) {
        std::fprintf(stderr,
                     "usage: vximageset pack <manifest> <palette file> <container>\n"
                     "       vximageset unpack <container> <palette file> <output folder>\n"
                     "       vximageset index <index file> <container or @name list>...\n"
                     "       vximageset header <descriptions file> <container or @name list>...\n");
        return 2;
    }
    const std::string command = argv[1], input = argv[2], paletteFile = argv[3], output = argv[4];
    std::string paletteBytes, inputBytes, error;
    if (!tools::ReadWholeFile(paletteFile, paletteBytes)) return Fail("cannot read " + paletteFile);
    if (!tools::ReadWholeFile(input, inputBytes)) return Fail("cannot read " + input);
    vximageset::PaletteColours colours;
    if (!vximageset::ReadPaletteFile(paletteBytes, colours, error)) return Fail(paletteFile + ": " + error);
    if (command == "unpack") {
        // Missing parent folders are made too, and a folder that already exists is no error.
        std::filesystem::create_directories(output);
        if (!vximageset::Unpack(inputBytes, colours, output, error)) return Fail(input + ": " + error);
        return 0;
    }
    vximageset::Manifest manifest;
    if (!vximageset::ReadManifest(inputBytes, manifest, error)) return Fail(input + ": " + error);
    std::string container;
    // Pictures are sought beside the manifest, not in the working directory: art/set.txt gives the
    // folder art, and a bare set.txt gives an empty folder.
    const std::string folder = std::filesystem::path(input).parent_path().string();
    if (!vximageset::Pack(manifest, folder, colours, container, error)) return Fail(error);
    if (!tools::WriteWholeFile(output, container)) return Fail("cannot write " + output);
    return 0;
}
