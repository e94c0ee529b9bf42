#pragma once

#include "Parameter.h"

#include <QString>
#include <QVector>
#include <functional>

namespace db {

// Stored procedures of the embedded engine are native code; whoever provides
// them (the stand-in host) registers them here under their owner-qualified name.
using NativeProcedure = std::function<void(QVector<Parameter>& params)>;

void registerProcedure(const QString& qualifiedName, NativeProcedure procedure);

// Finds a procedure by "owner.name" or bare name, ignoring case; null when none.
const NativeProcedure* findProcedure(const QString& name);

} // namespace db
