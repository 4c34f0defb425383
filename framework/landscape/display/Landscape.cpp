// Landscape: dirty areas, the tiles' images brought up to date, and the bus messages of a drawn map.
#include "framework/landscape/display/Landscape.h"

#include <algorithm>
#include <memory>

#include "framework/bus/FrameworkMessages.h"
#include "framework/display/Bitmap.h"
#include "framework/landscape/LandscapeMessages.h"
#include "framework/landscape/display/LandscapeTile.h"
#include "framework/landscape/display/LandscapeViewMessages.h"
#include "framework/physical/PhysicalMessages.h"
#include "framework/physical/display/SpriteMessages.h"

namespace {

// CREATE_REGION carries the whole list or one region; anything else is ignored.
ContainerBase* OnCreateRegion(void* object, int32_t, const ContainerBase* data) {
    // A void pointer may only be cast back to the type it was made from, so the step through
    // Component must stay; a direct cast to Landscape would skip the adjustment between base and
    // derived pointers.
    auto* self = static_cast<Landscape*>(static_cast<Component*>(object));
    List<LogicalRegion> regions;
    LogicalRegion region;
    if (ExtractPayload(data, regions)) {
        self->CreateRegions(regions);
    } else if (ExtractPayload(data, region)) {
        self->CreateRegion(region);
    }
    return nullptr;
}

// HIGHLIGHT_REGION and DEHIGHLIGHT_REGION carry a list of regions or one region.
void Highlight(void* object, const ContainerBase* data, int16_t on) {
    auto* self = static_cast<Landscape*>(static_cast<Component*>(object));
    List<short> regions;
    short region = 0;
    if (ExtractPayload(data, regions)) {
        self->HighlightRegions(regions, on);
    } else if (ExtractPayload(data, region)) {
        self->HighlightRegion(region, on);
    }
}

ContainerBase* OnHighlightRegion(void* object, int32_t, const ContainerBase* data) {
    Highlight(object, data, 1);
    return nullptr;
}

ContainerBase* OnDehighlightRegion(void* object, int32_t, const ContainerBase* data) {
    Highlight(object, data, 0);
    return nullptr;
}

}  // namespace

Landscape::Landscape(Dim cellSize, const std::string& name)
    : Component(name.empty() ? "Unnamed Landscape" : name), cellSize(cellSize) {}

Landscape::~Landscape() {
    // A tile that outlives the landscape must not call back into it.
    for (LandscapeTile* tile : tiles) tile->ForgetLandscape(this);
}

void Landscape::RegisterHandlers() {
    Subscribe<&Landscape::OnBeginLandscape>(msg::BeginLandscape);
    // This message and the two highlight messages below go to plain functions because their
    // payload may be one of two types, which the function has to try in turn. The member handlers
    // take one fixed payload type each.
    Subscribe(CREATE_REGION, &OnCreateRegion);
    Subscribe<&Landscape::OnEndLandscape>(msg::EndLandscape);
    Subscribe(HIGHLIGHT_REGION, &OnHighlightRegion);
    Subscribe(DEHIGHLIGHT_REGION, &OnDehighlightRegion);
    Subscribe<&Landscape::OnHalfHighlight>(msg::HalfHighlightRegions);
    Subscribe<&Landscape::OnHalfDehighlight>(msg::HalfDehighlightRegions);
    Subscribe<&Landscape::OnToggleHalfHighlight>(msg::ToggleHalfHighlightRegions);
    // The container AddTile returns is the answer to the tile's question, so the method serves as
    // the handler without a wrapper.
    Subscribe<&Landscape::AddTile>(msg::LandtileCreated);
    Subscribe<&Landscape::OnFindRegion>(msg::FindRegion);
    Subscribe<&Landscape::OnGetRegionLocation>(msg::GetRegionLocation);
    Subscribe<&Landscape::OnCloseGame>(msg::CloseGame);
}

// The wrapper drops the int32_t that the virtual method returns, so the message carries no answer.
void Landscape::OnBeginLandscape(const LandscapeDefinition& definition) {
    BeginLandscape(definition);
}

void Landscape::OnEndLandscape() {
    EndLandscape();
}

