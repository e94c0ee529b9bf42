#pragma once

#include <memory>

class QDialog;
class QWidget;

// The grid report screen, ready to be shown modally (ui::execModal) by the
// main window's "Grid Reports" entry and F6. It reads the logged-in user's
// connection, segregate, field titles and options from the application state.
std::unique_ptr<QDialog> createGridReportScreen(QWidget* parent);
