/*
 * Decides which typed characters each vendor-screen box rule keeps or changes, and builds the date
 * or date-and-time stamp that goes into a notes box. Both functions depend only on their
 * arguments, including the locale's own short date and time patterns.
 */
#include "EntryRules.h"

namespace vendors {
namespace {

bool isAsciiDigit(QChar c) {
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// The locale's short date pattern with the year written in full.
QString fullYearDatePattern(const QLocale& locale) {
    QString pattern = locale.dateFormat(QLocale::ShortFormat);
    // A two-digit year pattern such as "M/d/yy" becomes "M/d/yyyy"; a pattern that already holds
    // "yyyy" is left as it is.
    if (!pattern.contains(QLatin1String("yyyy")))
        pattern.replace(QLatin1String("yy"), QLatin1String("yyyy"));
    return pattern;
}

QString timePattern(const QLocale& locale) {
    const QString shortTime = locale.timeFormat(QLocale::ShortFormat);
    // Locales whose short time shows AM/PM get a 12-hour time with seconds; all others get a
    // 24-hour time with seconds.
    return shortTime.contains(QLatin1String("ap"), Qt::CaseInsensitive)
               ? QStringLiteral("h:mm:ss AP")
               : QStringLiteral("HH:mm:ss");
}

} // namespace

std::optional<QChar> typedCharacter(EntryRule rule, QChar typed) {
    // Control characters and DEL pass under every rule, so editing keys keep working in filtered
    // boxes.
    if (typed.unicode() < 32 || typed.unicode() == 127)
        return typed;
    switch (rule) {
    case EntryRule::Free:
        return typed;
    case EntryRule::Capitals:
        return typed.toUpper();
    case EntryRule::UsPostalCode:
        if (isAsciiDigit(typed) || typed == QLatin1Char('-'))
            return typed;
        return std::nullopt;
    case EntryRule::Digits:
        if (isAsciiDigit(typed))
            return typed;
        return std::nullopt;
    case EntryRule::Phone:
        if (QStringLiteral("0123456789-() x").contains(typed))
            return typed;
        return std::nullopt;
    }
    // Reached only for a rule value outside the listed cases.
    return typed;
}

QString notesStamp(const QDateTime& now, bool withTime, const QLocale& locale) {
    QString stamp = locale.toString(now.date(), fullYearDatePattern(locale));
    if (withTime)
        stamp += QLatin1Char(' ') + locale.toString(now.time(), timePattern(locale));
    return stamp;
}

} // namespace vendors
