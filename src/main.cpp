#include "app/TaskScreens.h"
#include "app/frm_Main.h"
#include "core/AppState.h"
#include "hoststub/Procedures.h"
#include "platform/ui/Ui.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Sendaway"));
    QApplication::setOrganizationName(QStringLiteral("Sendaway"));
    hoststub::registerProcedures();
    // An immediate end still closes the connection to the host.
    ui::atProgramEnd([] {
        if (appState().gConn)
            appState().gConn->close();
    });

    TaskScreens::registerProgramScreens();
    frm_Main main(CommandLine::fromArguments(QApplication::arguments().mid(1)));
    main.MDIForm_Load();
    return app.exec();
}
