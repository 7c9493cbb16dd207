// libFuzzer target for the two readers of typed list texts, readhex and
// readdec. Each input is turned into a UTF-16 text and read by the program's
// readers and by a second, deliberately plain reader written here from the
// reading rules alone (nothing shared with model/). Any difference, or a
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

// ---- The plain reader -------------------------------------------------------
// Straight from the rules: fold the full-width forms to ASCII, then match the
// number as a string and do the arithmetic on digit strings.

std::u16string folded(std::u16string_view text)
{
    std::u16string out(text);
    for (char16_t &c : out) {
        if (c >= 0xFF01 && c <= 0xFF5E)
            c = char16_t(c - 0xFF01 + 0x21);
        else if (c == 0x3000)
            c = u' ';
    }
    return out;
}

bool decimalDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

long long plainReadhex(std::u16string_view raw)
{
    const std::u16string text = folded(raw);
    std::string run;
    for (char16_t c : text) {
        if (decimalDigit(c) || (c >= u'A' && c <= u'F') || (c >= u'a' && c <= u'f'))
            run.push_back(char(c));
        else
            break;
    }
    // Leading zeros add nothing; more than four significant hex digits is
    // at least 0x10000, beyond the 16-bit range.
    const std::size_t first = run.find_first_not_of('0');
    if (first == std::string::npos)
        return 0;
    run.erase(0, first);
    if (run.size() > 4)
        return 32767;
    const long long v = std::strtoll(run.c_str(), nullptr, 16);
    return v > 32767 ? 32767 : v;
}

long long plainReaddec(std::u16string_view raw)
{
    std::u16string text;
    for (char16_t c : folded(raw))
        if (c != u' ' && c != u'\t' && c != u'\n')
            text.push_back(c);

    std::size_t i = 0;
    auto digitsAt = [&](std::size_t &at) {
        std::string d;
        while (at < text.size() && decimalDigit(text[at]))
            d.push_back(char(text[at++]));
        return d;
    };

    bool negative = false;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-'))
        negative = text[i++] == u'-';
    const std::string whole = digitsAt(i);
    std::string fraction;
    if (i < text.size() && text[i] == u'.') {
        std::size_t j = i + 1;
        fraction = digitsAt(j);
        if (!whole.empty() || !fraction.empty())
            i = j;
    }
    if (whole.empty() && fraction.empty())
        return 0;

    long long exponent = 0;
    if (i < text.size() && (text[i] == u'E' || text[i] == u'e')) {
        std::size_t j = i + 1;
        bool expNegative = false;
        if (j < text.size() && (text[j] == u'+' || text[j] == u'-'))
            expNegative = text[j++] == u'-';
        // Past a billion the exponent decides alone: the texts are far shorter.
        for (char c : digitsAt(j))
            exponent = exponent > 1'000'000'000 ? exponent : exponent * 10 + (c - '0');
        if (expNegative)
            exponent = -exponent;
    }

    // All digits in a row, and where the point stands among them.
    std::string digits = whole + fraction;
    long long point = static_cast<long long>(whole.size()) + exponent;
    const std::size_t first = digits.find_first_not_of('0');
    if (first == std::string::npos)
        return 0;
    digits.erase(0, first);
    point -= static_cast<long long>(first);

    // Now digits[0] is not zero and the value is 0.digits * 10^point.
    const long long limit = negative ? 32768 : 32767;
    if (point > 5)
        return negative ? -32768 : 32767;
    if (point < 0)
        return 0;  // below 0.1

    std::string intPart = digits.substr(0, std::min<std::size_t>(point, digits.size()));
    while (intPart.size() < static_cast<std::size_t>(point))
        intPart.push_back('0');
    const std::string rest = point < static_cast<long long>(digits.size()) ? digits.substr(point) : "";
    long long n = intPart.empty() ? 0 : std::stoll(intPart);

    // Half to even: above a half goes up, exactly a half goes to the even one.
    if (!rest.empty()) {
        const bool aboveHalf = rest[0] > '5' || (rest[0] == '5' && rest.find_first_not_of('0', 1) != std::string::npos);
        const bool exactlyHalf = rest[0] == '5' && rest.find_first_not_of('0', 1) == std::string::npos;
        if (aboveHalf || (exactlyHalf && n % 2 == 1))
            ++n;
    }
    if (n > limit)
        n = limit;
    return negative ? -n : n;
}

void describe(const char *which, std::u16string_view text, long long model, long long plain)
{
    std::fprintf(stderr, "%s disagrees: model %lld, plain reader %lld, text of %zu units:", which, model, plain,
                 text.size());
    for (std::size_t i = 0; i < text.size() && i < 200; ++i)
        std::fprintf(stderr, " %04X", unsigned(text[i]));
    std::fprintf(stderr, text.size() > 200 ? " ...\n" : "\n");
}

}  // namespace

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
