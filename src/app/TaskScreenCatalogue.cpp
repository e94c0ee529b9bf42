#include "TaskScreens.h"
#include "receiving/frm_Stuffs_Back.h"
#include "reports/GridReportScreen.h"
#include "vendors/frm_Vendors.h"

namespace TaskScreens {

// One registration per task screen, added here as each screen arrives. Until
// a task has its screen, its menu entry, key and button run their checks and
// open nothing.
void registerProgramScreens() {
    registerScreen(Task::Vendors, [](const Context& c) {
        return std::make_unique<frm_Vendors>(c.parent, c.lockMenu);
    });
    registerScreen(Task::StuffIsBack, [](const Context& c) -> std::unique_ptr<QDialog> {
        auto screen = std::make_unique<frm_Stuffs_Back>(c.parent, c.lockMenu, c.showMetrics);
        if (!screen->isLoaded())
            return nullptr;
        return screen;
    });
    registerScreen(Task::GridReports,
                   [](const Context& c) { return createGridReportScreen(c.parent); });
}

} // namespace TaskScreens
