#pragma once
// Start-up: the one window of the program, on the desktop's Qt set-up.

#include <memory>

class QApplication;
class QIcon;

namespace kalovin {

// The program's QApplication: Qt given only the program's name (argv[0]) and,
// on a GTK desktop where Qt's GTK theme would start GTK only for what the
// program can set itself, Qt's GNOME theme in its place (gtksettings.h),
// with GTK's settings.
std::unique_ptr<QApplication> makeApplication(int argc, char **argv);

// Application-wide: the pinned style, Qt's own translations for the user's
// language (standard button texts), the icon; and the colours of GTK's theme
// where makeApplication left Qt's GTK theme out.
void setupApplication(QApplication &app);

QIcon applicationIcon();

// Creates QApplication and Form1, shows the window and runs until the end.
int run(int argc, char **argv);

} // namespace kalovin
