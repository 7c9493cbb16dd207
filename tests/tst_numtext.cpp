// The number texts: readouts, list entries, the readers and the copy notations.
#include "numtext.h"

#include <QTest>

using namespace kalovin;

namespace {
QString q(const std::u16string &s) { return QString::fromStdU16String(s); }
std::u16string u(const QString &s) { return s.toStdU16String(); }
} // namespace

class TestNumText : public QObject {
    Q_OBJECT
private slots:
    void formatting_data();
    void formatting();
    void roundTripAllValues();
    void readers_data();
    void readers();
    void readdecOnly_data();
    void readdecOnly();
    void readhexOnly_data();
    void readhexOnly();
    void copies_data();
    void copies();
    void longTexts();
};

void TestNumText::formatting_data()
{
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("hext");
    QTest::addColumn<QString>("dect");
    QTest::addColumn<QString>("hexi");
    QTest::addColumn<QString>("deci");
    QTest::newRow("0") << 0 << "0"
                       << "0"
                       << "00"
                       << "00";
    QTest::newRow("5") << 5 << "5"
                       << "5"
                       << "05"
                       << "05";
    QTest::newRow("9") << 9 << "9"
                       << "9"
                       << "09"
                       << "09";
    QTest::newRow("10") << 10 << "A"
                        << "10"
                        << "0A"
                        << "10";
    QTest::newRow("15") << 15 << "F"
                        << "15"
                        << "0F"
                        << "15";
    QTest::newRow("16") << 16 << "10"
                        << "16"
                        << "10"
                        << "16";
    QTest::newRow("99") << 99 << "63"
                        << "99"
                        << "63"
                        << "99";
    QTest::newRow("100") << 100 << "64"
                         << "100"
                         << "64"
                         << "100";
    QTest::newRow("128") << 128 << "80"
                         << "128"
                         << "80"
                         << "128";
    QTest::newRow("200") << 200 << "C8"
                         << "200"
                         << "C8"
                         << "200";
    QTest::newRow("255") << 255 << "FF"
                         << "255"
                         << "FF"
                         << "255";
}

void TestNumText::formatting()
{
    QFETCH(int, value);
    QFETCH(QString, hext);
    QCOMPARE(q(hextext(value)), hext);
    QFETCH(QString, dect);
    QCOMPARE(q(dectext(value)), dect);
    QFETCH(QString, hexi);
    QCOMPARE(q(hexitem(value)), hexi);
    QFETCH(QString, deci);
    QCOMPARE(q(decitem(value)), deci);
}

void TestNumText::roundTripAllValues()
{
    for (int v = 0; v <= 255; ++v) {
        const QString hi = q(hexitem(v));
        QCOMPARE(hi.size(), 2);
        QVERIFY2(hi == hi.toUpper(), qPrintable(hi));
        QCOMPARE(int(readhex(hexitem(v))), v);
        QCOMPARE(int(readhex(hextext(v))), v);
        QCOMPARE(int(readdec(decitem(v))), v);
        QCOMPARE(int(readdec(dectext(v))), v);
        // The readouts never show a leading zero; the entries have exactly one below 10/16.
        QVERIFY(v == 0 || !q(hextext(v)).startsWith('0'));
        QVERIFY(v == 0 || !q(dectext(v)).startsWith('0'));
        QCOMPARE(q(decitem(v)).size(), v < 100 ? 2 : 3);
    }
}

