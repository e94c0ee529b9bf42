#pragma once

#include <QString>

namespace General {

// Text made safe for an SQL literal between single quotes: every "'" doubled.
QString SQLSafe(const QString& text);

} // namespace General
