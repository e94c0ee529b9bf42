#pragma once

#include <QIcon>
#include <QString>

namespace receiving {

// The pictures of the check-in screen and the save form by their names in the
// image list ("FileFind", "Save_Cal", "File", and the program's "Sendaway").
QIcon picture(const QString& name);

} // namespace receiving
