#pragma once
// Small helpers shared by the window tests.

#include "form1.h"
#include "scriptedplatform.h"
#include "startup.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPalette>
#include <QSlider>
#include <QTest>

namespace kalovin::test {

inline void setupOnce()
{
    static bool done = false;
    if (!done) {
        setupApplication(*static_cast<QApplication *>(QCoreApplication::instance()));
        done = true;
    }
}

template <class T> T *find(QWidget &form, const char *name)
{
    T *w = form.findChild<T *>(QLatin1String(name));
    if (!w)
        qFatal("no control %s", name);
    return w;
}

// A colour value 0x00BBGGRR as the test's own reading of a QColor.
inline int value(const QColor &c) { return c.red() + 256 * c.green() + 65536 * c.blue(); }

// The test's own number texts, written plainly and apart from the program's:
// readouts without leading zeros, list entries of at least two digits.
inline QString hexReadout(int v) { return QString::number(v, 16).toUpper(); }
inline QString decReadout(int v) { return QString::number(v); }
inline QString hexEntry(int v) { return hexReadout(v).rightJustified(2, u'0'); }
inline QString decEntry(int v) { return decReadout(v).rightJustified(2, u'0'); }
// The colour value of three channels, 0x00BBGGRR.
inline int colourValue(int red, int green, int blue) { return red + 256 * green + 65536 * blue; }

inline int previewBackground(QWidget &form)
{
    return value(find<QWidget>(form, "Picture1")->palette().color(QPalette::Window));
}
inline int previewText(QWidget &form)
{
    return value(find<QLabel>(form, "Label1")->palette().color(QPalette::WindowText));
}

inline QString caption(QWidget &form, const char *name) { return find<QLabel>(form, name)->text(); }

// The six readouts, red hex, red dec, green hex, ... as one text.
inline QString readouts(QWidget &form)
{
    QStringList t;
    for (const char *n : { "Label5", "Label6", "Label7", "Label8", "Label9", "Label10" })
        t << caption(form, n);
    return t.join(' ');
}

inline QString sliders(QWidget &form)
{
    QStringList t;
    for (const char *n : { "Slider1", "Slider2", "Slider3" })
        t << QString::number(find<QSlider>(form, n)->value());
    return t.join(' ');
}

// Everything a person or a caller can see of the window, as one text, to
// show that an event changed nothing.
inline QString snapshot(Form1 &form)
{
    QStringList t;
    t << QStringLiteral("vars %1 %2 %3 %4 %5 %6 [%7] [%8] [%9] %10 %11")
             .arg(form.hb1)
             .arg(form.hb2)
             .arg(form.hb3)
             .arg(form.hf1)
             .arg(form.hf2)
             .arg(form.hf3)
             .arg(QString::fromStdU16String(form.co), QString::fromStdU16String(form.co1),
                 QString::fromStdU16String(form.co2))
             .arg(form.nyuryoku)
             .arg(form.flag);
    t << "readouts " + readouts(form) << "sliders " + sliders(form);
    t << QStringLiteral("preview %1 %2").arg(previewBackground(form)).arg(previewText(form));
    t << QStringLiteral("size %1x%2").arg(form.width()).arg(form.height());
    for (QWidget *w : form.findChildren<QWidget *>()) {
        if (w->objectName().isEmpty())
            continue;
        QString line = w->objectName() + (w->isEnabled() ? " on" : " off");
        if (auto *b = qobject_cast<QAbstractButton *>(w))
            line += b->isChecked() ? " checked" : "";
        if (auto *c = qobject_cast<QComboBox *>(w))
            line += QStringLiteral(" [%1] %2 %3")
                        .arg(c->currentText())
                        .arg(c->count())
                        .arg(c->count() ? c->itemText(c->count() - 1) : "");
        t << line;
    }
    return t.join('\n');
}

// A fresh window on a scripted desktop.
struct Fixture {
    ui::ScriptedPlatform platform;
    Form1 form { platform };
    template <class T> T *get(const char *name) { return find<T>(form, name); }
};

} // namespace kalovin::test
