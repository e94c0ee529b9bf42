#pragma once

#include "platform/ui/Screen.h"

#include <QString>
#include <memory>

class QListWidget;
class QPrinter;
class QPushButton;
class QRadioButton;
class QToolButton;
class TemplateViewer;

namespace report {
struct ReportRun;
}

// The report template screen: the template files of the host's report folder
// on the left, the previewed report on the right. Preview runs the selected
// template on the user's connection (asking for an asset and calibration where
// the template wants "{?asset_ctag}"); Print and Export act on the report
// last previewed. Opened from the shipping screen (gFromShipping), it offers
// the shipping templates and limits the first choice's reports to the items
// just shipped by the record selection formula gReportSelection.
class frm_Reports_Crystal : public ui::Screen {
    Q_OBJECT

public:
    explicit frm_Reports_Crystal(QWidget* parent = nullptr);
    ~frm_Reports_Crystal() override;

    QRadioButton* opt_ODQ; // "ODQ Reports Only" ("ODQ Shipping Reports Only")
    QRadioButton* opt_All; // "All Reports"
    QListWidget* File1;
    QToolButton* cmd_Preview;
    QToolButton* cmd_Print;
    QToolButton* cmd_Export;
    QPushButton* cmd_PrinterSetup;
    TemplateViewer* CRViewer;

    // 0 previews the selected template, 1 prints the current report, 2
    // exports it. Ignored while a run is in progress.
    void RunReport(int index);

    void opt_ODQ_Click();
    void opt_All_Click();
    void cmd_PrinterSetup_Click();

    // The folder and pattern the file list shows.
    QString listDir() const { return mDir; }
    QString listPattern() const { return mPattern; }
    // The report last previewed; null before the first preview and after a
    // cancelled key prompt.
    const report::ReportRun* currentReport() const { return mCurrent.get(); }
    QString currentPath() const { return mCurrentPath; }
    bool isRunning() const { return mRunning; }
    // The printer that Print and "Printer Setup" use, kept while the screen is open.
    QPrinter& printer();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void done(int result) override;

private:
    void createControls();
    void Form_Load();
    void showFiles(const QString& pattern);
    void setActionsEnabled(bool enabled);
    void preview();
    void print();
    void exportReport();
    void tell(const QString& text);

    QString mDir, mPattern;
    std::unique_ptr<report::ReportRun> mCurrent;
    QString mCurrentPath;
    std::unique_ptr<QPrinter> mPrinter;
    std::unique_ptr<QPrinter> mPreviewPrinter; // the paper of the preview
    bool mRunning = false;
};
