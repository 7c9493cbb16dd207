// GTK's settings as the program reads them where it starts without Qt's GTK
// theme: the settings manager's property (built here byte by byte, in both
// byte orders, whole and cut short) over settings.ini files over GTK's
// defaults.
#include "gtksettings.h"

#include <QTemporaryDir>
#include <QTest>

using kalovin::GtkSettings;

namespace {

// One XSETTINGS property: the byte order, a serial, the count, then each
// setting as type, name and value.
struct Setting {
    QByteArray name;
    QVariant value; // int or QByteArray
};

QByteArray card32(quint32 v, bool msb)
{
    QByteArray out(4, '\0');
    for (int i = 0; i < 4; ++i)
        out[msb ? 3 - i : i] = char((v >> (8 * i)) & 0xFF);
    return out;
}

QByteArray padded(QByteArray b)
{
    while (b.size() % 4)
        b += '\0';
    return b;
}

QByteArray xsettings(const QList<Setting> &settings, bool msb)
{
    QByteArray out;
    out += char(msb ? 1 : 0);
    out += QByteArray(3, '\0');
    out += card32(7, msb) + card32(settings.size(), msb);
    for (const Setting &s : settings) {
        const bool integer = s.value.typeId() == QMetaType::Int;
        out += char(integer ? 0 : 1);
        out += '\0';
        const int n = s.name.size();
        out += char(msb ? n >> 8 : n & 0xFF);
        out += char(msb ? n & 0xFF : n >> 8);
        out += padded(s.name);
        out += card32(0, msb);
        if (integer) {
            out += card32(quint32(s.value.toInt()), msb);
        } else {
            const QByteArray text = s.value.toByteArray();
            out += card32(text.size(), msb) + padded(text);
        }
    }
    return out;
}

} // namespace

class TestGtkSettings : public QObject {
    Q_OBJECT

private slots:
    void settingsManager_data();
    void settingsManager();
    void iniFiles();
    void colours_data();
    void colours();
};

void TestGtkSettings::settingsManager_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QString>("iconTheme");
    QTest::addColumn<int>("blink");
    QTest::addColumn<QString>("themeName");

    const QList<Setting> three { { "Net/IconThemeName", QByteArray("Papirus") }, { "Net/CursorBlinkTime", 900 },
        { "Net/ThemeName", QByteArray("Arc-Dark") } };
    QTest::newRow("least significant byte first") << xsettings(three, false) << "Papirus" << 900 << "Arc-Dark";
    QTest::newRow("most significant byte first") << xsettings(three, true) << "Papirus" << 900 << "Arc-Dark";
    // Settings the program does not use, a colour among them, are passed by.
    // A colour first (four 16-bit values), then the three.
    const QByteArray alone = xsettings(three, false);
    const QByteArray withColour = alone.left(8) + card32(4, false) + QByteArray("\x02\x00\x08\x00", 4) + "Net/Fake"
        + card32(0, false) + QByteArray(8, '\x7f') + alone.mid(12);
    QTest::newRow("a colour before them") << withColour << "Papirus" << 900 << "Arc-Dark";
    QTest::newRow("other settings only") << xsettings({ { "Gtk/FontName", QByteArray("Cantarell 11") } }, false)
                                         << "Adwaita" << 1200 << "Adwaita";
    // Cut short: what is whole is read, the rest is GTK's default.
    const QByteArray whole = xsettings(three, false);
    QTest::newRow("cut inside the third") << whole.left(whole.size() - 6) << "Papirus" << 900 << "Adwaita";
    QTest::newRow("cut inside the first") << whole.left(20) << "Adwaita" << 1200 << "Adwaita";
    QTest::newRow("header only") << whole.left(12) << "Adwaita" << 1200 << "Adwaita";
    QTest::newRow("empty") << QByteArray() << "Adwaita" << 1200 << "Adwaita";
    // A string longer than the property, and a count far beyond it.
    QByteArray tooLong = xsettings({ { "Net/IconThemeName", QByteArray("Papirus") } }, false);
    tooLong.replace(40, 4, card32(0x7fffffff, false)); // after the header, the name and its serial
    QTest::newRow("a string longer than the property") << tooLong << "Adwaita" << 1200 << "Adwaita";
    QByteArray count = xsettings({ { "Net/CursorBlinkTime", 500 } }, false);
    count.replace(8, 4, card32(0xffffffff, false));
    QTest::newRow("a count beyond the property") << count << "Adwaita" << 500 << "Adwaita";
}

void TestGtkSettings::settingsManager()
{
    QFETCH(QByteArray, data);
    QFETCH(QString, iconTheme);
    QFETCH(int, blink);
    QFETCH(QString, themeName);
    const GtkSettings s = kalovin::readGtkSettings(data, {});
    QCOMPARE(s.iconTheme, iconTheme);
    QCOMPARE(s.cursorBlinkTime, blink);
    QCOMPARE(s.themeName, themeName);
}

