#pragma once
// The desktops built on GTK (GNOME, Xfce, MATE, Cinnamon): Qt gives a program
// there its GTK 3 platform theme, which starts GTK itself (some 30 ms and
// 13 MiB at start-up) for what the program takes from it: the question
// boxes' button order and texts, the icon theme, a few timings. Where that
// theme answers nothing else (it takes no colours from GTK before Qt 6.5),
// the program starts on Qt's own GNOME theme, which gives the same order and
// texts, and reads GTK's settings the way GTK reads them.

#include <QString>

#include <optional>

namespace kalovin {

// GTK's settings that Qt's GTK theme hands on, with GTK's own defaults.
struct GtkSettings {
    QString iconTheme = QStringLiteral("Adwaita");
    QString fallbackIconTheme; // none
    int cursorBlinkTime = 1200; // ms
    int doubleClickTime = 400; // ms
    int dndDragThreshold = 8; // px
    int longPressTime = 500; // ms
    QString themeName = QStringLiteral("Adwaita");
    bool preferDark = false;
};

// GTK's settings where this start would load Qt's GTK theme only for what
// GtkSettings holds: an X11 display, a GTK desktop by Qt's rules, no
// platform theme the user named (QT_QPA_PLATFORMTHEME stands, as it does for
// Qt), Qt's GTK theme installed, a Qt whose GTK theme takes no colours from
// GTK, and a light GTK theme (for a dark one Qt's GTK theme gives the boxes
// Qt's dark palette). Read as GTK reads them: the desktop's settings manager
// (XSETTINGS) over the user's and the system's gtk-3.0/settings.ini over
// GTK's defaults. Nothing where Qt's GTK theme is to start. Call it before
// QApplication exists.
std::optional<GtkSettings> settingsWithoutGtk();

// Hands the settings to Qt (icon themes, style hints), as Qt's GTK theme
// would. Call it once QApplication exists.
void applyGtkSettings(const GtkSettings &settings);

// The reading itself, for the tests: the XSETTINGS property's bytes (empty
// where no settings manager runs) over the settings.ini files (the lowest
// first) over the defaults.
GtkSettings readGtkSettings(const QByteArray &xsettings, const QStringList &iniFiles);

} // namespace kalovin
