// The real desktop adapter: Qt's message box behind the style numbers and
// result codes, the clipboard, and the end of the program.
#include "children.h"
#include "platform.h"
#include "support.h"
#include "xvfb.h"

#include <QClipboard>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QMimeData>
#include <QPointer>
#include <QProcess>
#include <QProxyStyle>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>

#include <functional>
#include <memory>

using namespace kalovin;

namespace {

// How long a box may take to show, and to go after its answer, before the
// test gives up on it: far beyond what an offscreen box needs.
constexpr int boxPatience = 5000;

struct SeenBox {
    QString title, text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QStringList buttons; // left to right
    QString defaultButton;
    bool modal = false;
    QWidget *parent = nullptr;
    QString trouble; // no box came, or the answer left it open
};

// Waits for the modal box, records what it shows, then lets `answer` act on
// it. A box that never shows, or that the answer leaves open, is closed after
// boxPatience and noted in `trouble`, so that a wrong answer fails at once
// instead of hanging. The watch ends with the returned timer: keep it in a
// local declared after `seen`.
[[nodiscard]] std::unique_ptr<QTimer> whenBoxShows(SeenBox &seen, std::function<void(QMessageBox *)> answer)
{
    auto poll = std::make_unique<QTimer>();
    poll->setInterval(5);
    QElapsedTimer clock;
    clock.start();
    QObject::connect(poll.get(), &QTimer::timeout, poll.get(),
        [poll = poll.get(), &seen, answer, clock, asked = false, answered = QPointer<QMessageBox>()]() mutable {
            if (asked) {
                if (!answered || !answered->isVisible()) {
                    poll->stop();
                } else if (clock.hasExpired(boxPatience)) {
                    poll->stop();
                    seen.trouble = QStringLiteral("the box was still open %1 ms after the answer").arg(boxPatience);
                    answered->reject();
                }
                return;
            }
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box || !box->isVisible()) {
                if (clock.hasExpired(boxPatience)) {
                    poll->stop();
                    seen.trouble = QStringLiteral("no message box showed within %1 ms").arg(boxPatience);
                    if (QWidget *modal = QApplication::activeModalWidget())
                        modal->close();
                }
                return;
            }
            seen.title = box->windowTitle();
            seen.text = box->text();
            seen.icon = box->icon();
            QList<QAbstractButton *> buttons = box->findChild<QDialogButtonBox *>()->buttons();
            std::sort(buttons.begin(), buttons.end(), [](auto *a, auto *b) { return a->x() < b->x(); });
            for (QAbstractButton *b : buttons)
                seen.buttons << b->text().remove('&');
            if (box->defaultButton())
                seen.defaultButton = box->defaultButton()->text().remove('&');
            seen.modal = box->isModal();
            seen.parent = box->parentWidget();
            asked = true;
            answered = box;
            clock.restart();
            answer(box);
        });
    poll->start();
    return poll;
}

// Runs the application's loop, ended by what the test set going, or after
// `ms` by the test itself: then any box still up is closed, `gaveUp` is set
// and the loop gives 1.
int execBounded(int ms, bool *gaveUp)
{
    QTimer bound;
    bound.setSingleShot(true);
    QObject::connect(&bound, &QTimer::timeout, &bound, [gaveUp] {
        *gaveUp = true;
        if (QWidget *modal = QApplication::activeModalWidget())
            modal->close();
        QApplication::exit(1);
    });
    bound.start(ms);
    return QApplication::exec();
}

} // namespace

class TestPlatform : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { test::setupOnce(); }
    void messageBox_data();
    void messageBox();
    void clipboardReplacesText();
    void endProgramHidesAndEndsTheLoop();
    void exitYesThroughTheRealBox();
    void japaneseButtonTexts();
    void buttonOrderOnGnome();
    void gnomeOrdersTheOtherWay();
};

void TestPlatform::messageBox_data()
{
    QTest::addColumn<int>("style");
    QTest::addColumn<QString>("answer"); // Return, Escape, close, second
    QTest::addColumn<QStringList>("buttons");
    QTest::addColumn<int>("code");
    const QStringList okCancel { "OK", "Cancel" }, yesNo { "Yes", "No" };
    QTest::newRow("33 Return takes OK") << 33 << "Return" << okCancel << 1;
    QTest::newRow("33 Escape is Cancel") << 33 << "Escape" << okCancel << 2;
    QTest::newRow("33 close box is Cancel") << 33 << "close" << okCancel << 2;
    QTest::newRow("33 Cancel clicked") << 33 << "second" << okCancel << 2;
    QTest::newRow("36 Return takes Yes") << 36 << "Return" << yesNo << 6;
    QTest::newRow("36 Escape is No") << 36 << "Escape" << yesNo << 7;
    QTest::newRow("36 close box is No") << 36 << "close" << yesNo << 7;
    QTest::newRow("36 No clicked") << 36 << "second" << yesNo << 7;
}

