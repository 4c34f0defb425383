// The application: its recent-file list kept in the per-user settings, its document template making and
// opening documents, the command line, and shut-down.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/core/testing.h"
#include "platform/mfc/afxdoc.h"

namespace {

// Drives CWinApp with a document and a view that record their destruction in this shared list, so
// that tests can check the order in which they go. The fixture empties the list and lifts the
// refusal before each of its tests, and its platform outlives the applications made in a test, so
// a later one can read the settings an earlier one left. Start prepares an application for most of
// them. The closing test needs no application, only a bare document and scripted answers.
std::vector<std::string> events;

// Refuses to be new when told to, and to open any file named "missing.scn".
class Document : public CDocument {
  public:
    // Static because the template's factory makes the documents, leaving a test no object to set
    // it on beforehand. It outlasts a test, so the fixture resets it.
    static inline bool refuseNew = false;
    ~Document() override { events.push_back("document gone"); }
    BOOL OnNewDocument() override { return refuseNew ? FALSE : CDocument::OnNewDocument(); }
    BOOL OnOpenDocument(LPCSTR path) override {
        if (std::string(path).ends_with("missing.scn")) return FALSE;
        return CDocument::OnOpenDocument(path);
    }
};

class View : public CView {
  public:
    ~View() override {
        // The two texts tell whether the document had already let go of the view when the view was
        // destroyed.
        events.push_back(GetDocument() != nullptr ? "view gone" : "view gone without document");
    }
};

class Application : public testing::Test {
  protected:
    Application() {
        events.clear();
        Document::refuseNew = false;
    }

    // The parts of the string are separated by newlines and found by their place. The leading
    // newline makes the first part, the window title, empty.
    static std::unique_ptr<CDocTemplate> Template() {
        return std::make_unique<CMultiDocTemplate>(
            129, "\nScenar\nVXLR\nScenario Files (*.scn)\n.scn\nVxedit.Document\nScenario Document",
            [] { return std::make_unique<Document>(); }, [] { return std::make_unique<View>(); });
    }

    // An application with the settings key and a list of four, as the editor starts.
    static void Start(CWinApp& app) {
        // The key comes first because the list is loaded from the settings under it.
        app.SetRegistryKey("Local AppWizard-Generated Applications");
        app.LoadStdProfileSettings(4);
        app.AddDocTemplate(Template());
    }

    static std::vector<std::string> RecentFiles(const CWinApp& app) {
        std::vector<std::string> files;
        for (int index = 0; index < app.GetRecentFileCount(); ++index)
            files.push_back(app.GetRecentFile(index));
        return files;
    }

    // Opens the key the application keeps its list under, or creates it when no application has
    // run yet. The path joins the registry key, the application's name and the list's own section,
    // so it must match Start and the name "vxedit". The caller closes the handle.
    static HKEY RecentFileKey() {
        HKEY key = nullptr;
        EXPECT_EQ(
            ERROR_SUCCESS,
            RegCreateKeyEx(HKEY_CURRENT_USER,
                           "Software\\Local AppWizard-Generated Applications\\vxedit\\Recent File List", 0,
                           nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, &key, nullptr));
        return key;
    }

    platform::TestPlatform platform;
};

TEST_F(Application, KeepsTheFourMostRecentFilesOnceEachAcrossRuns) {
    {
        CWinApp app("vxedit");
        Start(app);
        // After four names the list is d, c, b, a. "B.SCN" matches b.scn without regard to case,
        // so it moves to the front in its new spelling, and e.scn then pushes a.scn off the end.
        for (const char* path : {"a.scn", "b.scn", "c.scn", "d.scn", "B.SCN", "e.scn"})
            app.AddToRecentFileList(path);
        EXPECT_EQ(RecentFiles(app), (std::vector<std::string>{"e.scn", "B.SCN", "d.scn", "c.scn"}));
        EXPECT_EQ(0, app.ExitInstance());
    }
    CWinApp next("vxedit");
    Start(next);
    EXPECT_EQ(RecentFiles(next), (std::vector<std::string>{"e.scn", "B.SCN", "d.scn", "c.scn"}));

    // A shorter list leaves none of the old names behind.
    next.LoadStdProfileSettings(2);
    next.AddToRecentFileList("f.scn");
    next.ExitInstance();
    CWinApp third("vxedit");
    // This application has room for four again, so a third or fourth name left in the settings
    // would show up here.
    Start(third);
    EXPECT_EQ(RecentFiles(third), (std::vector<std::string>{"f.scn", "e.scn"}));
}

TEST_F(Application, PassesOverDamagedRecentFileEntries) {
    HKEY key = RecentFileKey();
    const DWORD number = 7;
    // File1 has the wrong type, File2 is empty and File4 repeats File3 but for case, so one name
    // remains. The size 6 counts the five characters of "x.scn" and the terminating null.
    RegSetValueEx(key, "File1", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&number), sizeof number);
    RegSetValueEx(key, "File2", 0, REG_SZ, reinterpret_cast<const BYTE*>(""), 1);
    RegSetValueEx(key, "File3", 0, REG_SZ, reinterpret_cast<const BYTE*>("x.scn"), 6);
    RegSetValueEx(key, "File4", 0, REG_SZ, reinterpret_cast<const BYTE*>("X.scn"), 6);
    RegCloseKey(key);
    CWinApp app("vxedit");
    Start(app);
    EXPECT_EQ(RecentFiles(app), std::vector<std::string>{"x.scn"});
    // One past the end and one before the start both give an empty string.
    EXPECT_EQ("", app.GetRecentFile(1));
    EXPECT_EQ("", app.GetRecentFile(-1));
}

