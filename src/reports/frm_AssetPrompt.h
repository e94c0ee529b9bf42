#pragma once

#include "platform/ui/Screen.h"

class QComboBox;
class QLabel;
class QPushButton;

// Asks for the asset whose calibration a report template shows. The accepted
// asset number goes to gAssetNumber (empty when the user cancelled). The
// drop-down lists the segregate's items with maker and model, read the first
// time it opens.
class frm_AssetPrompt : public ui::Screen {
    Q_OBJECT

public:
    explicit frm_AssetPrompt(QWidget* parent = nullptr);

    QLabel* lbl_Prompt;
    QComboBox* cbo_Asset;
    QPushButton* OKButton;
    QPushButton* CancelButton;
    QLabel* lbl_Message; // red, hidden until an asset cannot be found

    void OKButton_Click();
    void CancelButton_Click();
    // Reads the drop-down's rows, once.
    void fillList();

protected:
    void escapePressed() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool mFilled = false;
};
