/*
 * Shows a report run one page at a time while it is still being laid out. showReport builds a
 * report::SteppedLayout that measures on the PageCanvas and lays out the first page at once. It
 * then starts a zero-interval single-shot timer whose layOutSome advances the layout for up to
 * kStepMs and restarts the timer until the layout is done. Navigation and find call layOutUntil to
 * lay out synchronously as far as they need. paintCanvas draws the page at mZoom inside a kGap
 * border, the same transform findNext uses to scroll to a match, and each zoom change is stored in
 * the user's settings.
 */
#include "TemplateViewer.h"

#include "platform/report/ReportLayout.h"
#include "platform/ui/Ui.h"

#include <QElapsedTimer>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QSettings>
#include <QShortcut>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <climits>
#include <limits>

namespace {

// Time one layout step may hold the window's thread.
constexpr qint64 kStepMs = 20;
// Grey around the sheet, canvas units.
constexpr int kGap = 12;
// Each zoom step multiplies or divides by 1.25 within 0.25 to 4. From 1, zooming in gives 1.25,
// 1.5625, 1.953125 and so on, and the seventh step is clamped to 4.
constexpr double kZoomStep = 1.25;
constexpr double kMinZoom = 0.25;
constexpr double kMaxZoom = 4.0;

// The zoom is stored under "TemplateViewer/Zoom" as a number, or as the kFitWidth text when fit
// width is on. That text fails to parse as a number on reading, and the constructor takes that
// failure as fit width.
const QString kSettingsGroup = QStringLiteral("TemplateViewer");
const QString kZoomKey = QStringLiteral("Zoom");
const QString kFitWidth = QStringLiteral("FitWidth");

// Tool buttons take focus only by Tab, so clicking one leaves the keyboard focus, for example on
// the page, where it was.
QToolButton* toolButton(QWidget* parent, const char* name, const QString& text,
                        const QString& tip) {
    auto* b = new QToolButton(parent);
    b->setObjectName(QLatin1String(name));
    b->setText(text);
    b->setToolTip(tip);
    b->setFocusPolicy(Qt::TabFocus);
    return b;
}

// Every call uses the same scope, so the zoom written by saveZoom is the one the constructor reads
// back.
QSettings userSettings() {
    return QSettings(QStringLiteral("Sendaway"), QStringLiteral("Sendaway"));
}

} // namespace

// The sheet of the shown page; the layout measures its text on it, so that
// what is laid out is what is drawn.
class PageCanvas : public QWidget {
public:
    explicit PageCanvas(TemplateViewer* viewer) : QWidget(viewer), mViewer(viewer) {
        setObjectName(QStringLiteral("PageCanvas"));
        // paintCanvas fills the whole canvas first, so Qt need not clear the background before
        // each paint.
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        mViewer->paintCanvas(painter);
    }

private:
    TemplateViewer* mViewer;
};

