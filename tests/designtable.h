#pragma once
// The window as designed, written out by the tests on their own and never
// read from the program, so that a control the program puts one row off
// fails the checks that rely on it (the offscreen design checks, the clicks
// and pixel checks of the end-to-end suite). Sizes in twips, 15 to a pixel;
// places from the container's inner top-left.

namespace kalovin::design {

enum Kind { Picture, Label, Slider, Frame, Option, Command, Combo };
inline constexpr int none = -1;

// Name, kind, container, left, top, width, height (twips), caption, text
// colour, background colour (0x00BBGGRR, none = the platform's or
// transparent), framed, right-aligned.
struct Row {
    const char *name;
    Kind kind;
    const char *in;
    int left, top, width, height;
    const char *caption;
    int text, back;
    bool framed, right;
};

inline constexpr Row rows[] = {
    { "Picture1", Picture, "Form1", 120, 120, 6615, 2535, "", none, 0x000000, true, false },
    { "Label1", Label, "Picture1", 1680, 840, 2895, 855, "文字の色", 0xFFFFFF, none, false, false },
    { "Label2", Label, "Form1", 120, 2760, 255, 255, "赤", 0x0000FF, 0xFFFFFF, true, true },
    { "Slider1", Slider, "Form1", 480, 2760, 5055, 255, "", none, none, false, false },
    { "Label5", Label, "Form1", 5640, 2760, 375, 255, "0", none, 0xFFFFFF, true, true },
    { "Label6", Label, "Form1", 6120, 2760, 375, 255, "00", none, 0xFFFFFF, true, true },
    { "Label3", Label, "Form1", 120, 3120, 255, 255, "緑", 0x00C000, 0xFFFFFF, true, true },
    { "Slider2", Slider, "Form1", 480, 3120, 5055, 255, "", none, none, false, false },
    { "Label7", Label, "Form1", 5640, 3120, 375, 255, "0", none, 0xFFFFFF, true, true },
    { "Label8", Label, "Form1", 6120, 3120, 375, 255, "00", none, 0xFFFFFF, true, true },
    { "Label4", Label, "Form1", 120, 3480, 255, 255, "青", 0xFF0000, 0xFFFFFF, true, true },
    { "Slider3", Slider, "Form1", 480, 3480, 5055, 255, "", none, none, false, false },
    { "Label9", Label, "Form1", 5640, 3480, 375, 255, "0", none, 0xFFFFFF, true, true },
    { "Label10", Label, "Form1", 6120, 3480, 375, 255, "00", none, 0xFFFFFF, true, true },
    { "Frame2", Frame, "Form1", 120, 3840, 1695, 735, "色の選択", none, 0xC0C0C0, false, false },
    { "Option1", Option, "Frame2", 120, 360, 735, 255, "背景", none, 0xC0C0C0, false, false },
    { "Option2", Option, "Frame2", 840, 360, 735, 255, "文字", none, 0xC0C0C0, false, false },
    { "Frame1", Frame, "Form1", 1920, 3840, 2775, 735, "クリップボードにコピー", none, 0xC0C0C0, false, false },
    { "Option3", Option, "Frame1", 120, 360, 975, 255, "ＲＧＢ", none, 0xC0C0C0, false, false },
    { "Option4", Option, "Frame1", 960, 360, 855, 255, "２５６色", none, 0xC0C0C0, false, false },
    { "Command1", Command, "Frame1", 1920, 240, 615, 375, "実行", none, 0xC0C0C0, false, false },
    { "Command3", Command, "Form1", 4800, 4080, 975, 375, "数値入力", none, 0xC0C0C0, false, false },
    { "Command2", Command, "Form1", 5760, 4080, 975, 375, "終了", none, 0xC0C0C0, false, false },
    { "Frame3", Frame, "Form1", 120, 4680, 6135, 1095, "数値入力", none, 0xC0C0C0, false, false },
    { "Option5", Option, "Frame3", 240, 360, 1215, 255, "ＲＧＢ入力", none, 0xC0C0C0, false, false },
    { "Option6", Option, "Frame3", 240, 720, 1215, 255, "２５６色入力", none, 0xC0C0C0, false, false },
    { "Label11", Label, "Frame3", 1800, 240, 255, 255, "赤", 0x0000FF, 0xFFFFFF, true, true },
    { "Label12", Label, "Frame3", 2640, 240, 255, 255, "緑", 0x00C000, 0xFFFFFF, true, true },
    { "Label13", Label, "Frame3", 3480, 240, 255, 255, "青", 0xFF0000, 0xFFFFFF, true, true },
    { "Combo1", Combo, "Frame3", 1800, 600, 735, 300, "--", none, none, false, false },
    { "Combo2", Combo, "Frame3", 2640, 600, 735, 300, "--", none, none, false, false },
    { "Combo3", Combo, "Frame3", 3480, 600, 735, 300, "--", none, none, false, false },
    { "Command4", Command, "Frame3", 4440, 600, 735, 375, "Done", none, none, false, false },
    { "Command5", Command, "Frame3", 5280, 600, 735, 375, "Cansel", none, none, false, false },
};

// The window's client area on the screen, and its two heights: the design
// height with the numeric input panel out of view, and with it in view.
inline constexpr int clientLeft = 1140, clientTop = 1515, clientWidth = 6780;
inline constexpr int heightClosed = 4635, heightOpen = 5880;

} // namespace kalovin::design
