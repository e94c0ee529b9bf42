#pragma once

#include <QComboBox>
#include <QHash>

class QTreeView;

namespace vendors {

// A drop-down list of several columns: the closed box shows the list field
// (the model column), the open list a table with a header whose clicks are
// passed on (the owner sorts).
class VendorListCombo : public QComboBox {
    Q_OBJECT

public:
    explicit VendorListCombo(QWidget* parent = nullptr);

    QTreeView* listView() const { return mView; }
    // Shows only these model columns in the open list, in model order.
    void setShownColumns(const QList<int>& columns);
    void setColumnWidth(int column, int pixels);
    // How a column's values stand in the open list (left by default).
    void setColumnAlignment(int column, Qt::Alignment alignment);
    Qt::Alignment columnAlignment(int column) const {
        return mAlignments.value(column, Qt::AlignLeft);
    }

    void showPopup() override;
    void hidePopup() override;

Q_SIGNALS:
    // Just before the list opens, so that the owner can size its columns.
    void droppingDown();
    void headerClicked(int column);
    // The open list has closed, chosen from or not.
    void closedUp();

private:
    QTreeView* mView;
    QList<int> mShown;
    QHash<int, Qt::Alignment> mAlignments;
};

} // namespace vendors
