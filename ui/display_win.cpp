#include "display.h"

namespace kalovin::ui {

// Windows always has its desktop.
QString chooseDisplay() { return {}; }

bool compositorDrawsFrames() { return true; }

} // namespace kalovin::ui
