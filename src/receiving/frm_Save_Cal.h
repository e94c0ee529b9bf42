#pragma once

#include "SaveCalRules.h"
#include "platform/ui/Screen.h"

#include <QList>
#include <optional>

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

namespace receiving {
class DateInput;
class NumberInput;
} // namespace receiving

// "Close & Cal...": the calibration results of a returning item. Five fixed
// fields (pass or fail, calibration date, due date, temperature, humidity) and
// the fields the laboratory chose, each built from the host's definition of
// that calibration field. Save leaves the column and value lists in the
// application state (gSaveCalColumns, gSaveCalValues) and clears
// gSaveCalCancelled; every other way out leaves it set.
class frm_Save_Cal : public ui::Screen {
    Q_OBJECT

public:
    explicit frm_Save_Cal(QWidget* parent = nullptr);
    ~frm_Save_Cal() override;

    struct BuiltField {
        QString fieldNumber;
        SaveCal::Kind kind;
        QLabel* title = nullptr;
        QWidget* input = nullptr;
        QFrame* pickMarker = nullptr; // pick lists only
    };
    const QList<BuiltField>& builtFields() const { return mBuilt; }

    void cmd_Save_Click();
    void cmd_Cancel_Click();
    void CalcDueDate();
    // Fills a pick list or drop-down list with the field's values; a
    // preselection selects the first entry that begins with it.
    void Populate_Combo(QComboBox& box, const QString& fieldNumber,
                        const std::optional<QString>& preselect);
    void Populate_ListBox(QComboBox& box, const QString& fieldNumber,
                          const std::optional<QString>& preselect);

    QComboBox* lb_PassFail = nullptr;
    receiving::DateInput* Cal_date = nullptr;
    receiving::DateInput* Due_Date = nullptr;
    receiving::NumberInput* tb_Temp = nullptr;
    receiving::NumberInput* tb_Humidity = nullptr;
    QLabel* lbl_Pass = nullptr;
    QLabel* lbl_CalDate = nullptr;
    QLabel* lbl_DueDate = nullptr;
    QLabel* lbl_Temp = nullptr;
    QLabel* lbl_Humidity = nullptr;
    QPushButton* cmd_Save = nullptr;
    QPushButton* cmd_Cancel = nullptr;

    void done(int result) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildFixedFields();
    void Form_Load();
    void Add_Customized_Fields();
    BuiltField buildField(const QString& fieldNumber, const QPoint& at);
    void Cal_date_Change(const QDate& date);
    void lb_PassFail_Click();
    bool requiredFieldsFilled();
    QList<SaveCal::Input> inputs() const;
    QString textOf(const QWidget* input) const;
    QLabel* titleOf(const QWidget* input) const;
    void fillList(QComboBox& box, const QString& fieldNumber,
                  const std::optional<QString>& preselect);

    QList<BuiltField> mBuilt;
    QList<QFrame*> mSeparators;
    bool mSaving = false;
    // The calibration date was put back to today since the flag was cleared.
    bool mCalDatePutBack = false;
};
