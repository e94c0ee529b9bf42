/*
 * Links Windows locale ids to Qt locales through a fixed table, and holds a user locale that can
 * be overridden for tests. info answers the profile-style questions from that locale. formatDate
 * and readDate share patternParts, which splits a display pattern into literals, the date
 * separator and d/m/y fields. formatDate writes each part, and readDate checks typed text against
 * the same parts. isDateText applies a looser test that needs no pattern: it tries the likely
 * orders of the numbers and month word it finds.
 */
#include "Locale.h"

#include <QList>
#include <QStringList>
#include <array>

namespace Locale {
namespace {

// A Windows id paired with a Qt locale name; the QLocale built from that name is what the id maps
// to.
struct KnownLocale {
    int lcid;
    const char* name;
};

// Windows ids of the locales a calibration laboratory is likely to run under.
constexpr std::array kKnown{
    KnownLocale{1033, "en_US"},  KnownLocale{2057, "en_GB"},  KnownLocale{3081, "en_AU"},
    KnownLocale{4105, "en_CA"},  KnownLocale{5129, "en_NZ"},  KnownLocale{6153, "en_IE"},
    KnownLocale{7177, "en_ZA"},  KnownLocale{16393, "en_IN"}, KnownLocale{18441, "en_SG"},
    KnownLocale{13321, "en_PH"}, KnownLocale{1031, "de_DE"},  KnownLocale{2055, "de_CH"},
    KnownLocale{3079, "de_AT"},  KnownLocale{4103, "de_LU"},  KnownLocale{5127, "de_LI"},
    KnownLocale{1036, "fr_FR"},  KnownLocale{2060, "fr_BE"},  KnownLocale{3084, "fr_CA"},
    KnownLocale{4108, "fr_CH"},  KnownLocale{5132, "fr_LU"},  KnownLocale{3082, "es_ES"},
    KnownLocale{2058, "es_MX"},  KnownLocale{11274, "es_AR"}, KnownLocale{9226, "es_CO"},
    KnownLocale{13322, "es_CL"}, KnownLocale{10250, "es_PE"}, KnownLocale{8202, "es_VE"},
    KnownLocale{21514, "es_US"}, KnownLocale{1040, "it_IT"},  KnownLocale{2064, "it_CH"},
    KnownLocale{1043, "nl_NL"},  KnownLocale{2067, "nl_BE"},  KnownLocale{1046, "pt_BR"},
    KnownLocale{2070, "pt_PT"},  KnownLocale{1053, "sv_SE"},  KnownLocale{2077, "sv_FI"},
    KnownLocale{1030, "da_DK"},  KnownLocale{1044, "nb_NO"},  KnownLocale{2068, "nn_NO"},
    KnownLocale{1035, "fi_FI"},  KnownLocale{1039, "is_IS"},  KnownLocale{1045, "pl_PL"},
    KnownLocale{1029, "cs_CZ"},  KnownLocale{1051, "sk_SK"},  KnownLocale{1038, "hu_HU"},
    KnownLocale{1048, "ro_RO"},  KnownLocale{1026, "bg_BG"},  KnownLocale{1050, "hr_HR"},
    KnownLocale{1060, "sl_SI"},  KnownLocale{1032, "el_GR"},  KnownLocale{1055, "tr_TR"},
    KnownLocale{1049, "ru_RU"},  KnownLocale{1058, "uk_UA"},  KnownLocale{1061, "et_EE"},
    KnownLocale{1062, "lv_LV"},  KnownLocale{1063, "lt_LT"},  KnownLocale{1041, "ja_JP"},
    KnownLocale{1042, "ko_KR"},  KnownLocale{2052, "zh_CN"},  KnownLocale{1028, "zh_TW"},
    KnownLocale{3076, "zh_HK"},  KnownLocale{4100, "zh_SG"},  KnownLocale{1037, "he_IL"},
    KnownLocale{1025, "ar_SA"},  KnownLocale{3073, "ar_EG"},  KnownLocale{1054, "th_TH"},
    KnownLocale{1066, "vi_VN"},  KnownLocale{1057, "id_ID"},  KnownLocale{1086, "ms_MY"},
    KnownLocale{1081, "hi_IN"},
};

// Set by setUserLocale; while empty, userLocale falls back to the system locale.
std::optional<QLocale> gUserLocale;

// Compares only the parts a name in kKnown fixes, so any locale with the same language, territory
// and script matches.
bool sameLocale(const QLocale& a, const QLocale& b) {
    return a.language() == b.language() && a.territory() == b.territory() &&
           a.script() == b.script();
}

// Qt's day, month and year letters in its own date patterns; dateSeparator skips them.
bool isPatternLetter(QChar c) {
    return c == QLatin1Char('d') || c == QLatin1Char('M') || c == QLatin1Char('y');
}

// Pads to at least two digits: 7 gives "07", while 123 stays "123".
QString twoDigits(int n) {
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

// Month number (1..12) of a name or abbreviation, in the locale or English; 0
// when the word is none.
int monthOfWord(const QString& word, const QLocale& locale) {
    // The trailing period is dropped from both the word and each name, so "Jan." matches a name
    // written with or without one.
    QString w = word;
    if (w.endsWith(QLatin1Char('.')))
        w.chop(1);
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    // The locale is tried before US English, so English names pass under any locale, and the first
    // match wins.
    for (const QLocale& l : {locale, english}) {
        for (int m = 1; m <= 12; ++m) {
            for (QLocale::FormatType f : {QLocale::LongFormat, QLocale::ShortFormat}) {
                QString name = l.monthName(m, f);
                if (name.endsWith(QLatin1Char('.')))
                    name.chop(1);
                // Skips empty names, so a bare "." never counts as a month.
                if (!name.isEmpty() && name.compare(w, Qt::CaseInsensitive) == 0)
                    return m;
            }
        }
    }
    return 0;
}

// Three- or four-digit years stay as written; 999 stays 999.
int fullYear(int y, int digits) {
    if (digits > 2)
        return y;
    // Two-digit years fall into 1930..2029, as the original's runtime read them.
    return y < 30 ? 2000 + y : 1900 + y;
}

// The digit count lets fullYear tell "30", which gives 1930, from "0030", which gives year 30.
struct Number {
    int value;
    int digits;
};

// An impossible day for the month, such as 31 in month 4, makes the date invalid.
bool validDate(const Number& year, int month, const Number& day) {
    return QDate(fullYear(year.value, year.digits), month, day.value).isValid();
}

} // namespace

QLocale userLocale() {
    if (gUserLocale)
        return *gUserLocale;
    // A machine left on the POSIX "C" locale formats as US English does.
    const QLocale system = QLocale::system();
    return system.language() == QLocale::C ? QLocale(QLocale::English, QLocale::UnitedStates)
                                           : system;
}

void setUserLocale(const QLocale& locale) {
    gUserLocale = locale;
}

void resetUserLocale() {
    gUserLocale.reset();
}

// Scans the table in order, building each locale by name; a locale that is not listed gets
// kCustomUnspecified.
int lcidOf(const QLocale& locale) {
    for (const KnownLocale& k : kKnown)
        if (sameLocale(QLocale(QString::fromLatin1(k.name)), locale))
            return k.lcid;
    return kCustomUnspecified;
}

// Both 0 and kCustomUnspecified mean the user's locale; any other unlisted id gives nullopt, which
// info turns into an empty string.
std::optional<QLocale> localeOf(int lcid) {
    if (lcid == 0 || lcid == kCustomUnspecified)
        return userLocale();
    for (const KnownLocale& k : kKnown)
        if (k.lcid == lcid)
            return QLocale(QString::fromLatin1(k.name));
    return std::nullopt;
}

QString shortDatePattern(const QLocale& locale) {
    return locale.dateFormat(QLocale::ShortFormat);
}

// Takes the first unquoted character that is not a blank or a d/M/y letter. "dd.MM.yyyy" gives
// ".", while "d MMM yyyy" has no such character and falls back to "/".
QString dateSeparator(const QLocale& locale) {
    const QString pattern = shortDatePattern(locale);
    bool quoted = false;
    for (QChar c : pattern) {
        if (c == QLatin1Char('\''))
            quoted = !quoted;
        else if (!quoted && !isPatternLetter(c) && !c.isSpace())
            return QString(c);
    }
    return QStringLiteral("/");
}

QString info(int lcid, int type) {
    const std::optional<QLocale> found = localeOf(lcid);
    if (!found)
        return QString();
    const QLocale& l = *found;
    switch (type) {
    case ILanguage:
        // The locale's table id as four lower-case hex digits: en_US, listed as 1033, gives
        // "0409".
        return QStringLiteral("%1").arg(lcidOf(l), 4, 16, QLatin1Char('0'));
    case SDecimal:
        return l.decimalPoint();
    case SThousand:
        return l.groupSeparator();
    case SCurrency:
        return l.currencySymbol();
    case SDate:
        return dateSeparator(l);
    case SShortDate:
        return shortDatePattern(l);
    case SLongDate:
        return l.dateFormat(QLocale::LongFormat);
    case SEngLanguage:
        // Qt's English names for the language and territory.
        return QLocale::languageToString(l.language());
    case SEngCountry:
        return QLocale::territoryToString(l.territory());
    // An unknown type number gives an empty string.
    default:
        return QString();
    }
}

namespace {

// A piece of a display pattern: text that stands as it is (quoted, after
// "\\", or any character that is no token), the date separator "/", or a
// field: d, m or y repeated `run` times.
struct PatternPart {
    // Literal text is written or matched as it is, Separator is the locale's date separator, and
    // Field is a run of d, m or y.
    enum class Kind { Literal, Separator, Field };
    Kind kind = Kind::Literal;
    QString text; // of a literal
    QChar field;  // 'd', 'm' or 'y'
    qsizetype run = 0;

