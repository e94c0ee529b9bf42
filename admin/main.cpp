// sendaway-admin: sets up and looks after a Sendaway host: an empty host or a
// copy of a host file on a PostgreSQL server, the host's users, and backups.

#include "Commands.h"

#include <QCoreApplication>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    return admin::runCommand(QCoreApplication::arguments().mid(1));
}
