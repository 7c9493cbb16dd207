#pragma once
// The desktops built on GTK (GNOME, Xfce, MATE, Cinnamon): Qt gives a program
// there its GTK 3 platform theme, which starts GTK itself (some 30 ms and
// 13 MiB at start-up) for what the program takes from it: the question
// boxes' button order and texts, the icon theme, a few timings, and from
// Qt 6.5 on the GTK theme's colours. Where all of that is known without GTK
// (before Qt 6.5 that theme takes no colours from GTK; later only for GTK's
// own Adwaita, whose colours as Qt maps them are written out here), the
// program starts on Qt's own GNOME theme, which gives the same order and
// texts, and reads GTK's settings the way GTK reads them.

#include <QString>
#include <QVersionNumber>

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

// The colours the program sets itself for what Qt's GTK theme would have
// coloured: none (that theme leaves Qt's own palette), Fusion's dark palette
// (which Qt 6.4's GTK theme has Fusion take for a dark GTK theme), or GTK's
// Adwaita, light or dark, as Qt's GTK theme maps it from Qt 6.5 on.
enum class GtkColours { QtOwn, QtDark, Adwaita, AdwaitaDark };

// Where Qt's GTK theme can be done without: GTK's settings and the colours
// to set in its place.
struct WithoutGtk {
    GtkSettings settings;
    GtkColours colours = GtkColours::QtOwn;
};

// GTK's settings where this start would load Qt's GTK theme only for what
// WithoutGtk holds: an X11 display, a GTK desktop by Qt's rules, no platform
// theme the user named (QT_QPA_PLATFORMTHEME stands, as it does for Qt), Qt's
// GTK theme installed, and colours the program knows (gtkColours; none where
// Qt's GTK theme would read its colours from a file, QT_GUI_GTK_JSON, or
// under a style the user named, QT_STYLE_OVERRIDE). Read as
// GTK reads them: the desktop's settings manager (XSETTINGS) over the user's
// and the system's gtk-3.0/settings.ini over GTK's defaults. Nothing where
// Qt's GTK theme is to start. Call it before QApplication exists.
std::optional<WithoutGtk> settingsWithoutGtk();

// The colours Qt's GTK theme of Qt version qt would give, where the program
// knows them: GTK's theme as GTK chooses it (gtkTheme, GTK_THEME, alone where
// it is set, as "name[:variant]"; else the settings' theme name and dark
// preference). Before Qt 6.5 that theme keeps Qt's light palette, and
// Fusion's dark one for a GTK theme it finds dark by its name. From Qt 6.5
// on: Adwaita, light or dark, on the Qt versions whose mapping was
// measured (6.8 to 6.11; there the user's own gtk-3.0/gtk.css changes none
// of it). Nothing otherwise.
std::optional<GtkColours> gtkColours(const GtkSettings &settings, const QString &gtkTheme, const QVersionNumber &qt);

// Sets the palettes Qt's GTK theme would (nothing for QtOwn): the
// application's and those of the classes Qt's themes colour apart. Call it
// once the style is set.
void applyGtkColours(GtkColours colours);

// Hands the settings to Qt (icon themes, style hints), as Qt's GTK theme
// would. Call it once QApplication exists.
void applyGtkSettings(const GtkSettings &settings);

// The reading itself, for the tests: the XSETTINGS property's bytes (empty
// where no settings manager runs) over the settings.ini files (the lowest
// first) over the defaults.
GtkSettings readGtkSettings(const QByteArray &xsettings, const QStringList &iniFiles);

} // namespace kalovin
