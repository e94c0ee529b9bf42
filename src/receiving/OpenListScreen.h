#pragma once

#include "platform/db/Recordset.h"
#include "platform/ui/Screen.h"

class QColor;
class QGroupBox;
class QLabel;
class QPushButton;
class QTableView;

namespace receiving {

class OpenWorkOrderModel;
class RowMarker;

// What the check-in and notes screens share: a fixed-size window over the
// list of open work orders (the grid in its panel "Open Items...", the grey
// description under it and the bracket that ties the two together), the two
// row sets read once and detached, and the flash of a button that wrote.
class OpenListScreen : public ui::Screen {
    Q_OBJECT

public:
    // False when the screen closed itself while loading (nothing to show).
    bool isLoaded() const { return mLoaded; }
    const db::Recordset& listRows() const { return rsDisp; }
    const db::Recordset& workOrderRows() const { return rsWO; }

    QTableView* Grid = nullptr;
    QLabel* lbl_AssetNumber = nullptr;
    RowMarker* lineMarker = nullptr;

protected:
    OpenListScreen(QWidget* parent, const QString& name, const QString& caption);
    ~OpenListScreen() override;

    // The panel with the grid; the description label and the marker are made
    // with it.
    QGroupBox* buildOpenList();

    // A pressed button's background for 250 ms.
    static void flash(QPushButton* button, const QColor& colour);

    db::Recordset rsDisp;
    db::Recordset rsWO;
    OpenWorkOrderModel* mModel = nullptr;
    bool mLoaded = false;
    bool mUnloaded = false;
};

} // namespace receiving
