// The window's hints where the build knows no way to send them: none.
#include "window.h"

namespace kalovin::ui {

void skipTaskbar(QWidget *) { }

void flushDisplay() { }

Qt::WindowFlags fixedFrameFlags() { return {}; }

} // namespace kalovin::ui
