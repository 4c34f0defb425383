// The draws that fix what the campaign's enemy armies do.
#pragma once

namespace campaigntest {

// Every enemy army stays at home: its first draw of a round is 99.
inline constexpr long kStay = 99;

}  // namespace campaigntest
