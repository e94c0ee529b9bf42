#pragma once

#include <QChar>
#include <QDateTime>
#include <QLocale>
#include <QString>
#include <optional>

namespace vendors {

// What the vendor screen's boxes let the user type.
enum class EntryRule {
    Free,         // anything
    Capitals,     // letters become capitals (the free state box)
    UsPostalCode, // digits and "-" (the postal code in US English)
    Digits,       // digits (the turnaround time)
    Phone,        // the characters of "0123456789-() x", exactly
};

// The character a typed character becomes in a box with the rule, or none when
// the rule drops it. Control characters (backspace) always pass.
std::optional<QChar> typedCharacter(EntryRule rule, QChar typed);

// The text F3 (today) or F4 (now) puts into a notes box: the locale's short
// date with the full year, followed for F4 by a blank and the time with
// seconds ("3/15/2024 10:30:00 AM" in US English).
QString notesStamp(const QDateTime& now, bool withTime, const QLocale& locale);

} // namespace vendors
