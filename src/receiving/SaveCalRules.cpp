/*
 * Makes the calibration save form's decisions that need no window: each field's input kind, what
 * stored default codes mean, which chosen fields get built, their positions in twips, and the
 * column and value lists of a save.
 */
#include "SaveCalRules.h"

#include "core/AppState.h"
#include "core/HostConfig.h"
#include "hostdb/SqlText.h"
#include "platform/Clock.h"
#include "platform/Locale.h"
#include "platform/TypedText.h"

#include <algorithm>

namespace SaveCal {

// The field-number lists win over the definition: "2306" with validation "pick" still yields Date.
// Only numbers in none of the lists fall through to the validation, which is compared in lower
// case.
Kind kindOf(const QString& fieldNumber, const QString& validation) {
    static const QStringList dates = {"2306", "2316", "2371", "2372", "2373", "2374"};
    static const QStringList decimals = {"2375", "2376", "2377", "2378", "2379", "2324"};
    const QString n = fieldNumber.trimmed();
    if (dates.contains(n))
        return Kind::Date;
    if (n == QLatin1String("2304"))
        return Kind::WholeNumber;
    if (decimals.contains(n))
        return Kind::DecimalNumber;
    const QString v = validation.toLower();
    if (v == QLatin1String("pick"))
        return Kind::PickList;
    if (v == QLatin1String("simple"))
        return Kind::List;
    if (v == QLatin1String("fixed"))
        return Kind::FixedList;
    return Kind::Text;
}

QString Get_Default_Value(const QString& code) {
    const AppState& s = appState();
    const QString c = code.toLower();
    // Codes of blanks only give an empty default; anything unmatched returns the caller's text
    // with its original case.
    if (c.trimmed().isEmpty())
        return {};
    if (c == QLatin1String("99/99/99"))
        return Locale::formatDate(Clock::today(), s.gDateFormat, Locale::userLocale());
    if (c == QLatin1String("99:99"))
        return Locale::userLocale().toString(Clock::now().time(), QLocale::ShortFormat);
    if (c == QLatin1String("dsk_top"))
        return QStringLiteral("default");
    if (c == QLatin1String("u_nam"))
        return s.gUID;
    if (c == QLatin1String("u_fnam"))
        return s.gUserName;
    if (c == QLatin1String("u_seg"))
        return s.gSegregate;
    if (c == QLatin1String("u_wrk"))
        return General::GetFromINI(QStringLiteral("database"), QStringLiteral("Workstation"));
    return code;
}

QStringList fieldsToBuild(const QString& saveFormFields) {
    const AppState& s = appState();
    const QStringList mapped = {s.gOpt_CalCostCtrField, s.gOpt_CalPOField,
                                s.gOpt_CalRMAField,     s.gOpt_CalWOField,
                                s.gOpt_CertNumberField, s.gOpt_CertFileNameField,
                                s.gOpt_CostField,       s.gOpt_VendorNameField,
                                s.gOpt_ShipDateField,   s.gOpt_ReceiveDateField};
    QStringList out;
    for (const QString& field : saveFormFields.split(QLatin1Char(','))) {
        const QString n = field.trimmed();
        if (n.isEmpty())
            continue;
        // A field is dropped when any non-blank mapping option contains its number as a substring,
        // so a column already written by a mapping is not built again.
        const bool skip = std::any_of(mapped.begin(), mapped.end(), [&](const QString& option) {
            return !option.trimmed().isEmpty() && option.contains(n);
        });
        if (!skip)
            out << field;
    }
    return out;
}

std::optional<double> storedNumber(const QString& text) {
    // Read in the C locale, so the decimal point is '.' whatever the user's locale; any result
    // other than a plain value gives none.
    const TypedText::Number n = TypedText::readNumber(text, QLocale::c());
    if (n.kind == TypedText::Number::Kind::Value)
        return n.value;
    return std::nullopt;
}

Layout layoutFor(int listEntries, int built) {
    constexpr int firstTop = 1980, rowHeight = 570, pitch = 670;
    Layout out;
    // No list entries: the default single-column size and no positions, whatever built is.
    if (listEntries == 0)
        return out;
    // Five or more entries switch to two columns, filled left then right: with 5 built, the labels
    // sit at (60,1980), (4600,1980), (60,2650), (4600,2650) and (60,3320).
    const bool twoColumns = listEntries > 4;
    for (int i = 0; i < built; ++i) {
        if (twoColumns)
            out.rows << QPoint(i % 2 ? 4600 : 60, firstTop + (i / 2) * pitch);
        else
            out.rows << QPoint(60, firstTop + i * pitch);
    }
    const int nextTop = twoColumns ? firstTop + (built / 2) * pitch : firstTop + built * pitch;
    // In that example nextTop is 1980 + 2*670 = 3320, and the odd last field adds a second 570, so
    // the height is 4460.
    out.height = nextTop + rowHeight + (built % 2 ? rowHeight : 0);
    if (twoColumns) {
        out.width = 9300;
        out.buttonsLeft = 8100;
    }
    return out;
}

Lists saveLists(const QList<Input>& inputs) {
    QStringList columns, values;
    for (const Input& in : inputs) {
        // Hidden inputs and inputs without a field number never reach the lists.
        if (!in.visible || in.tag.trimmed().isEmpty())
            continue;
        if (in.dateInput) {
            if (!in.date.isValid())
                continue;
            columns << QLatin1Char('C') + in.tag;
            values << General::SQLQuoted(in.date.toString(QStringLiteral("yyyy-MM-dd")));
        } else if (!in.text.isEmpty()) {
            columns << QLatin1Char('C') + in.tag;
            values << General::SQLQuoted(in.text);
        }
    }
    return {columns.join(QLatin1Char(',')), values.join(QStringLiteral(", "))};
}

} // namespace SaveCal
