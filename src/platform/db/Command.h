#pragma once

#include "Parameter.h"

#include <QString>
#include <QVector>

namespace db {

class Connection;

// Calls a stored procedure with typed in and out parameters, in the order they
// were appended.
class Command {
public:
    explicit Command(Connection& conn, QString procedureName = {});

    void setProcedure(const QString& name) { mName = name; }
    void append(const QString& name, ParamType type, ParamDirection direction, int size = 0,
                const QVariant& value = {});
    Parameter& parameter(const QString& name);
    const QVector<Parameter>& parameters() const { return mParams; }

    void execute();

private:
    Connection& mConn;
    QString mName;
    QVector<Parameter> mParams;
};

} // namespace db
