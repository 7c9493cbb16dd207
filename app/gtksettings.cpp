#include "gtksettings.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QIcon>
#include <QLibraryInfo>
#include <QPalette>
#include <QRegularExpression>
#include <QStringList>
#include <QStyleHints>

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>
#include <span>

namespace kalovin {

namespace {

// The desktop as Qt names it, by Qt's own rules: XDG_CURRENT_DESKTOP in
// capitals, then the classic variables. Empty where Qt would not know it or
// where its rule reads a session file (a DESKTOP_SESSION path).
QByteArray qtDesktop()
{
    const QByteArray current = qgetenv("XDG_CURRENT_DESKTOP");
    if (!current.isEmpty())
        return current.toUpper();
    if (!qEnvironmentVariableIsEmpty("KDE_FULL_SESSION"))
        return "KDE";
    if (!qEnvironmentVariableIsEmpty("GNOME_DESKTOP_SESSION_ID"))
        return "GNOME";
    const QByteArray session = qgetenv("DESKTOP_SESSION");
    if (session == "gnome")
        return "GNOME";
    if (session == "xfce")
        return "XFCE";
    return {};
}

// Whether Qt's list of platform themes for this desktop holds nothing but
// its GTK theme and Qt's GNOME theme after it (and its generic one last).
bool gtkDesktop()
{
    const QByteArray desktop = qtDesktop();
    if (desktop.isEmpty())
        return false;
    for (const QByteArray &name : desktop.split(':')) {
        if (name != "GNOME" && name != "X-CINNAMON" && name != "UNITY" && name != "MATE" && name != "XFCE"
            && name != "LXDE")
            return false;
    }
    return true;
}

// Where Qt's platform will be X11: chooseDisplay() has named the platform
// where both displays are there.
bool onX11()
{
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    if (!platform.isEmpty())
        return platform.split(';').first().split(':').first() == "xcb";
    return !qEnvironmentVariableIsEmpty("DISPLAY");
}

quint32 card32(const QByteArray &data, qsizetype at, bool msbFirst)
{
    const auto *p = reinterpret_cast<const unsigned char *>(data.constData() + at);
    return msbFirst ? (quint32(p[0]) << 24 | quint32(p[1]) << 16 | quint32(p[2]) << 8 | p[3])
                    : (quint32(p[3]) << 24 | quint32(p[2]) << 16 | quint32(p[1]) << 8 | p[0]);
}

qsizetype padded(qsizetype n) { return (n + 3) & ~qsizetype(3); }

// One setting under the name GTK gives it in settings.ini.
void set(GtkSettings &s, const QString &key, const QString &text, bool isInt, int number)
{
    if (key == QLatin1String("gtk-icon-theme-name") && !isInt)
        s.iconTheme = text;
    else if (key == QLatin1String("gtk-fallback-icon-theme") && !isInt)
        s.fallbackIconTheme = text;
    else if (key == QLatin1String("gtk-cursor-blink-time") && isInt)
        s.cursorBlinkTime = number;
    else if (key == QLatin1String("gtk-double-click-time") && isInt)
        s.doubleClickTime = number;
    else if (key == QLatin1String("gtk-dnd-drag-threshold") && isInt)
        s.dndDragThreshold = number;
    else if (key == QLatin1String("gtk-long-press-time") && isInt)
        s.longPressTime = number;
    else if (key == QLatin1String("gtk-theme-name") && !isInt)
        s.themeName = text;
    else if (key == QLatin1String("gtk-application-prefer-dark-theme"))
        s.preferDark = isInt ? number != 0 : text == QLatin1String("true");
}

// The [Settings] group of a settings.ini, as GLib's key files read it.
void readIni(GtkSettings &s, const QString &file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return;
    bool inSettings = false;
    for (const QByteArray &raw : f.readAll().split('\n')) {
        const QByteArray line = raw.trimmed();
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        if (line.startsWith('[')) {
            inSettings = line == "[Settings]";
            continue;
        }
        const qsizetype eq = line.indexOf('=');
        if (!inSettings || eq < 0)
            continue;
        const QString key = QString::fromUtf8(line.left(eq).trimmed());
        QString value = QString::fromUtf8(line.mid(eq + 1).trimmed());
        bool isInt = false;
        const int number = value.toInt(&isInt);
        if (!isInt) {
            value.replace(QLatin1String("\\s"), QLatin1String(" ")).replace(QLatin1String("\\\\"), QLatin1String("\\"));
            // GTK's string settings in a key file may be quoted.
            if (value.size() >= 2 && value.startsWith(u'"') && value.endsWith(u'"'))
                value = value.mid(1, value.size() - 2);
        }
        set(s, key, value, isInt, number);
    }
}

// XSETTINGS names, as GDK hands them to GTK's settings.
QString gtkName(const QByteArray &xsetting)
{
    static const struct {
        const char *xsetting, *gtk;
    } names[] = { { "Net/IconThemeName", "gtk-icon-theme-name" },
        { "Net/FallbackIconTheme", "gtk-fallback-icon-theme" }, { "Net/CursorBlinkTime", "gtk-cursor-blink-time" },
        { "Net/DoubleClickTime", "gtk-double-click-time" }, { "Net/DndDragThreshold", "gtk-dnd-drag-threshold" },
        { "Gtk/LongPressTime", "gtk-long-press-time" }, { "Net/ThemeName", "gtk-theme-name" } };
    for (const auto &n : names) {
        if (xsetting == n.xsetting)
            return QLatin1String(n.gtk);
    }
    return {};
}

// The _XSETTINGS_SETTINGS property: a byte order, a serial, a count, then
// each setting's type, name and value. A truncated one is read as far as
// it goes.
void readXsettings(GtkSettings &s, const QByteArray &data)
{
    if (data.size() < 12)
        return;
    const bool msb = data[0] != 0;
    const quint32 count = card32(data, 8, msb);
    qsizetype at = 12;
    for (quint32 i = 0; i < count; ++i) {
        if (at + 4 > data.size())
            return;
        const int type = static_cast<unsigned char>(data[at]);
        const auto *p = reinterpret_cast<const unsigned char *>(data.constData() + at + 2);
        const qsizetype nameLength = msb ? (p[0] << 8 | p[1]) : (p[1] << 8 | p[0]);
        at += 4;
        if (at + padded(nameLength) + 4 > data.size())
            return;
        const QByteArray name = data.mid(at, nameLength);
        at += padded(nameLength) + 4; // the name and the last-change serial
        if (type == 0) { // integer
            if (at + 4 > data.size())
                return;
            set(s, gtkName(name), {}, true, static_cast<qint32>(card32(data, at, msb)));
            at += 4;
        } else if (type == 1) { // string
            if (at + 4 > data.size())
                return;
            const qsizetype length = card32(data, at, msb);
            at += 4;
            if (length < 0 || at + padded(length) > data.size())
                return;
            set(s, gtkName(name), QString::fromUtf8(data.mid(at, length)), false, 0);
            at += padded(length);
        } else if (type == 2) { // colour: four 16-bit values
            at += 8;
        } else {
            return;
        }
    }
}

xcb_atom_t atom(xcb_connection_t *c, const QByteArray &name)
{
    std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, name.size(), name.constData()), nullptr), &std::free);
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

