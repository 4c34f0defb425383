// LoadingDlg: the page shown while the game starts: the first company logo with "Loading", then the second
// logo dissolving over it in small cells; the main menu closes it when it first comes up.
#pragma once

#include <cstdint>
#include <vector>

#include "framework/display/Bitmap.h"
#include "framework/display/Dialog.h"
#include "framework/display/DialogFont.h"
#include "framework/display/Tessel.h"

class LoadingDlg : public Dialog {
  public:
    static constexpr const char* kTemplate = "LoadingDlg";
    static constexpr const char* kLogos = "Company Logos";
    static constexpr const char* kFirstLogo = "Kestrow";
    static constexpr const char* kSecondLogo = "Dunmere";
    static constexpr uint32_t kLoadingText = 73;
    // The logo's centre lies this far above the middle of the window, the text's bottom this far above its
    // bottom.
    static constexpr int16_t kLogoRaise = 10;
    static constexpr int16_t kTextMargin = 5;
    // The dissolve's cells are this many pixels a side; a pick looks at most this many cells ahead.
    static constexpr int16_t kCellSide = 3;
    static constexpr int32_t kPickSpan = 20;

    LoadingDlg();
    ~LoadingDlg() override;

    // The loading dialog that exists, or null: start-up shows its second logo through it and the
    // application deletes one that was never closed.
    static LoadingDlg* Current() { return current; }
    // Deletes, as it goes, the loading dialog that is still there.
    struct Leftover {
        Leftover() = default;
        Leftover(const Leftover&) = delete;
        Leftover& operator=(const Leftover&) = delete;
        ~Leftover() { delete LoadingDlg::Current(); }
    };

    // Closes the dialog on "CloseSplashScreen".
    void RegisterHandlers() override;
    void OnInitDialog() override;
    // The intro background with the current logo.
    void DrawBackground() override;

    void ShowFirstLogo();
    // The second logo replaces the first cell by cell, in an order drawn from the shown generator.
    void ShowSecondLogo();

    // The order in which `cells` cells are uncovered: each one once, a random cell or one of the (at most
    // kPickSpan) cells not yet uncovered that follow it. Draws from platform::ShownDice.
    static std::vector<int32_t> DissolveOrder(int32_t cells);

  private:
    void OnCloseSplashScreen();
    // Where the logo's hot spot goes on the surface.
    Point LogoPlace(const Bitmap& logo) const;
    void DrawLoadingText();
    void SetLogo(const char* group);

    Tessel<Bitmap> logos;
    Bitmap* logo = nullptr;
    const char* logoGroup = nullptr;
    DialogFont font;

    static LoadingDlg* current;
};
