// The package dialog and its two workers.
#include "editor/package/CPackage.h"

#include <filesystem>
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
void ShowProgress(CProgressCtrl& progress, std::size_t done, std::size_t size) {
    constexpr std::size_t kMost = 0x7FFF;
    const std::size_t scale = size > kMost ? size / kMost + 1 : 1;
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

UINT Fail(CPackage& dialog, const std::string& text, const char* caption) {
    Ask(dialog, text, caption, MB_OK);
    return kFailed;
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
    const std::string& package = dialog.packageFile_;
    const std::string& folder = dialog.scenarioFolder_;
    // In the order of kEntryControls.
    const std::string* const files[] = {&dialog.mapFile_, &dialog.scenarioFile_, &dialog.homeAIFile_,
                                        &dialog.visitorAIFile_};

    std::vector<std::vector<uint8_t>> contents(std::size(kEntryControls));
    std::vector<editor::PackageEntry> entries;
    for (std::size_t i = 0; i < std::size(kEntryControls); ++i) {
        const std::string& name = *files[i];
        // The package carries plain names; a bare name is the scenario folder's, not the current directory's.
        const std::size_t plain = AfterLastSeparator(name);
        const std::string source = plain == 0 && !folder.empty() ? folder + "\\" + name : name;
        Show(dialog, kStatus, "Packing " + name);
        if (!editor::ReadWholeFile(source, contents[i]))
            return Fail(dialog, "Aborting, Failed to open file: " + name, "Packager");
        const std::string entry = name.substr(plain);
        if (entry.size() > 255 || !editor::IsPackageFileName(entry))
            return Fail(dialog, "Aborting, A file name cannot travel in a package: " + name, "Packager");
        entries.push_back({entry, &contents[i]});
        ShowProgress(dialog.Progress(), contents[i].size(), contents[i].size());
    }
    // Unpacked, two files of one name would land on one file.
    std::vector<std::string> names;
    for (const editor::PackageEntry& entry : entries) names.push_back(entry.name);
    if (const std::string* repeated = editor::FirstRepeatedName(names))
        return Fail(dialog, "Aborting, Two files of the package have the name: " + *repeated, "Packager");
    const std::string temporary = editor::WriteTemporaryFile(package, editor::PackageBytes(entries));
    if (temporary.empty() || !editor::CommitTemporaryFile(temporary, package))
        return Fail(dialog, "Aborting, Failed to create pack file.", "Packager");
    return 0;
}

UINT CPackage::Unpack(LPVOID param) {
    CPackage& dialog = *static_cast<CPackage*>(param);
    Begin(dialog, "Reading Header...");
    const std::string& package = dialog.packageFile_;
    std::vector<uint8_t> bytes;
    if (!editor::ReadWholeFile(package, bytes))
        return Fail(dialog, "Aborting, Failed to open pack file.", "Packager");
    std::vector<editor::PackedFile> files;
    std::string error;
    if (!editor::ReadPackage(bytes, files, error)) return Fail(dialog, error, "Unpacker");
    for (std::size_t i = 0; i < files.size() && i < std::size(kEntryControls); ++i)
        Show(dialog, kEntryControls[i], files[i].name);

    // Every file is written aside first and takes its place only when all of them were written.
    const std::string folder = package.substr(0, AfterLastSeparator(package));
    std::vector<std::pair<std::string, std::string>> written;  // temporary file, target
    const auto abandon = [&](const std::string& name) {
        std::error_code ignored;
        for (const auto& [temporary, target] : written) std::filesystem::remove(temporary, ignored);
        return Fail(dialog, "Aborting, Failed to create file: " + name, "Unpacker");
    };
    for (const editor::PackedFile& file : files) {
        Show(dialog, kStatus, "Unpacking " + file.name);
        const std::string target = folder + file.name;
        std::error_code ignored;
        if (std::filesystem::exists(platform::MapPath(target), ignored) &&
            Ask(dialog, file.name + " already exists, do you want to overwrite?", "Unpacker", MB_YESNO) ==
                IDNO)
            continue;
        const auto begin = bytes.begin() + static_cast<std::ptrdiff_t>(file.offset);
        const std::string temporary = editor::WriteTemporaryFile(
            target, std::string(begin, begin + static_cast<std::ptrdiff_t>(file.size)));
        if (temporary.empty()) return abandon(file.name);
        written.emplace_back(temporary, target);
        ShowProgress(dialog.Progress(), file.size, file.size);
    }
    for (std::size_t i = 0; i < written.size(); ++i) {
        if (editor::CommitTemporaryFile(written[i].first, written[i].second)) continue;
        const std::string name = written[i].second.substr(AfterLastSeparator(written[i].second));
        written.erase(written.begin(), written.begin() + static_cast<std::ptrdiff_t>(i + 1));
        return abandon(name);
    }
    return 0;
}
