#include "VendorListCombo.h"

#include <QGuiApplication>
#include <QHeaderView>
#include <QProxyStyle>
#include <QScreen>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTreeView>

namespace vendors {
namespace {

// A list of many vendors drops down below the box with a few rows and a
// scroll bar, instead of covering the screen around the chosen row.
class DropDownBelowStyle : public QProxyStyle {
public:
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override {
        if (hint == QStyle::SH_ComboBox_Popup)
            return 0;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

class AlignedColumnDelegate : public QStyledItemDelegate {
public:
    AlignedColumnDelegate(Qt::Alignment alignment, QObject* parent)
        : QStyledItemDelegate(parent), mAlignment(alignment) {}

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        option->displayAlignment = mAlignment | Qt::AlignVCenter;
    }

private:
    Qt::Alignment mAlignment;
};

} // namespace

VendorListCombo::VendorListCombo(QWidget* parent) : QComboBox(parent), mView(new QTreeView) {
    mView->setRootIsDecorated(false);
    mView->setItemsExpandable(false);
    mView->setUniformRowHeights(true);
    mView->setAllColumnsShowFocus(true);
    mView->setSelectionBehavior(QAbstractItemView::SelectRows);
    mView->header()->setSectionsClickable(true);
    mView->header()->setSectionsMovable(false);
    mView->header()->setStretchLastSection(false);
    mView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The style first: a combo box takes the scroll bar off a view it gets
    // while its style pops the list up over the box.
    auto* style = new DropDownBelowStyle;
    style->setParent(this);
    setStyle(style);
    setView(mView); // the combo box takes ownership
    mView->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setMaxVisibleItems(16);
    connect(mView->header(), &QHeaderView::sectionClicked, this,
            [this](int column) { Q_EMIT headerClicked(column); });
}

void VendorListCombo::setShownColumns(const QList<int>& columns) {
    mShown = columns;
    const int count = model() ? model()->columnCount() : 0;
    for (int c = 0; c < count; ++c)
        mView->setColumnHidden(c, !columns.contains(c));
}

void VendorListCombo::setColumnWidth(int column, int pixels) {
    mView->setColumnWidth(column, pixels);
}

void VendorListCombo::setColumnAlignment(int column, Qt::Alignment alignment) {
    mAlignments.insert(column, alignment);
    QAbstractItemDelegate* old = mView->itemDelegateForColumn(column);
    mView->setItemDelegateForColumn(column, new AlignedColumnDelegate(alignment, this));
    delete old;
}

void VendorListCombo::hidePopup() {
    const bool wasOpen = mView->isVisible();
    QComboBox::hidePopup();
    if (wasOpen)
        Q_EMIT closedUp();
}

void VendorListCombo::showPopup() {
    Q_EMIT droppingDown();
    setShownColumns(mShown);
    QComboBox::showPopup();
    // The list is as wide as its columns, not as the closed box.
    int wanted = mView->frameWidth() * 2 + mView->verticalScrollBar()->sizeHint().width();
    for (int c : mShown)
        wanted += mView->columnWidth(c);
    QWidget* popup = mView->window();
    if (popup == window() || popup->width() >= wanted)
        return;
    QRect frame = popup->geometry();
    frame.setWidth(wanted);
    if (const QScreen* screen = popup->screen()) {
        const QRect area = screen->availableGeometry();
        if (frame.right() > area.right())
            frame.moveRight(area.right());
    }
    popup->setGeometry(frame);
}

} // namespace vendors
