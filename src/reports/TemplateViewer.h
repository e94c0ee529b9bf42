#pragma once

#include <QPageLayout>
#include <QWidget>
#include <memory>

class QLabel;
class QLineEdit;
class QScrollArea;
class QTimer;
class QToolButton;

namespace report {
struct ReportRun;
class SteppedLayout;
} // namespace report

// The previewed report, one page at a time: page buttons, "Page N of M", a
// box to go to a page, find, zoom and fit to width. A long report is laid out
// a few rows at a time between the window's events: the first page shows at
// once and the count grows while the user reads ("Page 1 of …" until it is
// known). Going to the last page, to a page not laid out yet or finding a
// text further on lays out the rest at once. The zoom is the user's: it is
// kept for the next report and the next time the viewer opens.
//
// Keys where the page has focus: Home, End, Page Up, Page Down; anywhere in
// the window: Ctrl+Home, Ctrl+End, Ctrl+F (to the find box) and F3 (find
// next); Enter in the find box finds the next occurrence, Enter in the page
// box goes to that page.
class TemplateViewer : public QWidget {
    Q_OBJECT

public:
    explicit TemplateViewer(QWidget* parent = nullptr);
    ~TemplateViewer() override;

    QToolButton* cmd_FirstPage;
    QToolButton* cmd_PreviousPage;
    QLineEdit* txt_GoToPage;
    QLabel* lbl_Page; // "Page N of M"
    QToolButton* cmd_NextPage;
    QToolButton* cmd_LastPage;
    QLineEdit* txt_Find;
    QToolButton* cmd_FindNext;
    QToolButton* cmd_ZoomOut;
    QToolButton* cmd_ZoomIn;
    QToolButton* cmd_FitWidth;
    QScrollArea* PageArea;

    // Shows the run on pages of that layout from its first page, at the
    // user's zoom. The run must stay unchanged until clear() or the next show.
    void showReport(const report::ReportRun& run, const QPageLayout& page);
    // Lets go of the run.
    void clear();

    // Pages laid out so far (1 to 3 of a report still being laid out).
    int pageCount() const;
    bool isComplete() const;
    // Lays out the rest of the report now.
    void finishLayout();
    // 1-based; 0 when no report is shown.
    int currentPage() const { return mPage + 1; }
    // False (and the page stays) when the report has no such page.
    bool goToPage(int page);
    void firstPage();
    void previousPage();
    void nextPage();
    void lastPage();

    // The next occurrence of text (case-blind) after the last one found, from
    // the shown page on and then from the start; false when there is none.
    bool findNext(const QString& text);
    // Where the last find stopped: 1-based page, 0 when nothing is found.
    int foundPage() const { return mFoundItem >= 0 ? mFoundPage + 1 : 0; }
    // The texts of a page (1-based) as printed, one item a line.
    QString pageText(int page) const;

    double zoomFactor() const { return mZoom; }
    bool fitsWidth() const { return mFitWidth; }
    void zoomIn();
    void zoomOut();
    void fitToWidth();

    // The longest time one layout step took on the window's thread, in
    // milliseconds, since the report was shown.
    double longestStepMs() const { return mLongestStepMs; }

Q_SIGNALS:
    // The page shown, the count or its completeness changed.
    void pageChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    friend class PageCanvas;
    void layOutSome();
    bool layOutUntil(int pages);
    void showPage(int page);
    void setZoom(double zoom, bool fitWidth);
    void applyZoom();
    void saveZoom() const;
    void goToTypedPage();
    void findTyped();
    void updateControls();
    void paintCanvas(QPainter& painter);
    QString pageCountText() const;
    void tell(const QString& text);

    const report::ReportRun* mRun = nullptr;
    std::unique_ptr<report::SteppedLayout> mLayout;
    QWidget* mCanvas;
    QTimer* mStepTimer;
    QRectF mFull, mPaint; // the sheet and its printable area, canvas units at zoom 1
    int mPage = -1;
    int mFoundPage = 0, mFoundItem = -1;
    QString mFindText;
    double mZoom = 1;
    bool mFitWidth = true;
    double mLongestStepMs = 0;
};