void TestNumText::readers_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("hex");
    QTest::addColumn<int>("dec");
    QTest::newRow("00") << "00" << 0 << 0;
    QTest::newRow("05") << "05" << 5 << 5;
    QTest::newRow("09") << "09" << 9 << 9;
    QTest::newRow("0A") << "0A" << 10 << 0;
    QTest::newRow("0F") << "0F" << 15 << 0;
    QTest::newRow("10") << "10" << 16 << 10;
    QTest::newRow("64") << "64" << 100 << 64;
    QTest::newRow("FF") << "FF" << 255 << 0;
    QTest::newRow("ff lower case") << "ff" << 255 << 0;
    QTest::newRow("255") << "255" << 597 << 255;
    QTest::newRow("dashes of an empty list") << "--" << 0 << 0;
    QTest::newRow("empty") << "" << 0 << 0;
    QTest::newRow("abc") << "abc" << 0xABC << 0;
    QTest::newRow("minus five") << "-5" << 0 << -5;
    QTest::newRow("leading blank") << " FF" << 0 << 0;
    QTest::newRow("100 is 256 in hex") << "100" << 256 << 100;
    QTest::newRow("1FF") << "1FF" << 511 << 1;
    // Full-width forms typed through a Japanese input method.
    QTest::newRow("full-width 200") << "２００" << 0x200 << 200;
    QTest::newRow("full-width FF") << "ＦＦ" << 255 << 0;
    QTest::newRow("full-width ff") << "ｆｆ" << 255 << 0;
    QTest::newRow("full-width minus") << "－５" << 0 << -5;
    QTest::newRow("ideographic space inside") << "１　２" << 1 << 12;
    QTest::newRow("ideographic space first") << "　ＦＦ" << 0 << 0;
    QTest::newRow("mixed widths") << "1２" << 0x12 << 12;
    // Saturation beyond the 16-bit range.
    QTest::newRow("FFFF") << "FFFF" << 32767 << 0;
    QTest::newRow("7FFF") << "7FFF" << 32767 << 7;
    QTest::newRow("8000") << "8000" << 32767 << 8000;
    QTest::newRow("forty nines") << QString(40, '9') << 32767 << 32767;
    QTest::newRow("minus forty nines") << "-" + QString(40, '9') << 0 << -32768;
    QTest::newRow("1e999") << "1e999" << 32767 << 32767;
    QTest::newRow("-1e999") << "-1e999" << 0 << -32768;
    QTest::newRow("nan") << "nan" << 0 << 0;
    QTest::newRow("inf") << "inf" << 0 << 0;
    QTest::newRow("-inf") << "-inf" << 0 << 0;
    QTest::newRow("infinity") << "Infinity" << 0 << 0;
}

void TestNumText::readers()
{
    QFETCH(QString, text);
    QFETCH(int, hex);
    QCOMPARE(int(readhex(u(text))), hex);
    QFETCH(int, dec);
    QCOMPARE(int(readdec(u(text))), dec);
}

void TestNumText::readdecOnly_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("value");
    QTest::newRow("blanks around") << " 42 " << 42;
    QTest::newRow("blank inside") << "1 2" << 12;
    QTest::newRow("tab and line feed") << "\t1\n2" << 12;
    QTest::newRow("blank after sign") << "- 5" << -5;
    QTest::newRow("plus sign") << "+7" << 7;
    QTest::newRow("trailing junk") << "12abc" << 12;
    QTest::newRow("comma is no separator") << "1,5" << 1;
    QTest::newRow("2.5 to even") << "2.5" << 2;
    QTest::newRow("3.5 to even") << "3.5" << 4;
    QTest::newRow("0.5 to even") << "0.5" << 0;
    QTest::newRow("1.5 to even") << "1.5" << 2;
    QTest::newRow("254.5 to even") << "254.5" << 254;
    QTest::newRow("255.5 to even") << "255.5" << 256;
    QTest::newRow("2.5000001 up") << "2.5000001" << 3;
    QTest::newRow("2.4999999 down") << "2.4999999" << 2;
    QTest::newRow("2.50000000000000000001 up") << "2.50000000000000000001" << 3;
    QTest::newRow("-2.5 to even") << "-2.5" << -2;
    QTest::newRow("-3.5 to even") << "-3.5" << -4;
    QTest::newRow("-0") << "-0" << 0;
    QTest::newRow("-0.4") << "-0.4" << 0;
    QTest::newRow("0.6") << "0.6" << 1;
    QTest::newRow("point first") << ".6" << 1;
    QTest::newRow("point last") << "7." << 7;
    QTest::newRow("point alone") << "." << 0;
    QTest::newRow("exponent") << "1E2" << 100;
    QTest::newRow("lower exponent") << "2.55e2" << 255;
    QTest::newRow("negative exponent") << "2500e-1" << 250;
    QTest::newRow("exponent halfway") << "25e-1" << 2;
    QTest::newRow("exponent plus") << "1e+2" << 100;
    QTest::newRow("exponent without digits") << "1E" << 1;
    QTest::newRow("exponent sign without digits") << "3e+" << 3;
    QTest::newRow("leading zeros") << "000123" << 123;
    QTest::newRow("small fraction") << "0.0000000001" << 0;
    QTest::newRow("tiny exponent") << "5e-999999999999999" << 0;
    QTest::newRow("huge exponent of zero") << "0e999999" << 0;
    // Five digits within the range read as they are.
    QTest::newRow("10000") << "10000" << 10000;
    QTest::newRow("12345") << "12345" << 12345;
    QTest::newRow("-12345") << "-12345" << -12345;
    QTest::newRow("12345.5 to even") << "12345.5" << 12346;
    QTest::newRow("1.2345e4") << "1.2345e4" << 12345;
    QTest::newRow("32767") << "32767" << 32767;
    QTest::newRow("32767.5 saturates") << "32767.5" << 32767;
    QTest::newRow("-32768") << "-32768" << -32768;
    QTest::newRow("-32769") << "-32769" << -32768;
    QTest::newRow("99999") << "99999" << 32767;
    QTest::newRow("sign only") << "-" << 0;
    QTest::newRow("two signs") << "+-5" << 0;
    QTest::newRow("full-width point") << "２．５" << 2;
    QTest::newRow("full-width exponent") << "１Ｅ２" << 100;
}

