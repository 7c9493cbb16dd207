#pragma once
// Checks of what a Session shows, each giving a failed check as a sentence
// (empty when it holds), and CHECK, which fails the scenario with it.

#include "desktop.h"

#include <QString>
#include <QTest>

#include <functional>

namespace e2e {

struct Session;

// The channels' colours of the captions.
constexpr Rgb red = rgb(255, 0, 0);
constexpr Rgb green = rgb(0, 192, 0);
constexpr Rgb blue = rgb(0, 0, 255);

// Repeats a check until it passes or time is up: a window just resized or
// mapped may not have been painted yet. Gives the last reason it failed.
QString eventually(const std::function<QString()> &check);

// How much of `colour` a pixel laid over white shows: the share 0 to 1 it
// was blended with, or -1 if the pixel is no such blend (another colour).
// Small captions are anti-aliased, so few of their pixels are the pure colour.
double blendOnWhite(Rgb pixel, Rgb colour);

// A channel caption: the sunken white box of the table's size and place,
// with the caption in its channel's colour and no other colour inside.
QString checkCaption(Session &s, const char *label, Rgb colour);
// A framed label on white: the border exactly on the table's rectangle,
// dark above and left, white below and right, and white inside it.
QString checkSunkenWhite(Session &s, const char *label);
// A push button's outline lies on the table's rectangle: on each side, the
// edge pixel is darker than the pixels just outside and just inside it.
QString checkButton(Session &s, const char *button);

// Where two shots of the same size differ; empty if nowhere.
QString difference(const Shot &want, const Shot &have, const QString &what);

} // namespace e2e

// A failed check as a sentence, or empty; with how the program ended, if it has.
#define CHECK(expression)                                                                                              \
    do {                                                                                                               \
        const QString why_ = (expression);                                                                             \
        const QString ended_ = e2e::programEnded();                                                                    \
        QVERIFY2(why_.isEmpty(), qPrintable(ended_.isEmpty() ? why_ : why_ + QStringLiteral(" (") + ended_ + ')'));    \
    } while (false)
