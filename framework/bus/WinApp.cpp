// WinApp: the loop, the one-message step of modal loops, the platform timer, installation values and the
// image-set index file.
#include "framework/bus/WinApp.h"

#include <cstring>

#include "platform/core/files.h"

// Connects the application object to Windows: the message loop, the timer tick, registry settings
// and image-set loading. Run drives the main loop, while HandleOneMessage lets a nested loop take
// one step and puts closing messages back in the queue for the loop outside it. Both offer a
// message to Pretranslate before dispatching it. An image set is loaded from LoadTesselByMap
// through the cached index to OpenDataFile, which hands the container an open file to read. The
// constructor uses AppInstance, so a value set later does not reach the accelerator table.
HINSTANCE AppInstance = nullptr;
HWND MainWindowHandle = nullptr;
int16_t TimerReentryGuard = 0;

namespace {
StatusTextSink statusTextSink = nullptr;
}

namespace {
constexpr const char* kWinAppSource = "..\\BASALT\\WINAPP";
// A record is two name fields back to back, 13 + 128 = 141 bytes, so these three sizes must change
// together.
constexpr int kIndexRecordSize = 141;
constexpr int kIndexFileNameSize = 13;
constexpr int kIndexContainerNameSize = 128;
constexpr DWORD kSettingBufferSize = 128;

// The text of a fixed-size name field, or false when the field has no terminating zero.
bool FieldText(const char* field, size_t size, std::string& out) {
    // The search stops at the field's end, so a full field cannot run on into the next one. A
    // 13-byte field therefore holds at most 12 characters.
    const void* end = std::memchr(field, 0, size);
    if (!end) return false;
    out.assign(field, static_cast<const char*>(end) - field);
    return true;
}
}  // namespace

void WinAppTimerProc(HWND, UINT, UINT_PTR, DWORD time) {
    // A tick that runs a nested message loop can be entered again by the next timer message; that
    // inner tick is dropped, not queued.
    if (TimerReentryGuard) return;
    TimerReentryGuard = 1;
    // The destructor clears the guard even when the tick leaves by an exception; otherwise every
    // later tick would be dropped.
    struct Clear {
        ~Clear() { TimerReentryGuard = 0; }
    } clear;
    if (GlobalApplication) GlobalApplication->OnTimerTick(time);
}

WinApp::WinApp(const std::string& product, const std::string& publisher, const std::string& mapFile)
    : productName(product),
      publisherName(publisher.empty() ? "Kestrow" : publisher),
      mapFileName(mapFile.empty() ? "tesselfile.map" : mapFile) {
    // The registry key is built from productName and publisherName, so both must be set before the
    // settings are read.
    dataPath = ReadDataPathSetting();
    paletteSetting = ReadPaletteSetting();
    accelerators = LoadAccelerators(AppInstance, "Main");
    waitCursor = LoadCursor(nullptr, IDC_WAIT);
    timerProc = &WinAppTimerProc;
}

WinApp::~WinApp() {
    // Zero means no timer, and StopTimer restores it, so a timer already stopped is not killed
    // again.
    if (timerId != 0) StopTimer();
}

// Opens the key one level at a time, each step only if the one before succeeded, so status keeps
// the first error. Any failure shows a box and returns an empty string.
std::string WinApp::ReadInstallationValue(const char* valueName) {
    const std::string keyName = "SOFTWARE\\" + publisherName + "\\" + productName;
    HKEY software = nullptr;
    HKEY publisher = nullptr;
    HKEY product = nullptr;
    std::string value;
    LSTATUS status = RegOpenKeyEx(HKEY_LOCAL_MACHINE, "SOFTWARE", 0, KEY_READ, &software);
    if (status == ERROR_SUCCESS)
        status = RegOpenKeyEx(software, publisherName.c_str(), 0, KEY_READ, &publisher);
    if (status == ERROR_SUCCESS) status = RegOpenKeyEx(publisher, productName.c_str(), 0, KEY_READ, &product);
    char buffer[kSettingBufferSize] = {};
    DWORD size = kSettingBufferSize;
    DWORD type = 0;
    if (status == ERROR_SUCCESS) {
        status = RegQueryValueEx(product, valueName, nullptr, &type, reinterpret_cast<LPBYTE>(buffer), &size);
    }
    if (product) RegCloseKey(product);
    if (publisher) RegCloseKey(publisher);
    if (software) RegCloseKey(software);

    // A value of another type is refused and reported as missing. Registry text may be stored
    // without its final zero, so its length is bounded by the buffer.
    if (status == ERROR_SUCCESS && type == REG_SZ) {
        value.assign(buffer, strnlen(buffer, sizeof buffer));
        return value;
    }
    // A missing or cut value would leave the program looking in the wrong folder: say so once, clearly.
    std::string problem = "The installation value " + keyName + "\\" + valueName;
    // A text of 127 characters and its zero fills the 128 bytes exactly; one character more gives
    // this error.
    if (status == ERROR_MORE_DATA) {
        problem +=
            " is longer than " + std::to_string(kSettingBufferSize - 1) + " characters and is not used.";
    } else {
        problem += " is missing.";
    }
    MessageBox(productName, problem, MB_OK | MB_ICONSTOP);
    return value;
}

