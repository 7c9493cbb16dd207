#pragma once
// Start-up: the one window of the program, on the desktop's Qt set-up.

class QApplication;
class QIcon;

namespace kalovin {

// Application-wide: the pinned style, Qt's own translations for the user's
// language (standard button texts), the icon.
void setupApplication(QApplication &app);

QIcon applicationIcon();

// Creates QApplication and Form1, shows the window and runs until the end.
int run(int argc, char **argv);

} // namespace kalovin
