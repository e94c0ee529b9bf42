#pragma once

#include <QString>

namespace General {

// Text made safe for an SQL literal between single quotes: every "'" doubled.
QString SQLSafe(const QString& text);

// The text as an SQL literal: between single quotes, every "'" doubled.
QString SQLQuoted(const QString& text);

} // namespace General