TEST_F(Application, WithoutSettingsKeyKeepsTheListForTheRunOnly) {
    {
        CWinApp app("vxedit");
        app.LoadStdProfileSettings(4);
        app.AddToRecentFileList("a.scn");
        EXPECT_EQ(1, app.GetRecentFileCount());
        app.ExitInstance();
    }
    CWinApp next("vxedit");
    Start(next);
    EXPECT_EQ(0, next.GetRecentFileCount());
}

TEST_F(Application, TemplateStringGivesItsParts) {
    const std::unique_ptr<CDocTemplate> docTemplate = Template();
    const std::vector<std::pair<CDocTemplate::DocStringIndex, std::string>> parts = {
        {CDocTemplate::windowTitle, ""},
        {CDocTemplate::docName, "Scenar"},
        {CDocTemplate::fileNewName, "VXLR"},
        {CDocTemplate::filterName, "Scenario Files (*.scn)"},
        {CDocTemplate::filterExt, ".scn"},
        {CDocTemplate::regFileTypeId, "Vxedit.Document"},
        {CDocTemplate::regFileTypeName, "Scenario Document"},
    };
    for (const auto& [index, expected] : parts) {
        // The old text shows that an empty part also clears the string, besides returning FALSE.
        std::string text = "old";
        EXPECT_EQ(expected.empty() ? FALSE : TRUE, docTemplate->GetDocString(text, index)) << index;
        EXPECT_EQ(expected, text) << index;
    }
    // This string ends after the document name, so the filter extension lies beyond it; with null
    // factories no document can be made either.
    CMultiDocTemplate shortString(1, "\nDoc", nullptr, nullptr);
    std::string text = "old";
    EXPECT_FALSE(shortString.GetDocString(text, CDocTemplate::filterExt));
    EXPECT_EQ("", text);
    EXPECT_EQ(nullptr, shortString.OpenDocumentFile(nullptr));
}

TEST_F(Application, NewDocumentsAreNumberedAndARefusedOneTakesNoNumber) {
    CWinApp app("vxedit");
    Start(app);
    CDocTemplate& docTemplate = *app.GetDocTemplate(0);
    Document::refuseNew = true;
    app.OnFileNew();
    EXPECT_EQ(0, docTemplate.GetDocumentCount());
    // The document and its view were both made before the refusal, and the view went first, while
    // still attached.
    EXPECT_EQ((std::vector<std::string>{"view gone", "document gone"}), events);

    Document::refuseNew = false;
    app.OnFileNew();
    app.OnFileNew();
    ASSERT_EQ(2, docTemplate.GetDocumentCount());
    EXPECT_EQ("Scenar1", docTemplate.GetDocument(0)->GetTitle());
    EXPECT_EQ("Scenar2", docTemplate.GetDocument(1)->GetTitle());
    EXPECT_EQ(1, docTemplate.GetDocument(0)->GetViewCount());
    // New documents have no path, so they leave the recent files alone.
    EXPECT_EQ(0, app.GetRecentFileCount());
}

TEST_F(Application, OpensAFileOnceAndRemembersIt) {
    CWinApp app("vxedit");
    Start(app);
    CDocument* opened = app.OpenDocumentFile("maps/Cannae.scn");
    ASSERT_NE(nullptr, opened);
    EXPECT_EQ("Cannae.scn", opened->GetTitle());
    app.AddToRecentFileList("other.scn");
    // The path matches the open document without regard to case, so no second one is made, yet the
    // recent list moves it to the front in the latest spelling.
    EXPECT_EQ(opened, app.OpenDocumentFile("MAPS/cannae.scn"));
    EXPECT_EQ(1, app.GetDocTemplate(0)->GetDocumentCount());
    EXPECT_EQ(RecentFiles(app), (std::vector<std::string>{"MAPS/cannae.scn", "other.scn"}));

    events.clear();
    EXPECT_EQ(nullptr, app.OpenDocumentFile("missing.scn"));
    EXPECT_EQ(nullptr, app.OpenDocumentFile(""));
    EXPECT_EQ(nullptr, app.OpenDocumentFile(nullptr));
    EXPECT_EQ(1, app.GetDocTemplate(0)->GetDocumentCount());
    EXPECT_EQ(2, app.GetRecentFileCount());
    // Three failed calls leave one pair of events: the missing file got as far as a document and a
    // view, while the empty and null paths made neither.
    EXPECT_EQ((std::vector<std::string>{"view gone", "document gone"}), events);
}

