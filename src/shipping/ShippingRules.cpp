/*
 * Window-free helpers of the shipping screen. They build the vendor list's filter text and its
 * remembered setting, the next number for a "#" button and the proposed return date. They also
 * build the close question, the report selection and the map queries, and read a typed return
 * date. No function here keeps state between calls.
 */
#include "ShippingRules.h"

#include "hostdb/Numbers.h"
#include "platform/Locale.h"

namespace ShippingRules {
namespace {

QString flag(bool on) {
    return on ? QStringLiteral("1") : QStringLiteral("0");
}

// A postal code with a "-" keeps its first five characters (ZIP+4 to ZIP).
QString shortPostalCode(const QString& code) {
    return code.contains(QLatin1Char('-')) ? code.left(5) : code;
}

QString withoutPoints(QString text) {
    return text.remove(QLatin1Char('.'));
}

} // namespace

QString VendorFilterText(bool active, bool approved, bool accredited, bool oem) {
    QString text;
    // Each later term is joined with " and " or " AND " only when an earlier term is already
    // there, so a lone term has no joiner in front of it.
    if (accredited)
        text = QStringLiteral("Accredited = 'Y'");
    if (oem)
        text += text.isEmpty() ? QStringLiteral("OEM = 'Y' ") : QStringLiteral(" and OEM = 'Y' ");
    if (approved)
        text += text.isEmpty() ? QStringLiteral("Approved = 'Y'")
                               : QStringLiteral(" and Approved = 'Y'");
    if (active)
        text +=
            text.isEmpty() ? QStringLiteral("Active = 'Y'") : QStringLiteral(" AND Active = 'Y'");
    return text;
}

QString VendorFiltersSetting(bool active, bool approved, bool accredited, bool oem) {
    // Example: with only Active and OEM checked, the result is "1001".
    return flag(active) + flag(approved) + flag(accredited) + flag(oem);
}

QString NextNumber(const QVariant& greatest) {
    const QString text = greatest.isNull() ? QString() : greatest.toString();
    if (text.isEmpty())
        return QStringLiteral("1000");
    // Null and empty values are caught above, so Sequence always receives non-empty text.
    return General::Sequence(QString(text));
}

QDate ReturnDate(const QDate& today, int turnaroundDays, const QString& nonWorkDays) {
    const QStringList days = nonWorkDays.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    QDate date = today.addDays(turnaroundDays);
    // Seven days on at most: a host that marks every day as non-work must not
    // hold the screen forever.
    for (int step = 0; step < 7; ++step) {
        // Qt counts Monday 1 .. Sunday 7; the host Sunday 1 .. Saturday 7.
        const int weekday = date.dayOfWeek() % 7 + 1;
        // Example: a Friday plus one day is Saturday. Qt's 6 becomes 7, which is listed in " 7 1",
        // so the date moves to Sunday. Qt's 7 becomes 1, also listed, so it moves to Monday, which
        // becomes 2, is not listed, and ends the loop.
        if (!days.contains(QString::number(weekday)))
            break;
        date = date.addDays(1);
    }
    return date;
}

QString UnshippedQuestion(int itemCount) {
    // A count of zero falls through to the plural text.
    if (itemCount == 1)
        return QStringLiteral("1 item has not been shipped. Close the form anyway?");
    return QString::number(itemCount) +
           QStringLiteral("  items have not been shipped. Close the form anyway?");
}

QString ReportSelection(const QStringList& mtags) {
    // Each key is put in double quotes and the keys are joined with ", "; an empty list gives "in
    // []".
    QStringList quoted;
    for (const QString& mtag : mtags)
        quoted << QLatin1Char('"') + mtag + QLatin1Char('"');
    return QStringLiteral("{ODQ_WorkOrders.mtag} in [") + quoted.join(QStringLiteral(", ")) +
           QStringLiteral("]  and {ODQ_WorkOrders.WorkOrderStatus} = \"open\"");
}

QString VendorMapQuery(const Address& v) {
    QString city = v.city;
    // A city of several words is wrapped in single quotes; a one-word city is left bare.
    if (city.contains(QLatin1Char(' ')))
        city = QLatin1Char('\'') + city + QLatin1Char('\'');
    return QStringLiteral("maps?q=") +
           withoutPoints(v.address.trimmed()).replace(QLatin1Char(' '), QStringLiteral("+ ")) +
           QLatin1Char(',') + city + QStringLiteral(",+") + v.state + QLatin1Char('+') +
           shortPostalCode(v.postalCode);
}

QString DirectionsQuery(const Address& from, const Address& v) {
    // The own address keeps its points, unlike the vendor's, whose points are removed below.
    QString own = from.address;
    own.replace(QLatin1Char(' '), QStringLiteral("+ "));
    return QStringLiteral("maps?saddr=") + own + QStringLiteral(" + ") + from.city +
           QStringLiteral(", + ") + from.state + QStringLiteral(" + ") + from.postalCode +
           QStringLiteral(" &daddr=") +
           withoutPoints(v.address).replace(QLatin1Char(' '), QStringLiteral(" + ")) +
           QStringLiteral(", + ") + v.city + QStringLiteral(", + ") + v.state + QLatin1Char('+') +
           shortPostalCode(v.postalCode);
}

QDate ReadTypedDate(const QString& typed, const QLocale& locale) {
    const QString text = typed.trimmed();
    if (text.isEmpty() || !Locale::isDateText(text, locale))
        return {};
    // Day and month stand in the order the user's locale writes them: under
    // a day-first locale "4/2/2024" is the 4th of February, never April.
    const QString shortFormat = locale.dateFormat(QLocale::ShortFormat);
    // Example: the short format "dd/MM/yyyy" has 'd' at 0 and 'M' at 3, so the day comes first and
    // the tried formats read "d/M/yyyy", "d/M/yy" and so on.
    const bool monthFirst =
        shortFormat.indexOf(QLatin1Char('M')) < shortFormat.indexOf(QLatin1Char('d'));
    const QString dayMonth = monthFirst ? QStringLiteral("M%1d") : QStringLiteral("d%1M");
    const QString separator = Locale::dateSeparator(locale);
    // The locale's own short format is tried first, and the first format that yields a valid date
    // wins.
    QStringList formats = {shortFormat};
    for (const QString& sep : {QStringLiteral("/"), QStringLiteral("-"), separator})
        formats << dayMonth.arg(sep) + sep + QStringLiteral("yyyy")
                << dayMonth.arg(sep) + sep + QStringLiteral("yy");
    formats << QStringLiteral("yyyy-M-d") << QStringLiteral("yyyy/M/d")
            << QStringLiteral("d MMM yyyy") << QStringLiteral("MMM d yyyy")
            << QStringLiteral("MMM d, yyyy") << QStringLiteral("d MMMM yyyy")
            << QStringLiteral("MMMM d, yyyy");
    for (const QString& format : formats) {
        // The user's locale is tried first; the C locale then reads English month names the user's
        // locale does not know.
        QDate date = locale.toDate(text, format);
        if (!date.isValid())
            date = QLocale::c().toDate(text, format);
        // Qt reads a "yy" year into the 1900s, so such a year is moved one century on. A year
        // below 100 coming from a "yyyy" format is taken as a two-digit entry and moved into the
        // 2000s.
        if (date.isValid()) {
            // Two-digit years read as this century.
            if (date.year() < 100)
                date = date.addYears(2000);
            else if (format.contains(QLatin1String("yy")) &&
                     !format.contains(QLatin1String("yyyy")) && date.year() < 2000)
                date = date.addYears(100);
            return date;
        }
    }
    return {};
}

} // namespace ShippingRules