void TestNumText::readdecOnly()
{
    QFETCH(QString, text);
    QFETCH(int, value);
    QCOMPARE(int(readdec(u(text))), value);
}

void TestNumText::readhexOnly_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("value");
    QTest::newRow("A") << "A" << 10;
    QTest::newRow("a") << "a" << 10;
    QTest::newRow("0a") << "0a" << 10;
    QTest::newRow("C8") << "C8" << 200;
    QTest::newRow("stops at G") << "7FG" << 127;
    QTest::newRow("stops at blank") << "F F" << 15;
    QTest::newRow("plus sign") << "+5" << 0;
    QTest::newRow("leading zeros") << QString(1000, '0') + "FF" << 255;
    QTest::newRow("full-width blank stops") << "Ｆ　Ｆ" << 15;
    QTest::newRow("outside the full-width block") << QString(QChar(0xFF5F)) << 0;
}

void TestNumText::readhexOnly()
{
    QFETCH(QString, text);
    QFETCH(int, value);
    QCOMPARE(int(readhex(u(text))), value);
}

void TestNumText::copies_data()
{
    QTest::addColumn<int>("r");
    QTest::addColumn<int>("g");
    QTest::addColumn<int>("b");
    QTest::addColumn<QString>("hex");
    QTest::addColumn<QString>("dec");
    QTest::newRow("black") << 0 << 0 << 0 << "#000000"
                           << "00 , 00 , 00";
    QTest::newRow("white") << 255 << 255 << 255 << "#FFFFFF"
                           << "255 , 255 , 255";
    QTest::newRow("orange") << 255 << 128 << 0 << "#FF8000"
                            << "255 , 128 , 00";
    QTest::newRow("two digits each") << 10 << 15 << 16 << "#0A0F10"
                                     << "10 , 15 , 16";
    QTest::newRow("low and high") << 5 << 50 << 200 << "#0532C8"
                                  << "05 , 50 , 200";
    QTest::newRow("255 128 5") << 255 << 128 << 5 << "#FF8005"
                               << "255 , 128 , 05";
    QTest::newRow("9 10 100") << 9 << 10 << 100 << "#090A64"
                              << "09 , 10 , 100";
}

void TestNumText::copies()
{
    QFETCH(int, r);
    QFETCH(int, g);
    QFETCH(int, b);
    QFETCH(QString, hex);
    QFETCH(QString, dec);
    QCOMPARE(q(rgbcopy(r, g, b)), hex);
    QCOMPARE(q(rgbcopy(r, g, b)).size(), 7);
    QCOMPARE(q(deccopy(r, g, b)), dec);
}

void TestNumText::longTexts()
{
    // A pasted megabyte reads in one pass and gives the saturated or read value.
    const std::u16string digits(1 << 20, u'9');
    QCOMPARE(int(readdec(digits)), 32767);
    QCOMPARE(int(readhex(digits)), 32767);
    const std::u16string blanks = std::u16string(1 << 20, u' ') + u"42";
    QCOMPARE(int(readdec(blanks)), 42);
    QCOMPARE(int(readhex(blanks)), 0);
    const std::u16string fraction = u"0." + std::u16string(1 << 20, u'0') + u"1";
    QCOMPARE(int(readdec(fraction)), 0);
    const std::u16string half = u"2.5" + std::u16string(1 << 20, u'0') + u"1";
    QCOMPARE(int(readdec(half)), 3);
}

QTEST_GUILESS_MAIN(TestNumText)
#include "tst_numtext.moc"
