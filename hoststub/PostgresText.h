#pragma once

#include <QString>

// Text for statements in the server's own SQL, built by the host builder and
// the administration tool.
namespace hoststub::pg {

// 'text' with quotes doubled.
QString literal(const QString& text);
// "name" with quotes doubled.
QString quoted(const QString& name);
// The login role of a host user: user ids compare without regard to case, the
// server's roles are lower case.
QString role(const QString& uid);

} // namespace hoststub::pg
