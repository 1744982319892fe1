#include "model/common/LenientNumber.h"

#include <charconv>
#include <cmath>
#include <string>

namespace {

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

int digitValue(char c)
{
    if (isDigit(c))
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return 99;
}

// The text without blanks, tabs and line feeds. Anything outside ASCII ends a number anyway,
// so it becomes a character that no number contains.
std::string squeezed(QStringView text)
{
    std::string s;
    s.reserve(static_cast<size_t>(text.size()));
    for (QChar c : text) {
        if (c == u' ' || c == u'\t' || c == u'\n')
            continue;
        s.push_back(c.unicode() < 0x80 ? static_cast<char>(c.unicode()) : '\x7f');
    }
    return s;
}

double readRadix(const std::string &s, size_t from, int radix)
{
    double value = 0;
    for (size_t i = from; i < s.size(); ++i) {
        const int d = digitValue(s[i]);
        if (d >= radix)
            break;
        value = value * radix + d;
    }
    return value;
}

} // namespace

double LenientNumber::read(QStringView text)
{
    const std::string s = squeezed(text);
    if (s.size() >= 2 && s[0] == '&') {
        if (s[1] == 'H' || s[1] == 'h')
            return readRadix(s, 2, 16);
        if (s[1] == 'O' || s[1] == 'o')
            return readRadix(s, 2, 8);
        return 0;
    }

    size_t i = 0;
    bool negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-'))
        negative = s[i++] == '-';
    const size_t mantissaStart = i;
    int digits = 0;
    bool point = false;
    // Where the first significant digit stands: its power of ten plus one (123 -> 3,
    // 0.05 -> -1), to tell an overflow from an underflow below.
    long intDigits = 0, leadingZeros = 0;
    bool significant = false;
    for (; i < s.size(); ++i) {
        if (isDigit(s[i])) {
            ++digits;
            significant = significant || s[i] != '0';
            if (!point && significant)
                ++intDigits;
            else if (point && !significant)
                ++leadingZeros;
        } else if (s[i] == '.' && !point) {
            point = true;
        } else {
            break;
        }
    }
    if (digits == 0)
        return 0;
    size_t end = i;
    long exponent = 0;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        size_t j = i + 1;
        bool negativeExponent = false;
        if (j < s.size() && (s[j] == '+' || s[j] == '-'))
            negativeExponent = s[j++] == '-';
        if (j < s.size() && isDigit(s[j])) {
            for (; j < s.size() && isDigit(s[j]); ++j)
                exponent = std::min(exponent * 10 + (s[j] - '0'), 1000000L);
            if (negativeExponent)
                exponent = -exponent;
            end = j;
        }
    }

    double value = 0;
    const char *first = s.data() + mantissaStart;
    const auto [ptr, ec] = std::from_chars(first, s.data() + end, value);
    if (ec == std::errc::result_out_of_range) {
        const long magnitude = (intDigits > 0 ? intDigits : -leadingZeros) + exponent;
        if (!significant || magnitude <= 0)
            return 0;
        return negative ? -HUGE_VAL : HUGE_VAL;
    }
    if (ec != std::errc() || ptr == first)
        return 0;
    return negative ? -value : value;
}

LenientNumber LenientNumber::convert(QStringView text)
{
    const double rounded = std::nearbyint(read(text)); // the default rounding: halves to even
    if (!(rounded >= minimum && rounded <= maximum))
        return {Status::ValueOutOfRange, 0};
    // -0.4 rounds to -0, which is 0 all the same.
    return {Status::Ok, static_cast<qint16>(rounded)};
}

LenientNumber LenientNumber::sum(qint16 a, qint16 b)
{
    const int s = int(a) + int(b);
    if (s < minimum || s > maximum)
        return {Status::SumOutOfRange, 0};
    return {Status::Ok, static_cast<qint16>(s)};
}
