/*
 * Sets up the window that both list screens share: a fixed-size dialog with only a title and a
 * close button. buildOpenList makes the model, grid, description label and row marker together and
 * returns the grid wrapped in its panel, so those members stay null until it runs. The destructor
 * clears the model's row set first.
 */
#include "OpenListScreen.h"

#include "OpenWorkOrderList.h"
#include "OpenWorkOrderModel.h"
#include "RowMarker.h"
#include "platform/ui/Ui.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTableView>

namespace receiving {

OpenListScreen::OpenListScreen(QWidget* parent, const QString& name, const QString& caption)
    : ui::Screen(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                             Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint) {
    setObjectName(name);
    setWindowTitle(caption);
}

OpenListScreen::~OpenListScreen() {
    // The grid outlives the row sets by a moment; it must not read them then.
    if (mModel)
        mModel->show(nullptr);
}

QGroupBox* OpenListScreen::buildOpenList() {
    mModel = new OpenWorkOrderModel(this);
    Grid = makeOpenListGrid(mModel);
    lbl_AssetNumber = makeDescriptionLabel();
    lineMarker = new RowMarker(this);
    return openItemsPanel(Grid);
}

void OpenListScreen::flash(QPushButton* button, const QColor& colour) {
    // Repainting right away draws the colour before the blocking 250 ms pause, and afterwards the
    // style sheet is cleared back to the default.
    button->setStyleSheet(QStringLiteral("background-color: %1;").arg(colour.name()));
    button->repaint();
    ui::pause(250);
    button->setStyleSheet(QString());
}

} // namespace receiving
