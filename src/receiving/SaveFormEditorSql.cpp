#include "SaveFormEditorSql.h"

#include "hostdb/SqlText.h"

namespace SaveFormEditorSql {

QString SaveFormFieldsUpdate(const QString& fieldList) {
    return QStringLiteral("Update qv.odq_options set SaveForm_Fields = ") +
           General::SQLQuoted(fieldList);
}

} // namespace SaveFormEditorSql
