/*
 * Collects named, typed parameters for a stored procedure and runs it through the Connection it
 * was built with, which receives the whole list. Parameters keep the order they were appended in,
 * and lookup by name ignores case and returns the first match.
 */
#include "Command.h"

#include "Connection.h"
#include "DbError.h"

namespace db {

Command::Command(Connection& conn, QString procedureName)
    : mConn(conn), mName(std::move(procedureName)) {}

void Command::append(const QString& name, ParamType type, ParamDirection direction, int size,
                     const QVariant& value) {
    mParams.append(Parameter{name, type, direction, size, value});
}

Parameter& Command::parameter(const QString& name) {
    for (Parameter& p : mParams)
        if (p.name.compare(name, Qt::CaseInsensitive) == 0)
            return p;
    // An unknown name throws DbError with err::ItemNotFound; no parameter is added.
    throw DbError(err::ItemNotFound,
                  QStringLiteral("Item cannot be found in the collection corresponding to the "
                                 "requested name or ordinal."));
}

void Command::execute() {
    mConn.callProcedure(mName, mParams);
}

} // namespace db
