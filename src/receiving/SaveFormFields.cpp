/*
 * Lists the calibration fields offered to the save form editor and converts the stored field
 * choice to and from its comma-separated form. availableFields filters the definitions recordset
 * group by group with groupCriteria. It reads each row through titleColumn, shownValidation and
 * shownDefault, and clears the filter at the end.
 */
#include "SaveFormFields.h"

#include "platform/db/Recordset.h"

namespace SaveFormFields {
namespace {

const QString kSeparator = QStringLiteral(",");

// Null columns read as empty text.
QString text(const QVariant& value) {
    return value.isNull() ? QString() : value.toString();
}

} // namespace

const QVector<GroupOfFields>& groups() {
    static const QVector<GroupOfFields> g = {
        {Group::Text, QStringLiteral("Text"), {2307, 2308, 2313, 2314, 2320, 2321, 2322, 2329, 2330,
                                               2341, 2354, 2355, 2356, 2357, 2658, 2359, 2360, 2361,
                                               2364, 2365, 2366, 2367, 2368, 2369, 2370, 2396}},
        {Group::Date, QStringLiteral("Date"), {2306, 2316, 2371, 2372, 2373, 2374}},
        {Group::Number, QStringLiteral("Number"), {2309, 2375, 2376, 2377, 2378, 2379, 2324}},
    };
    return g;
}

QString groupCriteria(const GroupOfFields& group) {
    QString criteria;
    for (const int number : group.numbers) {
        // For {2306, 2316} this gives "fldnum = '2306'  or fldnum = '2316' ", with two blanks
        // between the terms; a group with no numbers gives an empty filter.
        criteria +=
            criteria.isEmpty() ? QStringLiteral("fldnum = '") : QStringLiteral(" or fldnum = '");
        criteria += QString::number(number) + QStringLiteral("' ");
    }
    return criteria;
}

QString titleColumn(int quickSort) {
    // quickSort 2 gives "Title3"; values outside 1 to 4 fall back to "Title".
    if (quickSort >= 1 && quickSort <= 4)
        return QStringLiteral("Title") + QString::number(quickSort + 1);
    return QStringLiteral("Title");
}

QString shownDefault(Group group, const QVariant& storedDefault) {
    const QString stored = text(storedDefault);
    switch (group) {
    case Group::Text: {
        static const struct {
            const char* code;
            const char* shown;
        } codes[] = {
            {"dsk_top", "< Desktop >"},   {"u_fnam", "< Users full name >"},
            {"u_nam", "< Log-in name >"}, {"u_wrk", "< Workstation >"},
            {"u_seg", "< Segregate >"},
        };
        const QString lower = stored.toLower();
        for (const auto& c : codes)
            if (lower == QLatin1String(c.code))
                return QString::fromLatin1(c.shown);
        // Text defaults that match no code are shown trimmed and in lower case; the codes
        // themselves are matched in lower case without trimming.
        return stored.trimmed().toLower();
    }
    case Group::Date:
        if (stored.compare(QLatin1String("99/99/99"), Qt::CaseInsensitive) == 0)
            return QStringLiteral("< Current Date >");
        return stored;
    // Number defaults are shown as stored.
    case Group::Number:
        break;
    }
    return stored;
}

QString shownValidation(Group group, const QVariant& validation) {
    if (group != Group::Text)
        return {};
    const QString lower = text(validation).toLower();
    // Only text fields show a validation, and "never" or "none" in any case show as blank.
    if (lower == QLatin1String("never") || lower == QLatin1String("none"))
        return {};
    return lower;
}

QList<FieldRow> availableFields(db::Recordset& calFields, int quickSort) {
    QList<FieldRow> rows;
    const QString title = titleColumn(quickSort);
    for (const GroupOfFields& g : groups()) {
        // The filter moves to the first matching definition.
        for (calFields.setFilter(groupCriteria(g)); !calFields.eof(); calFields.moveNext()) {
            // Required shows "Y" only for an exact, upper-case "Y".
            rows << FieldRow{
                text(calFields.value(title)),
                text(calFields.value(QStringLiteral("fldnum"))),
                g.type,
                text(calFields.value(QStringLiteral("Ireq"))) == QLatin1String("Y")
                    ? QStringLiteral("Y")
                    : QString(),
                shownValidation(g.group, calFields.value(QStringLiteral("validation"))),
                shownDefault(g.group, calFields.value(QStringLiteral("idefault")))};
        }
    }
    // Lifts the filter so the recordset reads all definitions again afterwards.
    calFields.setFilter(QString());
    return rows;
}

QStringList storedNumbers(const QString& saveFormFields) {
    // Splitting blank text would give one empty entry, so a blank option yields no numbers; each
    // entry is trimmed, so "2306, 2316" gives 2306 and 2316.
    if (saveFormFields.trimmed().isEmpty())
        return {};
    QStringList numbers;
    for (const QString& n : saveFormFields.split(kSeparator))
        numbers << n.trimmed();
    return numbers;
}

QString storedValue(const QStringList& numbers) {
    return numbers.join(kSeparator);
}

} // namespace SaveFormFields
