/*
 * Parses and shows dates for a line-edit input. A pattern is split into day, month and year
 * fields, and typed text is split into tokens on whitespace and / . , -, each token matched to the
 * field at its position. read tries the display pattern first and the entry pattern second, and
 * date() keeps the stored date until the text has been changed. refusalOf and take are the
 * TypedInput hooks that turn text into a refusal message or a stored date, and the calendar action
 * sends a picked date through the same text-and-commit path as typing.
 */
#include "DateInput.h"

#include "platform/Locale.h"
#include "platform/TypedText.h"
#include "platform/ui/CalendarPopup.h"

#include <QAction>
#include <QRegularExpression>
#include <QStyle>

namespace receiving {
namespace {

// The pattern's fields in order: 'd', 'm' or 'y'; a month field written with
// three or more letters takes a month name.
struct Field {
    QChar kind;
    bool name = false;
};

// Walks runs of one repeated letter, so "dd/mmm/yyyy" gives d, m (name) and y. Separators, other
// letters and a run of three or more d's add no field, so the list knows only the order of the
// fields and nothing of the separators.
QList<Field> fieldsOf(const QString& pattern) {
    QList<Field> out;
    const QString p = pattern.toLower();
    for (int i = 0; i < p.size();) {
        const QChar c = p.at(i);
        int n = 1;
        while (i + n < p.size() && p.at(i + n) == c)
            ++n;
        if (c == QLatin1Char('d') && n <= 2)
            out << Field{c};
        else if (c == QLatin1Char('m'))
            out << Field{c, n >= 3};
        else if (c == QLatin1Char('y'))
            out << Field{c};
        i += n;
    }
    return out;
}

// Tries the user's locale first and then the C locale, each with short and long names and ignoring
// case, so "Jan" and "JANUARY" both give 1; 0 means no name matched.
int monthOfName(const QString& name, const QLocale& locale) {
    for (const QLocale& l : {locale, QLocale::c()})
        for (int m = 1; m <= 12; ++m)
            for (auto format : {QLocale::ShortFormat, QLocale::LongFormat})
                if (l.monthName(m, format).compare(name, Qt::CaseInsensitive) == 0)
                    return m;
    return 0;
}

} // namespace

// The trailing arrow opens the calendar, and showCalendar ignores it while the input is disabled
// or read-only.
DateInput::DateInput(QWidget* parent) : TypedInput(parent) {
    QAction* calendar =
        addAction(style()->standardIcon(QStyle::SP_ArrowDown), QLineEdit::TrailingPosition);
    calendar->setToolTip(QStringLiteral("Calendar"));
    connect(calendar, &QAction::triggered, this, &DateInput::showCalendar);
}

void DateInput::setPatterns(const QString& displayPattern, const QString& entryPattern) {
    mDisplay = displayPattern;
    mEntry = entryPattern;
    // The held date is shown again in the new pattern only when the text is unchanged, so a
    // pattern change does not overwrite typing in progress.
    if (unchanged() && mDate.isValid())
        showText(textOf(mDate));
}

QString DateInput::textOf(const QDate& date) const {
    return date.isValid() ? Locale::formatDate(date, mDisplay, Locale::userLocale()) : QString();
}

// dateSet fires only on a real change, and an invalid date shows as empty text because textOf
// gives an empty string for it.
void DateInput::setDate(const QDate& date) {
    const QDate before = mDate;
    mDate = date;
    showText(textOf(date));
    if (before != date)
        Q_EMIT dateSet(date);
}

QDate DateInput::read(const QString& text) const {
    const QLocale locale = Locale::userLocale();
    // The entry pattern is tried only when the display pattern fails, and an empty entry pattern
    // is never tried.
    QDate d = parse(text, mDisplay, locale);
    if (!d.isValid() && !mEntry.isEmpty())
        d = parse(text, mEntry, locale);
    return d;
}

QDate DateInput::date() const {
    return unchanged() ? mDate : read(text());
}

// Blank text is never refused because it means no date; a readable date still goes through the
// owner's check when one is set.
QString DateInput::refusalOf(const QString& text) const {
    if (text.trimmed().isEmpty())
        return {};
    const QDate d = read(text);
    if (!d.isValid())
        return TypedText::notADate(fieldName(), text);
    return mCheck ? mCheck(d) : QString();
}

void DateInput::take(const QString& text) {
    // Blank text clears the date. dateChanged fires on every take, even when the date is the same,
    // while setDate emits dateSet only on a change.
    setDate(text.trimmed().isEmpty() ? QDate() : read(text));
    Q_EMIT dateChanged(mDate);
}

QDate DateInput::parse(const QString& text, const QString& pattern, const QLocale& locale) {
    // Tokens are the runs between whitespace, '/', '.', ',' and '-', so "5.6.24" and "5/6/24" both
    // give three tokens.
    static const QRegularExpression parts(QStringLiteral("[^\\s/.,\\-]+"));
    const QList<Field> fields = fieldsOf(pattern);
    QStringList tokens;
    for (auto it = parts.globalMatch(text); it.hasNext();)
        tokens << it.next().captured();
    // The token count must equal the field count, so empty text or a pattern with no fields gives
    // no date.
    if (tokens.size() != fields.size() || tokens.isEmpty())
        return {};
    int day = 0, month = 0, year = 0;
    for (int i = 0; i < fields.size(); ++i) {
        bool ok = true;
        const QString& t = tokens.at(i);
        const QChar kind = fields.at(i).kind;
        int value = t.toInt(&ok);
        if (!ok && kind == QLatin1Char('m'))
            value = monthOfName(t, locale), ok = value > 0;
        // A year has two or four digits, a day or month number one or two:
        // "1.2.3" is no date.
        else if (ok && (kind == QLatin1Char('y') ? t.size() != 2 && t.size() != 4 : t.size() > 2))
            ok = false;
        if (!ok)
            return {};
        if (kind == QLatin1Char('d'))
            day = value;
        else if (kind == QLatin1Char('m'))
            month = value;
        else
            year = t.size() <= 2 ? 2000 + value - (value >= 30 ? 100 : 0) : value;
    }
    // QDate makes impossible combinations invalid, such as day 0 or 31 in February, and callers
    // read that as no date.
    return QDate(year, month, day);
}

void DateInput::showCalendar() {
    if (!isEnabled() || isReadOnly())
        return;
    // The calendar opens at date(), so an edited but uncommitted text that reads as a date is the
    // one shown.
    ui::popUpCalendar(this, date(), [this](const QDate& picked) {
        // A picked date passes the input's rules as a typed one does.
        setText(textOf(picked));
        if (commit())
            Q_EMIT closeUp();
    });
}

} // namespace receiving
