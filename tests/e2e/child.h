#pragma once
// Every process a scenario starts (kalovin, Xvfb, the window managers, the
// session bus, weston, xclip, import): its environment, built up from nothing
// rather than copied from the harness's own, so that a developer's desktop
// session (theme, scale, style, input method, accessibility, locale, display,
// session bus, configuration) never reaches it; and its end. What a scenario
// needs on top (DISPLAY, a platform, a scale factor, a theme it tries) it
// adds itself.

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>

namespace e2e {

// PATH from the harness, so that the helpers are found; HOME and
// XDG_RUNTIME_DIR in the scenario's own directory, so that the user's
// fontconfig, GTK, Qt and window-manager settings are out of reach and the
// XDG_*_HOME defaults land there too; what every test is given
// (cmake/test-env.list: the C.UTF-8 locale); no accessibility bus.
QProcessEnvironment cleanEnvironment(const QString &workDir);

// Ends a helper that still runs: asked to first, then killed.
void endProcess(QProcess &process);

// Starts `bus` as a D-Bus session bus of its own with `env`, its errors in
// the file `log`; gives its address, empty if it gave none.
QString startSessionBus(QProcess &bus, const QProcessEnvironment &env, const QString &log);

} // namespace e2e