// The settings manager's property on the display's default screen, as GDK
// reads it; empty where no manager owns the screen's selection. On a
// connection of its own: Qt's is not there yet.
QByteArray xsettingsProperty()
{
    int screen = 0;
    std::unique_ptr<xcb_connection_t, decltype(&xcb_disconnect)> c(xcb_connect(nullptr, &screen), &xcb_disconnect);
    if (xcb_connection_has_error(c.get()))
        return {};
    const xcb_atom_t selection = atom(c.get(), "_XSETTINGS_S" + QByteArray::number(screen));
    const xcb_atom_t property = atom(c.get(), "_XSETTINGS_SETTINGS");
    std::unique_ptr<xcb_get_selection_owner_reply_t, decltype(&std::free)> owner(
        xcb_get_selection_owner_reply(c.get(), xcb_get_selection_owner(c.get(), selection), nullptr), &std::free);
    if (!owner || owner->owner == XCB_WINDOW_NONE || property == XCB_ATOM_NONE)
        return {};
    std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> reply(
        xcb_get_property_reply(
            c.get(), xcb_get_property(c.get(), 0, owner->owner, property, property, 0, 1 << 20), nullptr),
        &std::free);
    if (!reply || reply->format != 8)
        return {};
    return QByteArray(
        static_cast<const char *>(xcb_get_property_value(reply.get())), xcb_get_property_value_length(reply.get()));
}

