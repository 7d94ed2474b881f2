/*
 * Turns text into numbers and numbers into text without keeping state. Parsing first copies the
 * valid leading part into a plain string and converts only that, while the two-decimal text is
 * worked out wholly in integers, so no binary fraction can shift a rounding.
 */
#include "numbers.h"

#include <charconv>
#include <cmath>
#include <string>

namespace {

bool isBlank(QChar c) {
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r';
}
bool isDigit(QChar c) {
    return c >= u'0' && c <= u'9';
}

} // namespace

double numberParse(QStringView text) {
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && isBlank(text[i]))
        ++i;

    // A plus sign is dropped, since from_chars does not accept one in front.
    std::string number;
    if (i < n && (text[i] == u'+' || text[i] == u'-')) {
        if (text[i] == u'-')
            number += '-';
        ++i;
    }
    bool anyDigit = false;
    while (i < n && isDigit(text[i])) {
        number += char(text[i].unicode());
        anyDigit = true;
        ++i;
    }
    if (i < n && text[i] == u'.') {
        number += '.';
        ++i;
        while (i < n && isDigit(text[i])) {
            number += char(text[i].unicode());
            anyDigit = true;
            ++i;
        }
    }
    if (!anyDigit)
        return 0.0;
    // An exponent counts only when digits follow it.
    if (i < n && (text[i] == u'e' || text[i] == u'E')) {
        // Looks ahead with j, so "2e+" reads as 2.
        qsizetype j = i + 1;
        std::string exponent = "e";
        if (j < n && (text[j] == u'+' || text[j] == u'-')) {
            exponent += char(text[j].unicode());
            ++j;
        }
        if (j < n && isDigit(text[j])) {
            while (j < n && isDigit(text[j])) {
                exponent += char(text[j].unicode());
                ++j;
            }
            number += exponent;
        }
    }

    double value = 0.0;
    const auto result = std::from_chars(number.data(), number.data() + number.size(), value);
    // An out-of-range number such as 1e999 also reads as 0.
    if (result.ec != std::errc())
        return 0.0;
    return value;
}

int nearest(double value) {
    return int(std::nearbyint(value));
}

// floor before the cast makes -2.5 give -3; the cast alone would give -2.
long long integerPart(double value) {
    return (long long)std::floor(value);
}

QString intText(long long value) {
    return QString::number(value);
}

QString twoDecimals(long long numerator, long long denominator) {
    Q_ASSERT(denominator != 0);
    // 128 bits leave room for the factor 200 and for negating the lowest long long.
    __int128 num = numerator;
    __int128 den = denominator;
    if (den < 0) {
        num = -num;
        den = -den;
    }
    const bool negative = num < 0;
    const __int128 magnitude = negative ? -num : num;
    // Hundredths, halves away from zero: floor((200 * |n| + d) / (2 * d)).
    const __int128 hundredths = (200 * magnitude + den) / (2 * den);
    // For 20 / 3, hundredths is 4003 / 6 = 667, split into 6 and 67.
    const long long whole = (long long)(hundredths / 100);
    const int cents = int(hundredths % 100);
    QString text = QString::number(whole) + u'.' + QString::number(cents).rightJustified(2, u'0');
    // -1 / 1000 rounds to 0 hundredths and prints as 0.00 without a sign.
    if (negative && hundredths != 0)
        text.prepend(u'-');
    return text;
}
