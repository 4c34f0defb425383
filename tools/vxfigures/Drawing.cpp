// The figure tool's writer and its cache of input keys.
#include "tools/vxfigures/Drawing.h"

#include <atomic>
#include <cinttypes>
#include <cstdio>
#include <filesystem>
#include <map>
#include <mutex>
#include <sstream>
#include <thread>

#include "tools/common/WholeFile.h"
#include "tools/vxfigures/RendererKey.h"
#include "tools/vxfigures/Sets.h"

namespace vxfigures {

namespace {

// Draws and packs containers on several threads, skipping those whose inputs have not changed.
// Each container's inputs are hashed to a key, which is compared with the one read from the cache
// file in the output folder. The workers share an index counter and a failure message, and after
// they join, the cache is rewritten from the keys that succeeded. The index lines are built
// separately and touch no files.
constexpr const char* kCacheFile = "figures.keys";

// FNV-1a; passing the previous result in as the hash continues it, as if the strings were joined.
uint64_t Fnv(uint64_t hash, const std::string& bytes) {
    for (unsigned char c : bytes) {
        hash ^= c;
        hash *= 1099511628211ULL;
    }
    return hash;
}

// A cache that cannot be read gives an empty map, so everything is drawn. Pairs are split at
// whitespace, so file names must contain none.
std::map<std::string, std::string> ReadCache(const std::string& folder) {
    std::map<std::string, std::string> keys;
    std::string text;
    if (!tools::ReadWholeFile(folder + "/" + kCacheFile, text)) return keys;
    std::istringstream lines(text);
    std::string file, key;
    while (lines >> file >> key) keys[file] = key;
    return keys;
}

}  // namespace

// Aliases are not hashed: adding one alters the index lines but causes no redraw.
std::string InputKey(const Container& c, const std::string& paletteBytes) {
    std::ostringstream text;
    text << kRendererKey << '\n'
         << c.name << '\n'
         << c.file << '\n'
         << static_cast<int>(c.drawing) << ' ' << c.look << ' ' << c.missile << ' ' << c.size << '\n';
    for (const GroupRun& run : c.runs)
        text << run.prefix << '|' << run.eight << '|' << run.frames << '|' << static_cast<int>(run.action)
             << '|' << run.suffix << '|' << run.variant << '\n';
    uint64_t hash = Fnv(14695981039346656037ULL, text.str());
    hash = Fnv(hash, paletteBytes);
    // Sixteen hex digits and the terminator.
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016" PRIx64, hash);
    return hex;
}

bool WriteContainers(const std::vector<Container>& containers, const vximageset::PaletteColours& colours,
                     const std::string& paletteBytes, const std::string& folder, std::string& error,
                     int threads, int* drawn) {
    const std::map<std::string, std::string> cached = ReadCache(folder);
    // Each worker writes only the slots of the indices it claimed, so no lock is needed.
    std::vector<std::string> keys(containers.size());
    std::atomic<size_t> next{0};
    std::atomic<int> count{0};
    std::mutex guard;
    std::string failure;
    auto work = [&] {
        for (size_t i = next++; i < containers.size(); i = next++) {
            const Container& c = containers[i];
            const std::string path = folder + "/" + c.file;
            keys[i] = InputKey(c, paletteBytes);
            const auto found = cached.find(c.file);
            if (found != cached.end() && found->second == keys[i] && std::filesystem::exists(path)) continue;
            vximageset::Manifest manifest;
            std::vector<std::vector<vximageset::Picture>> pictures;
            DrawContainer(c, manifest, pictures);
            std::string bytes, problem;
            // A failed pack skips the write; an empty problem is therefore taken as a failed
            // write.
            if (!vximageset::PackPictures(manifest, pictures, colours, bytes, problem, RampOf(c)) ||
                !tools::WriteWholeFile(path, bytes)) {
                const std::lock_guard<std::mutex> lock(guard);
                if (failure.empty())
                    failure = c.name + ": " + (problem.empty() ? "cannot write " + path : problem);
                // An empty key keeps the container out of the cache, so the next run draws it
                // again.
                keys[i].clear();
                continue;
            }
            ++count;
        }
    };
    std::vector<std::thread> workers;
    // Starts at 1 because the calling thread works too: 2 threads start one worker, and 0 still
    // gets the work done.
    for (int t = 1; t < threads; ++t) workers.emplace_back(work);
    work();
    for (std::thread& worker : workers) worker.join();
    if (drawn != nullptr) *drawn = count;
    std::string cache;
    for (size_t i = 0; i < containers.size(); ++i)
        if (!keys[i].empty()) cache += containers[i].file + " " + keys[i] + "\n";
    // The write comes first in the condition, so the cache is saved even after a container has
    // failed.
    if (!tools::WriteWholeFile(folder + "/" + kCacheFile, cache) && failure.empty())
        failure = "cannot write the cache file in " + folder;
    error = failure;
    return failure.empty();
}

std::string IndexNames(const std::vector<Container>& containers, const std::string& folder) {
    std::string lines;
    for (const Container& c : containers) {
        lines += folder + "/" + c.file + "\t" + c.name + "\n";
        for (const std::string& alias : c.aliases) lines += folder + "/" + c.file + "\t" + alias + "\n";
    }
    return lines;
}

}  // namespace vxfigures
