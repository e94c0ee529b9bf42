/*
 * Adds scalar functions, a LIKE override and a NOCASE collation to an engine connection, so that
 * translated host SQL can call them. The date helpers read their arguments through valueDate. It
 * takes stored yyyy-mm-dd text directly and hands other spellings to the dialect normaliser; an
 * unreadable date makes the helper return NULL. Results go back as UTF-8 text or integers.
 * registerFunctions is the entry point and runs once per connection. It marks the clock and user
 * functions non-deterministic.
 */
#include "Functions.h"

#include "TypeChecks.h"
#include "platform/Clock.h"
#include "platform/db/Field.h"
#include "platform/db/TextCompare.h"
#include "platform/db/dialect/Translator.h"

#include <QDate>
#include <sqlite3.h>

namespace db::sqlite {
namespace {

void resultText(sqlite3_context* ctx, const QString& text) {
    // SQLITE_TRANSIENT makes the engine copy the bytes, because utf8 is freed when this returns.
    const QByteArray utf8 = text.toUtf8();
    sqlite3_result_text(ctx, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
}

QString valueText(sqlite3_value* v) {
    return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_value_text(v)),
                             sqlite3_value_bytes(v));
}

// Reads count ASCII digits starting at index from. Any non-digit gives -1, which callers treat as
// unreadable; the bytes '0','7' give 7.
int digits(const unsigned char* s, int from, int count) {
    int n = 0;
    for (int i = from; i < from + count; ++i) {
        if (s[i] < '0' || s[i] > '9')
            return -1;
        n = n * 10 + (s[i] - '0');
    }
    return n;
}

// Dates are stored as "yyyy-mm-dd" text; other spellings the host accepts are
// read too. Null or unreadable values give an invalid date.
QDate valueDate(sqlite3_value* v) {
    if (sqlite3_value_type(v) == SQLITE_NULL)
        return QDate();
    const unsigned char* s = sqlite3_value_text(v);
    const int n = sqlite3_value_bytes(v);
    // Fast path for stored text, which needs dashes at positions 4 and 7. Anything after the tenth
    // byte, such as a time, is ignored. Digits that form no real date, such as month 13, give an
    // invalid date here with no second attempt.
    if (n >= 10 && s[4] == '-' && s[7] == '-') {
        const int y = digits(s, 0, 4), m = digits(s, 5, 2), d = digits(s, 8, 2);
        if (y >= 0 && m >= 0 && d >= 0)
            return QDate(y, m, d);
    }
    // Other spellings go through the dialect normaliser. An empty result means unreadable;
    // otherwise its first ten characters are read as yyyy-MM-dd.
    const QString normal = dialect::normaliseDateLiteral(valueText(v));
    return normal.isEmpty() ? QDate()
                            : QDate::fromString(normal.left(10), QStringLiteral("yyyy-MM-dd"));
}

// Part names are compared in lower case, so 'Month' and 'MONTH' both match.
QString datePart(sqlite3_value* v) {
    return valueText(v).toLower();
}

void today(sqlite3_context* ctx, int, sqlite3_value**) {
    resultText(ctx, Clock::today().toString(QStringLiteral("yyyy-MM-dd")));
}

void now(sqlite3_context* ctx, int, sqlite3_value**) {
    resultText(ctx, Clock::now().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")));
}

void currentUser(sqlite3_context* ctx, int, sqlite3_value**) {
    // The user data is the QString pointer given to registerFunctions and is read at each call. A
    // later change to that string therefore shows in later results.
    resultText(ctx, *static_cast<const QString*>(sqlite3_user_data(ctx)));
}

// One template serves qv_year, qv_month and qv_day. Part is the QDate accessor applied to the
// parsed argument.
template <int (QDate::*Part)() const>
void datePiece(sqlite3_context* ctx, int, sqlite3_value** argv) {
    const QDate d = valueDate(argv[0]);
    if (!d.isValid())
        sqlite3_result_null(ctx);
    else
        sqlite3_result_int(ctx, (d.*Part)());
}

void dateOnly(sqlite3_context* ctx, int, sqlite3_value** argv) {
    const QDate d = valueDate(argv[0]);
    if (!d.isValid())
        sqlite3_result_null(ctx);
    else
        resultText(ctx, d.toString(QStringLiteral("yyyy-MM-dd")));
}

void datePartOf(sqlite3_context* ctx, int, sqlite3_value** argv) {
    const QString part = datePart(argv[0]);
    const QDate d = valueDate(argv[1]);
    if (!d.isValid()) {
        sqlite3_result_null(ctx);
        return;
    }
    // An unknown part name gives 0, not NULL.
    int value = 0;
    if (part == QLatin1String("year"))
        value = d.year();
    else if (part == QLatin1String("month"))
        value = d.month();
    else if (part == QLatin1String("day"))
        value = d.day();
    else if (part == QLatin1String("week"))
        value = d.weekNumber();
    else if (part == QLatin1String("weekday"))
        value = d.dayOfWeek() % 7 + 1; // 1 = Sunday, as the host counts
    else if (part == QLatin1String("dayofyear"))
        value = d.dayOfYear();
    sqlite3_result_int(ctx, value);
}

void dateDiff(sqlite3_context* ctx, int, sqlite3_value** argv) {
    const QString part = datePart(argv[0]);
    const QDate a = valueDate(argv[1]);
    const QDate b = valueDate(argv[2]);
    if (!a.isValid() || !b.isValid()) {
        sqlite3_result_null(ctx);
        return;
    }
    qint64 value = 0;
    // Results are b minus a. Weeks truncate toward zero, so -10 days gives -1. Months and years
    // use only the calendar fields: from month 11 of year Y to month 2 of year Y+1 gives
    // ((Y+1)*12+2) minus (Y*12+11), which is 3, whatever the days. An unknown part gives 0.
    if (part == QLatin1String("day"))
        value = a.daysTo(b);
    else if (part == QLatin1String("week"))
        value = a.daysTo(b) / 7;
    else if (part == QLatin1String("month"))
        value = (b.year() * 12 + b.month()) - (a.year() * 12 + a.month());
    else if (part == QLatin1String("year"))
        value = b.year() - a.year();
    sqlite3_result_int64(ctx, value);
}

void dateAdd(sqlite3_context* ctx, int, sqlite3_value** argv) {
    const QString part = datePart(argv[0]);
    // A NULL count reads as 0 here, so the NULL test below checks the value's type instead.
    const int n = sqlite3_value_int(argv[1]);
    QDate d = valueDate(argv[2]);
    if (!d.isValid() || sqlite3_value_type(argv[1]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    // An unknown part returns the date unchanged. addMonths and addYears move to the target
    // month's last day when the original day does not exist there.
    if (part == QLatin1String("day"))
        d = d.addDays(n);
    else if (part == QLatin1String("week"))
        d = d.addDays(qint64(n) * 7);
    else if (part == QLatin1String("month"))
        d = d.addMonths(n);
    else if (part == QLatin1String("year"))
        d = d.addYears(n);
    resultText(ctx, d.toString(QStringLiteral("yyyy-MM-dd")));
}

template <bool Left> void side(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    const QString s = valueText(argv[0]);
    // A negative count becomes 0 and gives empty text; a NULL count also reads as 0. Counts are in
    // UTF-16 units.
    const int n = qMax(0, sqlite3_value_int(argv[1]));
    resultText(ctx, Left ? s.left(n) : s.right(n));
}

// Case-blind text compares by Unicode case folding, as the host's does; the
// engine's own NOCASE folds ASCII letters only.
int noCase(void*, int aBytes, const void* a, int bBytes, const void* b) {
    // The collation receives byte lengths rather than terminated strings, so both lengths are
    // passed on.
    return text::compareUtf8(static_cast<const char*>(a), aBytes, static_cast<const char*>(b),
                             bBytes);
}

// like(pattern, text[, escape]): the engine calls its LIKE operator so.
void likeFunction(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    // A NULL pattern, text or escape makes the whole LIKE yield NULL.
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL || sqlite3_value_type(argv[1]) == SQLITE_NULL ||
        (argc == 3 && sqlite3_value_type(argv[2]) == SQLITE_NULL)) {
        sqlite3_result_null(ctx);
        return;
    }
    // This value is passed on when there is no ESCAPE clause.
    char32_t escape = char32_t(-1);
    if (argc == 3) {
        const QString e = valueText(argv[2]);
        // The escape must be exactly one code point, so an empty string or two characters fail the
        // query with this message. A character outside the BMP still counts as one, though it
        // takes two UTF-16 units.
        if (e.toUcs4().size() != 1) {
            sqlite3_result_error(ctx, "ESCAPE expression must be a single character", -1);
            return;
        }
        escape = e.toUcs4().first();
    }
    // The engine calls like(pattern, text), so the first argument is the pattern and the second
    // the text under test.
    const auto* pattern = reinterpret_cast<const char*>(sqlite3_value_text(argv[0]));
    const int patternBytes = sqlite3_value_bytes(argv[0]);
    const auto* value = reinterpret_cast<const char*>(sqlite3_value_text(argv[1]));
    const int valueBytes = sqlite3_value_bytes(argv[1]);
    sqlite3_result_int(ctx, text::likeUtf8(value, valueBytes, pattern, patternBytes, escape));
}

// One registration entry: the SQL name, a fixed argument count, the callback, and whether equal
// arguments always give equal results.
struct Def {
    const char* name;
    int args;
    void (*fn)(sqlite3_context*, int, sqlite3_value**);
    bool deterministic;
};

} // namespace

void registerFunctions(sqlite3* db, const QString* userName) {
    static const Def defs[] = {
        {"qv_today", 0, today, false},
        {"qv_now", 0, now, false},
        {"qv_year", 1, datePiece<&QDate::year>, true},
        {"qv_month", 1, datePiece<&QDate::month>, true},
        {"qv_day", 1, datePiece<&QDate::day>, true},
        {"qv_date", 1, dateOnly, true},
        {"qv_datepart", 2, datePartOf, true},
        {"qv_datediff", 3, dateDiff, true},
        {"qv_dateadd", 3, dateAdd, true},
        {"qv_left", 2, side<true>, true},
        {"qv_right", 2, side<false>, true},
    };
    // qv_today and qv_now are registered without SQLITE_DETERMINISTIC, so the engine may not treat
    // repeated calls as equal.
    for (const Def& d : defs)
        sqlite3_create_function_v2(db, d.name, d.args,
                                   SQLITE_UTF8 | SQLITE_INNOCUOUS |
                                       (d.deterministic ? SQLITE_DETERMINISTIC : 0),
                                   nullptr, d.fn, nullptr, nullptr, nullptr);
    // Registering like for both 2 and 3 arguments replaces the engine's LIKE and LIKE ... ESCAPE
    // on this connection.
    for (int args : {2, 3})
        sqlite3_create_function_v2(db, "like", args,
                                   SQLITE_UTF8 | SQLITE_INNOCUOUS | SQLITE_DETERMINISTIC, nullptr,
                                   likeFunction, nullptr, nullptr, nullptr);
    // Replaces the built-in NOCASE, so every column declared COLLATE NOCASE on this connection
    // compares through noCase, including the account table's names.
    sqlite3_create_collation_v2(db, "NOCASE", SQLITE_UTF8, nullptr, noCase, nullptr);
    registerTypeCheckFunction(db);
    // The pointer is stored as user data with no destructor, so the engine never frees it. The
    // QString must stay alive, at the same address, for the life of the connection.
    sqlite3_create_function_v2(db, "qv_current_user", 0, SQLITE_UTF8 | SQLITE_INNOCUOUS,
                               const_cast<QString*>(userName), currentUser, nullptr, nullptr,
                               nullptr);
}

} // namespace db::sqlite
