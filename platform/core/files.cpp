// Path mapping and the handle-based file functions.
#include "platform/core/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <limits>
#include <mutex>
#include <set>
#include <vector>

#include "platform/core/detail.h"
#include "platform/core/win32.h"

namespace platform {

namespace {

// Only handles that OpenFile gave are read or closed: any other number might be a descriptor that
// belongs to someone else.
std::mutex filesMutex;
std::set<int> openFiles;

std::string Join(const std::string& folder, const std::string& name) {
    if (folder.empty()) return name;
    if (folder.back() == '/') return folder + name;
    return folder + "/" + name;
}

// The entry of `folder` that spells `name` without regard to case; empty when none does.
std::string FindIgnoringCase(const std::string& folder, const std::string& name) {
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
    bool folderExists = true;
    std::size_t start = 0;
    while (start < path.size()) {
        std::size_t end = path.find('/', start);
        if (end == std::string::npos) end = path.size();
        std::string part = path.substr(start, end - start);
        start = end + 1;
        if (part.empty()) continue;
        std::string next = Join(mapped, part);
        std::error_code error;
        if (folderExists && part != "." && part != ".." &&
            !std::filesystem::exists(std::filesystem::symlink_status(next, error))) {
            std::string match = FindIgnoringCase(mapped, part);
            if (match.empty()) {
                folderExists = false;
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
    platform::openFiles.insert(fd);
    return fd;
}

UINT _lread(HFILE file, LPVOID buffer, UINT count) {
    {
        std::lock_guard lock(platform::filesMutex);
        if (platform::openFiles.count(file) == 0) return static_cast<UINT>(HFILE_ERROR);
    }
    if (buffer == nullptr && count != 0) return static_cast<UINT>(HFILE_ERROR);
    auto* bytes = static_cast<unsigned char*>(buffer);
    UINT total = 0;
    while (total < count) {
        ssize_t got = read(file, bytes + total, count - total);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return static_cast<UINT>(HFILE_ERROR);
        if (got == 0) break;
        total += static_cast<UINT>(got);
    }
    return total;
}

HFILE _lclose(HFILE file) {
    {
        std::lock_guard lock(platform::filesMutex);
        if (platform::openFiles.erase(file) == 0) return HFILE_ERROR;
    }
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
    {
        std::lock_guard lock(platform::filesMutex);
        if (platform::openFiles.count(file) == 0) return HFILE_ERROR;
    }
    int whence = origin == FILE_BEGIN     ? SEEK_SET
                 : origin == FILE_CURRENT ? SEEK_CUR
                 : origin == FILE_END     ? SEEK_END
                                          : -1;
    if (whence < 0) return HFILE_ERROR;
    off_t here = lseek(file, 0, SEEK_CUR);
    off_t position = lseek(file, offset, whence);
    if (position < 0) return HFILE_ERROR;
    if (position > std::numeric_limits<LONG>::max()) {
        lseek(file, here, SEEK_SET);
        return HFILE_ERROR;
    }
    return static_cast<LONG>(position);
}