TEST_F(Application, CarriesOutTheCommandLine) {
    struct Case {
        std::vector<std::string> arguments;
        bool refuseNew;
        bool mainWindow;
        BOOL carriedOut;
        int documents;
        std::string opened = "";
    };
    // In the row with "/dde" and "-x" both options are passed over, a.scn is opened and b.scn is
    // ignored, hence one document.
    const std::vector<Case> cases = {
        {{}, false, false, TRUE, 1},
        // The editor's document refuses to be new at start-up: no failure once the main window exists.
        {{}, true, true, TRUE, 0},
        {{}, true, false, FALSE, 0},
        {{"/dde", "-x", "a.scn", "b.scn"}, false, false, TRUE, 1, "a.scn"},
        // A path from the root names a file, not an option.
        {{"/p", "/home/maps/a.scn"}, false, false, TRUE, 1, "/home/maps/a.scn"},
        {{"missing.scn"}, false, true, FALSE, 0},
    };
    for (const Case& test : cases) {
        CWinApp app("vxedit");
        Start(app);
        CWnd mainWindow;
        if (test.mainWindow) app.m_pMainWnd = &mainWindow;
        Document::refuseNew = test.refuseNew;
        app.m_arguments = test.arguments;
        CCommandLineInfo info;
        app.ParseCommandLine(info);
        EXPECT_EQ(test.carriedOut, app.ProcessShellCommand(info)) << testing::PrintToString(test.arguments);
        EXPECT_EQ(test.documents, app.GetDocTemplate(0)->GetDocumentCount());
        if (!test.opened.empty()) {
            EXPECT_EQ(test.opened, app.GetDocTemplate(0)->GetDocument(0)->GetPathName());
        }
    }
}

TEST_F(Application, ExitClosesEveryDocumentViewsFirst) {
    CWinApp app("vxedit");
    Start(app);
    app.OnFileNew();
    app.OpenDocumentFile("a.scn");
    events.clear();
    EXPECT_EQ(0, app.ExitInstance());
    EXPECT_EQ(0, app.GetDocTemplate(0)->GetDocumentCount());
    // Each view has already lost its document when it goes, unlike after a refused or failed
    // opening, where it is still attached.
    EXPECT_EQ((std::vector<std::string>{"view gone without document", "document gone",
                                        "view gone without document", "document gone"}),
              events);
}

}  // namespace

namespace {

TEST(ClosingADocument, AsksToSaveOnlyWhenModifiedAndCancelKeepsItOpen) {
    platform::TestPlatform test;
    struct Case {
        bool modified;
        std::string path;
        int answer;  // 0: no question
        BOOL mayClose;
        bool stillModified;
    };
    // Yes with a path saves and clears the flag. No lets the document close but leaves it
    // modified, since nothing was saved.
    const Case cases[] = {
        {false, "", 0, TRUE, false},       {true, "a.scn", IDYES, TRUE, false},
        {true, "", IDYES, FALSE, true},  // nowhere to save it
        {true, "a.scn", IDNO, TRUE, true}, {true, "a.scn", IDCANCEL, FALSE, true},
    };
    for (const Case& c : cases) {
        CDocument document;
        if (!c.path.empty()) document.SetPathName(c.path);
        document.SetModifiedFlag(c.modified ? TRUE : FALSE);
        if (c.answer != 0) test.ScriptMessageBox(c.answer);
        // The platform's record of boxes grows over all the cases, so each one compares with the
        // count before its own call.
        const std::size_t asked = test.MessageBoxes().size();
        EXPECT_EQ(c.mayClose, document.SaveModified()) << c.answer;
        EXPECT_EQ(c.stillModified, document.IsModified() != FALSE) << c.answer;
        ASSERT_EQ(asked + (c.answer != 0 ? 1 : 0), test.MessageBoxes().size());
        if (c.answer != 0) {
            EXPECT_EQ("Save changes to " + document.GetTitle() + "?", test.MessageBoxes().back().text);
        }
    }
}

}  // namespace
