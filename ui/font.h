#pragma once
// The window's face. The choice is per platform: font_fontconfig.cpp (with
// the narrowing of fontconfig in fontconfig_narrow.cpp), font_win.cpp.

#include <QFont>

namespace kalovin::ui {

// fontconfig's best match for a Japanese sans-serif of dual width (MS Gothic
// on Windows), at 9 points: a gothic whose half-width characters are half its
// full-width ones (IPAGothic from the set-up), so that "255" takes 18 of a readout's 23 px.
// (IPAexGothic, proportional, sets it 22.6 px wide.)
QFont japaneseUiFont();

// Starts the fontconfig query of japaneseUiFont() on a thread of its own, so
// that fontconfig reads its configuration and caches while Qt connects to
// the display; japaneseUiFont() then waits for the answer. It also leaves
// fontconfig, and so Qt's font database, with only the faces the program
// draws with (the face's family, the fallbacks for the user's languages and
// for the kana of the program's own texts), so that the start-up costs the
// same however many fonts are installed. Call it once, before QApplication
// is made. Where there is no fontconfig it does nothing.
void prepareUiFont();

} // namespace kalovin::ui
