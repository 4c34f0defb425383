// WinApp: the application on the platform layer: message loop and one-message step, the timer behind the
// periodic callbacks, message boxes, string table, installation values and the image-set index file.
#pragma once

#include <map>
#include <string>

#include "framework/bus/Application.h"
#include "platform/core/files.h"
#include "platform/core/win32.h"

// The program's resources and the main frame window; set by the program entry and the frame.
extern HINSTANCE AppInstance;
extern HWND MainWindowHandle;
// Set while a timer tick runs, so that a tick arriving inside a nested loop is dropped.
extern int16_t TimerReentryGuard;

// One record of the image-set index file.
struct TesselIndexRecord {
    std::string fileName;       // at most 12 characters
    std::string containerName;  // at most 127 characters
};

// Hands status text to the main window when it is the frame with the status bar; the window side installs it,
// since the bus knows no windows.
using StatusTextSink = void (*)(Display* mainWindow, const std::string& text, uint16_t pane);

class WinApp : public Application {
  public:
    // Empty texts give the publisher "Kestrow" and the index file "tesselfile.map".
    WinApp(const std::string& productName, const std::string& publisherName, const std::string& mapFileName);
    ~WinApp() override;

    void LoadTesselByMap(TesselBase* container) override;
    std::string TesselFileOf(const std::string& name) override;
    void StartTimer(int32_t periodMs) override;
    void StopTimer() override;
    void SetCursor(const void* cursor) override;
    int16_t Run() override;
    bool IsMessageWaiting() override;
    int16_t HandleOneMessage() override;
    void WaitForMessage(uint32_t timeoutMs) override;
    int16_t DibOrientation() override;
    bool ChooseFile(std::string& path, const std::string& description, const std::string& pattern) override;
    int MessageBox(const std::string& caption, const std::string& text, unsigned flags) override;
    uint32_t TickCount() override;
    void Beep() override;
    // Through the status-text sink to the main window, when there are both.
    void SetStatusText(const std::string& text, uint16_t pane) override;
    static void SetStatusTextSink(StatusTextSink sink);
    std::string LoadString(uint32_t id) override;
    // Opens a file of the data folder and has the container read it.
    virtual void OpenDataFile(const std::string& fileName, TesselBase* container);

    std::string ReadDataPathSetting();
    std::string ReadPaletteSetting();
    const std::string& PaletteSetting() const { return paletteSetting; }
    void DispatchOne(MSG& msg);

    // Modeless dialogs see every message before it is dispatched; the dialog framework keeps this list.
    void AddModelessDialog(HWND dialog) { modelessDialogs.Append(dialog); }
    void RemoveModelessDialog(HWND dialog) { modelessDialogs.Remove(dialog); }

    // Reads the index file; false (with the failure reported) when it is damaged.
    static bool ReadTesselIndex(HFILE file, List<TesselIndexRecord>& records, std::string& problem);
    // Whether the image-set index names a set of this name, as a name read from a file must before a set is
    // made by it; false when the index cannot be read.
    bool IsIndexedTessel(const std::string& name);

  protected:
    HACCEL accelerators = nullptr;
    TIMERPROC timerProc = nullptr;
    std::string productName;
    std::string publisherName;
    std::string mapFileName;
    std::string paletteSetting;
    List<HWND> modelessDialogs;

  private:
    // Accelerators, then the modeless dialogs; true when one of them took the message.
    bool Pretranslate(MSG& msg);
    std::string ReadInstallationValue(const char* valueName);

    // The image-set index as names to files, read once for each index file path and kept while the file is
    // unchanged; null when it cannot be read, which is reported when `report` (a path that failed is read
    // again only then).
    const std::map<std::string, std::string, std::less<>>* TesselIndex(bool report);
    std::string indexedPath;
    platform::FileStamp indexedStamp;
    std::map<std::string, std::string, std::less<>> indexedFiles;
    bool indexRead = false;
};

void WinAppTimerProc(HWND window, UINT message, UINT_PTR timerId, DWORD time);
