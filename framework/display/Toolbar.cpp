/*
 * Lines buttons up from left to right and can lay the row out again for another width. AddButton
 * and AddSpace extend the row at nextX and record the gaps, from which FitButtons rebuilds it;
 * both layouts go through Place. Tool tip messages from the bus are passed on to SetTipText and
 * ShowTip.
 */
#include "framework/display/Toolbar.h"

#include <utility>

#include "framework/bus/FrameworkMessages.h"
#include "framework/display/Layout.h"

namespace {

LayoutConstraint Pixels(LayoutEdge edge, int16_t value) {
    LayoutConstraint constraint;
    constraint.myEdge = edge;
    constraint.otherEdge = edge;
    constraint.relationship = LayoutRelationship::Absolute;
    constraint.units = LayoutUnits::Pixels;
    constraint.value = value;
    return constraint;
}

}  // namespace

Toolbar::Toolbar(Display* surface, const std::string& name) : Component(name), surface(surface) {}

Toolbar::~Toolbar() {
    // The buttons leave the surface and the bus as they go.
    buttons.clear();
}

void Toolbar::RegisterHandlers() {
    // Buttons added before the bar had a bus join it here; later ones join in AddButton.
    for (const auto& button : buttons) button->AttachToBus(bus);
    Subscribe<&Toolbar::OnToolTipText>(msg::ToolTipText);
    Subscribe<&Toolbar::OnToolTipEnable>(msg::ToolTipEnable);
}

void Toolbar::SetTipText(const std::string& text) {
    tipText = text;
}

void Toolbar::AddButton(std::unique_ptr<Button> button) {
    Assert(button != nullptr, "A toolbar was given no button", kSourceName, __LINE__);
    if (button == nullptr) return;
    if (bus != nullptr) button->AttachToBus(bus);
    Place(*button, nextX);
    nextX = static_cast<int16_t>(nextX + button->GetArtSize().width);
    // One entry is stored per button, even when the gap is 0, because FitButtons reads both
    // vectors with the same index.
    gapsBefore.push_back(gapSinceLast);
    gapSinceLast = 0;
    buttons.push_back(std::move(button));
}

void Toolbar::AddSpace(int16_t gap) {
    nextX = static_cast<int16_t>(nextX + gap);
    // Gaps add up until the next button: 4 and then 6 are stored as 10 before it.
    gapSinceLast = static_cast<int16_t>(gapSinceLast + gap);
}

void Toolbar::Place(Button& button, int16_t x) {
    const Dim size = button.GetArtSize();
    // A button 24 high in a bar of 30 gets top 3; one 34 high gets -2.
    buttonTop = static_cast<int16_t>((height - size.height) / 2);
    if (surface == nullptr) return;
    LayoutMetrics metrics;
    metrics.x = Pixels(LayoutEdge::Left, x);
    metrics.y = Pixels(LayoutEdge::Top, buttonTop);
    metrics.width = Pixels(LayoutEdge::Width, size.width);
    metrics.height = Pixels(LayoutEdge::Height, size.height);
    // A button already on the surface only gets new metrics, so a new layout does not attach it
    // again.
    if (button.GetParent() == surface)
        surface->SetTileMetrics(&button, metrics);
    else
        button.AttachTo(surface, metrics);
}

void Toolbar::FitButtons(int16_t width) {
    int32_t fullRow = 0;
    bool allCompact = true;
    for (size_t i = 0; i < buttons.size(); ++i) {
        // Full widths are added up even while compact pictures show, so a bar that grows wide
        // enough returns to the full ones.
        fullRow += gapsBefore[i] + buttons[i]->GetFullArtSize().width;
        allCompact = allCompact && buttons[i]->HasCompactArt();
    }
    // Three buttons 40 wide with one gap of 10 need 130: a width of 130 keeps them full, 129 makes
    // them compact.
    const bool compact = allCompact && fullRow > width;
    int32_t x = 0;
    for (size_t i = 0; i < buttons.size(); ++i) {
        Button& button = *buttons[i];
        x += gapsBefore[i];
        // The switch comes before Place and the advance of x, as both use the current picture's
        // size.
        button.SetCompact(compact);
        Place(button, static_cast<int16_t>(x));
        x += button.GetArtSize().width;
    }
    // A gap added after the last button is kept, so the next AddButton still starts behind it.
    nextX = static_cast<int16_t>(x + gapSinceLast);
}

int16_t Toolbar::SetTipMode(int16_t flag) {
    tipMode = flag;
    return 0;
}

void Toolbar::NotifyButtons(int32_t id) {
    for (const auto& button : buttons) button->OnCommandExecuted(id);
}

Button* Toolbar::GetButton(int16_t index) const {
    return index >= 0 && index < ButtonCount() ? buttons[static_cast<size_t>(index)].get() : nullptr;
}