// The files in their order, the later over the earlier, and the settings
// manager over them all.
void TestGtkSettings::iniFiles()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const auto write = [&](const QString &name, const QByteArray &text) {
        QFile f(dir.filePath(name));
        if (f.open(QIODevice::WriteOnly))
            f.write(text);
        return f.fileName();
    };
    const QString system = write(QStringLiteral("system.ini"),
        "[Settings]\ngtk-icon-theme-name=Tango\ngtk-double-click-time=250\ngtk-theme-name = Arc\n"
        "[Other]\ngtk-dnd-drag-threshold=20\n");
    const QString user = write(QStringLiteral("user.ini"),
        "# the user's\n[Settings]\ngtk-icon-theme-name=\"Papirus Dark\"\ngtk-application-prefer-dark-theme=1\n"
        "gtk-dnd-drag-threshold=not a number\n");
    QVERIFY(QFile::exists(system) && QFile::exists(user));
    GtkSettings s = kalovin::readGtkSettings({}, { system, user, dir.filePath(QStringLiteral("missing.ini")) });
    QCOMPARE(s.iconTheme, QStringLiteral("Papirus Dark"));
    QCOMPARE(s.doubleClickTime, 250);
    QCOMPARE(s.themeName, QStringLiteral("Arc"));
    QCOMPARE(s.dndDragThreshold, 8); // another group's, and no number
    QVERIFY(s.preferDark);

    s = kalovin::readGtkSettings(xsettings({ { "Net/IconThemeName", QByteArray("Yaru") } }, false), { system, user });
    QCOMPARE(s.iconTheme, QStringLiteral("Yaru"));
    QCOMPARE(s.doubleClickTime, 250);
}

// Which colours stand in for Qt's GTK theme: GTK's theme as GTK picks it
// (GTK_THEME over the settings), by the Qt version whose GTK theme would run.
void TestGtkSettings::colours_data()
{
    QTest::addColumn<QString>("gtkTheme");
    QTest::addColumn<bool>("preferDark");
    QTest::addColumn<QString>("themeName");
    QTest::addColumn<QString>("qt");
    QTest::addColumn<int>("colours"); // -1: none known, Qt's GTK theme starts

    constexpr int none = -1, qtOwn = int(kalovin::GtkColours::QtOwn), qtDark = int(kalovin::GtkColours::QtDark),
                  light = int(kalovin::GtkColours::Adwaita), dark = int(kalovin::GtkColours::AdwaitaDark);
    QTest::newRow("6.4, GTK's defaults") << QString() << false << QStringLiteral("Adwaita") << "6.4.2" << qtOwn;
    QTest::newRow("6.4, another theme") << QString() << false << QStringLiteral("Arc") << "6.4.2" << qtOwn;
    QTest::newRow("6.4, GTK_THEME dark") << QStringLiteral("Adwaita:dark") << false << QStringLiteral("Adwaita")
                                         << "6.4.2" << qtDark;
    QTest::newRow("6.4, a -dark theme") << QString() << false << QStringLiteral("Arc-Dark") << "6.4.2" << qtDark;
    QTest::newRow("6.4, dark preferred") << QString() << true << QStringLiteral("Adwaita") << "6.4.2" << qtDark;
    QTest::newRow("6.4, GTK_THEME over a dark preference")
        << QStringLiteral("Arc") << true << QStringLiteral("Adwaita") << "6.4.2" << qtOwn;
    QTest::newRow("6.8, GTK's defaults") << QString() << false << QStringLiteral("Adwaita") << "6.8.2" << light;
    QTest::newRow("6.11, GTK's defaults") << QString() << false << QStringLiteral("Adwaita") << "6.11.2" << light;
    QTest::newRow("6.8, no theme named") << QString() << false << QString() << "6.8.2" << light;
    QTest::newRow("6.8, GTK_THEME=Adwaita")
        << QStringLiteral("Adwaita") << false << QStringLiteral("Arc") << "6.8.2" << light;
    QTest::newRow("6.8, GTK_THEME=Adwaita:dark")
        << QStringLiteral("Adwaita:dark") << false << QStringLiteral("Adwaita") << "6.8.2" << dark;
    QTest::newRow("6.8, dark preferred") << QString() << true << QStringLiteral("Adwaita") << "6.8.2" << dark;
    QTest::newRow("6.8, GTK_THEME over a dark preference")
        << QStringLiteral("Adwaita") << true << QStringLiteral("Adwaita") << "6.8.2" << light;
    QTest::newRow("6.8, another variant")
        << QStringLiteral("Adwaita:hc") << false << QStringLiteral("Adwaita") << "6.8.2" << none;
    QTest::newRow("6.8, another theme") << QString() << false << QStringLiteral("Arc") << "6.8.2" << none;
    QTest::newRow("6.8, Adwaita-dark by name")
        << QString() << false << QStringLiteral("Adwaita-dark") << "6.8.2" << none;
    QTest::newRow("6.8, GTK_THEME another")
        << QStringLiteral("HighContrast") << false << QStringLiteral("Adwaita") << "6.8.2" << none;
    QTest::newRow("6.6, not measured") << QString() << false << QStringLiteral("Adwaita") << "6.6.0" << none;
    QTest::newRow("6.12, not measured") << QString() << false << QStringLiteral("Adwaita") << "6.12.0" << none;
}

void TestGtkSettings::colours()
{
    QFETCH(QString, gtkTheme);
    QFETCH(bool, preferDark);
    QFETCH(QString, themeName);
    QFETCH(QString, qt);
    QFETCH(int, colours);
    GtkSettings s;
    s.themeName = themeName;
    s.preferDark = preferDark;
    const std::optional<kalovin::GtkColours> have = kalovin::gtkColours(s, gtkTheme, QVersionNumber::fromString(qt));
    QCOMPARE(have ? int(*have) : -1, colours);
}

QTEST_GUILESS_MAIN(TestGtkSettings)
#include "tst_gtksettings.moc"