TemplateViewer::TemplateViewer(QWidget* parent) : QWidget(parent) {
    cmd_FirstPage = toolButton(this, "cmd_FirstPage", QStringLiteral("|<"),
                               QStringLiteral("First page (Ctrl+Home)"));
    cmd_PreviousPage = toolButton(this, "cmd_PreviousPage", QStringLiteral("<"),
                                  QStringLiteral("Previous page (Page Up)"));
    txt_GoToPage = new QLineEdit(this);
    txt_GoToPage->setObjectName(QStringLiteral("txt_GoToPage"));
    txt_GoToPage->setToolTip(QStringLiteral("Type a page number and press Enter"));
    // The box takes at most six digits and is sized to six zeros plus room for its frame.
    txt_GoToPage->setMaxLength(6);
    txt_GoToPage->setFixedWidth(
        txt_GoToPage->fontMetrics().horizontalAdvance(QStringLiteral("000000")) + 12);
    lbl_Page = new QLabel(this);
    lbl_Page->setObjectName(QStringLiteral("lbl_Page"));
    cmd_NextPage = toolButton(this, "cmd_NextPage", QStringLiteral(">"),
                              QStringLiteral("Next page (Page Down)"));
    cmd_LastPage = toolButton(this, "cmd_LastPage", QStringLiteral(">|"),
                              QStringLiteral("Last page (Ctrl+End)"));
    txt_Find = new QLineEdit(this);
    txt_Find->setObjectName(QStringLiteral("txt_Find"));
    txt_Find->setPlaceholderText(QStringLiteral("Find"));
    txt_Find->setToolTip(QStringLiteral("Text to find (Ctrl+F); Enter or F3 finds the next"));
    txt_Find->setClearButtonEnabled(true);
    cmd_FindNext = toolButton(this, "cmd_FindNext", QStringLiteral("Find next"),
                              QStringLiteral("Find the next occurrence (F3)"));
    cmd_ZoomOut = toolButton(this, "cmd_ZoomOut", QStringLiteral("-"), QStringLiteral("Zoom out"));
    cmd_ZoomIn = toolButton(this, "cmd_ZoomIn", QStringLiteral("+"), QStringLiteral("Zoom in"));
    cmd_FitWidth = toolButton(this, "cmd_FitWidth", QStringLiteral("Fit width"),
                              QStringLiteral("Show the page's whole width"));
    cmd_FitWidth->setCheckable(true);

    mCanvas = new PageCanvas(this);
    PageArea = new QScrollArea(this);
    PageArea->setObjectName(QStringLiteral("PageArea"));
    PageArea->setWidget(mCanvas);
    PageArea->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    PageArea->setBackgroundRole(QPalette::Dark);
    PageArea->setFocusPolicy(Qt::StrongFocus);
    // A single-shot timer with interval 0 fires once the window's pending events are handled.
    // layOutSome restarts it after each step, so the layout runs in slices between user input.
    mStepTimer = new QTimer(this);
    mStepTimer->setSingleShot(true);
    mStepTimer->setInterval(0);

    auto* bar = new QHBoxLayout;
    bar->addWidget(cmd_FirstPage);
    bar->addWidget(cmd_PreviousPage);
    bar->addWidget(txt_GoToPage);
    bar->addWidget(lbl_Page);
    bar->addWidget(cmd_NextPage);
    bar->addWidget(cmd_LastPage);
    bar->addSpacing(16);
    bar->addWidget(txt_Find, 1);
    bar->addWidget(cmd_FindNext);
    bar->addSpacing(16);
    bar->addWidget(cmd_ZoomOut);
    bar->addWidget(cmd_ZoomIn);
    bar->addWidget(cmd_FitWidth);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(bar);
    layout->addWidget(PageArea, 1);

    connect(cmd_FirstPage, &QToolButton::clicked, this, [this] { firstPage(); });
    connect(cmd_PreviousPage, &QToolButton::clicked, this, [this] { previousPage(); });
    connect(cmd_NextPage, &QToolButton::clicked, this, [this] { nextPage(); });
    connect(cmd_LastPage, &QToolButton::clicked, this, [this] { lastPage(); });
    connect(cmd_FindNext, &QToolButton::clicked, this, [this] { findTyped(); });
    connect(cmd_ZoomIn, &QToolButton::clicked, this, [this] { zoomIn(); });
    connect(cmd_ZoomOut, &QToolButton::clicked, this, [this] { zoomOut(); });
    connect(cmd_FitWidth, &QToolButton::clicked, this, [this] { fitToWidth(); });
    connect(mStepTimer, &QTimer::timeout, this, [this] { layOutSome(); });
    // The filter sees Enter in the two boxes and page keys on the page area before those widgets
    // handle them.
    txt_GoToPage->installEventFilter(this);
    txt_Find->installEventFilter(this);
    PageArea->installEventFilter(this);

    const auto shortcut = [this](const QKeySequence& keys, auto slot) {
        auto* s = new QShortcut(keys, this);
        s->setContext(Qt::WindowShortcut);
        connect(s, &QShortcut::activated, this, slot);
    };
    shortcut(QKeySequence(Qt::CTRL | Qt::Key_Home), [this] { firstPage(); });
    shortcut(QKeySequence(Qt::CTRL | Qt::Key_End), [this] { lastPage(); });
    shortcut(QKeySequence::Find, [this] {
        txt_Find->setFocus(Qt::ShortcutFocusReason);
        txt_Find->selectAll();
    });
    shortcut(QKeySequence(Qt::Key_F3), [this] { findTyped(); });

    // A stored number within 0.25 to 4 restores that zoom. Anything else gives fit width,
    // including the fit-width marker, an empty value or an out-of-range number.
    const QString zoom =
        userSettings().value(kSettingsGroup + QLatin1Char('/') + kZoomKey).toString();
    bool ok = false;
    const double factor = zoom.toDouble(&ok);
    if (ok && factor >= kMinZoom && factor <= kMaxZoom)
        setZoom(factor, false);
    else
        setZoom(1, true);
    updateControls();
}

