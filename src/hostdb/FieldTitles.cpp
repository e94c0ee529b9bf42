/*
 * Finds a field's display title by filtering the in-memory grs_Customiz recordset to the field,
 * the form and the desktop. When gDesktop has no row of its own, it tries desktop 'default'. It
 * then reads the column that gTitleSet picks. reportErrors turns any failure into an empty text.
 */
#include "FieldTitles.h"

#include "SqlText.h"
#include "core/AppState.h"
#include "core/ErrorReporting.h"
#include "platform/db/Recordset.h"

namespace General {
namespace {

const QLatin1String kDefaultDesktop("default");

// Filter text for one field of one form on one desktop. The field number and the desktop are
// quote-doubled; the form number is written as digits.
QString titleCriteria(const QString& fieldNumber, int formNumber, const QString& desktop) {
    return QStringLiteral("FldNum = '") + SQLSafe(fieldNumber) + QStringLiteral("' and fform = '") +
           QString::number(formNumber) + QStringLiteral("' and desktop = '") + SQLSafe(desktop) +
           QLatin1Char('\'');
}

// Title sets 2 to 5 read title2 to title5. Set 1 and every other number read the plain title
// column, so gTitleSet 7 also reads title.
QString titleColumn(int titleSet) {
    if (titleSet >= 2 && titleSet <= 5)
        return QStringLiteral("title") + QString::number(titleSet);
    return QStringLiteral("title");
}

} // namespace

QString GetFldTitle(const QString& fieldNumber, int formNumber) {
    return reportErrors("General.GetFldTitle", QString(), [&] {
        if (fieldNumber.isEmpty())
            return QString();
        try {
            AppState& state = appState();
            db::Recordset& titles = state.grs_Customiz;
            titles.setFilter(QString());
            titles.setFilter(titleCriteria(fieldNumber, formNumber, state.gDesktop));
            // Only the default desktop's rows are loaded; a user whose last desktop
            // has another name still gets its titles instead of an error per field.
            if (titles.eof() && state.gDesktop.compare(kDefaultDesktop, Qt::CaseInsensitive) != 0)
                titles.setFilter(titleCriteria(fieldNumber, formNumber, kDefaultDesktop));
            const QVariant title = titles.value(titleColumn(state.gTitleSet));
            return title.isNull() ? QStringLiteral("-----") : title.toString();
        } catch (const ui::ProgramEnded&) {
            throw;
        } catch (...) {
            // Any other failure, such as reading a title when no row matched, first shows the
            // field number and is then rethrown to reportErrors. ProgramEnded is rethrown without
            // the message.
            ui::msgBox(QStringLiteral("fldnum = ") + fieldNumber);
            throw;
        }
    });
}

} // namespace General
