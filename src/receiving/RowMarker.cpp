/*
 * Draws a three-line bracket that joins a row's y to a label's y.
 */
#include "RowMarker.h"

#include <QPainter>

namespace receiving {

RowMarker::RowMarker(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setObjectName(QStringLiteral("lineMarker"));
}

void RowMarker::place(int left, int reach, int rowY, int labelY) {
    mReach = reach;
    mRowY = rowY;
    mLabelY = labelY;
    const int top = std::min(rowY, labelY);
    // The extra pixel in each size keeps the lines drawn at x = reach and at the lower y inside
    // the widget; e.g. rowY 50 and labelY 20 give top 20 and height 31.
    setGeometry(left, top, reach + 1, std::abs(labelY - rowY) + 1);
    raise();
    update();
}

void RowMarker::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setPen(QPen(QColor(0, 0, 128), 1));
    const int top = std::min(mRowY, mLabelY);
    const int a = mRowY - top, b = mLabelY - top;
    p.drawLine(0, a, mReach, a);
    p.drawLine(0, a, 0, b);
    p.drawLine(0, b, mReach, b);
}

} // namespace receiving
