#pragma once
// The number texts of the window: readouts, list entries, the two readers of
// typed or picked list texts, and the two clipboard notations. Pure functions,
// locale-free: ASCII digits and upper-case A-F only.

#include <cstdint>
#include <string>
#include <string_view>

namespace kalovin {

// Readouts: no leading zeros. 0 -> "0", 200 -> "C8" / "200".
std::u16string hextext(int value);
std::u16string dectext(int value);

// List entries: hexitem always two digits ("00".."FF"); decitem at least two
// ("00".."09", "10".."255").
std::u16string hexitem(int value);
std::u16string decitem(int value);

// Readers. Both never fail: a text that does not start with a number reads 0,
// and a number beyond the 16-bit range saturates to -32768 or 32767. Before
// reading, full-width forms (U+FF01..U+FF5E, U+3000) fold to ASCII, so what a
// Japanese input method types reads like its ASCII form. Linear in the text.
//
// readhex: the longest run of hex digits from the very first character.
// readdec: blanks (space, tab, line feed) are ignored anywhere; then the
// longest prefix [+-]digits[.digits][(E|e)[+-]digits], rounded half to even.
// That a leading blank makes a hexadecimal text read 0 but not a decimal one
// is the design's, kept on purpose.
std::int16_t readhex(std::u16string_view text);
std::int16_t readdec(std::u16string_view text);

// Clipboard notations: "#RRGGBB" and "R , G , B" (decitem texts: 5 is "05"
// here and "5" in a readout, the design's, kept on purpose).
std::u16string rgbcopy(int red, int green, int blue);
std::u16string deccopy(int red, int green, int blue);

} // namespace kalovin