// The user's configuration folder, as GLib finds it.
QString userConfigDir()
{
    const QString home = qEnvironmentVariable("XDG_CONFIG_HOME");
    return home.isEmpty() ? QDir::homePath() + QStringLiteral("/.config") : home;
}

// GTK's settings.ini files, the lowest first: its data prefix's, its system
// configuration's, each of the XDG configuration folders' (the last named
// first), the user's.
QStringList iniFiles()
{
    const QString name = QStringLiteral("/gtk-3.0/settings.ini");
    QStringList files { QStringLiteral("/usr/share") + name, QStringLiteral("/etc") + name };
    QString dirs = qEnvironmentVariable("XDG_CONFIG_DIRS");
    if (dirs.isEmpty())
        dirs = QStringLiteral("/etc/xdg");
    const QStringList system = dirs.split(u':', Qt::SkipEmptyParts);
    for (auto it = system.crbegin(); it != system.crend(); ++it)
        files << *it + name;
    files << userConfigDir() + name;
    return files;
}

// Whether Qt would find its GTK theme's plugin (qt6-gtk-platformtheme):
// without it Qt starts on its GNOME theme already, with that theme's own
// settings.
bool gtkThemeInstalled()
{
    QStringList dirs = qEnvironmentVariable("QT_PLUGIN_PATH").split(u':', Qt::SkipEmptyParts);
    dirs << QLibraryInfo::path(QLibraryInfo::PluginsPath);
    for (const QString &dir : dirs) {
        if (QFile::exists(dir + QStringLiteral("/platformthemes/libqgtk3.so")))
            return true;
    }
    return false;
}

// Adwaita's colours as Qt's GTK theme gives them in QApplication::palette(),
// read under Qt 6.8.2 (Debian 13) and Qt 6.11.2 (Debian testing), which map
// GTK 3.24's Adwaita alike: GTK_THEME=Adwaita, and Adwaita:dark or
// gtk-application-prefer-dark-theme for the dark one.
struct RoleColours {
    QPalette::ColorRole role;
    QRgb active, inactive, disabled;
};

constexpr RoleColours adwaitaLight[] = {
    { QPalette::WindowText, 0xFF000000, 0xFF929595, 0xFF7D7C7C },
    { QPalette::Button, 0xFFFAF9F8, 0xFFFAF9F8, 0xFFFAF9F8 },
    { QPalette::Light, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF },
    { QPalette::Midlight, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF },
    { QPalette::Dark, 0xFFDBDADA, 0xFFDBDADA, 0xFFDBDADA },
    { QPalette::Mid, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF },
    { QPalette::Text, 0xFF000000, 0xFF000000, 0xFF7D7C7C },
    { QPalette::BrightText, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF },
    { QPalette::ButtonText, 0xFF000000, 0xFF000000, 0xFF7D7C7C },
    { QPalette::Base, 0xFFFAF9F8, 0xFFFAF9F8, 0xFFFAF9F8 },
    { QPalette::Window, 0xFFFAF9F8, 0xFFFAF9F8, 0xFFFAF9F8 },
    { QPalette::Shadow, 0xFF0C0C0C, 0xFF0C0C0C, 0xFF0C0C0C },
    { QPalette::Highlight, 0xFF3584E4, 0xFF3584E4, 0xFF3584E4 },
    { QPalette::HighlightedText, 0xFFFFFFFF, 0xFFFFFFFF, 0xFF000000 },
    { QPalette::Link, 0xFF0000FF, 0xFF0000FF, 0xFF0000FF },
    { QPalette::LinkVisited, 0xFFFF00FF, 0xFFFF00FF, 0xFFFF00FF },
    { QPalette::AlternateBase, 0xFFEAE9E8, 0xFFEAE9E8, 0xFFEAE9E8 },
    { QPalette::ToolTipBase, 0xFFFFFFDC, 0xFFFFFFDC, 0xFFFFFFDC },
    { QPalette::ToolTipText, 0xFF000000, 0xFF000000, 0xFF000000 },
    { QPalette::PlaceholderText, 0xFF646464, 0xFF646464, 0xFF646464 },
};

