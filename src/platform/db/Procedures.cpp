/*
 * Keeps native procedures in one process-wide table keyed by the lower-cased name after its last
 * dot. "Owner.Proc" and "proc" therefore find the same entry, and a later registration under that
 * key replaces the earlier one.
 */
#include "Procedures.h"

#include <QHash>

namespace db {
namespace {

QHash<QString, NativeProcedure>& registry() {
    static QHash<QString, NativeProcedure> procedures;
    return procedures;
}

QString bareName(const QString& name) {
    const QString n = name.trimmed().toLower();
    const int dot = n.lastIndexOf(QLatin1Char('.'));
    return dot >= 0 ? n.mid(dot + 1) : n;
}

} // namespace

void registerProcedure(const QString& qualifiedName, NativeProcedure procedure) {
    registry().insert(bareName(qualifiedName), std::move(procedure));
}

const NativeProcedure* findProcedure(const QString& name) {
    auto it = registry().constFind(bareName(name));
    return it == registry().constEnd() ? nullptr : &it.value();
}

} // namespace db
