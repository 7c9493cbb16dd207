// The Windows program as Windows reads it: the icon resource at 16 and 32
// pixels (the XPM artwork, pixel for pixel, transparency included), the
// manifest, the version resource, and the GUI subsystem (no console window).

#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QTest>
#include <QXmlStreamReader>

#include <windows.h>

namespace {

// Inspects the built executable at the path in KALOVIN_EXE without running it, and compares what
// it carries with values written out in the tests. The icon and manifest tests map it as a data
// file, the version test asks the version API, and the subsystem test reads the raw header bytes.
// The two manifest tests share one parser, which turns the XML into a flat list and reports
// failure through an error string that must be checked before the list is used. The tests share
// nothing else but constants, so they can run in any order.
const QString exe = QStringLiteral(KALOVIN_EXE);

// Looks a string up in the block for language 0411 (Japanese) and code page 04B0 (1200, Unicode),
// so strings filed under another language or code page are not found. A missing name gives
// "(none)", which then shows up as the actual value in the failed comparison.
QString versionString(const std::vector<char> &info, const wchar_t *name)
{
    void *value = nullptr;
    UINT length = 0;
    const std::wstring path = std::wstring(L"\\StringFileInfo\\041104B0\\") + name;
    if (!VerQueryValueW(info.data(), path.c_str(), &value, &length) || !value)
        return QStringLiteral("(none)");
    // The value points into info, so it is copied out here, up to its terminating null.
    return QString::fromWCharArray(static_cast<const wchar_t *>(value));
}

// One start tag of the manifest. Nesting is not kept: a lookup goes by namespace and name,
// wherever the element stands.
struct ManifestElement {
    QString ns;
    QString name;
    QXmlStreamAttributes attributes;
    QString text;
};

// The manifest resource (RT_MANIFEST 1, the one CreateProcess reads), its
// elements in document order.
std::vector<ManifestElement> manifestElements(QString *error)
{
    // Loaded as data, the program runs no code and needs none of its DLLs to be found. The cast
    // works because wchar_t is 16 bits on Windows, as QString's units are.
    HMODULE module = LoadLibraryExW(reinterpret_cast<const wchar_t *>(exe.utf16()), nullptr,
        LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    if (!module) {
        *error = QStringLiteral("cannot load ") + exe;
        return {};
    }
    // 24 is the numeric value of RT_MANIFEST.
    HRSRC found = FindResourceW(module, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24));
    if (!found) {
        FreeLibrary(module);
        *error = QStringLiteral("no manifest resource (RT_MANIFEST, id 1)");
        return {};
    }
    const auto *data = static_cast<const char *>(LockResource(LoadResource(module, found)));
    // This constructor copies the bytes, which must happen before FreeLibrary unmaps the resource
    // they lie in.
    const QByteArray xml(data, int(SizeofResource(module, found)));
    FreeLibrary(module);

    std::vector<ManifestElement> elements;
    QXmlStreamReader reader(xml);
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement()) {
            elements.push_back({ reader.namespaceUri().toString(), reader.name().toString(), reader.attributes(), {} });
        } else if (reader.isCharacters() && !reader.isWhitespace() && !elements.empty()) {
            // Text goes to the element opened last, which is right for elements without children.
            // It is appended because the reader may deliver one text in several pieces.
            elements.back().text += reader.text();
        }
    }
    // atEnd() is also true after a parse error, so the loop ends there and the elements read so
    // far are still returned. The error string alone tells a broken manifest from a whole one.
    if (reader.hasError())
        *error
            = QStringLiteral("the manifest is not XML: line %1: %2").arg(reader.lineNumber()).arg(reader.errorString());
    return elements;
}

const QString asmV3 = QStringLiteral("urn:schemas-microsoft-com:asm.v3");
const QString compatibility = QStringLiteral("urn:schemas-microsoft-com:compatibility.v1");

} // namespace

class TestResources : public QObject {
    Q_OBJECT

private slots:
    void icon_data()
    {
        QTest::addColumn<int>("size");
        QTest::addColumn<QString>("xpm");
        QTest::newRow("16") << 16 << QStringLiteral(KALOVIN_XPM16);
        QTest::newRow("32") << 32 << QStringLiteral(KALOVIN_XPM32);
    }

