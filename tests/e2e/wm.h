#pragma once
// A real window manager on a scenario's display, started from nothing, with
// nothing else of a desktop: none (the bare server), openbox or xfwm4, as
// KALOVIN_E2E_WM names it. xfwm4 reads its settings through xfconf, which
// needs a D-Bus session bus: the scenario gets one of its own.

#include <QProcess>
#include <QString>

namespace e2e {

class Desktop;

class WindowManager {
public:
    WindowManager() = default;
    ~WindowManager();
    WindowManager(const WindowManager &) = delete;
    WindowManager &operator=(const WindowManager &) = delete;

    // "openbox", "xfwm4", or empty for none, from KALOVIN_E2E_WM.
    static QString chosen();

    // Starts `name` (nothing when empty) on the desktop's display and waits
    // until it manages the screen; false with a reason on error.
    bool start(const QString &name, Desktop &desk, const QString &workDir, QString *error);
    QString name() const { return name_; }
    bool running() const { return wm_.state() == QProcess::Running; }

private:
    QString name_;
    QProcess bus_;
    QProcess wm_;
};

} // namespace e2e
