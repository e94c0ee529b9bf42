#pragma once

#include "platform/ui/Screen.h"

#include <QStringList>

class QLabel;
class QListWidget;
class QPushButton;

// Lets the user choose one of an asset's calibrations. The caller fills the
// list; the index of the chosen line goes to gDialogReturn as text (empty
// when none was chosen).
class frm_SelectDates : public ui::Screen {
    Q_OBJECT

public:
    explicit frm_SelectDates(QWidget* parent = nullptr);

    QLabel* lbl_Dates;
    QListWidget* List1;
    QPushButton* OKButton;
    QPushButton* CancelButton;

    // Fills the list and selects the first line.
    void setLines(const QStringList& lines);

    void OKButton_Click();
    void CancelButton_Click();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};
