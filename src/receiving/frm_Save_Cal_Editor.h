#pragma once

#include "platform/ui/Screen.h"

#include <QVariant>

class QLabel;
class QPushButton;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
class ReorderableList;

// The calibration save form editor: which calibration fields the save form
// asks for besides its fixed ones, and in which order. Fields move between
// "Available fields" and "Selected fields"; the selected ones are put in order
// by dragging. OK stores them in the option SaveForm_Fields and its mirror.
class frm_Save_Cal_Editor : public ui::Screen {
    Q_OBJECT

public:
    explicit frm_Save_Cal_Editor(QWidget* parent = nullptr);

    // Shows the editor modally over parent.
    static void showEditor(QWidget* parent);

    // The list columns.
    enum Column { Title, FldNum, Type, Required, Validated, DefaultValue, ColumnCount };

    QLabel* lbl_AvailableFields;
    QTreeWidget* lv_AvailableFields;
    QToolButton* cmd_AddField;
    QToolButton* cmdDeleteField;
    QToolButton* cmd_DeleteAll;
    QLabel* lbl_SelectedFields;
    ReorderableList* lv_SelectedFields;
    QPushButton* OKButton;
    QPushButton* CancelButton;

    // The field numbers of the selected list, top to bottom.
    QStringList selectedNumbers() const;
    QStringList availableNumbers() const;

public Q_SLOTS:
    void Populate_CalFields();
    void cmd_AddField_Click();
    void cmdDeleteField_Click();
    void cmd_DeleteAll_Click();
    void lv_AvailableFields_ColumnClick(int column);
    void lv_SelectedFields_DragDrop(QTreeWidgetItem* dragged, QTreeWidgetItem* target);
    void OKButton_Click();
    void CancelButton_Click();

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildScreen();
    void Form_Load();
    void showStoredFields();
    void reloadStoredFields();
    QVariant storedFields() const;
    void Resize_Form();
    void sortAvailableByNumber();
    bool lv_AvailableFields_KeyDown(int key);
    bool lv_SelectedFields_KeyDown(int key);

    bool mAscending = true;
    bool mSaving = false;
    // The stored list this visit started from: OK changes it only while the
    // table still holds it.
    QVariant mStartedFrom;
};
