#pragma once

#include <QString>

// Quoting for the statements the host builder and the administration tool
// make, in the server's own SQL or the embedded engine's (they quote alike).
namespace hoststub::pg {

// 'text' with quotes doubled.
QString literal(const QString& text);
// "name" with quotes doubled.
QString quoted(const QString& name);
// The login role of a host user: user ids compare without regard to case, the
// server's roles are lower case.
QString role(const QString& uid);

} // namespace hoststub::pg
