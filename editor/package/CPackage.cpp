// The package dialog and its two workers.
#include "editor/package/CPackage.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <system_error>
#include <vector>

#include "editor/model/EditorFiles.h"
#include "editor/package/PackageFile.h"
#include "platform/core/codepage.h"
#include "platform/core/files.h"

namespace {

constexpr UINT kFailed = static_cast<UINT>(-1);
// The order of a package's entries and the controls that show their names.
constexpr int kEntryControls[4] = {CPackage::kMapName, CPackage::kScenarioName, CPackage::kHomeAIName,
                                   CPackage::kVisitorAIName};

std::size_t AfterLastSeparator(const std::string& path) {
    const std::size_t separator = path.find_last_of("\\/");
    return separator == std::string::npos ? 0 : separator + 1;
}

// A progress bar holds 16-bit values: long files are shown in proportion.
void ShowProgress(CProgressCtrl& progress, std::uint64_t done, std::uint64_t size) {
    constexpr std::uint64_t kMost = 0x7FFF;
    const std::uint64_t scale = size > kMost ? size / kMost + 1 : 1;
    progress.SetRange(0, static_cast<short>(size / scale));
    progress.SetPos(static_cast<int>(done / scale));
}

// The dialog's texts are made of the system's UTF-8 file names and shown in the windows' page: a name is
// read from the members, never back from a control, which holds it in the page.
void Show(CPackage& dialog, int control, const std::string& text) {
    dialog.SetDlgItemText(control, platform::PageFromUtf8(text));
}

int Ask(CPackage& dialog, const std::string& text, const char* caption, UINT type) {
    return dialog.MessageBox(platform::PageFromUtf8(text), caption, type);
}

// The worker's first steps: the progress bar emptied and the status shown.
void Begin(CPackage& dialog, const char* status) {
    dialog.Progress().SetRange(0, 100);
    dialog.Progress().SetPos(0);
    Show(dialog, CPackage::kStatus, status);
}

// A failure stays in the status line while its box is up.
UINT Fail(CPackage& dialog, const std::string& text, const char* caption) {
    Show(dialog, CPackage::kStatus, text);
    Ask(dialog, text, caption, MB_OK);
    return kFailed;
}

struct CloseFile {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, CloseFile>;

// A file named as the system or Windows names it.
File Open(const std::string& path, const char* mode) {
    return File(std::fopen(platform::MapPath(path).c_str(), mode));
}

// The file's length in bytes, or nothing when it cannot be told or is no plain file (a folder opens for
// reading too, and reads nothing).
std::optional<std::uint64_t> Length(std::FILE* file) {
    struct stat status {};
    if (fstat(fileno(file), &status) != 0 || !S_ISREG(status.st_mode)) return std::nullopt;
    if (std::fseek(file, 0, SEEK_END) != 0) return std::nullopt;
    const long length = std::ftell(file);
    if (length < 0 || std::fseek(file, 0, SEEK_SET) != 0) return std::nullopt;
    return static_cast<std::uint64_t>(length);
}

// The temporary file a package or an unpacked file is written to before it takes its place.
std::string Temporary(const std::string& path) {
    return platform::MapPath(path) + ".saving";
}

void Remove(const std::string& file) {
    std::error_code ignored;
    std::filesystem::remove(file, ignored);
}

enum class Copied { kAll, kInputEnded, kWriteFailed };

// Copies `size` bytes from `in` to `out` in large pieces, the progress bar following each piece, so that a
// large file goes at the disk's pace and the dialog shows how far it is.
Copied Copy(std::FILE* in, std::FILE* out, std::uint64_t size, CProgressCtrl& progress) {
    constexpr std::size_t kPiece = 1 << 16;
    std::vector<char> piece(kPiece);
    std::uint64_t done = 0;
    ShowProgress(progress, 0, size);
    while (done < size) {
        const std::size_t wanted = static_cast<std::size_t>(std::min<std::uint64_t>(kPiece, size - done));
        const std::size_t got = std::fread(piece.data(), 1, wanted, in);
        if (std::fwrite(piece.data(), 1, got, out) != got) return Copied::kWriteFailed;
        done += got;
        ShowProgress(progress, done, size);
        if (got < wanted) return Copied::kInputEnded;
    }
    return Copied::kAll;
}

// Flushes and closes a file written; false when that fails.
bool Close(File file) {
    const bool flushed = std::fflush(file.get()) == 0;
    return std::fclose(file.release()) == 0 && flushed;
}

}  // namespace

CPackage::CPackage() : CDialog(IDD) {
    progress_ = &AddControl<CProgressCtrl>(kProgress);
    for (int id : {kStatus, kPackageName, kScenarioName, kMapName, kHomeAIName, kVisitorAIName, kFolder})
        AddControl<CWnd>(id);
}

// The worker uses the dialog's controls: it must end first.
CPackage::~CPackage() {
    worker_.reset();
}

void CPackage::SetFiles(const std::string& package, const std::string& scenario, const std::string& map,
                        const std::string& homeAI, const std::string& visitorAI) {
    const std::size_t name = AfterLastSeparator(scenario);
    scenarioFolder_ = scenario.substr(0, name == 0 ? 0 : name - 1);
    scenarioFile_ = scenario.substr(name);
    packageFile_ = package;
    mapFile_ = map;
    homeAIFile_ = homeAI;
    visitorAIFile_ = visitorAI;
}

void CPackage::OnPaint() {
    Show(*this, kPackageName, packageFile_);
    if (!mode_) return;
    Show(*this, kMapName, mapFile_);
    Show(*this, kScenarioName, scenarioFile_);
    Show(*this, kHomeAIName, homeAIFile_);
    Show(*this, kVisitorAIName, visitorAIFile_);
    Show(*this, kFolder, scenarioFolder_);
}

BOOL CPackage::OnInitDialog() {
    CDialog::OnInitDialog();
    OnPaint();
    if (mode_)
        StartPack();
    else
        StartUnpack();
    SetTimer(kPollTimer, 10);
    return TRUE;
}

void CPackage::StartPack() {
    worker_ = AfxBeginThread(&CPackage::Pack, this);
}

void CPackage::StartUnpack() {
    worker_ = AfxBeginThread(&CPackage::Unpack, this);
}

void CPackage::OnTimer(UINT_PTR id) {
    if (id != kPollTimer || worker_ == nullptr) return;
    DWORD code = 0;
    worker_->GetExitCode(&code);
    if (code == STILL_ACTIVE) return;
    KillTimer(kPollTimer);
    EndDialog(IDCANCEL);
}

void CPackage::OnCancel() {
    DWORD code = 0;
    if (worker_ != nullptr && worker_->GetExitCode(&code) && code == STILL_ACTIVE) return;
    CDialog::OnCancel();
}

UINT CPackage::Pack(LPVOID param) {
    CPackage& dialog = *static_cast<CPackage*>(param);
    Begin(dialog, "Writing Header...");
    const std::string& folder = dialog.scenarioFolder_;
    // In the order of kEntryControls.
    const std::string* const files[] = {&dialog.mapFile_, &dialog.scenarioFile_, &dialog.homeAIFile_,
                                        &dialog.visitorAIFile_};

    // Every file is looked at before the package is begun: its name must travel, and its length goes in
    // the directory.
    std::vector<std::string> sources;
    std::vector<std::string> names;
    std::vector<std::uint64_t> lengths;
    for (const std::string* file : files) {
        const std::string& name = *file;
        // The package carries plain names; a bare name is the scenario folder's, not the current directory's.
        const std::size_t plain = AfterLastSeparator(name);
        const std::string source = plain == 0 && !folder.empty() ? folder + "\\" + name : name;
        const File in = Open(source, "rb");
        const std::optional<std::uint64_t> length = in != nullptr ? Length(in.get()) : std::nullopt;
        if (!length) return Fail(dialog, "Aborting, Failed to open file: " + name, "Packager");
        if (*length > editor::kMaxPackedFileSize)
            return Fail(dialog, "Aborting, A file is too large for a package: " + name, "Packager");
        const std::string entry = name.substr(plain);
        if (entry.size() > 255 || !editor::IsPackageFileName(entry))
            return Fail(dialog, "Aborting, A file name cannot travel in a package: " + name, "Packager");
        sources.push_back(source);
        names.push_back(entry);
        lengths.push_back(*length);
    }
    // Unpacked, two files of one name would land on one file.
    if (const std::string* repeated = editor::FirstRepeatedName(names))
        return Fail(dialog, "Aborting, Two files of the package have the name: " + *repeated, "Packager");

    // The package is written aside and takes its place only when complete.
    const std::string temporary = Temporary(dialog.packageFile_);
    File out(std::fopen(temporary.c_str(), "wb"));
    if (out == nullptr) return Fail(dialog, "Aborting, Failed to create pack file.", "Packager");
    const auto abandon = [&](const std::string& text) {
        out.reset();
        Remove(temporary);
        return Fail(dialog, text, "Packager");
    };
    const std::string directory = editor::PackageDirectory(names, lengths);
    if (std::fwrite(directory.data(), 1, directory.size(), out.get()) != directory.size())
        return abandon("Aborting, Failed to create pack file.");
    for (std::size_t i = 0; i < sources.size(); ++i) {
        const std::string& name = *files[i];
        Show(dialog, kStatus, "Packing " + name);
        const File in = Open(sources[i], "rb");
        if (in == nullptr) return abandon("Aborting, Failed to open file: " + name);
        switch (Copy(in.get(), out.get(), lengths[i], dialog.Progress())) {
            case Copied::kAll:
                break;
            case Copied::kInputEnded:
                return abandon("Aborting, A file grew shorter while it was packed: " + name);
            case Copied::kWriteFailed:
                return abandon("Aborting, Failed to create pack file.");
        }
    }
    if (!Close(std::move(out)) || !editor::CommitTemporaryFile(temporary, dialog.packageFile_))
        return abandon("Aborting, Failed to create pack file.");
    return 0;
}

UINT CPackage::Unpack(LPVOID param) {
    CPackage& dialog = *static_cast<CPackage*>(param);
    Begin(dialog, "Reading Header...");
    const std::string& package = dialog.packageFile_;
    const File in = Open(package, "rb");
    const std::optional<std::uint64_t> total = in != nullptr ? Length(in.get()) : std::nullopt;
    if (!total) return Fail(dialog, "Aborting, Failed to open pack file.", "Packager");
    std::vector<uint8_t> head(
        static_cast<std::size_t>(std::min<std::uint64_t>(*total, editor::kMaxPackageDirectory)));
    head.resize(std::fread(head.data(), 1, head.size(), in.get()));
    std::vector<editor::PackedFile> files;
    std::string error;
    if (!editor::ReadPackageDirectory(head, *total, files, error)) return Fail(dialog, error, "Unpacker");
    for (std::size_t i = 0; i < files.size() && i < std::size(kEntryControls); ++i)
        Show(dialog, kEntryControls[i], files[i].name);

    // Every file is written aside first and takes its place only when all of them were written.
    const std::string folder = package.substr(0, AfterLastSeparator(package));
    std::vector<std::pair<std::string, std::string>> written;  // temporary file, target
    const auto abandon = [&](const std::string& text) {
        for (const auto& [temporary, target] : written) Remove(temporary);
        return Fail(dialog, text, "Unpacker");
    };
    for (const editor::PackedFile& file : files) {
        Show(dialog, kStatus, "Unpacking " + file.name);
        const std::string target = folder + file.name;
        std::error_code ignored;
        if (std::filesystem::exists(platform::MapPath(target), ignored) &&
            Ask(dialog, file.name + " already exists, do you want to overwrite?", "Unpacker", MB_YESNO) ==
                IDNO)
            continue;
        const std::string temporary = Temporary(target);
        File out(std::fopen(temporary.c_str(), "wb"));
        if (out == nullptr) return abandon("Aborting, Failed to create file: " + file.name);
        written.emplace_back(temporary, target);
        if (std::fseek(in.get(), static_cast<long>(file.offset), SEEK_SET) != 0)
            return abandon("Aborting, Unexpected end of pack file.");
        switch (Copy(in.get(), out.get(), file.size, dialog.Progress())) {
            case Copied::kAll:
                break;
            case Copied::kInputEnded:
                return abandon("Aborting, Unexpected end of pack file.");
            case Copied::kWriteFailed:
                return abandon("Aborting, Failed to create file: " + file.name);
        }
        if (!Close(std::move(out))) return abandon("Aborting, Failed to create file: " + file.name);
    }
    for (std::size_t i = 0; i < written.size(); ++i) {
        if (editor::CommitTemporaryFile(written[i].first, written[i].second)) continue;
        const std::string name = written[i].second.substr(AfterLastSeparator(written[i].second));
        written.erase(written.begin(), written.begin() + static_cast<std::ptrdiff_t>(i + 1));
        return abandon("Aborting, Failed to create file: " + name);
    }
    return 0;
}
