#pragma once
// A suite's scenarios as CTest registers them. Every test function of a
// suite is a scenario, e2e_NAME with label e2e; a Q_CLASSINFO entry named
// after it, next to the suite's slots, adds labels:
//   wm    it runs once more under each window manager (e2e_openbox_NAME,
//         e2e_xfwm4_NAME, labels e2e and wm);
//   wine  it also runs for the Windows build under Wine (scripts/windows).
// `SUITE -scenarios` prints one line a scenario, its name and its labels,
// which the build turns into the CTest entries (discover.cmake).

#include <QCoreApplication>
#include <QObject>
#include <QTest>

namespace e2e {

// With -scenarios as the only argument: prints the list and gives the exit
// status (1, naming the fault, for a Q_CLASSINFO entry that names no test
// function or an unknown label); otherwise -1, and the suite runs.
int listScenarios(const QObject &suite, int argc, char *argv[]);

} // namespace e2e

// QTEST_GUILESS_MAIN with -scenarios: a Qt Core application, so that no
// platform, theme, style or scale factor of the harness's own environment
// changes what it computes.
#define E2E_MAIN(Suite)                                                                                                \
    int main(int argc, char *argv[])                                                                                   \
    {                                                                                                                  \
        QCoreApplication app(argc, argv);                                                                              \
        Suite suite;                                                                                                   \
        if (const int listed = e2e::listScenarios(suite, argc, argv); listed >= 0)                                     \
            return listed;                                                                                             \
        QTEST_SET_MAIN_SOURCE_PATH                                                                                     \
        return QTest::qExec(&suite, argc, argv);                                                                       \
    }
