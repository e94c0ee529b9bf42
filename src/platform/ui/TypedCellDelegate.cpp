#include "TypedCellDelegate.h"

#include "Ui.h"

#include <QAbstractItemView>
#include <QLineEdit>
#include <QPersistentModelIndex>
#include <QTimer>

namespace ui {
namespace {

// The text the editor showed when it opened.
const char* const kShownText = "sendawayShownText";
// Set on a view while a refused cell waits to be opened again.
const char* const kRefusedCellPending = "sendawayRefusedCellPending";

QAbstractItemView* viewOf(QWidget* editor) {
    for (QWidget* w = editor ? editor->parentWidget() : nullptr; w; w = w->parentWidget())
        if (auto* view = qobject_cast<QAbstractItemView*>(w))
            return view;
    return nullptr;
}

QLineEdit* openEditorOf(QAbstractItemView* view) {
    for (QLineEdit* editor : view->viewport()->findChildren<QLineEdit*>())
        if (editor->isVisible())
            return editor;
    return nullptr;
}

bool unchanged(const QLineEdit* editor) {
    const QVariant shown = editor->property(kShownText);
    return shown.isValid() && shown.toString() == editor->text();
}

} // namespace

TypedCellDelegate::TypedCellDelegate(QObject* parent) : QStyledItemDelegate(parent) {}

QString TypedCellDelegate::refusal(const QModelIndex& index, const QString& text) const {
    return mCheck ? mCheck(index, text) : QString();
}

void TypedCellDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
    QStyledItemDelegate::setEditorData(editor, index);
    if (auto* box = qobject_cast<QLineEdit*>(editor))
        box->setProperty(kShownText, box->text());
}

void TypedCellDelegate::setModelData(QWidget* editor, QAbstractItemModel* model,
                                     const QModelIndex& index) const {
    auto* box = qobject_cast<QLineEdit*>(editor);
    if (!box) {
        QStyledItemDelegate::setModelData(editor, model, index);
        return;
    }
    if (unchanged(box))
        return;
    const QString message = refusal(index, box->text());
    if (!message.isEmpty()) {
        refuse(box, index, message);
        return;
    }
    // Once taken, the text is what the cell holds: a second commit of the
    // same editor changes nothing more.
    box->setProperty(kShownText, box->text());
    QStyledItemDelegate::setModelData(editor, model, index);
}

void TypedCellDelegate::refuse(QLineEdit* editor, const QModelIndex& index,
                               const QString& message) const {
    QAbstractItemView* view = viewOf(editor);
    const QString typed = editor->text();
    ui::msgBox(message, ui::Buttons::Ok, ui::Icon::Warning, QStringLiteral("Warning"));
    // The view closes this editor (and may move on to the next cell) once the
    // commit returns; the cell is opened again with the typed text after
    // that. Scheduled only now: the message box runs its own event loop, in
    // which an earlier schedule would open the cell before the view closed it.
    if (view) {
        const QPersistentModelIndex cell(index);
        // Until the cell is open again a save must not go on without it: the
        // click on Save that took the focus from the cell comes after this.
        view->setProperty(kRefusedCellPending, true);
        QTimer::singleShot(0, view, [view, cell, typed] {
            view->setProperty(kRefusedCellPending, false);
            if (!cell.isValid())
                return;
            view->setCurrentIndex(cell);
            view->edit(cell);
            if (QLineEdit* reopened = openEditorOf(view)) {
                reopened->setText(typed);
                reopened->setFocus();
            }
        });
    }
}

bool TypedCellDelegate::commitOpenEditor(QAbstractItemView* view) {
    if (view && view->property(kRefusedCellPending).toBool())
        return false;
    QLineEdit* editor = view ? openEditorOf(view) : nullptr;
    if (!editor)
        return true;
    QAbstractItemDelegate* delegate = view->itemDelegateForIndex(view->currentIndex());
    auto* typed = qobject_cast<TypedCellDelegate*>(delegate);
    if (typed && !unchanged(editor)) {
        const QString message = typed->refusal(view->currentIndex(), editor->text());
        if (!message.isEmpty()) {
            ui::msgBox(message, ui::Buttons::Ok, ui::Icon::Warning, QStringLiteral("Warning"));
            editor->setFocus();
            return false;
        }
    }
    Q_EMIT delegate->commitData(editor);
    Q_EMIT delegate->closeEditor(editor, QAbstractItemDelegate::NoHint);
    return true;
}

} // namespace ui
