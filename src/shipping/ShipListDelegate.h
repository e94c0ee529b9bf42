#pragma once

#include "reports/CellButtonDelegate.h"

#include <QLocale>

class QLineEdit;

// The item grid's cells as the user types into them: the RMA number and the
// cost center at most as long as their columns, the cost in digits and the
// decimal separator, the expected return date in the characters a date is
// written with. A value the list refuses (the model's setData answers false,
// having told the user why) keeps its editor open with the typed text, so
// that the user corrects it instead of typing it again.
class ShipListDelegate : public CellButtonDelegate {
    Q_OBJECT

public:
    explicit ShipListDelegate(QObject* parent = nullptr);

    // The characters each typed column takes in a locale ("" for any).
    static QString allowedCharacters(int column, const QLocale& locale);

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model,
                      const QModelIndex& index) const override;

    // Commits an open editor's text to the list; false when the list refused
    // it (the editor then stays open).
    bool commit(QLineEdit* editor);

protected:
    bool eventFilter(QObject* object, QEvent* event) override;

private:
    mutable bool mRefused = false;
    // True while a commit runs: the refusal's message takes the focus from the
    // editor, which is no reason to commit again or to close it.
    bool mCommitting = false;
};
