#pragma once

#include <QHeaderView>
#include <QVector>

class QLineEdit;

// A grid's column header with a filter bar: when the bar is shown, one entry
// cell sits under each column's caption, as wide as the column and moving with
// it when the grid scrolls sideways. Typing into a cell raises filterChanged.
class FilterHeader : public QHeaderView {
    Q_OBJECT

public:
    explicit FilterHeader(QWidget* parent = nullptr);

    void setFilterBarVisible(bool visible);
    bool isFilterBarVisible() const { return mBarVisible; }

    int filterCount() const { return int(mEditors.size()); }
    QLineEdit* filterCell(int column) const { return mEditors.value(column); }
    QString filterText(int column) const;
    // Sets a cell's text without raising filterChanged.
    void setFilterText(int column, const QString& text);
    void clearFilterTexts();
    // The row filter of the typed cells: "[FIELD] LIKE 'TEXT*'" for every cell
    // that is not blank, in column order, joined by " AND "; fields[c] names
    // column c's data field. The text is quoted, so an apostrophe typed is a
    // character looked for.
    QString likeCriteria(const QStringList& fields) const;

    QSize sizeHint() const override;

Q_SIGNALS:
    void filterChanged(int column);

protected:
    void updateGeometries() override;

private:
    void rebuildCells(int count);
    void placeCells();
    int barHeight() const;

    QVector<QLineEdit*> mEditors;
    bool mBarVisible = false;
};
