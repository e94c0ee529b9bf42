#pragma once

#include <QString>
#include <QVariant>

namespace db {

enum class ParamType { Char, VarChar, Integer, Double, Date };
enum class ParamDirection { Input, Output, InputOutput };

// One stored-procedure parameter, as the caller appends it to a Command.
struct Parameter {
    QString name;
    ParamType type = ParamType::VarChar;
    ParamDirection direction = ParamDirection::Input;
    int size = 0;
    QVariant value;
};

} // namespace db