void TestPlatform::messageBox()
{
    QFETCH(int, style);
    QFETCH(QString, answer);
    QFETCH(QStringList, buttons);
    QWidget owner;
    owner.show();
    ui::QtPlatform platform(&owner);
    SeenBox seen;
    const auto watch = whenBoxShows(seen, [answer](QMessageBox *box) {
        if (answer == "Return")
            QTest::keyClick(box, Qt::Key_Return);
        else if (answer == "Escape")
            QTest::keyClick(box, Qt::Key_Escape);
        else if (answer == "close")
            box->close();
        else {
            QList<QAbstractButton *> b = box->findChild<QDialogButtonBox *>()->buttons();
            std::sort(b.begin(), b.end(), [](auto *x, auto *y) { return x->x() < y->x(); });
            b[1]->click();
        }
    });
    const int code = platform.msgbox(QStringLiteral("ＲＧＢ表記で背景色をコピーします"), style, QStringLiteral("確認"));
    QVERIFY2(seen.trouble.isEmpty(), qPrintable(seen.trouble));
    QTEST(code, "code");
    QCOMPARE(seen.title, QStringLiteral("確認"));
    QCOMPARE(seen.text, QStringLiteral("ＲＧＢ表記で背景色をコピーします"));
    QCOMPARE(seen.icon, QMessageBox::Question);
    QCOMPARE(seen.buttons, buttons);
    QCOMPARE(seen.defaultButton, buttons.first());
    QVERIFY(seen.modal);
    QCOMPARE(seen.parent, &owner);
}

void TestPlatform::clipboardReplacesText()
{
    ui::QtPlatform platform;
    // Another program's rich copy is held before: the copy replaces all of
    // it, so a paste elsewhere never picks the old formatted text.
    auto *rich = new QMimeData;
    rich->setText(QStringLiteral("held before"));
    rich->setHtml(QStringLiteral("<b>held before</b>"));
    QGuiApplication::clipboard()->setMimeData(rich);
    platform.setClipboardText(QStringLiteral("#FF8000"));
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("#FF8000"));
    QVERIFY2(
        !QGuiApplication::clipboard()->mimeData()->hasHtml(), "the clipboard holds formatted text besides the copy");
    platform.setClipboardText(QStringLiteral("255 , 128 , 05"));
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("255 , 128 , 05"));
}

void TestPlatform::endProgramHidesAndEndsTheLoop()
{
    QWidget window;
    window.show();
    ui::QtPlatform platform(&window);
    bool ranAfter = false;
    QTimer::singleShot(0, &window, [&] {
        platform.endProgram();
        QTimer::singleShot(0, &window, [&] { ranAfter = true; });
    });
    bool gaveUp = false;
    QCOMPARE(execBounded(boxPatience, &gaveUp), 0);
    QVERIFY2(!gaveUp, "the loop did not end");
    QVERIFY(!window.isVisible());
    QVERIFY2(!ranAfter, "nothing else runs once the end is asked for");
}

void TestPlatform::exitYesThroughTheRealBox()
{
    ui::QtPlatform platform;
    Form1 form(platform);
    platform.setOwner(&form);
    form.show();
    SeenBox seen;
    const auto watch = whenBoxShows(seen, [](QMessageBox *box) { QTest::keyClick(box, Qt::Key_Return); });
    QTimer::singleShot(0, &form, [&] { QTest::mouseClick(form.findChild<QPushButton *>("Command2"), Qt::LeftButton); });
    bool gaveUp = false;
    const int code = execBounded(boxPatience + 1000, &gaveUp);
    QVERIFY2(seen.trouble.isEmpty(), qPrintable(seen.trouble));
    QVERIFY2(!gaveUp, "Return on the exit box did not end the program");
    QCOMPARE(code, 0);
    QCOMPARE(seen.title, QStringLiteral("終了確認"));
    QCOMPARE(seen.text, QStringLiteral("終了しますか？"));
    QCOMPARE(seen.buttons, (QStringList { "Yes", "No" }));
    QVERIFY(!form.isVisible());
}

