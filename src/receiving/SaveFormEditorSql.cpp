/*
 * Builds the statements that read and store the save form's field list in the options table.
 */
#include "SaveFormEditorSql.h"

#include "hostdb/SqlText.h"

namespace SaveFormEditorSql {

QString SaveFormFieldsUpdate(const QString& fieldList) {
    return QStringLiteral("Update qv.odq_options set SaveForm_Fields = ") +
           General::SQLQuoted(fieldList);
}

QString StoredSaveFormFields() {
    return QStringLiteral("Select SaveForm_Fields from qv.ODQ_Options");
}

} // namespace SaveFormEditorSql
