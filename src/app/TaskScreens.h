#pragma once

#include <QDialog>
#include <QString>
#include <functional>
#include <memory>
#include <type_traits>

class QWidget;

// The task screens the main window opens, each built by a factory that its
// subsystem registers. The main window runs its own checks (are there vendors,
// open work orders), asks the registry for the screen, shows it modally and
// applies the menu rules around it; a task nobody has registered opens nothing.
//
// Register a screen once, before the main window opens it (the program does it
// in registerProgramScreens(), TaskScreenCatalogue.cpp):
//
//     TaskScreens::registerScreen(Task::Vendors, [](QWidget* parent) {
//         return std::make_unique<frm_Vendors>(parent);
//     });
//     TaskScreens::registerScreen(Task::ShipStuff, [](const TaskScreens::Context& c) {
//         return std::make_unique<frm_Ship_Stuff>(c.parent, c.showMetrics);
//     });
//
// A factory that returns null tells the main window that the screen closed
// itself while opening (nothing to show, nothing to report). The main window
// owns the screen it gets and deletes it after exec(), so a screen must not
// set Qt::WA_DeleteOnClose. The Ship Stuff, Update Notes, Stuff is back and
// Vendors screens find the main window's menus already locked when they show.
enum class Task {
    ShipStuff,
    UpdateNotes,
    StuffIsBack,
    Vendors,
    GridReports,
    CrystalReports,
    FixWorkorders,
    Options,
    VendorPerformance,
};

namespace TaskScreens {

// What a screen may need of the main window without depending on it.
struct Context {
    QWidget* parent = nullptr;
    // The main window's LockMenu: false locks its task menus and buttons,
    // true unlocks them under the look-only rule.
    std::function<void(bool enabled)> lockMenu;
    // The main window's ShowMetrics: refreshes the status figures.
    std::function<void()> showMetrics;
    // The title of a grid report to show at once ("Items overdue"); empty
    // for the screen as its menu entry opens it.
    QString report;
};

using Factory = std::function<std::unique_ptr<QDialog>(const Context&)>;

void registerFactory(Task task, Factory factory);

// Takes a factory of either form: (const Context&) or (QWidget* parent).
template <typename F> void registerScreen(Task task, F factory) {
    if constexpr (std::is_invocable_v<F&, const Context&>) {
        registerFactory(task, Factory(std::move(factory)));
    } else {
        static_assert(std::is_invocable_v<F&, QWidget*>,
                      "a screen factory takes a Context or a parent widget");
        registerFactory(task, [f = std::move(factory)](const Context& c) mutable {
            return std::unique_ptr<QDialog>(f(c.parent));
        });
    }
}

void unregisterScreen(Task task);
bool isRegistered(Task task);
// Forgets every registration (tests start from an empty registry).
void clear();

// Builds the task's screen; null when nothing is registered or the screen
// closed itself while opening.
std::unique_ptr<QDialog> create(Task task, const Context& context);

// Registers the screens the program has. Called once by main().
void registerProgramScreens();

} // namespace TaskScreens