    void icon()
    {
        QFETCH(int, size);
        QFETCH(QString, xpm);
        HMODULE module = LoadLibraryExW(reinterpret_cast<const wchar_t *>(exe.utf16()), nullptr,
            LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
        QVERIFY2(module, qPrintable(exe));
        // LoadImageW scales another image when the wanted size is absent, so a non-null icon
        // doesn't prove that the size exists; the pixel comparison has to show that. Without
        // LR_SHARED the handle belongs to the test, hence DestroyIcon.
        auto *icon = static_cast<HICON>(LoadImageW(module, MAKEINTRESOURCEW(1), IMAGE_ICON, size, size, 0));
        QVERIFY2(icon, "no icon resource 1");
        // The pixels are copied into a QImage, so the icon and the module can be released before
        // any check below returns early.
        const QImage got = QImage::fromHICON(icon).convertToFormat(QImage::Format_ARGB32);
        DestroyIcon(icon);
        FreeLibrary(module);

        QImageReader reader(xpm, "xpm");
        const QImage want = reader.read().convertToFormat(QImage::Format_ARGB32);
        QVERIFY2(!want.isNull(), qPrintable(reader.errorString()));
        QCOMPARE(got.size(), want.size());
        for (int y = 0; y < size; ++y) {
            for (int x = 0; x < size; ++x) {
                // Both images are ARGB32, so one comparison covers colour and alpha. 0x00FFFFFF
                // against 0x00000000 passes, both being fully transparent, while 0xFF000000
                // against 0x00000000 fails.
                const QRgb g = got.pixel(x, y), w = want.pixel(x, y);
                // A transparent pixel has no colour to compare.
                if (g != w && (qAlpha(g) != 0 || qAlpha(w) != 0)) {
                    // Eight hex digits, alpha first: opaque red prints as ffff0000.
                    const QString message = QStringLiteral("pixel (%1, %2) is #%3, the artwork has #%4")
                                                .arg(x)
                                                .arg(y)
                                                .arg(g, 8, 16, QLatin1Char('0'))
                                                .arg(w, 8, 16, QLatin1Char('0'));
                    QFAIL(qPrintable(message));
                }
            }
        }
    }

    // Each row: an element (namespace, name) that must be in the manifest,
    // with that value in the attribute, or as its text where no attribute is
    // named.
    void manifest_data()
    {
        QTest::addColumn<QString>("ns");
        QTest::addColumn<QString>("element");
        QTest::addColumn<QString>("attribute");
        QTest::addColumn<QString>("value");
        QTest::newRow("Windows 10 and 11") << compatibility << QStringLiteral("supportedOS") << QStringLiteral("Id")
                                           << QStringLiteral("{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}");
        QTest::newRow("asInvoker") << asmV3 << QStringLiteral("requestedExecutionLevel") << QStringLiteral("level")
                                   << QStringLiteral("asInvoker");
        QTest::newRow("no UI access") << asmV3 << QStringLiteral("requestedExecutionLevel")
                                      << QStringLiteral("uiAccess") << QStringLiteral("false");
        QTest::newRow("dpiAware") << QStringLiteral("http://schemas.microsoft.com/SMI/2005/WindowsSettings")
                                  << QStringLiteral("dpiAware") << QString() << QStringLiteral("true/pm");
        QTest::newRow("dpiAwareness") << QStringLiteral("http://schemas.microsoft.com/SMI/2016/WindowsSettings")
                                      << QStringLiteral("dpiAwareness") << QString()
                                      << QStringLiteral("PerMonitorV2,PerMonitor");
        QTest::newRow("activeCodePage") << QStringLiteral("http://schemas.microsoft.com/SMI/2019/WindowsSettings")
                                        << QStringLiteral("activeCodePage") << QString() << QStringLiteral("UTF-8");
        QTest::newRow("longPathAware") << QStringLiteral("http://schemas.microsoft.com/SMI/2016/WindowsSettings")
                                       << QStringLiteral("longPathAware") << QString() << QStringLiteral("true");
    }

    // Passes at the first element that matches in namespace, name and value, so further elements
    // of that name with other values do no harm here. The values that didn't match are gathered
    // for the failure message.
    void manifest()
    {
        QFETCH(QString, ns);
        QFETCH(QString, element);
        QFETCH(QString, attribute);
        QFETCH(QString, value);
        QString error;
        const std::vector<ManifestElement> elements = manifestElements(&error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QStringList seen;
        for (const ManifestElement &e : elements) {
            if (e.ns != ns || e.name != element)
                continue;
            // Text is trimmed because the XML may put line breaks around it. An absent attribute
            // reads as an empty string and is listed as "" in the message.
            const QString got = attribute.isEmpty() ? e.text.trimmed() : e.attributes.value(attribute).toString();
            if (got == value)
                return;
            seen << QStringLiteral("\"%1\"").arg(got);
        }
        // One arg() call with all five strings fills the places in a single pass, so a percent
        // sign in a manifest value is not taken for a place marker.
        const QString message
            = QStringLiteral("no <%1%2> \"%3\" in {%4}; found: %5")
                  .arg(element, attribute.isEmpty() ? QString() : QStringLiteral(" ") + attribute, value, ns,
                      seen.isEmpty() ? QStringLiteral("no such element") : seen.join(QStringLiteral(", ")));
        QFAIL(qPrintable(message));
    }

    // Windows 10 and 11 alone: Qt 6's DLLs import what Windows 8.1 and older
    // lack, so the manifest promises no older Windows.
    void supportedOsOnlyWindows10And11()
    {
        QString error;
        const std::vector<ManifestElement> elements = manifestElements(&error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QStringList ids;
        for (const ManifestElement &e : elements) {
            if (e.ns == compatibility && e.name == QStringLiteral("supportedOS"))
                ids << e.attributes.value(QStringLiteral("Id")).toString();
        }
        // Joining the ids checks their number as well: a second supportedOS makes the string
        // longer, and none at all leaves it empty.
        QCOMPARE(ids.join(QLatin1Char(' ')), QStringLiteral("{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}"));
    }

    void version()
    {
        const auto *path = reinterpret_cast<const wchar_t *>(exe.utf16());
        DWORD handle = 0;
        const DWORD size = GetFileVersionInfoSizeW(path, &handle);
        QVERIFY2(size > 0, "no version resource");
        std::vector<char> info(size);
        QVERIFY(GetFileVersionInfoW(path, 0, size, info.data()));

        // VerQueryValueW sets this to an address inside info, so info must outlive its use.
        VS_FIXEDFILEINFO *fixed = nullptr;
        UINT length = 0;
        QVERIFY(VerQueryValueW(info.data(), L"\\", reinterpret_cast<void **>(&fixed), &length));
        // The high word holds the major and the low word the minor number: 4.0 is 0x00040000.
        QCOMPARE(HIWORD(fixed->dwProductVersionMS), 4u);
        QCOMPARE(LOWORD(fixed->dwProductVersionMS), 0u);
        QCOMPARE(fixed->dwFileType, DWORD(VFT_APP));

        QCOMPARE(versionString(info, L"ProductName"), QString::fromUtf16(u"ＫＡＬＯＶＩＮ"));
        QCOMPARE(versionString(info, L"ProductVersion"), QStringLiteral("4.0"));
        QCOMPARE(versionString(info, L"FileVersion"), QStringLiteral("4.0"));
        QCOMPARE(versionString(info, L"OriginalFilename"), QStringLiteral("kalovin.exe"));
    }

    // The PE header's subsystem field: 2 is the Windows GUI, 3 the console.
    void guiSubsystem()
    {
        QFile file(exe);
        QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(exe));
        const QByteArray head = file.read(4096);
        // The DOS header takes 0x40 bytes and its last four, from 0x3C, hold the offset of the PE
        // header, so this check must precede u32(0x3C).
        QVERIFY(head.size() > 0x40 && head.startsWith("MZ"));
        // Reads a little-endian number. The quint8 casts keep a byte such as 0x80 from being
        // sign-extended where char is signed.
        const auto u32 = [&](int at) {
            return quint32(quint8(head[at])) | quint32(quint8(head[at + 1])) << 8 | quint32(quint8(head[at + 2])) << 16
                | quint32(quint8(head[at + 3])) << 24;
        };
        const int pe = int(u32(0x3C));
        // The last byte read below is at pe + 24 + 69, which is pe + 0x5D. With pe at 0x80, the
        // field lies at 0xDC and 0xDD, and the header must fall within the 4096 bytes read.
        QVERIFY(pe + 0x5E < head.size());
        // The length is given because the signature contains null bytes, at which a plain string
        // literal would be cut off.
        QCOMPARE(head.mid(pe, 4), QByteArray("PE\0\0", 4));
        // The optional header follows the 24 bytes of signature and file header.
        const int subsystem = quint8(head[pe + 24 + 68]) | quint8(head[pe + 24 + 69]) << 8;
        QCOMPARE(subsystem, 2);
    }
};

// QImage and its readers work without a QGuiApplication, so the tests need no platform plugin.
QTEST_GUILESS_MAIN(TestResources)
#include "tst_resources.moc"
