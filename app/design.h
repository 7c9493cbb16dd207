#pragma once
// Form1's controls as designed: the table of their places, captions, colours
// and settings (design.cpp), and the factory that builds them from it.

#include "twips.h"

#include <QPalette>

#include <array>

class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QSlider;
class QWidget;

namespace kalovin {

class PictureArea;
class SampleLabel;

// The 34 controls by their design names (form1.h says what each is for), in
// the order of the design table. Every member is set by buildDesign.
struct Controls {
    PictureArea *Picture1;
    SampleLabel *Label1;
    QLabel *Label2;
    QSlider *Slider1;
    QLabel *Label5, *Label6;
    QLabel *Label3;
    QSlider *Slider2;
    QLabel *Label7, *Label8;
    QLabel *Label4;
    QSlider *Slider3;
    QLabel *Label9, *Label10;
    QGroupBox *Frame2;
    QRadioButton *Option1, *Option2;
    QGroupBox *Frame1;
    QRadioButton *Option3, *Option4;
    QPushButton *Command1, *Command3, *Command2;
    QGroupBox *Frame3;
    QRadioButton *Option5, *Option6;
    QLabel *Label11, *Label12, *Label13;
    QComboBox *Combo1, *Combo2, *Combo3;
    QPushButton *Command4, *Command5;
};
inline constexpr int controlCount = 34;
static_assert(sizeof(Controls) == controlCount * sizeof(void *), "one pointer per control");

// A control's place in the design's Tab order.
struct TabPlace {
    QWidget *widget;
    int tabIndex;
    bool tabStop; // false where the design marks the control no tab stop
};

struct Design {
    Controls controls;
    std::array<TabPlace, controlCount> tabOrder; // by tab index, first to last
};

// Creates the controls on `form` in their design state: places, captions,
// colours, frames, focus policies, accessible names.
Design buildDesign(QWidget *form);

// The window's own colours (grey, with readable disabled captions).
QPalette windowPalette();

// Sets one role of the widget's palette to a colour value 0x00BBGGRR.
void setColour(QWidget *w, QPalette::ColorRole role, int value);

// A readout's accessible name without its number ("赤 16進"); the window
// adds the number with every text it writes.
inline constexpr const char *readoutNameProperty = "kalovinReadoutName";

} // namespace kalovin
