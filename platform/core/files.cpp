// Path mapping and the handle-based file functions, which read through a buffer of their own.
#include "platform/core/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <limits>
#include <map>
#include <memory>
#include <mutex>

#include "platform/core/detail.h"
#include "platform/core/win32.h"

namespace platform {

namespace {

// An open file read through a buffer: the position is kept here and reads are made at it, so a seek or a
// question for the position or the length makes no system call, and small reads share one large one.
struct OpenedFile {
    static constexpr size_t kBufferSize = 64 * 1024;

    explicit OpenedFile(int descriptor, off_t length) : descriptor(descriptor), length(length) {}

    std::mutex mutex;
    int descriptor;
    off_t length;  // when the file was opened
    off_t position = 0;
    std::unique_ptr<unsigned char[]> buffer;  // made at the first read that needs it
    off_t bufferStart = 0;                    // the file position of buffer[0]
    size_t held = 0;                          // the bytes the buffer holds
};

// Only handles that OpenFile gave are read or closed: any other number might be a descriptor that
// belongs to someone else.
std::mutex filesMutex;
std::map<int, std::shared_ptr<OpenedFile>> openFiles;
std::atomic<uint64_t> systemCalls{0};

std::shared_ptr<OpenedFile> Opened(HFILE file) {
    std::lock_guard lock(filesMutex);
    auto found = openFiles.find(file);
    return found != openFiles.end() ? found->second : nullptr;
}

// Reads up to `count` bytes at `position`; fewer only at the end of the file. -1 on an error. A short read
// that reaches the length the file had when opened is taken as its end without asking again.
ssize_t ReadAt(const OpenedFile& file, unsigned char* into, size_t count, off_t position) {
    size_t total = 0;
    while (total < count) {
        ++systemCalls;
        const ssize_t got =
            pread(file.descriptor, into + total, count - total, position + static_cast<off_t>(total));
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return -1;
        if (got == 0) break;
        const bool shortRead = static_cast<size_t>(got) < count - total;
        total += static_cast<size_t>(got);
        if (shortRead && position + static_cast<off_t>(total) >= file.length) break;
    }
    return static_cast<ssize_t>(total);
}

// Reads `count` bytes at the file's position, from its buffer where it holds them; refills the buffer
// for reads smaller than it. Answers the bytes read (fewer at the end of the file) or -1 on an error.
ssize_t ReadBuffered(OpenedFile& file, unsigned char* into, size_t count) {
    size_t total = 0;
    while (total < count) {
        const off_t bufferEnd = file.bufferStart + static_cast<off_t>(file.held);
        if (file.position >= file.bufferStart && file.position < bufferEnd) {
            const size_t offset = static_cast<size_t>(file.position - file.bufferStart);
            const size_t take = std::min(count - total, file.held - offset);
            std::memcpy(into + total, file.buffer.get() + offset, take);
            total += take;
            file.position += static_cast<off_t>(take);
            continue;
        }
        const size_t wanted = count - total;
        if (wanted >= OpenedFile::kBufferSize) {
            const ssize_t got = ReadAt(file, into + total, wanted, file.position);
            if (got < 0) return -1;
            total += static_cast<size_t>(got);
            file.position += got;
            break;
        }
        if (file.buffer == nullptr)
            file.buffer = std::make_unique_for_overwrite<unsigned char[]>(OpenedFile::kBufferSize);
        const ssize_t got = ReadAt(file, file.buffer.get(), OpenedFile::kBufferSize, file.position);
        file.held = got > 0 ? static_cast<size_t>(got) : 0;
        file.bufferStart = file.position;
        if (got < 0) return -1;
        if (got == 0) break;
    }
    return static_cast<ssize_t>(total);
}

std::string Join(const std::string& folder, const std::string& name) {
    if (folder.empty()) return name;
    if (folder.back() == '/') return folder + name;
    return folder + "/" + name;
}

bool ExistsAsSpelled(const std::string& path) {
    ++systemCalls;
    std::error_code error;
    return std::filesystem::exists(std::filesystem::symlink_status(path, error));
}

// The entry of `folder` that spells `name` without regard to case; empty when none does. The listing counts
// as one system call.
std::string FindIgnoringCase(const std::string& folder, const std::string& name) {
    ++systemCalls;
    std::string wanted = detail::Lower(name);
    std::string best;
    std::error_code error;
    for (std::filesystem::directory_iterator it(folder.empty() ? "." : folder, error), end;
         !error && it != end; it.increment(error)) {
        std::string entry = it->path().filename().string();
        if (detail::Lower(entry) == wanted && (best.empty() || entry < best)) best = entry;
    }
    return best;
}

WORD ErrorCode(int error) {
    switch (error) {
        case ENOENT:
            return ERROR_FILE_NOT_FOUND;
        case ENOTDIR:
            return ERROR_PATH_NOT_FOUND;
        default:
            return ERROR_ACCESS_DENIED;
    }
}

}  // namespace

std::string MapPath(const std::string& windowsPath) {
    std::string path = windowsPath;
    for (char& c : path)
        if (c == '\\') c = '/';
    if (path.size() >= 2 && path[1] == ':' &&
        ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z'))) {
        path = path.substr(2);
        if (path.empty() || path[0] != '/') path = "/" + path;
    }
    if (path.empty()) return path;
    std::string mapped = path[0] == '/' ? "/" : "";
    // A path that exists as spelled maps to itself part by part: one look at the whole spares one for each
    // part.
    bool matchParts = !ExistsAsSpelled(path);
    std::size_t start = 0;
    while (start < path.size()) {
        std::size_t end = path.find('/', start);
        if (end == std::string::npos) end = path.size();
        std::string part = path.substr(start, end - start);
        start = end + 1;
        if (part.empty()) continue;
        std::string next = Join(mapped, part);
        if (matchParts && part != "." && part != ".." && !ExistsAsSpelled(next)) {
            std::string match = FindIgnoringCase(mapped, part);
            if (match.empty()) {
                matchParts = false;
            } else {
                next = Join(mapped, match);
            }
        }
        mapped = next;
    }
    if (path.back() == '/' && mapped.back() != '/') mapped += '/';
    return mapped;
}

bool IsPlainFileName(const std::string& name) {
    if (name.empty() || name == "." || name == "..") return false;
    for (char c : name)
        if (c == '/' || c == '\\' || c == ':' || static_cast<unsigned char>(c) < 0x20) return false;
    return true;
}

FileStamp StampOf(const std::string& windowsPath) {
    struct stat status {};
    ++systemCalls;
    if (stat(MapPath(windowsPath).c_str(), &status) != 0 || S_ISDIR(status.st_mode)) return {};
    return {static_cast<uint64_t>(status.st_size),
            static_cast<int64_t>(status.st_mtim.tv_sec) * 1000000000 + status.st_mtim.tv_nsec};
}

uint64_t FileSystemCalls() {
    return systemCalls.load();
}

}  // namespace platform

