#include "GridReportScreen.h"

#include "frm_Reports_Canned.h"

std::unique_ptr<QDialog> createGridReportScreen(QWidget* parent) {
    return std::make_unique<frm_Reports_Canned>(parent);
}