TemplateViewer::~TemplateViewer() = default;

void TemplateViewer::showReport(const report::ReportRun& run, const QPageLayout& page) {
    // clear() stops the timer and drops the previous layout before mRun is replaced, so no step
    // runs against the old run.
    clear();
    mRun = &run;
    // The sheet and printable rectangles are taken in the canvas's own pixels, the units the
    // layout measures text in on that same widget.
    const int dpi = mCanvas->logicalDpiX();
    mFull = QRectF(page.fullRectPixels(dpi));
    mPaint = QRectF(page.paintRectPixels(dpi));
    mLayout = std::make_unique<report::SteppedLayout>(run, *mCanvas, mPaint.size());
    mLongestStepMs = 0;
    // The first page is laid out synchronously so it can be shown at once; the rest follows on the
    // timer.
    layOutUntil(1);
    applyZoom();
    showPage(0);
    if (!mLayout->isComplete())
        mStepTimer->start();
}

void TemplateViewer::clear() {
    mStepTimer->stop();
    mLayout.reset();
    mRun = nullptr;
    mPage = -1;
    mFoundItem = -1;
    updateControls();
    mCanvas->update();
}

int TemplateViewer::pageCount() const {
    return mLayout ? mLayout->finishedPages() : 0;
}

bool TemplateViewer::isComplete() const {
    return mLayout && mLayout->isComplete();
}

// One step between the window's events: as many rows as fit in a moment.
void TemplateViewer::layOutSome() {
    if (!mLayout || mLayout->isComplete())
        return;
    QElapsedTimer step;
    step.start();
    // The predicate stops advance once kStepMs have passed; advance's result says whether the
    // layout is complete.
    const bool complete = mLayout->advance([&] { return step.elapsed() >= kStepMs; });
    mLongestStepMs = std::max(mLongestStepMs, step.nsecsElapsed() / 1e6);
    updateControls();
    if (complete)
        mCanvas->update(); // the page count on the page is known now
    else
        mStepTimer->start();
    // This is emitted after every step, since the page count may have grown even when the shown
    // page stays the same.
    Q_EMIT pageChanged();
}

// Lays out until that many pages are finished or the report is complete;
// true when it has them.
bool TemplateViewer::layOutUntil(int pages) {
    if (!mLayout)
        return false;
    if (mLayout->finishedPages() < pages && !mLayout->isComplete()) {
        QElapsedTimer step;
        step.start();
        // Here the predicate waits for the page count, not the clock, so a far page can hold the
        // thread for long; goToPage, finishLayout and findNext show a busy pointer around such
        // calls.
        mLayout->advance([&] { return mLayout->finishedPages() >= pages; });
        mLongestStepMs = std::max(mLongestStepMs, step.nsecsElapsed() / 1e6);
        if (mLayout->isComplete()) {
            // Once the layout is complete, a pending timer step has nothing left to do, and the
            // count drawn on the page changes from "…" to the number.
            mStepTimer->stop();
            mCanvas->update();
        }
        updateControls();
        Q_EMIT pageChanged();
    }
    // The result is true also when the pages were already laid out, and false only when the report
    // ended with fewer.
    return mLayout->finishedPages() >= pages;
}

