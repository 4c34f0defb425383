// vxterrain: draws the battlefield's art, each set at every size into its own image-set container.
//   vxterrain <palette file> <output folder>
//   vxterrain <palette file> --review <folder>: contact sheets of every set and the small map, for review
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "tools/common/WholeFile.h"
#include "tools/vxterrain/Pack.h"

namespace {

bool Write(const std::string& path, const std::string& bytes) {
    if (tools::WriteWholeFile(path, bytes)) return true;
    std::fprintf(stderr, "vxterrain: cannot write %s\n", path.c_str());
    return false;
}

bool WritePicture(const std::string& path, const vximageset::Picture& picture) {
    std::string error;
    if (vximageset::WritePng(path, picture, error)) return true;
    std::fprintf(stderr, "vxterrain: %s: %s\n", path.c_str(), error.c_str());
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    // The folder is the last argument in both forms. Wrong usage exits with 2, any later failure
    // with 1.
    const bool review = argc == 4 && std::string(argv[2]) == "--review";
    if (argc != 3 && !review) {
        std::fprintf(stderr, "usage: vxterrain <palette file> [--review] <output folder>\n");
        return 2;
    }
    const std::string paletteFile = argv[1], folder = argv[argc - 1];
    std::string paletteBytes, error;
    vximageset::PaletteColours colours;
    if (!tools::ReadWholeFile(paletteFile, paletteBytes) ||
        !vximageset::ReadPaletteFile(paletteBytes, colours, error)) {
        // `error` is still empty when the file could not be read at all; otherwise the palette
        // reader's own message is shown.
        std::fprintf(stderr, "vxterrain: %s: %s\n", paletteFile.c_str(),
                     error.empty() ? "cannot read" : error.c_str());
        return 1;
    }
    // Every container at every size is a job of its own; the jobs share the processors.
    struct Job {
        // Points into the catalogue, so its containers must outlive the jobs.
        const vxterrain::Container* container;
        int zoom;
        std::string bytes, error;
        bool done = false;
    };
    std::vector<Job> jobs;
    for (const vxterrain::Container& container : vxterrain::Catalogue())
        for (int zoom = 0; zoom < (container.sized ? vxterrain::kZoomCount : 1); ++zoom)
            if (!review || zoom == 0) jobs.push_back({&container, zoom, {}, {}});
    std::atomic<size_t> next = 0;
    auto work = [&] {
        // The atomic increment hands each index to one thread only. The list is complete before
        // the threads start and doesn't grow, so the references stay valid; each thread writes
        // only to the job it claimed, which is why no lock is needed.
        for (size_t k = next++; k < jobs.size(); k = next++) {
            Job& job = jobs[k];
            if (review) {
                job.done = vximageset::WritePng(folder + "/sheet-" + job.container->file + ".png",
                                                vxterrain::ContactSheet(*job.container, colours), job.error);
            } else {
                job.done = vxterrain::PackContainer(*job.container, job.zoom, colours, job.bytes, job.error);
            }
        }
    };
    std::vector<std::thread> threads;
    // hardware_concurrency may return 0 when the number is unknown, so at least one thread is
    // started, and at most eight.
    const unsigned count = std::clamp(std::thread::hardware_concurrency(), 1u, 8u);
    for (unsigned k = 0; k < count; ++k) threads.emplace_back(work);
    // Results may be read only after every thread has joined.
    for (std::thread& thread : threads) thread.join();
    // Containers are written here one by one in catalogue order, and the first failure ends the
    // run, leaving files already written in place. In a review the threads have written the sheets
    // themselves, so only their outcome is checked.
    for (const Job& job : jobs) {
        if (!job.done) {
            std::fprintf(stderr, "vxterrain: %s: %s\n", job.container->Name(job.zoom).c_str(),
                         job.error.c_str());
            return 1;
        }
        if (!review && !Write(folder + "/" + job.container->FileName(job.zoom), job.bytes)) return 1;
    }
    if (review)
        for (int zoom = 0; zoom < vxterrain::kZoomCount; ++zoom)
            for (bool grid : {false, true})
                if (!WritePicture(folder + "/map-" + std::to_string(zoom) + (grid ? "-grid" : "") + ".png",
                                  vxterrain::MockUp(zoom, grid, colours)))
                    return 1;
    return 0;
}
