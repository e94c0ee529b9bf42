#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

namespace db {
class Recordset;
}

// The calibration fields an administrator may put on the calibration save
// form, as the save form editor lists them, and the stored form of the choice
// (the option SaveForm_Fields: field numbers joined by "," without blanks).
namespace SaveFormFields {

enum class Group { Text, Date, Number };

struct GroupOfFields {
    Group group;
    QString type; // "Text", "Date", "Number"
    QVector<int> numbers;
};

// The three groups, in the order they are listed.
const QVector<GroupOfFields>& groups();

// One row of the editor's lists, column by column.
struct FieldRow {
    QString title;
    QString fldnum;
    QString type;
    QString required;
    QString validated;
    QString defaultValue;
};

// The filter that picks a group's definitions: "fldnum = 'N' " and then
// " or fldnum = 'N' " for each further number.
QString groupCriteria(const GroupOfFields& group);

// The title column gQuickSort names: 0 "Title", 1 "Title2" .. 4 "Title5".
QString titleColumn(int quickSort);

// How a definition's default and validation are shown in the lists.
QString shownDefault(Group group, const QVariant& storedDefault);
QString shownValidation(Group group, const QVariant& validation);

// One row per definition of the three groups, group by group in the order of
// the definitions. calFields is filtered while it is read and left unfiltered.
QList<FieldRow> availableFields(db::Recordset& calFields, int quickSort);

// The stored list as field numbers, in order (blank: none).
QStringList storedNumbers(const QString& saveFormFields);
QString storedValue(const QStringList& numbers);

} // namespace SaveFormFields