constexpr RoleColours adwaitaDark[] = {
    { QPalette::WindowText, 0xFFFFFFFF, 0xFF919190, 0xFF989898 },
    { QPalette::Button, 0xFF323232, 0xFF323232, 0xFF323232 },
    { QPalette::Light, 0xFF3E3E3E, 0xFF3E3E3E, 0xFF3E3E3E },
    { QPalette::Midlight, 0xFF383838, 0xFF383838, 0xFF383838 },
    { QPalette::Dark, 0xFF2C2C2C, 0xFF2C2C2C, 0xFF2C2C2C },
    { QPalette::Mid, 0xFF383838, 0xFF383838, 0xFF383838 },
    { QPalette::Text, 0xFFFFFFFF, 0xFFFFFFFF, 0xFF989898 },
    { QPalette::BrightText, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF },
    { QPalette::ButtonText, 0xFFFFFFFF, 0xFFFFFFFF, 0xFF989898 },
    { QPalette::Base, 0xFF323232, 0xFF323232, 0xFF323232 },
    { QPalette::Window, 0xFF323232, 0xFF323232, 0xFF323232 },
    { QPalette::Shadow, 0xFF020202, 0xFF020202, 0xFF020202 },
    { QPalette::Highlight, 0xFF15539E, 0xFF15539E, 0xFF15539E },
    { QPalette::HighlightedText, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF },
    { QPalette::Link, 0xFF308CC6, 0xFF308CC6, 0xFF308CC6 },
    { QPalette::LinkVisited, 0xFFFF00FF, 0xFFFF00FF, 0xFFFF00FF },
    { QPalette::AlternateBase, 0xFF2F2F2F, 0xFF2F2F2F, 0xFF2F2F2F },
    { QPalette::ToolTipBase, 0xFFFFFFDC, 0xFFFFFFDC, 0xFFFFFFDC },
    { QPalette::ToolTipText, 0xFF000000, 0xFF000000, 0xFF000000 },
    { QPalette::PlaceholderText, 0xFF9B9B9B, 0xFF9B9B9B, 0xFF9B9B9B },
};

// Fusion's dark palette, as Qt 6.4.2's GTK theme has Fusion give it to the
// application for a dark GTK theme (the same for every class there).
constexpr RoleColours fusionDark[] = {
    { QPalette::WindowText, 0xFFF0F0F0, 0xFFF0F0F0, 0xFF828282 },
    { QPalette::Button, 0xFF323232, 0xFF323232, 0xFF323232 },
    { QPalette::Light, 0xFF4B4B4B, 0xFF4B4B4B, 0xFF4B4B4B },
    { QPalette::Midlight, 0xFF2A2A2A, 0xFF2A2A2A, 0xFF2A2A2A },
    { QPalette::Dark, 0xFF212121, 0xFF212121, 0xFFBEBEBE },
    { QPalette::Mid, 0xFF262626, 0xFF262626, 0xFF262626 },
    { QPalette::Text, 0xFFF0F0F0, 0xFFF0F0F0, 0xFF828282 },
    { QPalette::BrightText, 0xFF4B4B4B, 0xFF4B4B4B, 0xFF4B4B4B },
    { QPalette::ButtonText, 0xFFF0F0F0, 0xFFF0F0F0, 0xFF828282 },
    { QPalette::Base, 0xFF242424, 0xFF242424, 0xFF323232 },
    { QPalette::Window, 0xFF323232, 0xFF323232, 0xFF323232 },
    { QPalette::Shadow, 0xFF191919, 0xFF191919, 0xFF252525 },
    { QPalette::Highlight, 0xFF308CC6, 0xFF308CC6, 0xFF919191 },
    { QPalette::HighlightedText, 0xFFF0F0F0, 0xFFF0F0F0, 0xFFF0F0F0 },
    { QPalette::Link, 0xFF308CC6, 0xFF308CC6, 0xFF308CC6 },
    { QPalette::LinkVisited, 0xFFFF00FF, 0xFFFF00FF, 0xFFFF00FF },
    { QPalette::AlternateBase, 0xFF2B2B2B, 0xFF2B2B2B, 0xFF2B2B2B },
    { QPalette::ToolTipBase, 0xFFFFFFDC, 0xFFFFFFDC, 0xFFFFFFDC },
    { QPalette::ToolTipText, 0xFF000000, 0xFF000000, 0xFF000000 },
    { QPalette::PlaceholderText, 0x80F0F0F0, 0x80F0F0F0, 0x80F0F0F0 },
};

