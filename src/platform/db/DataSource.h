#pragma once

#include "Driver.h"

#include <QString>

namespace db {

// Splits a connection text ("PROVIDER=MSDASQL;dsn=NAME;uid=U;pwd=P;") into its
// parts; keys compare without regard to case.
ConnectionInfo parseConnectionText(const QString& text);

// Where data-source names are looked up: $ODBCINI, then ~/.odbc.ini, then
// /etc/odbc.ini; the first file that defines the name wins.
QStringList dataSourceFiles();

// Fills info.source from the data-source file. A name that no file defines is an
// unreachable engine (err::EngineUnreachable).
void resolveDataSource(ConnectionInfo& info);

// True when the data source names the embedded engine.
bool isEmbeddedSource(const ConnectionInfo& info);

} // namespace db
