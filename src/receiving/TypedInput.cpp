#include "TypedInput.h"

#include "platform/ui/Ui.h"

#include <QApplication>
#include <QFocusEvent>

namespace receiving {

TypedInput::TypedInput(QWidget* parent) : QLineEdit(parent) {
    connect(this, &QLineEdit::textEdited, this, [this] { mTold = false; });
}

void TypedInput::showText(const QString& text) {
    mShown = text;
    setText(text);
    mPending = false;
    mTold = false;
}

bool TypedInput::commit() {
    if (unchanged())
        return true;
    const QString refusal = refusalOf(text());
    if (refusal.isEmpty()) {
        mPending = false;
        take(text());
        return true;
    }
    // Told a moment ago (the click that left the box, or a message still
    // open): once is enough.
    if (mTelling || (mTold && !mPending && hasFocus()))
        return false;
    mPending = false;
    refuse(refusal);
    return false;
}

bool TypedInput::commitAll(QWidget& window) {
    QList<TypedInput*> boxes;
    if (auto* focused = qobject_cast<TypedInput*>(QApplication::focusWidget()))
        if (window.isAncestorOf(focused))
            boxes << focused;
    for (TypedInput* box : window.findChildren<TypedInput*>())
        if (!boxes.contains(box) && box->isEnabled() && !box->isReadOnly())
            boxes << box;
    for (TypedInput* box : boxes)
        if (!box->commit())
            return false;
    return true;
}

void TypedInput::refuse(const QString& message) {
    mTelling = true;
    ui::msgBox(message, ui::Buttons::Ok, ui::Icon::Warning, QStringLiteral("Warning"));
    mTelling = false;
    mTold = true;
    setFocus(Qt::OtherFocusReason);
    selectAll();
}

void TypedInput::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    // A calendar or menu popping up, or another window taken to the front,
    // is no leaving of the box.
    if (event->reason() == Qt::PopupFocusReason || event->reason() == Qt::ActiveWindowFocusReason ||
        mTelling || unchanged())
        return;
    if (refusalOf(text()).isEmpty()) {
        take(text());
        return;
    }
    // Told after the event that moved the focus, so that the click or key
    // that did it runs to its end first.
    mPending = true;
    QMetaObject::invokeMethod(this, &TypedInput::tellPending, Qt::QueuedConnection);
}

void TypedInput::tellPending() {
    // A window closed by the click that left the box (Cancel, the close box)
    // has nothing more to say.
    if (!mPending || unchanged() || !isVisible()) {
        mPending = false;
        return;
    }
    mPending = false;
    const QString refusal = refusalOf(text());
    if (refusal.isEmpty())
        take(text());
    else
        refuse(refusal);
}

bool TypedInput::event(QEvent* event) {
    // A key typed while the box has the focus is a new try: a refusal is told
    // again.
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride)
        mTold = false;
    return QLineEdit::event(event);
}

} // namespace receiving
