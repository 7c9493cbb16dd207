#pragma once
// The window's own colours, so that it looks the same whatever theme the
// desktop sets, and the colours of what has none of its own. The palette
// fix is per platform: palette_unix.cpp, palette_win.cpp.

#include <QPalette>

namespace kalovin::ui {

// The light palette of a classic desktop (Fusion's own, what Qt paints with
// where the desktop sets no theme), every role of every group set, so that
// none falls through to the desktop's colours.
QPalette classicPalette();

// The application's palette, for what has none of its own (the message
// boxes): on Windows the light palette of a Linux desktop without a theme;
// elsewhere the desktop's stands. Call it once the style is set.
void setPlatformPalette();

} // namespace kalovin::ui
