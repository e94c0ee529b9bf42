#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

namespace db {
class Connection;
}

namespace samerows {

// A value as both engines must show it: dates as dates, numbers as numbers
// whatever their width.
QString shown(const QVariant& v);

// Column names, then every row, sorted: rows that tie in the statement's
// order may come in either order on either engine.
QStringList rowsOf(db::Connection& c, const QString& sql);

} // namespace samerows
