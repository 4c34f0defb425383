// The editor's fixture: a scratch installation with a small scenario saved as the editor saves one, the
// program started in it with the arguments a test gives, and the places on its frame and scenario windows
// that the tests click.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "editor/app/CVxeditApp.h"
#include "editor/app/InstallPath.h"
#include "platform/core/testing.h"
#include "platform/display/menus.h"
#include "platform/display/screen.h"
#include "platform/display/window.h"
#include "resources/editor/EditorResources.h"
#include "tests/editor/document/Unasked.h"
#include "tests/editor/model/MapSheets.h"

namespace editorapptest {

class Editor : public ::testing::Test {
  protected:
    Editor() { SaveScenario(path, 5, 7); }

    // A scenario of a map of `width` x `height` hexes saved as the editor saves one.
    void SaveScenario(const std::string& where, int width, int height) {
        editortest::UnaskedAs<DocumentFrame> questions;
        CVxeditDoc document(questions);
        CScenario& scenario = document.GetScenario();
        scenario.homeNation = 0;
        scenario.visitorNation = 6;
        scenario.scenarioInfoEntered = scenario.mapInfoEntered = true;
        scenario.map.Resize(width, height);
        scenario.map.SetFileName(where + ".map");
        EXPECT_TRUE(document.OnSaveDocument(where.c_str()));
    }

    // Starts the editor with `arguments`, in the scratch installation.
    bool Start(std::vector<std::string> arguments) {
        const std::string folder = InstallPath;
        // As the program starts once: its empty command line's new scenario is refused.
        CScenario::skipFirstNew = true;
        app = std::make_unique<CVxeditApp>(EditorResources);
        InstallPath = folder;
        app->m_arguments = std::move(arguments);
        return app->InitInstance() != FALSE;
    }
    CMainFrame& Frame() { return *app->GetMainFrame(); }
    bool ShowsMenu(UINT command) {
        return GetMenuState(GetMenu(Frame().m_hWnd), command, MF_BYCOMMAND) != static_cast<UINT>(-1);
    }
    // The screen point of a hex's centre in the active child window.
    POINT Centre(CChildFrame& child, int column, int row) {
        const CGameMap& map = static_cast<CVxeditDoc*>(child.GetDocument())->GetScenario().map;
        const POINT scroll = child.GetScrollPosition();
        POINT point{40 * (map.GetWidth() - 1 - row) - (column % 2 != 0 ? 20 : 0) + 21 - scroll.x,
                    56 * column + 38 - scroll.y};
        ClientToScreen(child.m_hWnd, &point);
        return point;
    }

    platform::TestPlatform test;
    platform::TestDisplay display;
    editortest::ScratchInstall install;
    std::string path = install.PathOf("small.scn");
    std::unique_ptr<CVxeditApp> app;
};

}  // namespace editorapptest
