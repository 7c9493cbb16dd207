#include "checks.h"

#include "layout.h"
#include "session.h"

#include <cmath>
#include <cstring>

namespace e2e {

QString eventually(const std::function<QString()> &check)
{
    QString why;
    waitUntil([&] { return (why = check()).isEmpty(); });
    return why;
}

double blendOnWhite(Rgb pixel, Rgb colour)
{
    double share = 0;
    int weight = 0;
    for (int shift : { 16, 8, 0 }) {
        const int have = int(pixel >> shift & 0xFF), full = int(colour >> shift & 0xFF);
        if (255 - full > weight) {
            weight = 255 - full;
            share = double(255 - have) / weight;
        }
    }
    for (int shift : { 16, 8, 0 }) {
        const int have = int(pixel >> shift & 0xFF), full = int(colour >> shift & 0xFF);
        if (std::abs(255 - share * (255 - full) - have) > 14)
            return -1;
    }
    return share;
}

QString checkCaption(Session &s, const char *label, Rgb colour)
{
    if (const QString why = checkSunkenWhite(s, label); !why.isEmpty())
        return why;
    const int t = s.pixels(1);
    const QRect inner = s.rect(label).adjusted(t, t, -t, -t);
    const Shot shot = s.desk.grab(inner);
    int strokes = 0;
    for (Rgb p : shot.pixels) {
        const double share = blendOnWhite(p, colour);
        if (share < 0)
            return QStringLiteral("%1 shows %2, which is not %3 on white")
                .arg(QLatin1String(label), hex(p), hex(colour));
        strokes += share > 0.6;
    }
    if (strokes < 4 * t * t)
        return QStringLiteral("%1 has only %2 pixels of its caption").arg(QLatin1String(label)).arg(strokes);
    return {};
}

QString checkSunkenWhite(Session &s, const char *label)
{
    const QRect r = s.rect(label);
    const int t = s.pixels(1); // the border is one pixel of the design size
    const Shot shot = s.desk.grab(r);
    auto fail = [&](const char *what, QPoint p) {
        return QStringLiteral("%1 (%2,%3 %4x%5): %6 at %7,%8 is %9")
            .arg(QLatin1String(label))
            .arg(r.x() - s.origin.x())
            .arg(r.y() - s.origin.y())
            .arg(r.width())
            .arg(r.height())
            .arg(QLatin1String(what))
            .arg(p.x() - s.origin.x())
            .arg(p.y() - s.origin.y())
            .arg(hex(shot.at(p)));
    };
    // Sample the edges away from the corners, where the two shades meet.
    for (int i = 2 * t; i < r.width() - 2 * t; ++i) {
        if (shot.at(r.x() + i, r.y()) != borderDark)
            return fail("top border", { r.x() + i, r.y() });
        if (shot.at(r.x() + i, r.bottom()) != white)
            return fail("bottom border", { r.x() + i, r.bottom() });
    }
    for (int i = 2 * t; i < r.height() - 2 * t; ++i) {
        if (shot.at(r.x(), r.y() + i) != borderDark)
            return fail("left border", { r.x(), r.y() + i });
        if (shot.at(r.right(), r.y() + i) != white)
            return fail("right border", { r.right(), r.y() + i });
    }
    // Inside: white, apart from the caption's strokes. Three grey pixels in
    // a row are the window showing through; one alone can be a stroke's
    // anti-aliased edge.
    const QRect inner = r.adjusted(t, t, -t, -t);
    int paper = 0;
    for (int y = inner.top(); y <= inner.bottom(); ++y) {
        for (int x = inner.left(); x <= inner.right(); ++x) {
            if (x + 2 <= inner.right() && shot.at(x, y) == grey && shot.at(x + 1, y) == grey
                && shot.at(x + 2, y) == grey)
                return fail("inside", { x, y });
            paper += shot.at(x, y) == white;
        }
    }
    if (paper < inner.width() * inner.height() / 2)
        return fail("inside mostly not white, e.g.", inner.center());
    return {};
}

// Sides where a neighbour overlaps it (the neighbour lies on top) are left out.
QString checkButton(Session &s, const char *button)
{
    const QRect r = s.rect(button);
    const int t = s.pixels(1);
    const struct {
        const char *side;
        QPoint edge, out;
    } sides[] = {
        { "top", { r.center().x(), r.top() }, { 0, -1 } },
        { "bottom", { r.center().x(), r.bottom() }, { 0, 1 } },
        { "left", { r.left(), r.center().y() }, { -1, 0 } },
        { "right", { r.right(), r.center().y() }, { 1, 0 } },
    };
    for (const auto &side : sides) {
        const QPoint outside = side.edge + side.out * t, inside = side.edge - side.out * (t + 1);
        bool overlapped = false;
        for (const Place &p : places) {
            if (std::strcmp(p.name, button) != 0 && std::strcmp(p.in, place(button).in) == 0
                && s.rect(p.name).contains(side.edge))
                overlapped = true;
        }
        if (overlapped)
            continue;
        auto level = [&](QPoint p) { return int(s.desk.pixel(p) >> 8 & 0xFF); };
        if (!(level(side.edge) + 0x18 < level(outside) && level(side.edge) + 0x18 < level(inside)))
            return QStringLiteral("%1: no outline on its %2 edge at %3,%4 (%5, outside %6, inside %7)")
                .arg(QLatin1String(button), QLatin1String(side.side))
                .arg(side.edge.x() - s.origin.x())
                .arg(side.edge.y() - s.origin.y())
                .arg(hex(s.desk.pixel(side.edge)), hex(s.desk.pixel(outside)), hex(s.desk.pixel(inside)));
    }
    return {};
}

QString difference(const Shot &want, const Shot &have, const QString &what)
{
    if (want.rect.size() != have.rect.size())
        return QStringLiteral("%1: %2x%3 px, expected %4x%5")
            .arg(what)
            .arg(have.rect.width())
            .arg(have.rect.height())
            .arg(want.rect.width())
            .arg(want.rect.height());
    int differing = 0;
    QPoint first;
    for (int y = 0; y < want.rect.height(); ++y) {
        for (int x = 0; x < want.rect.width(); ++x) {
            const std::size_t i = std::size_t(y * want.rect.width() + x);
            if (want.pixels[i] != have.pixels[i] && differing++ == 0)
                first = QPoint(x, y);
        }
    }
    if (!differing)
        return {};
    return QStringLiteral("%1: %2 pixels differ, the first at %3,%4 (%5, expected %6)")
        .arg(what)
        .arg(differing)
        .arg(first.x())
        .arg(first.y())
        .arg(hex(have.at(have.rect.topLeft() + first)), hex(want.at(want.rect.topLeft() + first)));
}

} // namespace e2e
