// Typed input at its edges: a megabyte pasted into a value list and applied
// with "Done" (the readers are linear, so this completes at once; a reader
// that went back over the text would time the test out), and texts that are
// no number at all, which must never end the program or leave a channel
// outside 0..255.
#include "../support.h"
#include "numtext.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

using namespace kalovin;
using namespace kalovin::test;

namespace {

// Counts repetitions, not bytes: a row built from this many one-unit strings holds 1048576 UTF-16
// units, so two megabytes in memory.
constexpr int megabyte = 1 << 20;

QString repeated(const QString &unit, int count)
{
    QString s;
    s.reserve(unit.size() * count);
    for (int i = 0; i < count; ++i)
        s += unit;
    return s;
}

void quietWarnings(QtMsgType type, const QMessageLogContext &context, const QString &message);
// Set once in initTestCase() from what qInstallMessageHandler returns; quietWarnings passes on to
// it whatever it doesn't drop.
QtMessageHandler previousHandler = nullptr;

// A message is dropped only when it is a warning and contains one of the two texts. Other types
// and other warnings still reach the log, so a new Qt complaint isn't swallowed here.
void quietWarnings(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    // The offscreen platform notes every change of the fixed window size.
    if (type == QtWarningMsg
        && (message.contains(QLatin1String("does not support propagateSizeHints"))
            || message.contains(QLatin1String("OpenType support missing"))))
        return;
    previousHandler(type, context, message);
}

// Run after "Done". A failing QVERIFY or QCOMPARE returns from this helper alone, so a caller with
// more work to do must ask QTest::currentTestFailed() afterwards.
void checkWindow(Fixture &f)
{
    QVERIFY(f.form.isVisible());
    // Bad input has to be absorbed silently: no request to end the program and no message box may
    // have reached the scripted platform.
    QCOMPARE(f.platform.endRequests, 0);
    QCOMPARE(f.platform.boxes.size(), 0);
    // 0 means the number panel is closed again, which shows that "Done" ran to its end.
    QCOMPARE(int(f.form.nyuryoku), 0);
    for (int c : { f.form.hb1, f.form.hb2, f.form.hb3, f.form.hf1, f.form.hf2, f.form.hf3 })
        QVERIFY2(c >= 0 && c <= 255, qPrintable(QString::number(c)));
    // The previews are read from the widgets' palettes, so this also catches a channel that was
    // stored correctly but not painted. Channels 200, 0, 0 must show as 200.
    QCOMPARE(previewBackground(f.form), colourValue(f.form.hb1, f.form.hb2, f.form.hb3));
    QCOMPARE(previewText(f.form), colourValue(f.form.hf1, f.form.hf2, f.form.hf3));
}

} // namespace

class TestTypedInput : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Installed before setupOnce(), so that messages from the application set-up pass through
        // the filter as well.
        previousHandler = qInstallMessageHandler(quietWarnings);
        setupOnce();
    }
    void megabyteReadersAreLinear_data();
    void megabyteReadersAreLinear();
    void pastedMegabyte_data();
    void pastedMegabyte();
    void typedValuesNeverEndTheProgram_data();
    void typedValuesNeverEndTheProgram();
};

