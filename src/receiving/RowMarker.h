#pragma once

#include <QWidget>

namespace receiving {

// The bracket of three lines that ties the selected row of a list to the
// label that describes it: a short line at the row, a line down the left edge
// and a short line at the label. Lies over its parent and takes no input.
class RowMarker : public QWidget {
    Q_OBJECT

public:
    explicit RowMarker(QWidget* parent);

    // Ends in the parent's coordinates: x of the left edge, the width of the
    // short lines, y at the row and y at the label.
    void place(int left, int reach, int rowY, int labelY);
    int rowY() const { return mRowY; }
    int labelY() const { return mLabelY; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int mReach = 0, mRowY = 0, mLabelY = 0;
};

} // namespace receiving
