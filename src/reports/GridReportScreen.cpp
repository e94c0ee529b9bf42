/*
 * Builds the canned report dialog. When a report title is given, it finds that report's tree node
 * by matching the text after the tree's numbering and passes the node to the dialog's double-click
 * handler.
 */
#include "GridReportScreen.h"

#include "frm_Reports_Canned.h"

#include <QTreeWidget>

namespace {

// The tree numbers its reports: "3. Items overdue".
QTreeWidgetItem* reportNode(const QTreeWidget& tree, const QString& title) {
    for (int g = 0; g < tree.topLevelItemCount(); ++g) {
        QTreeWidgetItem* group = tree.topLevelItem(g);
        for (int r = 0; r < group->childCount(); ++r) {
            const QString text = group->child(r)->text(0);
            const qsizetype dot = text.indexOf(QLatin1String(". "));
            // Only the text after the first ". " is compared, so "3. Items overdue" matches "Items
            // overdue"; a node without ". " never matches.
            if (dot >= 0 && text.mid(dot + 2) == title)
                return group->child(r);
        }
    }
    return nullptr;
}

} // namespace

std::unique_ptr<QDialog> createGridReportScreen(QWidget* parent, const QString& report) {
    auto screen = std::make_unique<frm_Reports_Canned>(parent);
    if (!report.isEmpty())
        screen->TreeView1_DblClick(reportNode(*screen->TreeView1, report));
    return screen;
}
