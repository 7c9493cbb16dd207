#pragma once
// Form1, the only window.
// - State: the eleven variables of Form1State (hb1 ... flag), public members
//   of Form1 itself, read and written directly by the handlers.
// - Painting: bcolor() and fontcolor() put the stored colours on the preview
//   (Picture1's background, Label1's text); preview.h paints those two.
// - Layout: the design table in form1.cpp, one row per control, one loop.
// - Handlers: one member per control event (Slider1_Change, Command4_Click,
//   ...), connected by the wiring table in form1.cpp.
// - The desktop (message boxes, beep, clipboard, end) goes through ui::Platform.

#include "state.h"

#include <QHash>
#include <QWidget>

#include <array>

class QComboBox;
class QFrame;
class QLabel;
class QPushButton;
class QRadioButton;
class QSlider;

namespace kalovin {

namespace ui {
class Platform;
}

// Twips to device-independent pixels: 15 twips a pixel at 96 dpi. Qt scales
// device-independent pixels on HiDPI screens, so the ratio holds there too.
constexpr int px(int twips) { return twips / 15; }

class Form1 : public QWidget, public Form1State {
public:
    // Window geometry in twips.
    static constexpr int screenLeft = 1140; // client area's top-left on the screen
    static constexpr int screenTop = 1515;
    static constexpr int clientWidth = 6780;
    static constexpr int outerClosed = 5040; // panel out of view
    static constexpr int outerOpen = 6285; // panel in view
    static constexpr int frameAllowance = 405; // title bar and borders within an outer height

    explicit Form1(ui::Platform &platform, QWidget *parent = nullptr);
    ~Form1() override;

    // The preview takes the stored colours.
    void bcolor();
    void fontcolor();

    // Outer height in twips (title bar and borders included); the window keeps
    // its width and top edge and grows or shrinks at the bottom.
    void setOuterHeight(int twips);

    void Form_Load();
    void Slider1_Change();
    void Slider2_Change();
    void Slider3_Change();
    void Option1_Click();
    void Option2_Click();
    void Option3_Click();
    void Option4_Click();
    void Command1_Click();
    void Command2_Click();
    void Command3_Click();
    void Command4_Click();
    void Command5_Click();
    void Option5_Click();
    void Option6_Click();

protected:
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;
    bool focusNextPrevChild(bool next) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // One stop of the Tab order: a control, or an option group on its
    // selected option, covering the tab indexes first to last.
    struct TabStop {
        QWidget *widget;
        int first, last;
    };
    QList<TabStop> tabStops() const;
    void focusFirstPanelStop();

    void build();
    void wire();
    bool inputModeGuard();
    void sliderChange(int k);
    void showTarget(std::int16_t red, std::int16_t green, std::int16_t blue);
    void fill(bool hexadecimal);
    void setMainControlsEnabled(bool enabled);
    void writeReadouts(int k, int value);
    void setReadout(QLabel *readout, const QString &text);

    std::int16_t &background(int k);
    std::int16_t &text(int k);
    QSlider *slider(int k) const;
    QLabel *hexReadout(int k) const;
    QLabel *decReadout(int k) const;
    QComboBox *combo(int k) const;
    QRadioButton *option(int n) const;
    QWidget *control(const char *name) const;

    ui::Platform &platform_;
    QHash<QString, QWidget *> controls_;
    std::array<int, 34> tabIndex_ {};
    std::array<QWidget *, 34> byRow_ {};
};

} // namespace kalovin