void Landscape::OnHalfHighlight(const List<short>& regions) {
    HalfHighlightRegions(regions, 1);
}

void Landscape::OnHalfDehighlight(const List<short>& regions) {
    HalfHighlightRegions(regions, 0);
}

void Landscape::OnToggleHalfHighlight(const List<short>& regions) {
    ToggleHalfHighlightRegions(regions);
}

int16_t Landscape::OnFindRegion(const Point& point) {
    return FindRegion(point);
}

Point3D Landscape::OnGetRegionLocation(short region) {
    return GetRegionLocation(region);
}

void Landscape::OnCloseGame() {
    CloseGame();
}

// A merge makes the box larger, so boxes already passed over may now touch it and the scan starts
// again. With (0,0,10,10) and (5,20,25,10) listed, adding (20,5,10,20) meets only the second;
// their union (5,5,25,25) then meets the first, which leaves the single box (0,0,30,30). The loop
// ends because each merge takes a box out of the list.
void Landscape::AddDirtyBox(Box box) {
    if (box.IsEmpty()) return;
    bool merged = true;
    while (merged) {
        merged = false;
        for (const Box& listed : dirtyBoxes) {
            if (!listed.Touches(box)) continue;
            // A copy is needed because Remove takes out the element that `listed` refers to. The
            // loop over the list must also be left at once, since the list has changed under it.
            const Box found = listed;
            box = box.Union(found);
            dirtyBoxes.Remove(found);
            merged = true;
            break;
        }
    }
    dirtyBoxes.Append(box);
}

void Landscape::Update() {
    for (LandscapeTile* tile : tiles) {
        Bitmap* image = tile->GetOffscreenImage();
        const Point origin = tile->GetOrigin();
        for (const Box& dirty : dirtyBoxes) {
            // Cut at the tile's origin: what lies left of or above it is not in the image.
            Box cut = dirty;
            cut.x = std::max(cut.x, origin.x);
            cut.y = std::max(cut.y, origin.y);
            // Both calls name the same corner, first in the image and then on the landscape. With
            // the tile's origin at (100,50), a dirty corner at (120,60) is drawn at (20,10) of the
            // image from landscape point (120,60).
            BitmapReference part(*image, cut.TranslatedBack(origin));
            Draw(part, cut.Origin());
            tile->AddDirtyBox(dirty.TranslatedBack(origin));
        }
    }
    // The list is emptied only after the last tile, because every tile needs all the boxes.
    dirtyBoxes.Clear();
}

void Landscape::RedrawAll() {
    for (LandscapeTile* tile : tiles) {
        Draw(*tile->GetOffscreenImage(), tile->GetOrigin());
        tile->AddDirtyBox(Box::FromDim(tile->GetSize()));
    }
    dirtyBoxes.Clear();
}

// Update runs even for an empty box, so areas listed earlier through AddDirtyBox are still brought
// up to date.
void Landscape::InvalidateBox(Box box) {
    if (!box.IsEmpty()) AddDirtyBox(box);
    Update();
}

int32_t Landscape::CloseGame() {
    dirtyBoxes.Clear();
    tiles.Clear();
    return 0;
}

Container<Landscape*>* Landscape::AddTile(LandscapeTile* tile) {
    if (tile == nullptr) return nullptr;
    // A tile that asks again is not listed twice, which would have it drawn twice in each update,
    // but it still gets its answer.
    if (!tiles.Contains(tile)) tiles.Append(tile);
    return new Container<Landscape*>(this);
}

void Landscape::RemoveTile(LandscapeTile* tile) {
    tiles.Remove(tile);
}

void Landscape::InvalidateViews(List<Box>* boxes) {
    // Taking the list over first means it is deleted on every way out of the method.
    std::unique_ptr<List<Box>> owned(boxes);
    if (!owned) return;
    for (LandscapeTile* tile : tiles) {
        const Point origin = tile->GetOrigin();
        // Unlike Update, this only marks the boxes and leaves the off-screen images as they are,
        // so it shows changes in what lies over the landscape, not in the landscape's own drawing.
        for (const Box& box : *owned) tile->AddDirtyBox(box.TranslatedBack(origin));
        tile->Redraw();
    }
}
