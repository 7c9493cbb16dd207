#pragma once
// The state of a run: the eleven variables the window keeps, and the colour
// value that three channels make.

#include <cstdint>
#include <string>

namespace kalovin {

struct Form1State {
    std::int16_t hb1 = 0; // background red
    std::int16_t hb2 = 0; // background green
    std::int16_t hb3 = 0; // background blue
    std::int16_t hf1 = 0; // text red
    std::int16_t hf2 = 0; // text green
    std::int16_t hf3 = 0; // text blue
    std::u16string co; // clipboard text being built
    std::u16string co1; // scratch pieces of it
    std::u16string co2;
    std::int16_t nyuryoku = 0; // 1 while the numeric input panel is open
    std::int16_t flag = 0; // 1 once the value lists have been filled
};

// 0x00BBGGRR for channels 0..255.
constexpr std::int32_t colorvalue(int red, int green, int blue) { return red + 256 * green + 65536 * blue; }

// Typed values are kept within what a slider, a readout and a colour value can hold.
constexpr std::int16_t limitchannel(int value)
{
    return static_cast<std::int16_t>(value < 0 ? 0 : value > 255 ? 255 : value);
}

} // namespace kalovin
