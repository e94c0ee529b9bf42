/*
 * Wraps the platform Locale layer with the program's own rules: the field separator, the user's
 * locale id, locale texts capped in length, and a date pattern tested on today's date before use.
 */
#include "Localizing.h"

#include "ErrorReporting.h"
#include "platform/Clock.h"

namespace Localizing {

QString FieldSeparator() {
    return QString(QChar(31));
}

int GetUserLCID() {
    return Locale::lcidOf(Locale::userLocale());
}

QString GetLocaleInfo(int lcid, int infoType) {
    return reportErrors("Localizing.GetLocaleInfo", QString(),
                        [&] { return Locale::info(lcid, infoType).left(254); });
}

QString DateFormatFor(int lcid) {
    const QLocale locale = Locale::localeOf(lcid).value_or(Locale::userLocale());
    QString pattern = GetLocaleInfo(lcid, Locale::SShortDate);
    pattern.replace(QStringLiteral("MMM"), QStringLiteral("Mmm"));
    // Today is formatted with the candidate pattern and read back; the pattern is kept only if the
    // text is a date in that locale.
    if (!Locale::isDateText(Locale::formatDate(Clock::today(), pattern, locale), locale))
        pattern = QStringLiteral("d Mmm yyyy");
    return pattern.toLower();
}

} // namespace Localizing