void TemplateViewer::finishLayout() {
    if (!mLayout || mLayout->isComplete())
        return;
    ui::BusyPointer busy;
    // No report reaches INT_MAX pages, so this lays out to the end.
    layOutUntil(std::numeric_limits<int>::max());
}

void TemplateViewer::showPage(int page) {
    // A find highlight belongs to one page, so moving to another page drops it, while showing the
    // same page again keeps it.
    if (page != mPage)
        mFoundItem = -1;
    // page is 0-based and not checked here; every caller keeps it within the pages laid out.
    mPage = page;
    PageArea->verticalScrollBar()->setValue(0);
    updateControls();
    mCanvas->update();
    Q_EMIT pageChanged();
}

bool TemplateViewer::goToPage(int page) {
    if (!mLayout || page < 1)
        return false;
    // Pages beyond those laid out are laid out on demand. For example, goToPage(9) on a complete
    // 7-page report lays out nothing more and returns false, and the shown page stays.
    if (page > pageCount()) {
        ui::BusyPointer busy;
        if (!layOutUntil(page))
            return false;
    }
    showPage(page - 1);
    return true;
}

void TemplateViewer::firstPage() {
    goToPage(1);
}

void TemplateViewer::previousPage() {
    if (mPage > 0)
        showPage(mPage - 1);
}

void TemplateViewer::nextPage() {
    // While the layout is incomplete a next page may still come, so the move is allowed, and
    // goToPage either lays that page out or returns false.
    if (mLayout && (mPage + 1 < pageCount() || !mLayout->isComplete()))
        goToPage(currentPage() + 1);
}

void TemplateViewer::lastPage() {
    if (!mLayout)
        return;
    // The count is final only after the whole layout, so the last page is known only then.
    finishLayout();
    goToPage(pageCount());
}

void TemplateViewer::goToTypedPage() {
    if (!mLayout)
        return;
    const QString typed = txt_GoToPage->text().trimmed();
    bool ok = false;
    const int page = typed.toInt(&ok);
    if (ok && goToPage(page))
        return;
    // The layout is finished first so the message states the report's real page count, not the
    // part laid out so far.
    finishLayout();
    tell(ok ? QStringLiteral("There is no page %1: the report has %2 page(s).")
                  .arg(typed)
                  .arg(pageCount())
            : QStringLiteral("\"%1\" is not a page number: type a number from 1 to %2.")
                  .arg(typed)
                  .arg(pageCount()));
    txt_GoToPage->setText(QString::number(currentPage()));
    // The text is selected so that the next typing replaces it.
    txt_GoToPage->selectAll();
}

QString TemplateViewer::pageText(int page) const {
    if (!mLayout || page < 1 || page > pageCount())
        return {};
    QStringList lines;
    // Item texts go through pageItemText with the 0-based page and the count text, so texts that
    // depend on the page read as they are drawn.
    for (const report::PageItem& item : mLayout->layout().pages.at(page - 1).items)
        if (item.kind == report::PageItem::Kind::Text)
            lines << report::pageItemText(item, page - 1, pageCountText());
    return lines.join(QLatin1Char('\n'));
}

