#pragma once

#include "platform/ui/Screen.h"

#include <QString>
#include <QStringList>
#include <QVector>

class QLabel;
class QPushButton;
class QTableWidget;

// One work order's history, oldest change first: when, who, which column,
// the value before and after, and the screen that made the change. It only
// reads; "&Export..." writes the rows as a workbook or a comma-separated file.
class frm_WorkOrderHistory : public ui::Screen {
    Q_OBJECT

public:
    // `what` names the work order to the user ("WO-1001, L1-0001").
    frm_WorkOrderHistory(QWidget* parent, const QString& wTag, const QString& what);

    QLabel* lbl_WorkOrder = nullptr;
    QTableWidget* Grid = nullptr;
    QPushButton* cmd_Export = nullptr;
    QPushButton* cmd_Close = nullptr;

    // The rows as shown, each cell's text.
    const QVector<QStringList>& rows() const { return mRows; }

    void cmd_Export_Click();

protected:
    void escapePressed() override;

private:
    void readHistory();

    QString mTag;
    QVector<QStringList> mRows;
};

// Opens the history of a work order modally, reporting a failure with the
// location given.
void showWorkOrderHistory(QWidget* parent, const QString& wTag, const QString& what,
                          const char* location);
