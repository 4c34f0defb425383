// CommentaryDlg: the battle's modeless "Running Commentary" window, a read-only rich-text box into which
// every commentary text is typed with its bold and nation-coloured runs. It remembers its place, holds its
// texts back while a combat is shown, drops its oldest lines at the box's limit, hides on its close box
// and keeps the last 20 lines in a saved game.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "framework/display/Dialog.h"
#include "platform/display/gdi.h"

class CommentaryDlg : public Dialog {
  public:
    static constexpr const char* kTemplate = "InfoDlg";
    static constexpr const char* kPlacement = "Commentary";
    static constexpr int32_t kShowCommand = 239;
    static constexpr int16_t kTextBox = 101;
    static constexpr int kSavedLines = 20;
    static constexpr int kBottomMargin = 20;
    // How far above the screen's bottom edge the window opens when no place was stored: 20 pixels, or the
    // frame's status bar's height when that is more, so that the window leaves the bar's texts in sight.
    static int BottomMargin();
    static constexpr COLORREF kBlack = RGB(0, 0, 0);

    // A piece of text in one format.
    struct TextRun {
        std::string text;
        bool bold = false;
        COLORREF colour = kBlack;
        bool operator==(const TextRun&) const = default;
    };

    CommentaryDlg();
    ~CommentaryDlg() override;

    void RegisterHandlers() override;
    void OnInitDialog() override;
    void OnCommand(int16_t id, int16_t code) override;
    // The menu item goes out of use, then the window ends.
    void End(int16_t result) override;
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

    // "AddCommentary" and "AddCommentaryLocal": typed at once, or queued while texts are held back.
    void AddText(const std::string& text);
    // "WindowShowCommentary" and the close box: hides or shows a running window, opens one that is not.
    void Toggle();
    void OnCloseGame();
    // "StartCombat" and "StopText" hold the texts back; "CombatDone" and "StartText" type the queue.
    void HoldText();
    void ReleaseText();

    // The saved game's part: a 16-bit length and the last 20 lines, each ended by a line feed.
    void WriteText(std::string& out) const;
    // Reads the part at `offset` of `bytes` and moves past it; the text is shown when the window next opens.
    // False, with nothing changed, when the bytes end inside it.
    bool ReadText(const std::string& bytes, size_t& offset);
    // The part's text alone, and the text of a part read to be shown when the window next opens, as it was
    // saved (its last character ends the last line). A text restored and saved again is the same text.
    std::string SavedText() const;
    void RestoreText(const std::string& text);

    // Splits a text at its markers: \B bold on, \b bold off, \N and a nation character ('0' + the nation)
    // that nation's colour, \n black again; any other escape is dropped.
    static std::vector<TextRun> Parse(const std::string& text);
    // The colour of a nation code 0 to 11; black for any other.
    static COLORREF NationColour(int code);

    HWND TextBox() const { return textBox; }
    int16_t Visible() const { return visible; }
    size_t PendingCount() const { return pending.size(); }
    const std::string& RestoredText() const { return restoredText; }
    // The box's text with its line breaks as line feeds.
    std::string BoxText() const;

  private:
    // Types the text at the end of the box in the runs `runsOf` makes of it, its oldest lines first going
    // when the box would be full.
    void Append(std::string text, std::vector<TextRun> (*runsOf)(const std::string&));
    void Type(const std::vector<TextRun>& runs);
    void PlaceTextBox();

    HWND textBox = nullptr;
    int16_t visible = 0;
    size_t textLimit = 0;
    std::string restoredText;
    int16_t textEnabled = 1;
    std::vector<std::string> pending;
};
