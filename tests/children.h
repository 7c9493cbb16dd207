#pragma once
// Whether a test may start programs of its own. The arm64 build's offscreen
// suites run under qemu-user (scripts/arm64), where QProcess cannot start a
// child: a test that needs one skips there, saying why, while on any real
// machine a child that does not start fails the test that started it.

#include <QProcess>
#include <QString>
#include <QTest>

namespace kalovin::test {

// Empty where a child starts and ends well, else what QProcess says.
inline QString whyNoChildren()
{
    static const QString why = [] {
        QProcess probe;
        probe.start(QStringLiteral("true"), {});
        if (probe.waitForFinished(10000) && probe.exitStatus() == QProcess::NormalExit && probe.exitCode() == 0)
            return QString();
        const QString error = probe.errorString();
        probe.kill();
        probe.waitForFinished(1000);
        return error;
    }();
    return why;
}

} // namespace kalovin::test

// The test's first line where it needs a child process.
#define KALOVIN_SKIP_WITHOUT_CHILDREN()                                                                                \
    do {                                                                                                               \
        const QString why = kalovin::test::whyNoChildren();                                                            \
        if (!why.isEmpty())                                                                                            \
            QSKIP(qPrintable("this process cannot start another (QProcess: " + why                                     \
                + "), as under qemu-user: the test needs a child process"));                                           \
    } while (false)
