// StatusBar: a bus component with a few lines of status text of its own and a row of panes, each with the
// same number of lines and an id by which "SetItemText" addresses it. The drawing is its window form's.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "framework/bus/Component.h"
#include "framework/bus/MessageRegistry.h"
#include "framework/bus/SetTextData.h"

// One pane: its lines numbered from 1, its id, and its place within the pane area.
class Pane {
  public:
    // One empty line, id 0, at 0 and 0 wide.
    Pane() : Pane(0, 0, 0, 1) {}
    // `lineCount` lines, taken from `texts` as far as it reaches and empty after; a negative count is 0.
    Pane(BusMessage id, int16_t x, int16_t width, int16_t lineCount,
         const std::vector<std::string>& texts = {});

    // A line number outside 1 to LineCount() is ignored.
    void SetLine(const std::string& text, int16_t line);
    // Empty outside 1 to LineCount().
    std::string GetLine(int16_t line) const;

    int16_t LineCount() const { return static_cast<int16_t>(lines.size()); }
    BusMessage Id() const { return id; }
    int16_t X() const { return x; }
    int16_t Width() const { return width; }

    // Panes are equal when their ids are (on the ids proper).
    bool operator==(const Pane& other) const { return id == other.id; }

  private:
    std::vector<std::string> lines;
    BusMessage id;
    int16_t x = 0;
    int16_t width = 0;
};

class StatusBar : public Component {
  public:
    static constexpr const char* kSourceName = "..\\BASALT\\STATBAR";

    // No panes and `lineCount` empty lines; a negative count is 0.
    explicit StatusBar(int16_t lineCount, const std::string& name = "Unnamed StatusBar");
    ~StatusBar() override;

    void RegisterHandlers() override;

    // Draws the bar anew and shows it.
    virtual void Redraw() = 0;
    // Appends a pane with that id and width at the end of the pane area, its lines taken from `texts`.
    virtual void AddPane(BusMessage id, int16_t width, const std::vector<std::string>& texts = {});

    // Line `line` (1 to LineCount()) becomes the text and the bar is redrawn; other lines are ignored.
    void SetText(const std::string& text, int16_t line);
    void ClearText(int16_t line) { SetText("", line); }
    // Every line of the bar and of every pane becomes empty; then the bar is redrawn.
    void ClearAll();

    int16_t GetHeight() const { return height; }
    int16_t LineCount() const { return lineCount; }
    // Empty outside 1 to LineCount().
    std::string GetText(int16_t line) const;
    int16_t PanesWidth() const { return panesWidth; }
    int16_t PaneCount() const { return static_cast<int16_t>(panes.size()); }
    // Null outside 0 to PaneCount() - 1.
    const Pane* GetPane(int16_t index) const;

    // Every pane with the item's id takes the text on the given line; the bar is redrawn in any case.
    void OnSetItemText(const SetTextData& data);

  protected:
    std::vector<std::string> lines;
    int16_t height = 0;
    int16_t lineCount = 0;
    std::vector<std::unique_ptr<Pane>> panes;
    int16_t panesWidth = 0;
};
