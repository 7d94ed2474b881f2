#pragma once

#include <QString>
#include <QStringView>

// Number rules shared by both windows.

// Reads the longest leading number of a text: leading blanks are skipped, an optional sign, digits
// with "." as the decimal point whatever the locale, and an optional exponent. An empty or
// non-numeric text reads as 0; nothing ever fails.
double numberParse(QStringView text);

// Integer conversion: to the nearest integer, ties to even (2.5 gives 2, 3.5 gives 4).
int nearest(double value);

// The integer part, rounded down.
long long integerPart(double value);

// Plain decimal digits, "-" for negatives, no leading blank.
QString intText(long long value);

// The "0.00" text of the exact quotient numerator / denominator, halves rounded away from zero
// (1 / 8 gives "0.13"). The denominator must not be 0.
QString twoDecimals(long long numerator, long long denominator);