bool TemplateViewer::findNext(const QString& text) {
    if (!mLayout || text.isEmpty())
        return false;
    // With no page shown mPage is -1, so the search starts from the first page.
    const int startPage = std::max(mPage, 0);
    // The same text again goes on after the last occurrence; another text
    // starts at the top of the page shown.
    const bool again = text.compare(mFindText, Qt::CaseInsensitive) == 0;
    mFindText = text;
    // For example, after a match at item 5 on page 2 the same text resumes at item 6 of page 2. A
    // different text, or a match left on another page, starts at item 0 of the shown page.
    const int startItem = again && mFoundItem >= 0 && mFoundPage == startPage ? mFoundItem + 1 : 0;
    // This returns the first text item in [from, to) whose printed text contains the search text,
    // or -1. to is capped at the item count, so INT_MAX means to the end of the page.
    const auto matchOn = [&](int page, int from, int to) {
        const auto& items = mLayout->layout().pages.at(page).items;
        to = std::min(to, int(items.size()));
        for (int i = from; i < to; ++i) {
            const report::PageItem& item = items.at(i);
            if (item.kind == report::PageItem::Kind::Text &&
                report::pageItemText(item, page, pageCountText())
                    .contains(text, Qt::CaseInsensitive))
                return i;
        }
        return -1;
    };
    const auto found = [&](int page, int item) {
        showPage(page);
        mFoundPage = page;
        mFoundItem = item;
        // Item rects are relative to the printable area. They are moved to sheet coordinates, then
        // scaled and offset by kGap exactly as paintCanvas draws them, and the margins keep the
        // whole item and a gap below it in view.
        const QRectF r =
            mLayout->layout().pages.at(page).items.at(item).rect.translated(mPaint.topLeft());
        PageArea->ensureVisible(int(kGap + r.center().x() * mZoom),
                                int(kGap + r.center().y() * mZoom), int(r.width() * mZoom / 2),
                                int(r.height() * mZoom) + kGap);
        mCanvas->update();
        return true;
    };
    ui::BusyPointer busy;
    // In this forward pass each page is laid out before it is searched. The loop ends when the
    // report is complete without that page.
    for (int page = startPage;; ++page) {
        if (!layOutUntil(page + 1))
            break;
        const int item = matchOn(page, page == startPage ? startItem : 0, INT_MAX);
        if (item >= 0)
            return found(page, item);
    }
    // This wrap-around pass runs from the first page up to the start page, where only the items
    // before startItem are searched. Those items include the last match, so a text that occurs
    // once is found again.
    for (int page = 0; page <= startPage && page < pageCount(); ++page) {
        const int item = matchOn(page, 0, page == startPage ? startItem : INT_MAX);
        if (item >= 0)
            return found(page, item);
    }
    // No match clears the highlight. mFindText keeps the text, and the next search for it starts
    // over at the top of the shown page.
    mFoundItem = -1;
    mCanvas->update();
    return false;
}

void TemplateViewer::findTyped() {
    if (!mLayout || txt_Find->text().isEmpty())
        return;
    if (!findNext(txt_Find->text()))
        tell(QStringLiteral("\"%1\" was not found in the report.").arg(txt_Find->text()));
}

void TemplateViewer::zoomIn() {
    // Zooming in or out turns fit width off and steps from the current factor, which may be one
    // that fit width computed.
    setZoom(std::min(mZoom * kZoomStep, kMaxZoom), false);
}

void TemplateViewer::zoomOut() {
    setZoom(std::max(mZoom / kZoomStep, kMinZoom), false);
}

void TemplateViewer::fitToWidth() {
    setZoom(mZoom, true);
}

void TemplateViewer::setZoom(double zoom, bool fitWidth) {
    mZoom = zoom;
    mFitWidth = fitWidth;
    applyZoom();
    saveZoom();
}

void TemplateViewer::applyZoom() {
    // Before any report is shown mFull is empty, so the fit is skipped and mZoom stays as it was.
    if (mFitWidth && mFull.width() > 0) {
        // Room for a vertical scroll bar is kept, so that the page does not
        // grow a horizontal one when the vertical one appears.
        const int room = PageArea->contentsRect().width() -
                         PageArea->verticalScrollBar()->sizeHint().width() - 2 * kGap;
        // For example, 800 px of room for a sheet 816 px wide gives a zoom of about 0.98, and a
        // very narrow area still gets 0.25.
        mZoom = std::clamp(room / mFull.width(), kMinZoom, kMaxZoom);
    }
    cmd_FitWidth->setChecked(mFitWidth);
    const QSizeF sheet = mFull.size() * mZoom;
    // The canvas is the scaled sheet plus a kGap border on each side, and the scroll area scrolls
    // over it.
    mCanvas->resize(int(sheet.width()) + 2 * kGap, int(sheet.height()) + 2 * kGap);
    mCanvas->update();
    updateControls();
}

