#pragma once
// The one launcher of the built kalovin, for every suite: where the binary
// is, the titles of its windows, where a failed scenario leaves its
// evidence, and the program as a child process of the scenario.

#include "kalovin_version.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

namespace e2e {

inline const QString mainTitle = QString::fromUtf8(KALOVIN_TITLE);
inline const QString copyTitle = QString::fromUtf8("確認");
inline const QString exitTitle = QString::fromUtf8("終了確認");

// The program under test: KALOVIN_BINARY, or the one this build made.
QString kalovinPath();

// The folder for what a failed scenario leaves (screenshots, logs), made if
// need be: KALOVIN_E2E_ARTIFACTS, or e2e-artifacts/ in the build tree.
QString artifactsDir(const QString &scenario);

// The sanitizers' settings of the harness's own run (the asan preset's leak
// suppressions), for a process of the harness's that the harness starts.
void handOnSanitizers(QProcessEnvironment &env);

class Program {
public:
    Program() = default;
    ~Program() { stop(); }
    Program(const Program &) = delete;
    Program &operator=(const Program &) = delete;

    // Starts kalovin with `env` (built from cleanEnvironment()) and the
    // arguments, through KALOVIN_LAUNCHER if that is set (wine-run for the
    // Windows build). Its output, both channels, goes to logFile; with no
    // logFile the two are kept apart in `process`. Empty, or why it did not
    // start.
    QString start(QProcessEnvironment env, const QString &logFile, const QStringList &arguments = {});

    bool running() const { return process.state() == QProcess::Running; }
    QString output() const; // the log so far
    void stop(); // kills it if it still runs

    QProcess process;
    QString log;
};

} // namespace e2e
