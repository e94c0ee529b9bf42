/*
 * Extends QHeaderView with one QLineEdit per section, kept in mEditors by logical column and
 * rebuilt whenever the section count changes. The header reserves barHeight pixels below the
 * captions through its size hint and viewport margins. placeCells moves each cell under its
 * section on every resize, move, horizontal scroll and geometry update. Each cell raises
 * filterChanged with its column, and likeCriteria joins the cell texts into an SQL filter.
 */
#include "FilterHeader.h"

#include "hostdb/SqlText.h"

#include <QAbstractItemView>
#include <QLineEdit>
#include <QScrollBar>
#include <QSignalBlocker>

namespace {
constexpr int kCellGap = 2;
}

FilterHeader::FilterHeader(QWidget* parent) : QHeaderView(Qt::Horizontal, parent) {
    setSectionsClickable(true);
    setHighlightSections(false);
    connect(this, &QHeaderView::sectionCountChanged, this,
            [this](int, int count) { rebuildCells(count); });
    connect(this, &QHeaderView::sectionResized, this, [this] { placeCells(); });
    connect(this, &QHeaderView::sectionMoved, this, [this] { placeCells(); });
    // Scrolling is followed only when the parent is an item view; under another parent the cells
    // follow only resizes and moves.
    if (auto* view = qobject_cast<QAbstractItemView*>(parent))
        connect(view->horizontalScrollBar(), &QScrollBar::valueChanged, this,
                [this] { placeCells(); });
}

void FilterHeader::setFilterBarVisible(bool visible) {
    // Returns early when nothing changes, sparing the grid a relayout.
    if (visible == mBarVisible)
        return;
    mBarVisible = visible;
    for (QLineEdit* cell : mEditors)
        cell->setVisible(visible);
    // Tells the layout that sizeHint now includes or leaves out the bar's height.
    updateGeometry();
    // The grid makes room for the header by its size hint, which just changed.
    if (auto* view = qobject_cast<QAbstractItemView*>(parentWidget()))
        QMetaObject::invokeMethod(view, "updateGeometries");
    else
        updateGeometries();
}

QString FilterHeader::filterText(int column) const {
    const QLineEdit* cell = mEditors.value(column);
    return cell ? cell->text() : QString();
}

void FilterHeader::setFilterText(int column, const QString& text) {
    if (QLineEdit* cell = mEditors.value(column)) {
        // Signals are blocked so that a change made by code raises no filterChanged;
        // clearFilterTexts depends on this to empty every cell without one signal per cell.
        const QSignalBlocker quiet(cell);
        cell->setText(text);
    }
}

void FilterHeader::clearFilterTexts() {
    for (int c = 0; c < mEditors.size(); ++c)
        setFilterText(c, QString());
}

int FilterHeader::barHeight() const {
    if (!mBarVisible || mEditors.isEmpty())
        return 0;
    // Every cell has the same height, so the first cell's size hint serves for all; kCellGap adds
    // 2 pixels.
    return mEditors.first()->sizeHint().height() + kCellGap;
}

QSize FilterHeader::sizeHint() const {
    QSize size = QHeaderView::sizeHint();
    size.setHeight(size.height() + barHeight());
    return size;
}

void FilterHeader::updateGeometries() {
    // The captions keep the top of the header; the bar takes its bottom.
    setViewportMargins(0, 0, 0, barHeight());
    // The base class lays out the captions inside the shrunken viewport before the cells are
    // placed under them.
    QHeaderView::updateGeometries();
    placeCells();
}

void FilterHeader::rebuildCells(int count) {
    while (mEditors.size() > count)
        delete mEditors.takeLast();
    while (mEditors.size() < count) {
        const int column = int(mEditors.size());
        auto* cell = new QLineEdit(this);
        cell->setObjectName(QStringLiteral("FilterCell_%1").arg(column));
        cell->setFrame(true);
        // A new cell takes the bar's current visibility, so a column added while the bar is hidden
        // stays hidden.
        cell->setVisible(mBarVisible);
        connect(cell, &QLineEdit::textChanged, this,
                [this, column] { Q_EMIT filterChanged(column); });
        mEditors.append(cell);
    }
    updateGeometry();
    updateGeometries();
}

void FilterHeader::placeCells() {
    if (mEditors.isEmpty())
        return;
    const int height = mEditors.first()->sizeHint().height();
    // Measured from the base class's size hint, which leaves out the bar, so cells start one pixel
    // (half of kCellGap) below the captions.
    const int top = QHeaderView::sizeHint().height() + kCellGap / 2;
    for (int c = 0; c < mEditors.size(); ++c) {
        QLineEdit* cell = mEditors.at(c);
        // A hidden column hides its cell even while the bar is shown.
        if (isSectionHidden(c)) {
            cell->hide();
            continue;
        }
        cell->setGeometry(sectionViewportPosition(c), top, sectionSize(c), height);
        cell->setVisible(mBarVisible);
    }
}

QString FilterHeader::likeCriteria(const QStringList& fields) const {
    QStringList terms;
    for (int c = 0; c < fields.size(); ++c) {
        const QString typed = filterText(c);
        // Cells that are blank or hold only spaces add no term. For example, texts "ab" and ""
        // over fields A and B give one term, for A only. Columns past fields.size() are ignored.
        if (!typed.trimmed().isEmpty())
            terms << QLatin1Char('[') + fields.at(c) + QStringLiteral("] LIKE '") +
                         General::SQLSafe(typed) + QStringLiteral("*'");
    }
    return terms.join(QStringLiteral(" AND "));
}
