#include "wayland.h"

namespace kalovin::ui {

// Windows draws every window's frame.
bool compositorDrawsFrames() { return true; }

} // namespace kalovin::ui
