/*
 * Fills the task-screen registry with one factory per screen, each turning the main window's
 * Context into a modal dialog the main window then owns. Screens that can close themselves while
 * loading are checked with isLoaded() and give null, so the main window shows nothing for them.
 * The Ship Stuff factory hands its screen a callback that builds the reports screen through this
 * same registry at call time, so only the order of calling matters, not the order of registering.
 */
#include "TaskScreens.h"
#include "maintenance/frm_FixWorkorders.h"
#include "performance/frm_VendorPerformance.h"
#include "platform/ui/Ui.h"
#include "receiving/frm_Save_Cal_Editor.h"
#include "receiving/frm_Stuffs_Back.h"
#include "receiving/frm_UpdateNotes.h"
#include "reports/GridReportScreen.h"
#include "reports/frm_Reports_Crystal.h"
#include "schema/frm_Options.h"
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
    // The explicit return type lets one lambda return both null and the derived screen; isLoaded()
    // false means the screen closed itself while opening.
    registerScreen(Task::StuffIsBack, [](const Context& c) -> std::unique_ptr<QDialog> {
        auto screen = std::make_unique<frm_Stuffs_Back>(c.parent, c.lockMenu, c.showMetrics);
        if (!screen->isLoaded())
            return nullptr;
        return screen;
    });
    registerScreen(Task::ShipStuff, [](const Context& c) {
        frm_Ship_Stuff::MainWindow main{c.lockMenu, c.showMetrics, {}};
        // Only the parent is captured, so the callback stays valid after this factory returns; it
        // answers false when the reports task has no factory or its screen declined to open.
        main.openShippingReports = [parent = c.parent](const QString& caption) {
            // The reports screen gets no menu lock, no metrics refresh and no report title.
            std::unique_ptr<QDialog> reports = create(Task::CrystalReports, Context{parent, {}, {}, {}});
            if (!reports)
                return false;
            reports->setWindowTitle(caption);
            ui::execModal(*reports);
            return true;
        };
        return std::make_unique<frm_Ship_Stuff>(c.parent, std::move(main));
    });
    registerScreen(Task::UpdateNotes, [](const Context& c) -> std::unique_ptr<QDialog> {
        auto screen = std::make_unique<frm_UpdateNotes>(c.parent, c.lockMenu);
        if (!screen->isLoaded())
            return nullptr;
        return screen;
    });
    // A parent-only factory is wrapped by registerScreen, which hands it c.parent.
    registerScreen(Task::FixWorkorders,
                   [](QWidget* parent) { return std::make_unique<frm_FixWorkorders>(parent); });
    registerScreen(Task::GridReports,
                   [](const Context& c) { return createGridReportScreen(c.parent, c.report); });
    registerScreen(Task::Options, [](const Context& c) -> std::unique_ptr<QDialog> {
        // Options is given frm_Save_Cal_Editor::showEditor as a plain function to call, and is
        // dropped like the others when it fails to load.
        auto options = std::make_unique<frm_Options>(c.parent, &frm_Save_Cal_Editor::showEditor);
        if (!options->isLoaded())
            return nullptr;
        return options;
    });
    registerScreen(Task::VendorPerformance,
                   [](QWidget* parent) { return std::make_unique<frm_VendorPerformance>(parent); });
    registerScreen(Task::CrystalReports,
                   [](QWidget* parent) { return std::make_unique<frm_Reports_Crystal>(parent); });
}

} // namespace TaskScreens
