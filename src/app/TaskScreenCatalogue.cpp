#include "TaskScreens.h"
#include "platform/ui/Ui.h"
#include "reports/GridReportScreen.h"
#include "shipping/frm_Ship_Stuff.h"
#include "vendors/frm_Vendors.h"

namespace TaskScreens {

// One registration per task screen, added here as each screen arrives. Until
// a task has its screen, its menu entry, key and button run their checks and
// open nothing.
void registerProgramScreens() {
    registerScreen(Task::Vendors, [](const Context& c) {
        return std::make_unique<frm_Vendors>(c.parent, c.lockMenu);
    });
    registerScreen(Task::ShipStuff, [](const Context& c) {
        frm_Ship_Stuff::MainWindow main{c.lockMenu, c.showMetrics, {}};
        main.openShippingReports = [parent = c.parent](const QString& caption) {
            std::unique_ptr<QDialog> reports = create(Task::CrystalReports, {parent});
            if (!reports)
                return false;
            reports->setWindowTitle(caption);
            ui::execModal(*reports);
            return true;
        };
        return std::make_unique<frm_Ship_Stuff>(c.parent, std::move(main));
    });
    registerScreen(Task::GridReports,
                   [](const Context& c) { return createGridReportScreen(c.parent); });
}

} // namespace TaskScreens