// Expected values are those of the bare readers, which saturate at the 16-bit limits 32767 and
// -32768; the cut to 0..255 happens later and is tested in pastedMegabyte.
void TestTypedInput::megabyteReadersAreLinear_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("hexadecimal");
    QTest::addColumn<int>("value");
    const int n = megabyte;
    QTest::newRow("blanks then a number") << repeated(" ", n) + "42" << false << 42;
    // Blanks between digits are skipped, not taken as the end of the number, so "4", a million
    // blanks and "2" read as 42.
    QTest::newRow("full-width blanks between the digits") << "4" + repeated("\u3000\t\n", n / 3) + "2" << false << 42;
    QTest::newRow("digits beyond the range") << "1" + repeated("0", n) << false << 32767;
    QTest::newRow("negative digits beyond the range") << "-" + repeated("9", n) << false << -32768;
    QTest::newRow("a tiny fraction") << "0." + repeated("0", n) + "7" << false << 0;
    // This row and the next fix the rounding rule: an exact half goes to the even neighbour (2.5
    // gives 2, 254.5 gives 254), but one non-zero digit a million places later lifts 2.5 above the
    // half and gives 3.
    QTest::newRow("half, then a far non-zero digit") << "2.5" + repeated("0", n) + "1" << false << 3;
    QTest::newRow("exactly half after many zeros") << "2.5" + repeated("0", n) << false << 2;
    QTest::newRow("leading zeros then a number") << repeated("0", n) + "254.5" << false << 254;
    QTest::newRow("a long exponent") << "1e" + repeated("0", n) + "2" << false << 100;
    QTest::newRow("a long negative exponent") << "1e-" + repeated("9", n) << false << 0;
    // The digits 25 stand at decimal places n + 1 and n + 2, so the value is 25 × 10^-(n+2) ×
    // 10^(n+3) = 250. A reader that drops far digits or caps the exponent too early would miss it.
    QTest::newRow("shifted by the exponent")
        << "0." + repeated("0", n) + "25e" + QString::number(n + 3) << false << 250;
    QTest::newRow("junk after the number") << "１２" + repeated("あ", n) << false << 12;
    QTest::newRow("hex leading zeros") << repeated("0", n) + "C8" << true << 200;
    QTest::newRow("hex digits beyond the range") << repeated("f", n) << true << 32767;
    QTest::newRow("hex full-width digits") << repeated("０", n) + "ｆｆ" << true << 255;
}

void TestTypedInput::megabyteReadersAreLinear()
{
    QFETCH(QString, text);
    QFETCH(bool, hexadecimal);
    QFETCH(int, value);
    // The view borrows the QString's own UTF-16 buffer without copying, so text must stay alive
    // and unchanged while the reader runs.
    const std::u16string_view view(reinterpret_cast<const char16_t *>(text.utf16()), std::size_t(text.size()));
    QCOMPARE(int(hexadecimal ? readhex(view) : readdec(view)), value);
}

void TestTypedInput::pastedMegabyte_data()
{
    // The value is the one of what the list's text field keeps: a line edit
    // holds at most maxLength() characters of a paste, so rows whose number
    // lies past that point read only what was kept.
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("hexadecimal");
    QTest::addColumn<int>("whole"); // when the field keeps everything
    QTest::addColumn<int>("kept"); // when it keeps only its maximum
    // In each row the two results are clamped to a channel: 32767 becomes 255 and -32768 becomes
    // 0. They differ where the cut loses digits: "1e" with zeros only is 1, and "2.5" with zeros
    // only is an exact half, so 2.
    const int n = megabyte;
    QTest::newRow("full-width number, then junk") << "２００" + repeated("x", n) << false << 200 << 200;
    QTest::newRow("digits beyond the range") << "1" + repeated("0", n) << false << 255 << 255;
    QTest::newRow("negative beyond the range") << "-" + repeated("9", n) << false << 0 << 0;
    QTest::newRow("a tiny fraction") << "0." + repeated("0", n) + "7" << false << 0 << 0;
    QTest::newRow("blanks, then the number") << repeated(" ", n) + "42" << false << 42 << 0;
    QTest::newRow("half, then a far digit") << "2.5" + repeated("0", n) + "1" << false << 3 << 2;
    QTest::newRow("long exponent") << "1e" + repeated("0", n) + "2" << false << 100 << 1;
    QTest::newRow("hex beyond the range") << repeated("f", n) << true << 255 << 255;
    QTest::newRow("hex leading zeros") << repeated("0", n) + "C8" << true << 200 << 0;
}