void TemplateViewer::saveZoom() const {
    userSettings().setValue(kSettingsGroup + QLatin1Char('/') + kZoomKey,
                            mFitWidth ? kFitWidth : QString::number(mZoom, 'g', 17));
}

void TemplateViewer::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (mFitWidth)
        applyZoom();
}

QString TemplateViewer::pageCountText() const {
    // The ellipsis stands for a count not known yet, both in the label and in what paintPage
    // draws.
    return isComplete() ? QString::number(pageCount()) : QStringLiteral("…");
}

void TemplateViewer::updateControls() {
    const bool shown = mLayout && mPage >= 0;
    lbl_Page->setText(shown
                          ? QStringLiteral("Page %1 of %2").arg(currentPage()).arg(pageCountText())
                          : QString());
    // The page box is not overwritten while the user is typing in it, unless no report is shown.
    if (!txt_GoToPage->hasFocus() || !shown)
        txt_GoToPage->setText(shown ? QString::number(currentPage()) : QString());
    cmd_FirstPage->setEnabled(shown && mPage > 0);
    cmd_PreviousPage->setEnabled(shown && mPage > 0);
    // Next and Last stay enabled while the layout is incomplete, since more pages may follow.
    const bool more = shown && (mPage + 1 < pageCount() || !isComplete());
    cmd_NextPage->setEnabled(more);
    cmd_LastPage->setEnabled(more);
    cmd_ZoomIn->setEnabled(mZoom < kMaxZoom);
    cmd_ZoomOut->setEnabled(mZoom > kMinZoom);
}

void TemplateViewer::paintCanvas(QPainter& painter) {
    painter.fillRect(mCanvas->rect(), palette().color(QPalette::Dark));
    // Only the grey background shows when there is no report or the page index is out of range.
    if (!mLayout || mPage < 0 || mPage >= int(mLayout->layout().pages.size()))
        return;
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.translate(kGap, kGap);
    painter.scale(mZoom, mZoom);
    // Dividing by the scale keeps the shadow 3 screen pixels off the sheet at any zoom.
    painter.fillRect(mFull.translated(3 / mZoom, 3 / mZoom), QColor(0, 0, 0, 60));
    painter.fillRect(mFull, Qt::white);
    painter.translate(mPaint.topLeft());
    const report::Layout& layout = mLayout->layout();
    if (mFoundItem >= 0 && mFoundPage == mPage)
        painter.fillRect(layout.pages.at(mPage).items.at(mFoundItem).rect.adjusted(-1, -1, 1, 1),
                         QColor(255, 230, 0));
    painter.setPen(Qt::black);
    report::paintPage(painter, *mRun, layout, mPage, pageCountText());
}

bool TemplateViewer::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress)
        return QWidget::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    // Enter is the box's own: the screen's default button must not take it.
    if (watched == txt_GoToPage && enter) {
        goToTypedPage();
        return true;
    }
    if (watched == txt_Find && enter) {
        findTyped();
        return true;
    }
    // Page keys count only when no modifier other than the keypad's is held, so keypad Home works
    // and Ctrl+Home is left to its shortcut.
    if (watched == PageArea && (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        switch (key->key()) {
        case Qt::Key_Home:
            firstPage();
            return true;
        case Qt::Key_End:
            lastPage();
            return true;
        case Qt::Key_PageUp:
            previousPage();
            return true;
        case Qt::Key_PageDown:
            nextPage();
            return true;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TemplateViewer::tell(const QString& text) {
    ui::msgBox(text, ui::Buttons::Ok, ui::Icon::Information, window()->windowTitle());
}
