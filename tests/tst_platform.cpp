// The real desktop adapter: Qt's message box behind the style numbers and
// result codes, the clipboard, and the end of the program.
#include "platform.h"
#include "support.h"

#include <QClipboard>
#include <QDialogButtonBox>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QTimer>

#include <functional>

using namespace kalovin;

namespace {

struct SeenBox {
    QString title, text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QStringList buttons;  // left to right
    QString defaultButton;
    bool modal = false;
    QWidget *parent = nullptr;
};

// Waits for the modal box, records what it shows, then lets `answer` act on it.
void whenBoxShows(SeenBox &seen, std::function<void(QMessageBox *)> answer)
{
    auto *poll = new QTimer;
    poll->setInterval(5);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, &seen, answer] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box || !box->isVisible())
            return;
        poll->stop();
        poll->deleteLater();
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
        answer(box);
    });
    poll->start();
}

}  // namespace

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
};

void TestPlatform::messageBox_data()
{
    QTest::addColumn<int>("style");
    QTest::addColumn<QString>("answer");  // Return, Escape, close, second
    QTest::addColumn<QStringList>("buttons");
    QTest::addColumn<int>("code");
    const QStringList okCancel{"OK", "Cancel"}, yesNo{"Yes", "No"};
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
    whenBoxShows(seen, [answer](QMessageBox *box) {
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
    QGuiApplication::clipboard()->setText(QStringLiteral("held before"));
    platform.setClipboardText(QStringLiteral("#FF8000"));
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("#FF8000"));
    platform.setClipboardText(QStringLiteral("255 , 128 , 05"));
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("255 , 128 , 05"));
    QVERIFY(!QGuiApplication::clipboard()->mimeData()->hasHtml());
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
    QCOMPARE(QApplication::exec(), 0);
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
    whenBoxShows(seen, [](QMessageBox *box) { QTest::keyClick(box, Qt::Key_Return); });
    QTimer::singleShot(0, &form, [&] { QTest::mouseClick(form.findChild<QPushButton *>("Command2"), Qt::LeftButton); });
    QCOMPARE(QApplication::exec(), 0);
    QCOMPARE(seen.title, QStringLiteral("終了確認"));
    QCOMPARE(seen.text, QStringLiteral("終了しますか？"));
    QCOMPARE(seen.buttons, (QStringList{"Yes", "No"}));
    QVERIFY(!form.isVisible());
}

void TestPlatform::japaneseButtonTexts()
{
    // Qt's own translations for the user's language give the standard buttons.
    QLocale::setDefault(QLocale(QLocale::Japanese, QLocale::Japan));
    kalovin::setupApplication(*static_cast<QApplication *>(QCoreApplication::instance()));
    ui::QtPlatform platform;
    SeenBox seen;
    whenBoxShows(seen, [](QMessageBox *box) { QTest::keyClick(box, Qt::Key_Escape); });
    QCOMPARE(platform.msgbox(QStringLiteral("終了しますか？"), 36, QStringLiteral("終了確認")), 7);
    // Japanese texts carry their access key in brackets: "はい(&Y)".
    seen.buttons.replaceInStrings(QRegularExpression(QStringLiteral("\\(\\w\\)$")), QString());
    QCOMPARE(seen.buttons, (QStringList{"はい", "いいえ"}));
    whenBoxShows(seen = {}, [](QMessageBox *box) { QTest::keyClick(box, Qt::Key_Escape); });
    QCOMPARE(platform.msgbox(QStringLiteral("x"), 33, QStringLiteral("確認")), 2);
    QCOMPARE(seen.buttons, (QStringList{"OK", "キャンセル"}));
}

QTEST_MAIN(TestPlatform)
#include "tst_platform.moc"
