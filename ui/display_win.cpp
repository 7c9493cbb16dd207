#include "display.h"

namespace kalovin::ui {

// Windows always has its desktop.
QString chooseDisplay() { return {}; }

} // namespace kalovin::ui
