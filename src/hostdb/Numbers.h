#pragma once

#include <QString>

// Number texts: the service-request check-box mask and the next-number rule.
namespace General {

// The number a string of binary digits stands for, as decimal text: the text
// is trimmed (the caller's variable receives the trimmed text), then every "1"
// counts 2 to the power of its distance from the end; other characters count
// nothing. "10000000" gives "128", "" gives "0". Failures: "General.Bin2Num".
QString Bin2Num(QString& text);
QString Bin2Num(QString&& text);

// A whole number given as text, in base 2 without leading zeros, padded on
// the left with "0" to width characters: ("5", 8) gives "00000101", ("0", 7)
// gives "0000000". An empty text gives an empty text. Failures (no number, a
// negative number): "General.Num2Bin", empty.
QString Num2Bin(const QString& text, int width);

// The identifier after text, counting like an odometer over digits and ASCII
// letters from the right: 9 -> 0, Z -> A, z -> a carry one place left; any
// other character is passed over. A carry out of the first character puts "1",
// "A" or "a" in front, or "1" after a leading non-alphanumeric character:
// 1009 -> 1010, PO-0099 -> PO-0100, ZZ -> AAA, -99 -> -100. text itself
// becomes the result. A blank text gives an empty text and stays as it is.
// Failures: "General.Sequence", empty.
QString Sequence(QString& text);
QString Sequence(QString&& text);

} // namespace General
