#include "DateInput.h"

#include "platform/Locale.h"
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

int monthOfName(const QString& name, const QLocale& locale) {
    for (const QLocale& l : {locale, QLocale::c()})
        for (int m = 1; m <= 12; ++m)
            for (auto format : {QLocale::ShortFormat, QLocale::LongFormat})
                if (l.monthName(m, format).compare(name, Qt::CaseInsensitive) == 0)
                    return m;
    return 0;
}

} // namespace

DateInput::DateInput(QWidget* parent) : QLineEdit(parent) {
    QAction* calendar =
        addAction(style()->standardIcon(QStyle::SP_ArrowDown), QLineEdit::TrailingPosition);
    calendar->setToolTip(QStringLiteral("Calendar"));
    connect(calendar, &QAction::triggered, this, &DateInput::showCalendar);
    connect(this, &QLineEdit::textEdited, this, [this] { mEdited = true; });
}

void DateInput::setPatterns(const QString& displayPattern, const QString& entryPattern) {
    const QDate d = date();
    mDisplay = displayPattern;
    mEntry = entryPattern;
    if (d.isValid())
        setDate(d);
}

void DateInput::setDate(const QDate& date) {
    mLast = date;
    setText(date.isValid() ? Locale::formatDate(date, mDisplay, Locale::userLocale()) : QString());
    mEdited = false;
}

QDate DateInput::date() const {
    const QLocale locale = Locale::userLocale();
    QDate d = parse(text(), mDisplay, locale);
    if (!d.isValid() && !mEntry.isEmpty())
        d = parse(text(), mEntry, locale);
    return d;
}

QDate DateInput::parse(const QString& text, const QString& pattern, const QLocale& locale) {
    static const QRegularExpression parts(QStringLiteral("[^\\s/.,\\-]+"));
    const QList<Field> fields = fieldsOf(pattern);
    QStringList tokens;
    for (auto it = parts.globalMatch(text); it.hasNext();)
        tokens << it.next().captured();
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
        if (!ok)
            return {};
        if (kind == QLatin1Char('d'))
            day = value;
        else if (kind == QLatin1Char('m'))
            month = value;
        else
            year = t.size() <= 2 ? 2000 + value - (value >= 30 ? 100 : 0) : value;
    }
    return QDate(year, month, day);
}

void DateInput::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    if (!mEdited)
        return;
    // Text that is no date puts the last date back: what the input shows is
    // what is written.
    const QDate typed = text().trimmed().isEmpty() ? QDate() : date().isValid() ? date() : mLast;
    setDate(typed);
    Q_EMIT dateChanged(typed);
}

void DateInput::showCalendar() {
    if (!isEnabled() || isReadOnly())
        return;
    ui::popUpCalendar(this, date(), [this](const QDate& picked) {
        setDate(picked);
        Q_EMIT dateChanged(picked);
        Q_EMIT closeUp();
    });
}

} // namespace receiving
