#pragma once
// Form1, the only window.
// - State: the eleven variables of Form1State (hb1 ... flag), public members
//   of Form1 itself, read and written directly by the handlers.
// - Painting: bcolor() and fontcolor() put the stored colours on the preview
//   (Picture1's background, Label1's text); preview.h paints those two.
// - Layout: the design table in design.cpp, one row per control, one loop;
//   the controls come back as the typed members of Controls (design.h).
// - Handlers: one member per control event (Slider1_Change, Command4_Click,
//   ...), connected by the wiring table in form1.cpp; the Tab walk is there too.
// - The desktop (message boxes, beep, clipboard, end) goes through ui::Platform;
//   screen readers get the interfaces of accessible.cpp.
//
// The controls by their design names:
//   Picture1                 the preview, in the background colour
//   Label1                   "文字の色" on it, the sample text in the text colour
//   Label2 Label3 Label4     "赤" "緑" "青", the captions left of the sliders
//   Slider1 Slider2 Slider3  red, green and blue of the target
//   Label5 Label7 Label9     the red, green and blue hexadecimal readouts
//   Label6 Label8 Label10    the red, green and blue decimal readouts
//   Frame2                   "色の選択", the target: Option1 "背景", Option2 "文字"
//   Frame1                   "クリップボードにコピー", the copy: Option3 "ＲＧＢ" (hexadecimal),
//                            Option4 "２５６色" (decimal), Command1 "実行" (copies)
//   Command3                 "数値入力", opens the numeric input panel
//   Command2                 "終了", ends the program after a question
//   Frame3                   "数値入力", the panel, below the bottom edge until opened
//   Option5 Option6          "ＲＧＢ入力" "２５６色入力": fill the lists, hexadecimal or decimal
//   Label11 Label12 Label13  "赤" "緑" "青" over the value lists
//   Combo1 Combo2 Combo3     the red, green and blue value lists
//   Command4 Command5        "Done" applies the lists' values, "Cansel" closes the panel

#include "design.h"
#include "state.h"

#include <QWidget>

#include <array>
#include <cstdint>

namespace kalovin {

namespace ui {
class Platform;
}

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

    // One colour channel: its slider, its two readouts, its value list and
    // its variables in the two colours.
    struct Channel {
        QSlider *slider;
        QLabel *hexReadout, *decReadout;
        QComboBox *list;
        std::int16_t Form1State::*background, Form1State::*text;
    };

    void build();
    void wire();
    bool inputModeGuard();
    void sliderChange(const Channel &channel);
    void showTarget(std::int16_t red, std::int16_t green, std::int16_t blue);
    void fill(bool hexadecimal);
    void setMainControlsEnabled(bool enabled);
    void writeReadouts(const Channel &channel, int value);
    void endCompositions(bool commit);
    bool selectByArrow(QRadioButton *from, int key);
    void setReadout(QLabel *readout, const QString &text);
    void describeSlider(const Channel &channel);

    ui::Platform &platform_;
    Controls controls_ {};
    std::array<Channel, 3> channels_ {}; // red, green, blue
    // What an input method shows underlined in each list, not yet part of its text.
    std::array<QString, 3> compositions_ {};
    std::array<TabPlace, controlCount> tabOrder_ {};
};

} // namespace kalovin
