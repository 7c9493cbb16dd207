#pragma once
// A second, deliberately plain reader of typed list texts, written from the
// reading rules alone and sharing nothing with model/: what the random-event
// suite expects of "Done", and what the fuzz target holds the program's
// readers against. Full-width forms (U+FF01..U+FF5E, U+3000) fold to ASCII
// first. Hexadecimal: the run of hex digits from the very first character.
// Decimal: blanks (space, tab, line feed) dropped anywhere, then the longest
// [+-]digits[.digits][(E|e)[+-]digits], rounded half to even. Both saturate
// to -32768..32767.

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <string>
#include <string_view>

namespace kalovin::plain {

// Straight from the rules: fold the full-width forms to ASCII, then match the
// number as a string and do the arithmetic on digit strings.

inline std::u16string folded(std::u16string_view text)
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

inline bool decimalDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

inline long long plainReadhex(std::u16string_view raw)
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

inline long long plainReaddec(std::u16string_view raw)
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
        return 0; // below 0.1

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

} // namespace kalovin::plain