// The classes Qt's themes may colour apart (QApplication's list). Qt's GTK
// theme gives them the application's colours but for no accent and Qt's
// blue links; the labels' and check boxes' inactive text as the active one;
// the fields of check boxes and line edits in GTK's entry colours.
struct ClassColours {
    const char *name;
    bool inactiveTextActive;
    QRgb lightText, lightBase, darkText, darkBase; // 0: the application's
};

constexpr ClassColours classColours[] = {
    { "QToolButton", false, 0, 0, 0, 0 },
    { "QAbstractButton", false, 0, 0, 0, 0 },
    { "QCheckBox", true, 0xFF2E3436, 0xFFF6F5F4, 0xFFEEEEEC, 0xFF353535 },
    { "QRadioButton", true, 0xFF2E3436, 0xFFF6F5F4, 0xFFEEEEEC, 0xFF353535 },
    { "QHeaderView", false, 0, 0, 0, 0 },
    { "QAbstractItemView", false, 0, 0, 0, 0 },
    { "QMessageBoxLabel", false, 0, 0, 0, 0 },
    { "QTabBar", true, 0, 0, 0, 0 },
    { "QLabel", true, 0, 0, 0, 0 },
    { "QGroupBox", true, 0, 0, 0, 0 },
    { "QMenu", false, 0, 0, 0, 0 },
    { "QMenuBar", false, 0, 0, 0, 0 },
    { "QTextEdit", false, 0, 0, 0, 0 },
    { "QTextControl", false, 0, 0, 0, 0 },
    { "QLineEdit", false, 0, 0xFFF6F5F4, 0, 0xFF353535 },
};

void setRole(
    QPalette &palette, QPalette::ColorRole role, const QBrush &active, const QBrush &inactive, const QBrush &disabled)
{
    palette.setBrush(QPalette::Active, role, active);
    palette.setBrush(QPalette::Inactive, role, inactive);
    palette.setBrush(QPalette::Disabled, role, disabled);
}

void setRole(QPalette &palette, QPalette::ColorRole role, QRgb colour)
{
    const QBrush brush { QColor::fromRgba(colour) };
    setRole(palette, role, brush, brush, brush);
}

// Where Qt has the role (asked of QPalette itself, so one source serves every
// Qt): Qt's own accent in the application's palette, none in the classes'.
template <typename Palette> void setAccent(Palette &palette, bool own)
{
    if constexpr (requires { Palette::Accent; }) {
        if (own)
            setRole(palette, Palette::Accent, QColor(0xFF308CC6), QColor(0xFF308CC6), QColor(0xFF919191));
        else
            setRole(palette, Palette::Accent, QBrush(Qt::black, Qt::NoBrush), QBrush(Qt::black, Qt::NoBrush),
                QBrush(Qt::black, Qt::NoBrush));
    }
}

} // namespace

std::optional<GtkColours> gtkColours(const GtkSettings &s, const QString &gtkTheme, const QVersionNumber &qt)
{
    if (qt < QVersionNumber(6, 5)) {
        // Dark as Qt's GTK theme finds it: GTK_THEME alone where it is set,
        // then GTK's preference, then the theme's name.
        const QRegularExpression dark(QStringLiteral("[:-]dark"), QRegularExpression::CaseInsensitiveOption);
        if (!gtkTheme.isEmpty() ? dark.match(gtkTheme).hasMatch() : s.preferDark || dark.match(s.themeName).hasMatch())
            return GtkColours::QtDark;
        return GtkColours::QtOwn;
    }
    if (qt < QVersionNumber(6, 8) || qt >= QVersionNumber(6, 12))
        return {};
    // The theme and its variant as GTK picks them: GTK_THEME's name and what
    // follows its last colon, else the named theme (GTK's default where
    // none) and "dark" where it is preferred.
    QString name = gtkTheme, variant;
    if (!gtkTheme.isEmpty()) {
        const qsizetype colon = gtkTheme.lastIndexOf(u':');
        if (colon >= 0) {
            name = gtkTheme.left(colon);
            variant = gtkTheme.mid(colon + 1);
        }
    } else {
        name = s.themeName.isEmpty() ? QStringLiteral("Adwaita") : s.themeName;
        if (s.preferDark)
            variant = QStringLiteral("dark");
    }
    if (name != QLatin1String("Adwaita"))
        return {};
    if (variant.isEmpty())
        return GtkColours::Adwaita;
    if (variant == QLatin1String("dark"))
        return GtkColours::AdwaitaDark;
    return {};
}

