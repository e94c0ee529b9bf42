#pragma once

#include <QIcon>

// The pictures of the save form editor's move buttons: "SelectField" (down
// into the selected list), "UnselectField" (back up) and "UnselectAll".
namespace SaveFormEditorPictures {

QIcon picture(const QString& key);

} // namespace SaveFormEditorPictures
