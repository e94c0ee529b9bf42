#pragma once

#include <QString>

namespace SaveFormEditorSql {

// Stores the calibration save form's field list: "Update qv.odq_options set
// SaveForm_Fields = 'LIST'", the list quoted (apostrophes doubled).
QString SaveFormFieldsUpdate(const QString& fieldList);

} // namespace SaveFormEditorSql
