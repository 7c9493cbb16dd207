// libFuzzer target for the two readers of typed list texts, readhex and
// readdec. Each input is turned into a UTF-16 text and read by the program's
// readers and by a second, deliberately plain reader written from the
// reading rules alone (tests/plainreader.h, nothing shared with model/). Any difference, or a
// result outside the 16-bit range, aborts, and libFuzzer keeps the input.
//
// Bytes to text, so that ASCII, the full-width forms and any other unit are
// all a byte or three away:
//   0x00..0x7F  the ASCII character itself
//   0x80..0xDF  U+FF00 + (byte - 0x80): the full-width block, U+FF00..U+FF5F,
//               its edges included
//   0xE0        U+3000, the ideographic space
//   0xE1..0xFF  the next two bytes, little-endian, are one raw UTF-16 unit
//               (surrogates and all); with fewer than two left, the byte's
//               Latin-1 character
#include "../tests/plainreader.h"
#include "numtext.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

std::u16string totext(const std::uint8_t *data, std::size_t size)
{
    std::u16string text;
    text.reserve(size);
    for (std::size_t i = 0; i < size; ++i) {
        const std::uint8_t b = data[i];
        if (b < 0x80)
            text.push_back(char16_t(b));
        else if (b < 0xE0)
            text.push_back(char16_t(0xFF00 + (b - 0x80)));
        else if (b == 0xE0)
            text.push_back(u'\u3000');
        else if (size - i >= 3) {
            text.push_back(char16_t(data[i + 1] | (data[i + 2] << 8)));
            i += 2;
        } else
            text.push_back(char16_t(b));
    }
    return text;
}

using kalovin::plain::plainReaddec;
using kalovin::plain::plainReadhex;

void describe(const char *which, std::u16string_view text, long long model, long long plain)
{
    std::fprintf(
        stderr, "%s disagrees: model %lld, plain reader %lld, text of %zu units:", which, model, plain, text.size());
    for (std::size_t i = 0; i < text.size() && i < 200; ++i)
        std::fprintf(stderr, " %04X", unsigned(text[i]));
    std::fprintf(stderr, text.size() > 200 ? " ...\n" : "\n");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::u16string text = totext(data, size);

    const long long hex = kalovin::readhex(text);
    const long long plainHex = plainReadhex(text);
    const long long dec = kalovin::readdec(text);
    const long long plainDec = plainReaddec(text);

    bool bad = false;
    if (hex != plainHex || hex < 0 || hex > 32767) {
        describe("readhex", text, hex, plainHex);
        bad = true;
    }
    if (dec != plainDec || dec < -32768 || dec > 32767) {
        describe("readdec", text, dec, plainDec);
        bad = true;
    }
    if (bad)
        std::abort();
    return 0;
}
