#include "display.h"

namespace kalovin::ui {

// Windows always has its desktop.
QString displayProblem() { return {}; }

} // namespace kalovin::ui
