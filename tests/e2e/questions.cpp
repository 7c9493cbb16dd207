#include "questions.h"

#include "checks.h"
#include "program.h"
#include "session.h"

#include <QDir>
#include <QImage>
#include <QRegularExpression>
#include <QStringList>
#include <QTest>

namespace e2e {

QString lookWithQuestions(Session &run, Look *out)
{
    out->window = run.settledClient();
    const struct {
        const char *button;
        const QString &title;
        Shot &shot;
    } boxes[] = { { "Command2", exitTitle, out->exitBox }, { "Command1", copyTitle, out->copyBox } };
    for (const auto &b : boxes) {
        run.desk.click(run.centre(b.button));
        TopLevel box;
        if (!waitUntil([&] { return (box = run.desk.find(b.title)).id != 0; }))
            return QStringLiteral("no box titled %1").arg(b.title);
        // Painted: most of it one colour, neither the window's grey below
        // it nor black.
        const bool painted = waitUntil([&] {
            const Shot s = run.desk.grab(box.geometry);
            const Rgb most = s.mostCommon();
            return most != grey && most != black && s.count(most) * 2 > int(s.pixels.size());
        });
        if (!painted)
            return QStringLiteral("the box %1 was never painted").arg(b.title);
        b.shot = run.settled(box.geometry);
        run.desk.focus(box.id);
        run.desk.key("Escape");
        if (const QString gone = run.expectBoxGone(b.title); !gone.isEmpty())
            return gone;
    }
    return {};
}

QString lookDifferences(
    const Look &want, const Look &have, const QString &prefix, const QString &wantName, const QString &haveName)
{
    QStringList differences;
    QString dir;
    const struct {
        const char *name;
        const Shot &want, &have;
    } views[] = { { "window", want.window, have.window }, { "exit question", want.exitBox, have.exitBox },
        { "copy question", want.copyBox, have.copyBox } };
    for (const auto &v : views) {
        const QString d = difference(v.want, v.have, QLatin1String(v.name));
        if (d.isEmpty())
            continue;
        differences << d;
        if (dir.isEmpty()) {
            const QString row = QString::fromLatin1(QTest::currentDataTag());
            dir = artifactsDir(
                prefix + '-' + QString(row).replace(QRegularExpression("[^A-Za-z0-9_.]+"), QStringLiteral("-")));
        }
        const QString name = QString::fromLatin1(v.name).replace(' ', '-');
        saveShot(v.want, QDir(dir).filePath(name + '-' + wantName + QStringLiteral(".png")));
        saveShot(v.have, QDir(dir).filePath(name + '-' + haveName + QStringLiteral(".png")));
    }
    if (differences.isEmpty())
        return {};
    return differences.join(QStringLiteral("; ")) + QStringLiteral(" (shots in ") + dir + ')';
}

void saveShot(const Shot &shot, const QString &file)
{
    QImage image(shot.rect.size(), QImage::Format_RGB32);
    for (int y = 0; y < shot.rect.height(); ++y)
        for (int x = 0; x < shot.rect.width(); ++x)
            image.setPixel(x, y, 0xFF000000 | shot.at(shot.rect.x() + x, shot.rect.y() + y));
    image.save(file);
}

} // namespace e2e
