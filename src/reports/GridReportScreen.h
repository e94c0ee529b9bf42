#pragma once

#include <QString>
#include <memory>

class QDialog;
class QWidget;

// The grid report screen, ready to be shown modally (ui::execModal) by the
// main window's "Grid Reports" entry and F6. It reads the logged-in user's
// connection, segregate, field titles and options from the application state.
// With a report title ("Items overdue") that report is shown at once.
std::unique_ptr<QDialog> createGridReportScreen(QWidget* parent, const QString& report = {});
