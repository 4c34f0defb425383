/*
 * Holds the text of a status bar and of its panes as lines numbered from 1. Text arrives through
 * SetText for the bar itself, or through a SetItemText message that OnSetItemText hands to the
 * panes by id. Each change of text ends in Redraw, which the derived class supplies, while adding
 * a pane leaves the drawing to the caller.
 */
#include "framework/display/StatusBar.h"

#include <algorithm>

#include "framework/bus/FrameworkMessages.h"

namespace {

// With two lines, 1 and 2 pass while 0 and 3 fail. Zero has to fail here because callers index
// with line - 1.
bool ValidLine(int16_t line, size_t count) {
    return line >= 1 && static_cast<size_t>(line) <= count;
}

}  // namespace

Pane::Pane(BusMessage id, int16_t x, int16_t width, int16_t lineCount, const std::vector<std::string>& texts)
    : lines(static_cast<size_t>(std::max<int16_t>(lineCount, 0))), id(id), x(x), width(width) {
    for (size_t k = 0; k < lines.size() && k < texts.size(); ++k) lines[k] = texts[k];
}

void Pane::SetLine(const std::string& text, int16_t line) {
    if (ValidLine(line, lines.size())) lines[static_cast<size_t>(line - 1)] = text;
}

std::string Pane::GetLine(int16_t line) const {
    return ValidLine(line, lines.size()) ? lines[static_cast<size_t>(line - 1)] : std::string();
}

StatusBar::StatusBar(int16_t lineCount, const std::string& name)
    : Component(name),
      lines(static_cast<size_t>(std::max<int16_t>(lineCount, 0))),
      lineCount(std::max<int16_t>(lineCount, 0)) {}

StatusBar::~StatusBar() = default;

void StatusBar::RegisterHandlers() {
    Subscribe<&StatusBar::OnSetItemText>(msg::SetItemText);
}

void StatusBar::AddPane(BusMessage id, int16_t width, const std::vector<std::string>& texts) {
    // The pane starts where the earlier ones end, so panesWidth may grow only afterwards: after
    // widths 40 and 60 the next pane starts at 100.
    panes.push_back(std::make_unique<Pane>(id, panesWidth, width, lineCount, texts));
    panesWidth = static_cast<int16_t>(panesWidth + width);
}

void StatusBar::SetText(const std::string& text, int16_t line) {
    if (!ValidLine(line, lines.size())) return;
    lines[static_cast<size_t>(line - 1)] = text;
    Redraw();
}

void StatusBar::ClearAll() {
    for (std::string& line : lines) line.clear();
    for (const auto& pane : panes)
        for (int16_t line = 1; line <= lineCount; ++line) pane->SetLine("", line);
    Redraw();
}

std::string StatusBar::GetText(int16_t line) const {
    return ValidLine(line, lines.size()) ? lines[static_cast<size_t>(line - 1)] : std::string();
}

const Pane* StatusBar::GetPane(int16_t index) const {
    return index >= 0 && index < PaneCount() ? panes[static_cast<size_t>(index)].get() : nullptr;
}

void StatusBar::OnSetItemText(const SetTextData& data) {
    // The message's value serves as the line number, and the search goes on after a match because
    // panes may share an id.
    for (const auto& pane : panes)
        if (pane->Id() == data.item) pane->SetLine(data.text, data.value);
    Redraw();
}
