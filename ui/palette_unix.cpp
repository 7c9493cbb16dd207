// X11 and Wayland: the desktop's palette stands for the message boxes.
#include "palette.h"

namespace kalovin::ui {

void setPlatformPalette() { }

} // namespace kalovin::ui
