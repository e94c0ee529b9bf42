/*
 * Handles tab changes, choosing a vendor from the drop-down list, sizing the list's columns when
 * it opens, and sorting by a clicked column header. List rows line up with recordset positions, so
 * choosing a row moves the record.
 */
#include "RecordsetListModel.h"
#include "VendorListCombo.h"
#include "VendorScreenShared.h"
#include "core/ErrorReporting.h"
#include "frm_Vendors.h"
#include "platform/Twips.h"

#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QTreeView>

using namespace vendors::screen;

namespace {

// Width of the vendor list's columns when it drops down, in twips.
constexpr int kNameWidth = 3400;
// These twip widths are minimums; the drop-down handler widens a column to fit its caption.
constexpr int kUsCityWidth = 1700;
constexpr int kUsStateWidth = 200;
constexpr int kOtherCityWidth = 1500;
constexpr int kOtherStateWidth = 400;

} // namespace

// ---------------------------------------------------------------- list and tabs

void frm_Vendors::tab_Vendors_Click(int index) {
    // First moves focus to the first field of the page just shown. The status text is updated only
    // when the screen is not loading, adding or editing. The Vendor page shows positionText; the
    // other pages show "Name - City, State" for the current row.
    reportErrors(location("tab_Vendors_Click"), [&] {
        QWidget* panel = tab_Vendors->widget(index);
        if (panel == pnl_Vendor) {
            if (cbo_Vendors->isVisible())
                cbo_Vendors->setFocus();
        } else if (panel == pnl_Contacts) {
            control(QStringLiteral("ContactName"))->setFocus();
        } else if (panel == pnl_QualitySystem) {
            txt_Accreditator->setFocus();
        } else if (panel == pnl_BlanketPO) {
            txt_ContractNumber->setFocus();
        }
        if (mLoading || mAdding || mEditing)
            return;
        if (panel == pnl_Vendor) {
            lbl_Status->setText(positionText());
        } else if (hasCurrentRow()) {
            lbl_Status->setText(
                mRs.value(QStringLiteral("Name")).toString() + QStringLiteral(" - ") +
                mRs.value(QStringLiteral("City")).toString() + QStringLiteral(", ") +
                mRs.value(QStringLiteral("State")).toString());
        }
    });
}

void frm_Vendors::cbo_Vendors_Click(int index) {
    // The choice is ignored while mSyncList, mAdding or mEditing is set, and when index is -1
    // because nothing is selected.
    if (mSyncList || mAdding || mEditing || index < 0)
        return;
    reportErrors(location("cbo_Vendors_Click"), [&] {
        // List row 0 becomes recordset position 1.
        mRs.setAbsolutePosition(index + 1);
        rowMoved();
    });
}

void frm_Vendors::cbo_Vendors_DropDown() {
    reportErrors(location("cbo_Vendors_DropDown"), [&] {
        // Each column gets the larger of its twip width in pixels and its caption width plus 16
        // pixels.
        const int name = mListModel->columnOf(QStringLiteral("Name"));
        const int city = mListModel->columnOf(QStringLiteral("City"));
        const int state = mListModel->columnOf(QStringLiteral("State"));
        const QFontMetrics metrics = cbo_Vendors->listView()->header()->fontMetrics();
        // A column is never narrower than its caption, so that it can be found
        // and clicked.
        auto width = [&](int column, int twips) {
            const QString caption = mListModel->headerData(column, Qt::Horizontal).toString();
            cbo_Vendors->setColumnWidth(
                column, qMax(Twips::toPixelsX(twips), metrics.horizontalAdvance(caption) + 16));
        };
        width(name, kNameWidth);
        width(city, mUsEnglish ? kUsCityWidth : kOtherCityWidth);
        width(state, mUsEnglish ? kUsStateWidth : kOtherStateWidth);
    });
}

void frm_Vendors::cbo_Vendors_HeadClick(int column) {
    reportErrors(location("cbo_Vendors_HeadClick"), [&] {
        const QString field = mListModel->fieldName(column);
        if (field.isEmpty())
            return;
        // Sorts in the direction held in mSortAscending, then flips it, so repeated clicks
        // alternate between directions. The list then restarts at the first record and is rebuilt.
        // A column with no field name does nothing.
        mRs.setSort(field + (mSortAscending ? QStringLiteral(" ASC") : QStringLiteral(" DESC")));
        mSortAscending = !mSortAscending;
        mRs.moveFirst();
        refreshList();
        rowMoved();
    });
}
