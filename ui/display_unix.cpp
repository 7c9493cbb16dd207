// X11 or Wayland: one of the two must be there, unless the user chose a
// platform that needs neither.
#include "display.h"

#include <QFile>
#include <QLibraryInfo>

namespace kalovin::ui {

QString displayProblem()
{
    // A platform the user chose that needs no display (offscreen, vnc) is
    // Qt's affair; xcb and wayland need one of the two.
    const QString chosen = qEnvironmentVariable("QT_QPA_PLATFORM");
    for (const QString &entry : chosen.split(u';', Qt::SkipEmptyParts)) {
        const QString name = entry.section(u':', 0, 0);
        if (name != QLatin1String("xcb") && !name.startsWith(QLatin1String("wayland")))
            return {};
    }
    if (!qEnvironmentVariableIsEmpty("DISPLAY"))
        return {};
    if (qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        return QStringLiteral("no display: neither DISPLAY nor WAYLAND_DISPLAY is set");
    const QString plugin
        = QLibraryInfo::path(QLibraryInfo::PluginsPath) + QStringLiteral("/platforms/libqwayland-generic.so");
    if (!QFile::exists(plugin))
        return QStringLiteral("only WAYLAND_DISPLAY is set (no DISPLAY), and Qt's Wayland plugin is missing: "
                              "install qt6-wayland");
    return {};
}

} // namespace kalovin::ui
