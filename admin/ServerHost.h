#pragma once

#include "Checksums.h"

#include <QString>
#include <functional>

// A host put on a PostgreSQL server: an empty one, or one copied from an
// embedded host file, checked table by table afterwards.
namespace admin {

struct ServerHostOptions {
    bool replace = false; // the host the database holds may be replaced (confirmed)
    std::function<void(const QString& line)> say;
};

// Copies every table, row and user of the host file into the database and
// compares every table's row count and checksum on both sides. Throws
// hoststub::HostError, also when a table differs (naming it).
Verification copyHostToServer(const QString& hostFile, const QString& conninfo,
                              const ServerHostOptions& options);

// An empty host: the host's tables with a new site's configuration, the
// program's own tables, and the system manager QV alone. Throws hoststub::HostError.
Verification createHostOnServer(const QString& conninfo, const QString& managerPassword,
                                const ServerHostOptions& options);

} // namespace admin