void applyGtkColours(GtkColours colours)
{
    if (colours == GtkColours::QtOwn)
        return;
    const bool dark = colours == GtkColours::AdwaitaDark;
    QPalette palette;
    const std::span<const RoleColours> table = colours == GtkColours::QtDark ? std::span(fusionDark)
        : dark                                                               ? std::span(adwaitaDark)
                                                                             : std::span(adwaitaLight);
    for (const RoleColours &r : table)
        setRole(
            palette, r.role, QColor::fromRgba(r.active), QColor::fromRgba(r.inactive), QColor::fromRgba(r.disabled));
    setAccent(palette, true);
    QApplication::setPalette(palette);
    // Qt 6.4's GTK theme gives no class its own palette.
    if (colours == GtkColours::QtDark)
        return;

    for (const ClassColours &c : classColours) {
        QPalette own = palette;
        setAccent(own, false);
        setRole(own, QPalette::Link, 0xFF0000FF);
        if (c.inactiveTextActive)
            own.setBrush(QPalette::Inactive, QPalette::WindowText, own.brush(QPalette::Active, QPalette::WindowText));
        if (const QRgb text = dark ? c.darkText : c.lightText)
            setRole(own, QPalette::Text, text);
        if (const QRgb base = dark ? c.darkBase : c.lightBase)
            setRole(own, QPalette::Base, base);
        QApplication::setPalette(own, c.name);
    }
}

GtkSettings readGtkSettings(const QByteArray &xsettings, const QStringList &files)
{
    GtkSettings s;
    for (const QString &file : files)
        readIni(s, file);
    readXsettings(s, xsettings);
    return s;
}

std::optional<WithoutGtk> settingsWithoutGtk()
{
    if (!qEnvironmentVariableIsEmpty("QT_QPA_PLATFORMTHEME") || !onX11() || !gtkDesktop() || !gtkThemeInstalled())
        return {};
    // From Qt 6.5 on, Qt's GTK theme reads or writes its colours in a file of
    // the user's where one of these is set.
    for (const char *json : { "QT_GUI_GTK_JSON", "QT_GUI_GTK_JSON_SAVE", "QT_GUI_GTK_JSON_HARDCODED" }) {
        if (qEnvironmentVariableIsSet(json) && QLibraryInfo::version() >= QVersionNumber(6, 5))
            return {};
    }
    const GtkSettings s = readGtkSettings(xsettingsProperty(), iniFiles());
    const std::optional<GtkColours> colours = gtkColours(s, qEnvironmentVariable("GTK_THEME"), QLibraryInfo::version());
    // The colours are those of Qt's GTK theme under Fusion, the program's
    // style unless the user names another.
    if (!colours || (*colours != GtkColours::QtOwn && !qEnvironmentVariableIsEmpty("QT_STYLE_OVERRIDE")))
        return {};
    return WithoutGtk { s, *colours };
}

void applyGtkSettings(const GtkSettings &s)
{
    QIcon::setThemeName(s.iconTheme);
    // None named: hicolor, which every theme ends on anyway, so that Qt's
    // GNOME theme's own fallback ("gnome") is not searched.
    QIcon::setFallbackThemeName(s.fallbackIconTheme.isEmpty() ? QStringLiteral("hicolor") : s.fallbackIconTheme);
    QStyleHints *hints = QGuiApplication::styleHints();
    hints->setCursorFlashTime(s.cursorBlinkTime);
    hints->setMouseDoubleClickInterval(s.doubleClickTime);
    hints->setStartDragDistance(s.dndDragThreshold);
    hints->setMousePressAndHoldInterval(s.longPressTime);
}

} // namespace kalovin
