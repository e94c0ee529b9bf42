#pragma once

#include "reports/CellButtonDelegate.h"

#include <QLocale>

// The item grid's cells as the user types into them: the RMA number and the
// cost center at most as long as their columns, the cost in digits and the
// decimal separator, the expected return date in the characters a date is
// written with. What the typed text means, and its refusal, is the grid's
// check (ui::TypedCellDelegate).
class ShipListDelegate : public CellButtonDelegate {
    Q_OBJECT

public:
    explicit ShipListDelegate(QObject* parent = nullptr);

    // The characters each typed column takes in a locale ("" for any).
    static QString allowedCharacters(int column, const QLocale& locale);

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
};
