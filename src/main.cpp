#include "app/FirstStart.h"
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

    const CommandLine commandLine = CommandLine::fromArguments(QApplication::arguments().mid(1));
    // Started from the menu on a new computer, nothing names the host yet; a
    // connection text on the command line names it without a configuration.
    if (!FirstStart::prepareConfiguration(FirstStart::Places::ofThisUser(), !commandLine.hasLogin))
        return 0;

    TaskScreens::registerProgramScreens();
    frm_Main main(commandLine);
    main.MDIForm_Load();
    return app.exec();
}
