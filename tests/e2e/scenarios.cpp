#include "scenarios.h"

#include <QMetaMethod>
#include <QMetaObject>
#include <QStringList>

#include <cstdio>
#include <cstring>

namespace e2e {

namespace {

// A test function as Qt Test picks them: a private slot without arguments
// or result that is no _data function and no init or cleanup.
bool isScenario(const QMetaMethod &m)
{
    if (m.access() != QMetaMethod::Private || m.methodType() != QMetaMethod::Slot || m.parameterCount() != 0
        || m.returnMetaType().id() != QMetaType::Void)
        return false;
    const QByteArray name = m.name();
    return !name.endsWith("_data") && name != "init" && name != "cleanup" && name != "initTestCase"
        && name != "cleanupTestCase";
}

} // namespace

int listScenarios(const QObject &suite, int argc, char *argv[])
{
    if (argc != 2 || std::strcmp(argv[1], "-scenarios") != 0)
        return -1;
    const QMetaObject *meta = suite.metaObject();
    QStringList scenarios;
    for (int i = meta->methodOffset(); i < meta->methodCount(); ++i) {
        if (isScenario(meta->method(i)))
            scenarios << QString::fromLatin1(meta->method(i).name());
    }
    QStringList lines = scenarios;
    for (int i = meta->classInfoOffset(); i < meta->classInfoCount(); ++i) {
        const QString name = QString::fromLatin1(meta->classInfo(i).name());
        const int row = scenarios.indexOf(name);
        if (row < 0) {
            std::fprintf(
                stderr, "%s: Q_CLASSINFO(\"%s\") names no test function\n", meta->className(), qPrintable(name));
            return 1;
        }
        for (const QString &label : QString::fromLatin1(meta->classInfo(i).value()).split(' ', Qt::SkipEmptyParts)) {
            if (label != QLatin1String("wm") && label != QLatin1String("wine")) {
                std::fprintf(stderr, "%s: scenario %s: no such label %s (wm, wine)\n", meta->className(),
                    qPrintable(name), qPrintable(label));
                return 1;
            }
            lines[row] += ' ' + label;
        }
    }
    for (const QString &line : lines)
        std::printf("%s\n", qPrintable(line));
    return 0;
}

} // namespace e2e