HFILE OpenFile(LPCSTR path, OFSTRUCT* info, UINT style) {
    if (info != nullptr) {
        std::memset(info, 0, sizeof *info);
        info->cBytes = sizeof *info;
    }
    auto fail = [info](WORD code) {
        if (info != nullptr) info->nErrCode = code;
        return HFILE_ERROR;
    };
    if (path == nullptr) return fail(ERROR_INVALID_PARAMETER);
    std::string mapped = platform::MapPath(path);
    if (info != nullptr) {
        std::size_t length = std::min(mapped.size(), sizeof info->szPathName - 1);
        std::memcpy(info->szPathName, mapped.c_str(), length);
        info->szPathName[length] = '\0';
    }
    UINT sharing = OF_SHARE_EXCLUSIVE | OF_SHARE_DENY_WRITE | OF_SHARE_DENY_READ | OF_SHARE_DENY_NONE;
    if ((style & ~(sharing | OF_EXIST)) != OF_READ) return fail(ERROR_ACCESS_DENIED);
    platform::systemCalls += 2;
    int fd = open(mapped.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return fail(platform::ErrorCode(errno));
    struct stat status;
    if (fstat(fd, &status) != 0 || S_ISDIR(status.st_mode)) {
        close(fd);
        return fail(ERROR_ACCESS_DENIED);
    }
    if ((style & OF_EXIST) != 0) {
        close(fd);
        return 1;
    }
    std::lock_guard lock(platform::filesMutex);
    platform::openFiles[fd] = std::make_shared<platform::OpenedFile>(fd, status.st_size);
    return fd;
}

UINT _lread(HFILE file, LPVOID buffer, UINT count) {
    const std::shared_ptr<platform::OpenedFile> opened = platform::Opened(file);
    if (opened == nullptr) return static_cast<UINT>(HFILE_ERROR);
    if (buffer == nullptr && count != 0) return static_cast<UINT>(HFILE_ERROR);
    std::lock_guard lock(opened->mutex);
    const ssize_t got = platform::ReadBuffered(*opened, static_cast<unsigned char*>(buffer), count);
    return got < 0 ? static_cast<UINT>(HFILE_ERROR) : static_cast<UINT>(got);
}

HFILE _lclose(HFILE file) {
    std::shared_ptr<platform::OpenedFile> opened;
    {
        std::lock_guard lock(platform::filesMutex);
        auto found = platform::openFiles.find(file);
        if (found == platform::openFiles.end()) return HFILE_ERROR;
        opened = std::move(found->second);
        platform::openFiles.erase(found);
    }
    // A read still running on another thread ends before the descriptor goes.
    std::lock_guard lock(opened->mutex);
    ++platform::systemCalls;
    close(file);
    return 0;
}

HFILE _lopen(LPCSTR path, int mode) {
    UINT sharing = OF_SHARE_EXCLUSIVE | OF_SHARE_DENY_WRITE | OF_SHARE_DENY_READ | OF_SHARE_DENY_NONE;
    if (mode < 0 || (static_cast<UINT>(mode) & ~sharing) != OF_READ) return HFILE_ERROR;
    return OpenFile(path, nullptr, static_cast<UINT>(mode));
}

LONG _hread(HFILE file, LPVOID buffer, LONG count) {
    if (count < 0) return HFILE_ERROR;
    return static_cast<LONG>(_lread(file, buffer, static_cast<UINT>(count)));
}

LONG _llseek(HFILE file, LONG offset, int origin) {
    const std::shared_ptr<platform::OpenedFile> opened = platform::Opened(file);
    if (opened == nullptr) return HFILE_ERROR;
    std::lock_guard lock(opened->mutex);
    off_t base = 0;
    if (origin == FILE_CURRENT)
        base = opened->position;
    else if (origin == FILE_END)
        base = opened->length;
    else if (origin != FILE_BEGIN)
        return HFILE_ERROR;
    const off_t position = base + offset;
    if (position < 0 || position > std::numeric_limits<LONG>::max()) return HFILE_ERROR;
    opened->position = position;
    return static_cast<LONG>(position);
}
