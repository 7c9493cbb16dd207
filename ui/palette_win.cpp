// The palette fix on Windows.
#include "palette.h"

#include <QApplication>
#include <QStyle>

namespace kalovin::ui {

void setPlatformPalette()
{
    // The light palette of a Linux desktop without a theme, so that the
    // message boxes look the same on both too.
    QApplication::setPalette(QApplication::style()->standardPalette());
}

} // namespace kalovin::ui
