#pragma once

#include "reports/CellButtonDelegate.h"

// The item grid's cells as the user types into them: the RMA number and the
// cost center at most as long as their columns, the cost in digits and a
// point, the expected return date in the characters a date is written with.
class ShipListDelegate : public CellButtonDelegate {
    Q_OBJECT

public:
    explicit ShipListDelegate(QObject* parent = nullptr);

    // The characters each typed column takes ("" for any).
    static QString allowedCharacters(int column);

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
};
