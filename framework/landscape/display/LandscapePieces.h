// LandscapePieces: the drawn landscape kept in composed pieces on a fixed grid, so that an area drawn again
// while nothing that draws has changed is copied from them row by row. What the drawing depends on is
// told as a signature; any other signature forgets every piece.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>

#include "framework/bus/Utils.h"

class Bitmap;

class LandscapePieces {
  public:
    static constexpr int16_t kWidth = 256;
    static constexpr int16_t kHeight = 128;
    // More pieces than a large view needs twice over; past it every piece is forgotten.
    static constexpr std::size_t kMostPieces = 192;

    // Draws the landscape area of the target's size at `landscapePoint` into the target, as `compose`
    // (which draws a landscape area into a bitmap, as a landscape's Draw does) would, covering every pixel.
    // A piece is composed the second time it is asked for under the same signature: while any piece the
    // area meets is asked for the first time, the area is drawn by `compose` directly, so that a drawing
    // after each change costs no more than it did.
    void Draw(Bitmap& target, Point landscapePoint, const std::string& signature,
              const std::function<void(Bitmap&, Point)>& compose);
    void Forget();
    std::size_t ComposedCount() const;

  private:
    struct Piece {
        std::unique_ptr<Bitmap> image;
        bool asked = false;
    };
    std::map<std::pair<int32_t, int32_t>, Piece> pieces;
    std::string signature;
};