void TestTypedInput::pastedMegabyte()
{
    QFETCH(QString, text);
    QFETCH(bool, hexadecimal);
    QFETCH(int, whole);
    QFETCH(int, kept);

    Fixture f;
    f.form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f.form));
    // The panel has to be open before a notation is picked, and the notation has to be set before
    // "Done", because it decides whether the text is read as hexadecimal or decimal.
    QTest::mouseClick(f.get<QPushButton>("Command3"), Qt::LeftButton);
    QTest::mouseClick(f.get<QRadioButton>(hexadecimal ? "Option5" : "Option6"), Qt::LeftButton);

    auto *combo = f.get<QComboBox>("Combo1");
    QLineEdit *edit = combo->lineEdit();
    QGuiApplication::clipboard()->setText(text);
    // Selecting everything first makes the paste replace the "--" that the field starts with.
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
    // The limit is asked of the field instead of being written down here, so the test follows
    // whichever maximum the line edit has and picks whole or kept to match.
    const bool everything = edit->maxLength() >= text.size();
    QCOMPARE(combo->currentText(), everything ? text : text.left(edit->maxLength()));
    QCoreApplication::processEvents(); // the field lays out and paints its text

    QTest::mouseClick(f.get<QPushButton>("Command4"), Qt::LeftButton);
    QCOMPARE(int(f.form.hb1), everything ? whole : kept);
    QCOMPARE(caption(f.form, "Label6"), QString::number(f.form.hb1));
    // "Done" puts the list back to its placeholder, so the pasted text doesn't linger for the next
    // opening.
    QCOMPARE(combo->currentText(), QStringLiteral("--"));
    checkWindow(f);
}

void TestTypedInput::typedValuesNeverEndTheProgram_data()
{
    QTest::addColumn<QString>("text");
    // No expected values here: these rows only have to leave the window in the state checkWindow
    // demands. Lone surrogates and the NUL are built from QChar, since a plain char literal would
    // end at the NUL.
    const QString rows[][2] = {
        { "empty", "" },
        { "dashes", "--" },
        { "below the 16-bit range", "-32769" },
        { "far beyond", "99999999999999999999999999" },
        { "huge exponent", "-1e400" },
        { "tiny exponent", "1e-400" },
        { "full-width hex", "ＦＦＦＦ" },
        { "ideographic blanks", "\u3000２５５\u3000" },
        { "nan", "nan" },
        { "inf", "-inf" },
        { "C hex prefix", "0x10" },
        { "lone high surrogate", QString(QChar(0xD800)) },
        { "reversed surrogates", QString(QChar(0xDC00)) + QChar(0xD800) },
        { "NUL inside", QStringLiteral("1") + QChar(0) + QStringLiteral("2") },
        { "right-to-left override", "\u202E552" },
        { "full-width point", "２．５" },
        { "comma", "1,5" },
        { "blanks only", "\t\n \u3000" },
        { "emoji", "\U0001F600" },
        { "unit FFFF", QString(QChar(0xFFFF)) + "7" },
        { "a full field of nines", QString(32767, u'9') },
    };
    for (const auto &row : rows)
        QTest::newRow(qPrintable(row[0])) << row[1];
}

void TestTypedInput::typedValuesNeverEndTheProgram()
{
    QFETCH(QString, text);
    Fixture f;
    f.form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f.form));
    // Every input notation (none yet, hexadecimal, decimal) and both targets;
    // typed by an input method, then Enter, then "Done".
    for (const char *notation : { "", "Option5", "Option6" }) {
        // The six rounds share one window, so the "none yet" rounds must come first: once Option5
        // or Option6 is clicked, a notation stays selected.
        for (const char *target : { "Option1", "Option2" }) {
            // The target is chosen before the panel opens, because Option1 and Option2 are
            // disabled while it is open.
            QTest::mouseClick(f.get<QRadioButton>(target), Qt::LeftButton);
            QTest::mouseClick(f.get<QPushButton>("Command3"), Qt::LeftButton);
            if (*notation)
                QTest::mouseClick(f.get<QRadioButton>(notation), Qt::LeftButton);
            for (const char *name : { "Combo1", "Combo2", "Combo3" }) {
                QLineEdit *edit = f.get<QComboBox>(name)->lineEdit();
                edit->selectAll();
                // A commit event inserts the whole string at once, including characters no key
                // produces; selectAll() makes it replace the old text.
                QInputMethodEvent commit;
                commit.setCommitString(text);
                QApplication::sendEvent(edit, &commit);
                QTest::keyClick(edit, Qt::Key_Return);
            }
            QTest::mouseClick(f.get<QPushButton>("Command4"), Qt::LeftButton);
            checkWindow(f);
            // checkWindow can't return from this function, so without this test the loops would go
            // on after a failure and report follow-up errors.
            if (QTest::currentTestFailed())
                return;
        }
    }
}

QTEST_MAIN(TestTypedInput)
#include "tst_typedinput.moc"
