#pragma once

#include <QString>

namespace SaveFormEditorSql {

// Stores the calibration save form's field list: "Update qv.odq_options set
// SaveForm_Fields = 'LIST'", the list quoted (apostrophes doubled).
QString SaveFormFieldsUpdate(const QString& fieldList);

// The field list as stored: "Select SaveForm_Fields from qv.ODQ_Options".
QString StoredSaveFormFields();

} // namespace SaveFormEditorSql
