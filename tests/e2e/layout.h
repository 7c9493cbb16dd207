#pragma once
// Where each control of the window must be, as designed: twips from the
// container's inner top-left, 15 twips to a pixel. Written out here on its
// own, not read from the program, so that a control the program puts one row
// off lands somewhere the clicks and pixel checks of the suite do not expect.

#include <QRect>
#include <QString>

#include <cstring>
#include <stdexcept>

namespace e2e {

struct Place {
    const char *name;
    const char *in; // container
    int left, top, width, height; // twips
};

inline constexpr Place places[] = {
    { "Picture1", "Form1", 120, 120, 6615, 2535 },
    { "Label1", "Picture1", 1680, 840, 2895, 855 },
    { "Label2", "Form1", 120, 2760, 255, 255 },
    { "Slider1", "Form1", 480, 2760, 5055, 255 },
    { "Label5", "Form1", 5640, 2760, 375, 255 },
    { "Label6", "Form1", 6120, 2760, 375, 255 },
    { "Label3", "Form1", 120, 3120, 255, 255 },
    { "Slider2", "Form1", 480, 3120, 5055, 255 },
    { "Label7", "Form1", 5640, 3120, 375, 255 },
    { "Label8", "Form1", 6120, 3120, 375, 255 },
    { "Label4", "Form1", 120, 3480, 255, 255 },
    { "Slider3", "Form1", 480, 3480, 5055, 255 },
    { "Label9", "Form1", 5640, 3480, 375, 255 },
    { "Label10", "Form1", 6120, 3480, 375, 255 },
    { "Frame2", "Form1", 120, 3840, 1695, 735 },
    { "Option1", "Frame2", 120, 360, 735, 255 },
    { "Option2", "Frame2", 840, 360, 735, 255 },
    { "Frame1", "Form1", 1920, 3840, 2775, 735 },
    { "Option3", "Frame1", 120, 360, 975, 255 },
    { "Option4", "Frame1", 960, 360, 855, 255 },
    { "Command1", "Frame1", 1920, 240, 615, 375 },
    { "Command3", "Form1", 4800, 4080, 975, 375 },
    { "Command2", "Form1", 5760, 4080, 975, 375 },
    { "Frame3", "Form1", 120, 4680, 6135, 1095 },
    { "Option5", "Frame3", 240, 360, 1215, 255 },
    { "Option6", "Frame3", 240, 720, 1215, 255 },
    { "Label11", "Frame3", 1800, 240, 255, 255 },
    { "Label12", "Frame3", 2640, 240, 255, 255 },
    { "Label13", "Frame3", 3480, 240, 255, 255 },
    { "Combo1", "Frame3", 1800, 600, 735, 300 },
    { "Combo2", "Frame3", 2640, 600, 735, 300 },
    { "Combo3", "Frame3", 3480, 600, 735, 300 },
    { "Command4", "Frame3", 4440, 600, 735, 375 },
    { "Command5", "Frame3", 5280, 600, 735, 375 },
};

// The window's client area on the screen, and its two heights.
inline constexpr int clientLeft = 1140, clientTop = 1515, clientWidth = 6780;
inline constexpr int heightClosed = 4635, heightOpen = 5880;
// The sunken border of the picture area, inside which its label is placed.
inline constexpr int pictureBorder = 2;

constexpr int px(int twips) { return twips / 15; }

inline const Place &place(const char *name)
{
    for (const Place &p : places) {
        if (std::strcmp(p.name, name) == 0)
            return p;
    }
    throw std::invalid_argument(name);
}

// The control's outer rectangle in device pixels of the client area.
inline QRect clientRect(const char *name, int scale = 1)
{
    const Place &p = place(name);
    QPoint origin;
    if (std::strcmp(p.in, "Form1") != 0) {
        const QRect container = clientRect(p.in, 1);
        const int inset = std::strcmp(p.in, "Picture1") == 0 ? pictureBorder : 0;
        origin = container.topLeft() + QPoint(inset, inset);
    }
    const QRect r(origin.x() + px(p.left), origin.y() + px(p.top), px(p.width), px(p.height));
    return QRect(r.x() * scale, r.y() * scale, r.width() * scale, r.height() * scale);
}

} // namespace e2e