void TestPlatform::japaneseButtonTexts()
{
    // Qt's own translations for the user's language give the standard buttons.
    QLocale::setDefault(QLocale(QLocale::Japanese, QLocale::Japan));
    kalovin::setupApplication(*static_cast<QApplication *>(QCoreApplication::instance()));
    ui::QtPlatform platform;
    SeenBox seen;
    auto watch = whenBoxShows(seen, [](QMessageBox *box) { QTest::keyClick(box, Qt::Key_Escape); });
    QCOMPARE(platform.msgbox(QStringLiteral("終了しますか？"), 36, QStringLiteral("終了確認")), 7);
    QVERIFY2(seen.trouble.isEmpty(), qPrintable(seen.trouble));
    // Japanese texts carry their access key in brackets: "はい(&Y)".
    seen.buttons.replaceInStrings(QRegularExpression(QStringLiteral("\\(\\w\\)$")), QString());
    QCOMPARE(seen.buttons, (QStringList { "はい", "いいえ" }));
    watch = whenBoxShows(seen = {}, [](QMessageBox *box) { QTest::keyClick(box, Qt::Key_Escape); });
    QCOMPARE(platform.msgbox(QStringLiteral("x"), 33, QStringLiteral("確認")), 2);
    QVERIFY2(seen.trouble.isEmpty(), qPrintable(seen.trouble));
    QCOMPARE(seen.buttons, (QStringList { "OK", "キャンセル" }));
}

// Set in the child that buttonOrderOnGnome starts.
bool onGnome() { return qEnvironmentVariable("KALOVIN_TEST_ON") == QLatin1String("gnome"); }

void TestPlatform::buttonOrderOnGnome()
{
    // GNOME's theme puts the affirmative button last. The real boxes are
    // checked again in a child of this test on its own X server under that
    // theme, where only the program's own order keeps OK before Cancel.
    if (onGnome())
        QSKIP("this is the child");
#ifdef Q_OS_WIN
    QSKIP("GNOME's button order is an X11 desktop's; Windows has its own");
#endif
    if (QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty())
        QFAIL("Xvfb is not installed: run scripts/deps test");
    KALOVIN_SKIP_WITHOUT_CHILDREN();
    QTemporaryDir work;
    QVERIFY(work.isValid());
    QProcess server;
    QString error;
    const QString display = kalovin::testing::startXvfb(server, work.filePath(QStringLiteral("xvfb.log")),
        { "-screen", "0", "1024x768x24", "-nolisten", "tcp" }, 10000, &error);
    QVERIFY2(!display.isEmpty(), qPrintable(error));

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char *name : { "WAYLAND_DISPLAY", "QT_STYLE_OVERRIDE", "QT_QPA_PLATFORMTHEME", "XDG_SESSION_TYPE" })
        env.remove(QLatin1String(name));
    env.insert(QStringLiteral("DISPLAY"), display);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.insert(QStringLiteral("XDG_CURRENT_DESKTOP"), QStringLiteral("GNOME"));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), work.path());
    env.insert(QStringLiteral("NO_AT_BRIDGE"), QStringLiteral("1"));
    env.insert(QStringLiteral("KALOVIN_TEST_ON"), QStringLiteral("gnome"));
    QProcess child;
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(), { "gnomeOrdersTheOtherWay", "messageBox" });
    const bool ended = child.waitForFinished(30000);
    if (!ended)
        child.kill();
    child.waitForFinished(5000);
    server.terminate();
    server.waitForFinished(5000);
    // The child's failures, shown as this test's own output.
    for (const QByteArray &line : child.readAll().split('\n')) {
        if (!line.startsWith("PASS") && !line.startsWith("QWARN") && !line.startsWith("Config")
            && !line.startsWith("****"))
            qInfo("GNOME child: %s", line.constData());
    }
    QVERIFY2(ended, "the boxes on GNOME took more than 30 s");
    QVERIFY2(child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0,
        "the boxes on GNOME failed (the child's output above)");
}

void TestPlatform::gnomeOrdersTheOtherWay()
{
    // Where buttonOrderOnGnome's child runs, the desktop's own style would
    // put Cancel before OK; else that check would prove nothing.
    if (!onGnome())
        QSKIP("runs in buttonOrderOnGnome's child");
    auto *style = qobject_cast<QProxyStyle *>(QApplication::style());
    QVERIFY2(style, "the application style is the program's own proxy");
    QCOMPARE(style->baseStyle()->styleHint(QStyle::SH_DialogButtonLayout), int(QDialogButtonBox::GnomeLayout));
}

QTEST_MAIN(TestPlatform)
#include "tst_platform.moc"
