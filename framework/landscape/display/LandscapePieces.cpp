// LandscapePieces: pieces composed on their second asking, copied into the drawn areas.
#include "framework/landscape/display/LandscapePieces.h"

#include <algorithm>

#include "framework/display/Bitmap.h"

namespace {

// Rounds down, also for the areas left of or above the landscape's origin.
int32_t PieceOf(int32_t coordinate, int32_t size) {
    return coordinate >= 0 ? coordinate / size : -((-coordinate + size - 1) / size);
}

}  // namespace

void LandscapePieces::Forget() {
    pieces.clear();
}

std::size_t LandscapePieces::ComposedCount() const {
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
    if (pieces.size() > kMostPieces) pieces.clear();
    for (int32_t row = PieceOf(top, kHeight); row * kHeight < bottom; ++row) {
        for (int32_t column = PieceOf(left, kWidth); column * kWidth < right; ++column) {
            const int32_t x = column * kWidth, y = row * kHeight;
            const int32_t partLeft = std::max(left, x), partTop = std::max(top, y);
            const Box part(static_cast<int16_t>(partLeft), static_cast<int16_t>(partTop),
                           static_cast<int16_t>(std::min(right, x + kWidth) - partLeft),
                           static_cast<int16_t>(std::min(bottom, y + kHeight) - partTop));
            Piece& piece = pieces[{column, row}];
            if (piece.image == nullptr) {
                if (!piece.asked) {
                    piece.asked = true;
                    BitmapReference into(target, part.TranslatedBack(p));
                    compose(into, part.Origin());
                    continue;
                }
                piece.image = std::make_unique<Bitmap>(Dim(kWidth, kHeight), kPixelsOpaque);
                compose(*piece.image, Point(static_cast<int16_t>(x), static_cast<int16_t>(y)));
            }
            target.DrawPart(part.TranslatedBack(p).Origin(), *piece.image,
                            Box(static_cast<int16_t>(partLeft - x), static_cast<int16_t>(partTop - y),
                                part.width, part.height),
                            1);
        }
    }
}
