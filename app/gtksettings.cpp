#include "gtksettings.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QIcon>
#include <QLibraryInfo>
#include <QRegularExpression>
#include <QStringList>
#include <QStyleHints>
#include <QVersionNumber>

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>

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
    QString home = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (home.isEmpty())
        home = QDir::homePath() + QStringLiteral("/.config");
    files << home + name;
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

} // namespace

GtkSettings readGtkSettings(const QByteArray &xsettings, const QStringList &files)
{
    GtkSettings s;
    for (const QString &file : files)
        readIni(s, file);
    readXsettings(s, xsettings);
    return s;
}

std::optional<GtkSettings> settingsWithoutGtk()
{
    // From Qt 6.5 on the GTK theme takes the colours of GTK's theme for the
    // boxes, which nothing but GTK can work out.
    if (QLibraryInfo::version() >= QVersionNumber(6, 5))
        return {};
    if (!qEnvironmentVariableIsEmpty("QT_QPA_PLATFORMTHEME") || !onX11() || !gtkDesktop() || !gtkThemeInstalled())
        return {};
    const GtkSettings s = readGtkSettings(xsettingsProperty(), iniFiles());
    // Dark as Qt's GTK theme finds it: GTK_THEME alone where it is set, then
    // GTK's preference, then the theme's name.
    const QRegularExpression dark(QStringLiteral("[:-]dark"), QRegularExpression::CaseInsensitiveOption);
    const QString forced = qEnvironmentVariable("GTK_THEME");
    if (!forced.isEmpty() ? dark.match(forced).hasMatch() : s.preferDark || dark.match(s.themeName).hasMatch())
        return {};
    return s;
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
