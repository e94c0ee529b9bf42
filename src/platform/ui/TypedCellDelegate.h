#pragma once

#include <QPointer>
#include <QStyledItemDelegate>
#include <functional>

class QAbstractItemView;
class QLineEdit;

namespace ui {

// The cell editor of every grid whose cells take typed values. What the user
// typed reaches the model only when it is a value the cell takes:
// - a text the grid's check refuses is told at once (the check's message,
//   which names the field), and the editor opens again on that cell with the
//   text as typed, so the user can correct it, whichever way the cell was
//   left (Enter, Tab, a click elsewhere, the save);
// - a cell left with the text it showed when the editor opened changes
//   nothing: the model is not written, so a stored value is not rounded to
//   what the cell shows and a null does not become an empty text.
class TypedCellDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    // The refusal of a text typed into a cell; empty when the cell takes it.
    using Check = std::function<QString(const QModelIndex& index, const QString& text)>;

    explicit TypedCellDelegate(QObject* parent = nullptr);

    void setCheck(Check check) { mCheck = std::move(check); }

    // Commits the editor open in the view, if any: false when its text was
    // refused (told, the editor stays open with the text). A save calls this
    // first, however it was started (a click, Enter, the Alt key).
    static bool commitOpenEditor(QAbstractItemView* view);

    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model,
                      const QModelIndex& index) const override;

protected:
    // The text the editor of index is refused with; empty when it is taken.
    QString refusal(const QModelIndex& index, const QString& text) const;

private:
    void refuse(QLineEdit* editor, const QModelIndex& index, const QString& message) const;

    Check mCheck;
};

} // namespace ui
