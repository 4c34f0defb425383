// What holds for the texts of a drawn page whatever they show: each lies inside the page, and no two on the
// same row (less than half a line apart) cover each other, nor stand closer than `gap` pixels.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "game/shell/DialogText.h"

namespace shelltest {

inline void ExpectTextsFitThePage(const std::vector<shell::PlacedText>& texts, int width, int lineHeight,
                                  const std::string& page, int gap = 0) {
    for (size_t i = 0; i < texts.size(); ++i) {
        const shell::PlacedText& one = texts[i];
        EXPECT_GE(one.x, 0) << page << ": \"" << one.text << "\"";
        EXPECT_LE(one.Right(), width) << page << ": \"" << one.text << "\"";
        for (size_t j = i + 1; j < texts.size(); ++j) {
            const shell::PlacedText& other = texts[j];
            if (2 * std::abs(one.y - other.y) >= lineHeight) continue;
            EXPECT_TRUE(one.Right() + gap <= other.x || other.Right() + gap <= one.x)
                << page << ": \"" << one.text << "\" and \"" << other.text << "\"";
        }
    }
}

}  // namespace shelltest
