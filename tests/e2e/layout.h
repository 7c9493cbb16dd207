#pragma once
// Where each control of the window must be, as designed: the tests' own
// design table (twips from the container's inner top-left, 15 twips to a
// pixel), with the screen rectangles the suite clicks and reads.

#include "../designtable.h"
#include "twips.h"

#include <QRect>
#include <QString>

#include <cstring>
#include <stdexcept>

namespace e2e {

// One row of the tests' design table: name, container, place and size.
using Place = kalovin::design::Row;
inline constexpr const auto &places = kalovin::design::rows;

using kalovin::design::clientLeft;
using kalovin::design::clientTop;
using kalovin::design::clientWidth;
using kalovin::design::heightClosed;
using kalovin::design::heightOpen;

// The sunken border of the picture area, inside which its label is placed.
inline constexpr int pictureBorder = 2;

using kalovin::px;

inline const Place &place(const char *name)
{
    for (const Place &p : places) {
        if (std::strcmp(p.name, name) == 0)
            return p;
    }
    throw std::invalid_argument(name);
}

// The control's outer rectangle in pixels of the design size, from the
// client area's top-left.
inline QRect clientRect(const char *name)
{
    const Place &p = place(name);
    QPoint origin;
    if (std::strcmp(p.in, "Form1") != 0) {
        const QRect container = clientRect(p.in);
        const int inset = std::strcmp(p.in, "Picture1") == 0 ? pictureBorder : 0;
        origin = container.topLeft() + QPoint(inset, inset);
    }
    return QRect(origin.x() + px(p.left), origin.y() + px(p.top), px(p.width), px(p.height));
}

} // namespace e2e