std::string WinApp::ReadDataPathSetting() {
    return ReadInstallationValue("Path");
}

std::string WinApp::ReadPaletteSetting() {
    return ReadInstallationValue("Palette");
}

void WinApp::StartTimer(int32_t periodMs) {
    timerId = static_cast<int16_t>(SetTimer(nullptr, 0, static_cast<uint16_t>(periodMs), timerProc));
}

void WinApp::StopTimer() {
    KillTimer(nullptr, static_cast<UINT_PTR>(timerId));
    timerId = 0;
}

void WinApp::SetCursor(const void* cursor) {
    ::SetCursor(static_cast<HCURSOR>(cursor));
}

// True means the message has been dealt with and must not be dispatched as well. Accelerators come
// first, so a main-window shortcut wins over a modeless dialog's own key handling.
bool WinApp::Pretranslate(MSG& msg) {
    if (accelerators && TranslateAccelerator(MainWindowHandle, accelerators, &msg)) return true;
    for (HWND dialog : modelessDialogs) {
        if (IsDialogMessage(dialog, &msg)) return true;
    }
    return false;
}

void WinApp::DispatchOne(MSG& msg) {
    TranslateMessage(&msg);
    DispatchMessage(&msg);
}

int16_t WinApp::Run() {
    AddTimerCallback(this, &Application::HoverTickCallback, 2);
    MSG msg;
    while (GetMessage(&msg, nullptr, 0, 0)) {
        // The flag is looked at only after a message arrives, so clearing it ends the loop at the
        // next message, which is discarded.
        if (!running) break;
        if (Pretranslate(msg)) continue;
        DispatchOne(msg);
    }
    RemoveTimerCallback(this, &Application::HoverTickCallback);
    return 1;
}

bool WinApp::IsMessageWaiting() {
    MSG msg;
    return PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE) != 0;
}

// Returns 1 when the calling loop may go on, also when the queue was empty, and 0 when the program
// is to close. After 0 the caller must leave its loop, since another call would only meet the
// reposted message again.
int16_t WinApp::HandleOneMessage() {
    MSG msg;
    if (!PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) return 1;
    if (Pretranslate(msg)) return 1;
    // Windows uses the low four bits of a system command itself, so they are masked off: 0xF063
    // becomes 0xF060, which is SC_CLOSE.
    const bool closeRequest =
        msg.message == WM_CLOSE || (msg.message == WM_SYSCOMMAND && (msg.wParam & 0xFFF0) == SC_CLOSE);
    if (closeRequest && MainWindowHandle && msg.hwnd == MainWindowHandle) {
        PostMessage(msg.hwnd, msg.message, msg.wParam, msg.lParam);
        return 0;
    }
    // PeekMessage removes WM_QUIT like any other message; without the repost, GetMessage in Run
    // would not see it and the main loop would go on.
    if (msg.message == WM_QUIT) {
        PostMessage(msg.hwnd, msg.message, msg.wParam, msg.lParam);
        return 0;
    }
    DispatchOne(msg);
    return 1;
}

// Wakes for new input or at the timeout. Messages already seen by a peek do not count as new, so
// empty the queue before waiting.
void WinApp::WaitForMessage(uint32_t timeoutMs) {
    MsgWaitForMultipleObjects(0, nullptr, FALSE, timeoutMs, QS_ALLINPUT);
}

int16_t WinApp::DibOrientation() {
    // WinG fills in its preferred format; a negative height there means rows stored from the top
    // down, answered as -1.
    BITMAPINFO info{};
    WinGRecommendDIBFormat(&info);
    return info.bmiHeader.biHeight < 0 ? -1 : 1;
}

bool WinApp::ChooseFile(std::string& path, const std::string& description, const std::string& pattern) {
    // The dialog expects pairs of zero-terminated texts closed by one more zero. The zeros are
    // added as characters because a C string would end at the first.
    std::string filter = description + '\0' + pattern + '\0' + '\0';
    char buffer[260] = {};
    OPENFILENAME request{};
    request.lStructSize = sizeof request;
    request.hwndOwner = MainWindowHandle;
    request.lpstrFilter = filter.c_str();
    request.lpstrFile = buffer;
    request.nMaxFile = sizeof buffer;
    if (!GetOpenFileName(&request)) return false;
    path.assign(buffer, strnlen(buffer, sizeof buffer));
    return true;
}

int WinApp::MessageBox(const std::string& caption, const std::string& text, unsigned flags) {
    return BWCCMessageBox(MainWindowHandle, text.c_str(), caption.c_str(), flags);
}

uint32_t WinApp::TickCount() {
    return GetTickCount();
}

void WinApp::Beep() {
    MessageBeep(0xFFFFFFFFu);
}

void WinApp::SetStatusText(const std::string& text, uint16_t pane) {
    if (statusTextSink != nullptr && mainWindow != nullptr) statusTextSink(mainWindow, text, pane);
}

