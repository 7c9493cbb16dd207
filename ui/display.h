#pragma once
// Whether the program can open a window here at all. The check is per
// platform: display_unix.cpp (X11 or Wayland), display_win.cpp.

#include <QString>

namespace kalovin::ui {

// Why the program cannot open a window here (no display at all), or empty.
QString displayProblem();

} // namespace kalovin::ui
