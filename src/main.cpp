#include <QApplication>
#include <QMainWindow>

#include "hoststub/Procedures.h"

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Sendaway"));
    QApplication::setOrganizationName(QStringLiteral("Sendaway"));
    hoststub::registerProcedures();

    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Sendaway"));
    window.resize(900, 600);
    window.show();
    return app.exec();
}