void WinApp::SetStatusTextSink(StatusTextSink sink) {
    statusTextSink = sink;
}

std::string WinApp::LoadString(uint32_t id) {
    char buffer[256] = {};
    const int length = ::LoadString(AppInstance, id, buffer, sizeof buffer);
    // A missing string gives length 0 and so an empty text; one over 255 characters is cut.
    return std::string(buffer, length > 0 ? static_cast<size_t>(length) : 0);
}

bool WinApp::ReadTesselIndex(HFILE file, List<TesselIndexRecord>& records, std::string& problem) {
    unsigned char countBytes[2];
    if (_lread(file, countBytes, 2) != 2) {
        problem = "has no record count";
        return false;
    }
    // The count is stored low byte first: 0x2C, 0x01 gives 300, and 0xFF, 0xFF gives -1, which is
    // refused. Zero is valid and leaves the index empty.
    const int16_t count = static_cast<int16_t>(countBytes[0] | (countBytes[1] << 8));
    if (count < 0) {
        problem = "has a negative record count";
        return false;
    }
    char record[kIndexRecordSize];
    for (int16_t i = 0; i < count; ++i) {
        if (_lread(file, record, kIndexRecordSize) != static_cast<UINT>(kIndexRecordSize)) {
            problem = "ends before its last record";
            return false;
        }
        TesselIndexRecord entry;
        if (!FieldText(record, kIndexFileNameSize, entry.fileName) ||
            !FieldText(record + kIndexFileNameSize, kIndexContainerNameSize, entry.containerName)) {
            problem = "has a name without its terminating zero in record " + std::to_string(i);
            return false;
        }
        // OpenDataFile later joins this name to the data folder, so a single name that is not
        // plain rejects the whole index.
        if (!platform::IsPlainFileName(entry.fileName)) {
            problem = "names a file outside the data folder in record " + std::to_string(i);
            return false;
        }
        records.Append(entry);
    }
    return true;
}

const std::map<std::string, std::string, std::less<>>* WinApp::TesselIndex(bool report) {
    const std::string path = std::string(DataPath(1)) + "\\" + mapFileName;
    // The index is read again when it was written since (a test, or an installation, may change it).
    const platform::FileStamp stamp = platform::StampOf(path);
    // A failed read is remembered too: quiet queries get null without trying the unchanged file
    // again, while a reporting call retries so that the failure is shown.
    if (path == indexedPath && stamp == indexedStamp && (indexRead || !report))
        return indexRead ? &indexedFiles : nullptr;
    // Recorded before the read, so a failure is cached as well, and a write after the stamp was
    // taken shows up as a difference on the next call.
    indexedPath = path;
    indexedStamp = stamp;
    indexedFiles.clear();
    indexRead = false;
    OFSTRUCT info{};
    const HFILE file = OpenFile(path.c_str(), &info, OF_READ);
    if (file == HFILE_ERROR) {
        if (report) Assert(0, "Can't find " + path, kWinAppSource, 343);
        return nullptr;  // after "No" the container stays empty
    }
    List<TesselIndexRecord> records;
    std::string problem;
    const bool ok = ReadTesselIndex(file, records, problem);
    // Closed before any report, because answering Yes there throws.
    _lclose(file);
    if (!ok) {
        if (report)
            ReportFailure("The image-set index " + path + " is damaged: it " + problem + ".", kWinAppSource,
                          350);
        return nullptr;
    }
    // A name the index gives twice keeps its first file.
    for (const TesselIndexRecord& entry : records) indexedFiles.emplace(entry.containerName, entry.fileName);
    indexRead = true;
    // Points at the member map, which the next reread clears, so callers should use it at once and
    // not keep entries from it.
    return &indexedFiles;
}

void WinApp::LoadTesselByMap(TesselBase* container) {
    const auto* index = TesselIndex(true);
    if (index == nullptr) return;
    const std::string name = container->Name();
    const auto found = index->find(name);
    if (found == index->end()) {
        ReportFailure(name + " does not exist in the map file.", kWinAppSource, 360);
        return;
    }
    OpenDataFile(found->second, container);
}

std::string WinApp::TesselFileOf(const std::string& name) {
    // Asks quietly: an unreadable index and an unknown name both give an empty string.
    const auto* index = TesselIndex(false);
    if (index == nullptr) return {};
    const auto found = index->find(name);
    return found == index->end() ? std::string() : found->second;
}

bool WinApp::IsIndexedTessel(const std::string& name) {
    const auto* index = TesselIndex(false);
    return index != nullptr && index->contains(name);
}

void WinApp::OpenDataFile(const std::string& fileName, TesselBase* container) {
    // The path is copied before the container reads, so it does not depend on the index entry that
    // fileName may refer to.
    const std::string path = std::string(DataPath(1)) + "\\" + fileName;
    OFSTRUCT info{};
    const HFILE file = OpenFile(path.c_str(), &info, OF_READ);
    if (file == HFILE_ERROR) {
        ReportFailure("Can't find " + path, kWinAppSource, 394);
        return;
    }
    container->ReadFromFile(path, file);
    _lclose(file);
}
