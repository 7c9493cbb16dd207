#include "numtext.h"

#include <algorithm>
#include <array>

namespace kalovin {
namespace {

constexpr char16_t hexdigits[] = u"0123456789ABCDEF";

std::u16string digits(int value, int base, std::size_t minwidth)
{
    // Only 0..255 reach these from the window; anything else still gets a
    // well-formed text rather than undefined behaviour.
    const bool negative = value < 0;
    auto magnitude = negative ? -static_cast<std::int64_t>(value) : static_cast<std::int64_t>(value);
    std::u16string out;
    do {
        out.push_back(hexdigits[magnitude % base]);
        magnitude /= base;
    } while (magnitude != 0);
    while (out.size() < minwidth)
        out.push_back(u'0');
    if (negative)
        out.push_back(u'-');
    std::reverse(out.begin(), out.end());
    return out;
}

// Full-width ASCII variants and the ideographic space read as their ASCII forms.
constexpr char16_t fold(char16_t c)
{
    if (c >= 0xFF01 && c <= 0xFF5E)
        return static_cast<char16_t>(c - 0xFEE0);
    if (c == 0x3000)
        return u' ';
    return c;
}

constexpr int hexvalue(char16_t c)
{
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    if (c >= u'A' && c <= u'F')
        return c - u'A' + 10;
    if (c >= u'a' && c <= u'f')
        return c - u'a' + 10;
    return -1;
}

constexpr bool isdigit(char16_t c) { return c >= u'0' && c <= u'9'; }
constexpr bool isblank(char16_t c) { return c == u' ' || c == u'\t' || c == u'\n'; }

constexpr std::int64_t int16max = 32767;
constexpr std::int64_t int16min = -32768;

std::int16_t saturate(std::int64_t v) { return static_cast<std::int16_t>(std::clamp(v, int16min, int16max)); }

// Walks a text with blanks skipped and full-width forms folded.
class DecimalCursor {
public:
    explicit DecimalCursor(std::u16string_view text)
        : text_(text)
    {
        skip();
    }
    bool atEnd() const { return pos_ >= text_.size(); }
    char16_t peek() const { return atEnd() ? u'\0' : fold(text_[pos_]); }
    void next()
    {
        ++pos_;
        skip();
    }
    std::size_t mark() const { return pos_; }
    void reset(std::size_t mark) { pos_ = mark; }

private:
    void skip()
    {
        while (pos_ < text_.size() && isblank(fold(text_[pos_])))
            ++pos_;
    }
    std::u16string_view text_;
    std::size_t pos_ = 0;
};

} // namespace

std::u16string hextext(int value) { return digits(value, 16, 1); }
std::u16string dectext(int value) { return digits(value, 10, 1); }
std::u16string hexitem(int value) { return digits(value, 16, 2); }
std::u16string decitem(int value) { return digits(value, 10, 2); }

std::int16_t readhex(std::u16string_view text)
{
    std::int64_t value = 0;
    for (char16_t c : text) {
        const int d = hexvalue(fold(c));
        if (d < 0)
            break;
        // Past the 16-bit range the result is fixed; keep reading cheaply.
        value = std::min<std::int64_t>(value * 16 + d, int16max + 1);
    }
    return saturate(value);
}

std::int16_t readdec(std::u16string_view text)
{
    DecimalCursor in(text);

    bool negative = false;
    if (in.peek() == u'+' || in.peek() == u'-') {
        negative = in.peek() == u'-';
        in.next();
    }

    // The mantissa as significant digits (leading zeros dropped) and a decimal
    // exponent. Only the first few significant digits can matter for a 16-bit
    // result; beyond them we only remember whether any was non-zero.
    constexpr std::size_t kept = 7;
    std::array<int, kept> sig {};
    std::int64_t count = 0; // significant digits seen
    bool stickyNonzero = false; // a non-zero digit beyond the kept ones
    std::int64_t exponent = 0; // value = 0.d1d2d3... * 10^(count + exponent)
    bool anyDigit = false;

    auto take = [&](int d, bool fractional) {
        anyDigit = true;
        if (count == 0 && d == 0) {
            if (fractional)
                --exponent;
            return;
        }
        if (count < static_cast<std::int64_t>(kept))
            sig[count] = d;
        else if (d != 0)
            stickyNonzero = true;
        ++count;
        if (fractional)
            --exponent;
    };

    while (isdigit(in.peek())) {
        take(in.peek() - u'0', false);
        in.next();
    }
    if (in.peek() == u'.') {
        const auto beforePoint = in.mark();
        in.next();
        if (!anyDigit && !isdigit(in.peek())) {
            in.reset(beforePoint);
        } else {
            while (isdigit(in.peek())) {
                take(in.peek() - u'0', true);
                in.next();
            }
        }
    }
    if (!anyDigit)
        return 0;

    if (in.peek() == u'E' || in.peek() == u'e') {
        in.next();
        bool expNegative = false;
        if (in.peek() == u'+' || in.peek() == u'-') {
            expNegative = in.peek() == u'-';
            in.next();
        }
        std::int64_t e = 0;
        while (isdigit(in.peek())) {
            // Capped far beyond what can still change the 16-bit result.
            e = std::min<std::int64_t>(e * 10 + (in.peek() - u'0'), 1'000'000'000'000LL);
            in.next();
        }
        // "1E" or "1E+" without digits: the exponent part was not a number,
        // and contributes nothing.
        exponent += expNegative ? -e : e;
    }

    if (count == 0)
        return 0; // all zeros, "-0" included

    // Digits before the decimal point.
    const std::int64_t intDigits = count + exponent;
    if (intDigits > 5)
        return negative ? static_cast<std::int16_t>(int16min) : static_cast<std::int16_t>(int16max);

    std::int64_t whole = 0;
    int roundDigit = 0; // first digit after the point
    bool restNonzero = stickyNonzero;
    if (intDigits <= 0) {
        if (intDigits == 0)
            roundDigit = sig[0];
        for (std::int64_t i = intDigits == 0 ? 1 : 0; i < std::min<std::int64_t>(count, kept); ++i)
            restNonzero = restNonzero || sig[i] != 0;
    } else {
        for (std::int64_t i = 0; i < intDigits; ++i)
            whole = whole * 10 + (i < count ? sig[i] : 0);
        if (intDigits < count) {
            roundDigit = sig[intDigits];
            for (std::int64_t i = intDigits + 1; i < std::min<std::int64_t>(count, kept); ++i)
                restNonzero = restNonzero || sig[i] != 0;
        }
    }
    // Round half to even.
    if (roundDigit > 5 || (roundDigit == 5 && (restNonzero || whole % 2 == 1)))
        ++whole;
    return saturate(negative ? -whole : whole);
}

// Appending in place: GCC 12 at -O3 warns falsely (-Wrestrict) on u"#" + s.
std::u16string rgbcopy(int red, int green, int blue)
{
    std::u16string out(1, u'#');
    out.append(hexitem(red)).append(hexitem(green)).append(hexitem(blue));
    return out;
}

std::u16string deccopy(int red, int green, int blue)
{
    std::u16string out = decitem(red);
    out.append(u" , ").append(decitem(green)).append(u" , ").append(decitem(blue));
    return out;
}

} // namespace kalovin
