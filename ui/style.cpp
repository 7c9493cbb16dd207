#include "style.h"

#include <QDialogButtonBox>

namespace kalovin::ui {

int KalovinStyle::styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                            QStyleHintReturn *returnData) const
{
    switch (hint) {
    // A left click on a slider's track moves it one page (8) towards the
    // click, never jumps to the click; no button jumps.
    case SH_Slider_PageSetButtons:
        return Qt::LeftButton;
    case SH_Slider_AbsoluteSetButtons:
        return Qt::NoButton;
    // OK before Cancel, Yes before No, also where the desktop theme (GNOME)
    // would put the affirmative button last.
    case SH_DialogButtonLayout:
        return QDialogButtonBox::WinLayout;
    default:
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
}

}  // namespace kalovin::ui
