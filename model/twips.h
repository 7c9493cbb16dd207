#pragma once
// The design's unit, shared by the window and the tests that check it.

namespace kalovin {

// Twips to device-independent pixels: 15 twips a pixel at 96 dpi. Qt scales
// device-independent pixels on HiDPI screens, so the ratio holds there too.
constexpr int px(int twips) { return twips / 15; }

} // namespace kalovin