    static PatternPart literal(const QString& text) { return {Kind::Literal, text, QChar(), 0}; }
};

// The letters are case-insensitive, so "MM" and "mm" are the same field and there is no minutes
// token. "dd/mm/yyyy" gives d×2, separator, m×2, separator, y×4.
QList<PatternPart> patternParts(const QString& pattern) {
    QList<PatternPart> parts;
    const qsizetype n = pattern.size();
    for (qsizetype i = 0; i < n;) {
        const QChar c = pattern.at(i);
        const QChar lower = c.toLower();
        if (c == QLatin1Char('"')) {
            const qsizetype close = pattern.indexOf(QLatin1Char('"'), i + 1);
            // An unclosed quote runs to the end of the pattern, and end + 1 then steps past the
            // closing quote or past the end.
            const qsizetype end = close < 0 ? n : close;
            parts.append(PatternPart::literal(pattern.mid(i + 1, end - i - 1)));
            i = end + 1;
        } else if (c == QLatin1Char('\\')) {
            // A backslash at the very end has nothing to escape and adds no part.
            if (i + 1 < n)
                parts.append(PatternPart::literal(QString(pattern.at(i + 1))));
            i += 2;
        } else if (c == QLatin1Char('/')) {
            parts.append({PatternPart::Kind::Separator, QString(), QChar(), 0});
            ++i;
        } else if (lower != QLatin1Char('d') && lower != QLatin1Char('m') &&
                   lower != QLatin1Char('y')) {
            parts.append(PatternPart::literal(QString(c)));
            ++i;
        } else {
            qsizetype run = 1;
            // A run counts the same letter in either case, so "dDd" is one d field of 3.
            while (i + run < n && pattern.at(i + run).toLower() == lower)
                ++run;
            parts.append({PatternPart::Kind::Field, QString(), lower, run});
            i += run;
        }
    }
    return parts;
}

} // namespace

QString formatDate(const QDate& date, const QString& pattern, const QLocale& locale) {
    QString out;
    for (const PatternPart& part : patternParts(pattern)) {
        if (part.kind == PatternPart::Kind::Literal) {
            out += part.text;
            continue;
        }
        if (part.kind == PatternPart::Kind::Separator) {
            // '/' in the pattern becomes the locale's separator: under a short pattern of
            // "dd.MM.yy", "d/m" for 5 March gives "5.3".
            out += dateSeparator(locale);
            continue;
        }
        const qsizetype run = part.run;
        if (part.field == QLatin1Char('d')) {
            // One d gives the day number, two a padded day, three the short weekday name and four
            // or more the long one.
            if (run == 1)
                out += QString::number(date.day());
            else if (run == 2)
                out += twoDigits(date.day());
            else if (run == 3)
                out += locale.dayName(date.dayOfWeek(), QLocale::ShortFormat);
            else
                out += locale.dayName(date.dayOfWeek(), QLocale::LongFormat);
        } else if (part.field == QLatin1Char('m')) {
            if (run == 1)
                out += QString::number(date.month());
            else if (run == 2)
                out += twoDigits(date.month());
            else if (run == 3)
                out += locale.monthName(date.month(), QLocale::ShortFormat);
            else
                out += locale.monthName(date.month(), QLocale::LongFormat);
        } else {
            // A single y is the day of the year (1 February gives 32); two or three give the year
            // modulo 100 (2005 gives "05"); four or more give the full year.
            if (run == 1)
                out += QString::number(date.dayOfYear());
            else if (run < 4)
                out += twoDigits(date.year() % 100);
            else
                out += QString::number(date.year());
        }
    }
    return out;
}

namespace {

// Reads up to `most` digits (at least `least`) at `at`; -1 when there are too few.
int readDigits(const QString& text, qsizetype& at, int least, int most) {
    // The callers ask for at most four digits, so the value stays small. On failure, at has still
    // moved past the digits it read, but the caller then returns an empty date.
    int value = 0;
    int count = 0;
    while (count < most && at < text.size() && text.at(at) >= QLatin1Char('0') &&
           text.at(at) <= QLatin1Char('9')) {
        value = value * 10 + (text.at(at).unicode() - '0');
        ++at;
        ++count;
    }
    return count >= least ? value : -1;
}

// Reads the longest of the names of months (12) or days (7) that the text
// has at `at`, short or long, in the locale or in English; its number counted
// from 1, or 0 for none.
int readName(const QString& text, qsizetype& at, const QLocale& locale, int count) {
    // The longest name that prefixes the text wins, so "June" beats "Jun" when the text holds
    // "June". The locale's names and the C locale's are both tried. When nothing matches, at stays
    // put and the result is 0.
    int found = 0;
    qsizetype longest = 0;
    for (const QLocale& l : {locale, QLocale::c()})
        for (auto format : {QLocale::ShortFormat, QLocale::LongFormat})
            for (int i = 1; i <= count; ++i) {
                const QString name = count == 12 ? l.monthName(i, format) : l.dayName(i, format);
                if (name.size() > longest &&
                    QStringView(text).mid(at).startsWith(name, Qt::CaseInsensitive)) {
                    found = i;
                    longest = name.size();
                }
            }
    at += longest;
    return found;
}

// Two-digit years use the same 1930..2029 window as the Number-based fullYear above.
int fullYear(int twoDigits) {
    return twoDigits < 30 ? 2000 + twoDigits : 1900 + twoDigits;
}

} // namespace

QDate readDate(const QString& typed, const QString& pattern, const QLocale& locale) {
    // Blanks around the whole text are ignored.
    const QString text = typed.trimmed();
    int day = -1, month = -1, year = -1;
    qsizetype at = 0;
    // Matches a case-insensitive prefix and moves at only when it matches.
    const auto literal = [&](const QString& expected) {
        if (!QStringView(text).mid(at).startsWith(expected, Qt::CaseInsensitive))
            return false;
        at += expected.size();
        return true;
    };
    for (const PatternPart& part : patternParts(pattern)) {
        if (part.kind == PatternPart::Kind::Separator) {
            // The plain "/" is always accepted as well, so "5/3" reads under a locale whose
            // separator is ".".
            if (!literal(dateSeparator(locale)) && !literal(QStringLiteral("/")))
                return {};
            continue;
        }
        if (part.kind == PatternPart::Kind::Literal) {
            // Blanks stand for any number of blanks.
            if (!part.text.trimmed().isEmpty()) {
                if (!literal(part.text))
                    return {};
            } else if (at >= text.size() || !text.at(at).isSpace()) {
                return {};
            }
            while (part.text.trimmed().isEmpty() && at < text.size() && text.at(at).isSpace())
                ++at;
            continue;
        }
        const qsizetype run = part.run;
        if (part.field == QLatin1Char('d')) {
            // Days come as one or two digits. A weekday name is only checked as present: its value
            // is thrown away and never compared with the date.
            if (run <= 2 ? (day = readDigits(text, at, 1, 2)) < 0
                         : readName(text, at, locale, 7) == 0)
                return {};
        } else if (part.field == QLatin1Char('m')) {
            // A month is read as a number or a name. A month above 12 passes here and is rejected
            // only by the QDate at the end.
            month = run <= 2 ? readDigits(text, at, 1, 2) : readName(text, at, locale, 12);
            if (month <= 0)
                return {};
        } else if (run == 1) {
            return {}; // a day of the year names no date by itself
        } else {
            const qsizetype start = at;
            // A year shown with two digits is typed with two or four.
            const int y = readDigits(text, at, 2, 4);
            const qsizetype digits = at - start;
            // Four digits are taken as written and two are windowed: "24" gives 2024 and "1999"
            // stays 1999. Three digits, as in "199", are rejected.
            year = y < 0 ? -1 : digits == 4 ? y : fullYear(y);
            if (year < 0 || digits == 3)
                return {};
        }
    }
    // Every character must be used and all three fields read, so a pattern without a year never
    // yields a date. An impossible day such as 31 February gives an invalid QDate.
    if (at != text.size() || day < 1 || month < 1 || year < 1)
        return {};
    return QDate(year, month, day);
}

bool isDateText(const QString& text, const QLocale& locale) {
    QList<Number> numbers;
    int month = 0;
    // Blank, slash, hyphen, period and comma always separate, along with the locale's own
    // separator.
    const QString separators = QStringLiteral(" /-.,") + dateSeparator(locale);
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n;) {
        const QChar c = text.at(i);
        // Only ASCII digits count, so digits from other scripts make the text fail.
        if (c.isDigit() && c.unicode() < 128) {
            qsizetype j = i;
            while (j < n && text.at(j).isDigit() && text.at(j).unicode() < 128)
                ++j;
            // A run longer than four digits, such as "20240101", is never a date part.
            if (j - i > 4)
                return false;
            numbers << Number{text.mid(i, j - i).toInt(), int(j - i)};
            i = j;
        } else if (c.isLetter()) {
            qsizetype j = i;
            // A word takes its periods with it, so "Jan." reaches monthOfWord whole.
            while (j < n && (text.at(j).isLetter() || text.at(j) == QLatin1Char('.')))
                ++j;
            const int m = monthOfWord(text.mid(i, j - i), locale);
            // An unknown word or a second month name makes the text fail.
            if (m == 0 || month != 0)
                return false;
            month = m;
            i = j;
        } else if (separators.contains(c)) {
            ++i;
        } else {
            return false;
        }
    }
    if (month != 0) {
        // One number with a month is a day tested in 2000, a leap year, so "29 Feb" passes.
        if (numbers.size() == 1)
            return QDate(2000, month, numbers[0].value).isValid();
        // Two numbers with a month are a day and a year in either order: "Mar 5 2024" tries
        // 2024-03-05 first and passes.
        if (numbers.size() == 2)
            return validDate(numbers[1], month, numbers[0]) ||
                   validDate(numbers[0], month, numbers[1]);
        return false;
    }
    if (numbers.size() == 3) {
        const Number& a = numbers[0];
        const Number& b = numbers[1];
        const Number& c = numbers[2];
        // Three numbers are tried as month-day-year, then day-month-year, then year-month-day.
        // "13/01/24" fails the first and passes the second as 13 January 2024.
        return validDate(c, a.value, b) || validDate(c, b.value, a) || validDate(a, b.value, c);
    }
    if (numbers.size() == 2) {
        const Number& a = numbers[0];
        const Number& b = numbers[1];
        // Two numbers pass as a month and day in either order in 2000, or as a month followed by a
        // four-digit year, such as "12/2024".
        return QDate(2000, a.value, b.value).isValid() || QDate(2000, b.value, a.value).isValid() ||
               (b.digits == 4 && a.value >= 1 && a.value <= 12);
    }
    // Any other count of numbers, one alone for instance, is not a date.
    return false;
}

} // namespace Locale
