// LandscapePieces: pieces composed on their second asking, copied into the drawn areas.
#include "framework/landscape/display/LandscapePieces.h"

#include <algorithm>

#include "framework/display/Bitmap.h"

namespace {

// Rounds down, also for the areas left of or above the landscape's origin.
int32_t PieceOf(int32_t coordinate, int32_t size) {
    // With a size of 256, coordinate -1 gives -(256 / 256) = -1, -256 gives -1 and -257 gives -2.
    // Plain division would give 0 for -1 and mix the area left of the origin into piece 0.
    return coordinate >= 0 ? coordinate / size : -((-coordinate + size - 1) / size);
}

}  // namespace

void LandscapePieces::Forget() {
    pieces.clear();
}

std::size_t LandscapePieces::ComposedCount() const {
    // Pieces that were asked for but not yet composed are in the map without an image and are not
    // counted.
    return static_cast<std::size_t>(std::count_if(
        pieces.begin(), pieces.end(), [](const auto& piece) { return piece.second.image != nullptr; }));
}

void LandscapePieces::Draw(Bitmap& target, Point p, const std::string& now,
                           const std::function<void(Bitmap&, Point)>& compose) {
    if (now != signature) {
        pieces.clear();
        signature = now;
    }
    const int32_t left = p.x, top = p.y;
    const int32_t right = left + target.GetWidth(), bottom = top + target.GetHeight();
    if (right <= left || bottom <= top) return;
    // The limit is checked before this area's pieces are looked up, so none of them is dropped
    // while the area is being drawn.
    if (pieces.size() > kMostPieces) pieces.clear();
    const int32_t firstRow = PieceOf(top, kHeight), firstColumn = PieceOf(left, kWidth);
    // Indexing the map adds a missing piece with no image and `asked` false, which is the state
    // the first pass looks for.
    const auto each = [&](const auto& visit) {
        for (int32_t row = firstRow; row * kHeight < bottom; ++row)
            for (int32_t column = firstColumn; column * kWidth < right; ++column)
                visit(column, row, pieces[{column, row}]);
    };
    // A piece asked for the first time since a change has the whole area drawn directly, once.
    bool first = false;
    each([&first](int32_t, int32_t, const Piece& piece) { first = first || (!piece.image && !piece.asked); });
    if (first) {
        each([](int32_t, int32_t, Piece& piece) { piece.asked = true; });
        compose(target, p);
        return;
    }
    each([&](int32_t column, int32_t row, Piece& piece) {
        const int32_t x = column * kWidth, y = row * kHeight;
        if (piece.image == nullptr) {
            // The whole piece is composed even when the area needs only a corner of it, so that
            // later areas can copy any other part.
            piece.image = std::make_unique<Bitmap>(Dim(kWidth, kHeight), kPixelsOpaque);
            compose(*piece.image, Point(static_cast<int16_t>(x), static_cast<int16_t>(y)));
        }
        // For a target 100 wide at left 200, column 0 gives 56 pixels from x 200 of the piece to x
        // 0 of the target, and column 1 gives 44 pixels from x 0 to x 56.
        const int32_t partLeft = std::max(left, x), partTop = std::max(top, y);
        const auto width = static_cast<int16_t>(std::min(right, x + kWidth) - partLeft);
        const auto height = static_cast<int16_t>(std::min(bottom, y + kHeight) - partTop);
        target.DrawPart(
            Point(static_cast<int16_t>(partLeft - left), static_cast<int16_t>(partTop - top)), *piece.image,
            Box(static_cast<int16_t>(partLeft - x), static_cast<int16_t>(partTop - y), width, height), 1);
    });
}
