#pragma once
// Whether the program can open a window here at all, checked before Qt starts.
// The check is per platform: display_unix.cpp (X11 or Wayland),
// display_win.cpp.

#include <QString>
#include <QStringList>

namespace kalovin::ui {

// Picks the display the window goes to and tells Qt (X11 where both X11 and
// Wayland are there and usable, as X11 honours the window's place and
// task-bar hint), or says in one sentence why no display can be used.
QString chooseDisplay();

// X11 and Wayland: the folders Qt takes its platform plugins from, and
// whether a plugin in them serves the platform `key` ("wayland", "xcb").
QStringList platformPluginFolders();
bool platformPluginFound(const QStringList &folders, const QString &key);

} // namespace kalovin::ui
