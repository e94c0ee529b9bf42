/*
 * Handles typing on the vendor screen through one event filter. eventFilter sorts key and focus
 * events by widget: Return in the list, the state list or a date box moves focus on; F3 and F4 in
 * a notes box insert a stamp; and a single character typed in a line box passes through its
 * column's entry rule. In Add or Edit, focus entering a typed box enables Update and selects its
 * text. Focus leaving any typed box fills an empty turnaround with 0. A handler returning true
 * swallows the event.
 */
#include "DateBox.h"
#include "EntryRules.h"
#include "StateList.h"
#include "VendorListCombo.h"
#include "VendorScreenShared.h"
#include "core/ErrorReporting.h"
#include "frm_Vendors.h"
#include "platform/Clock.h"
#include "platform/Locale.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>

using vendors::VendorControl;
using namespace vendors::screen;

namespace {

bool isReturn(const QKeyEvent& key) {
    // Counts both the main Return key and the keypad Enter.
    return key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter;
}

} // namespace

// ---------------------------------------------------------------- typing

void frm_Vendors::textBox_GotFocus(QWidget* box) {
    reportErrors(location("textBox_GotFocus"), [&] {
        // While browsing, focus changes nothing.
        if (!(mAdding || mEditing))
            return;
        cmdUpdate->setEnabled(true);
        if (auto* edit = qobject_cast<QLineEdit*>(box)) {
            // Selecting at once would be undone by the click that brought the
            // focus; after it, the selection stays.
            QTimer::singleShot(0, edit, [edit] { edit->selectAll(); });
        }
    });
}

void frm_Vendors::textBox_Validate() {
    reportErrors(location("textBox_Validate"), [&] {
        // This runs on leaving any typed box, not only the turnaround box. It acts only when the
        // turnaround is empty, and it writes "0" to the row as well as to the box.
        if (!(mAdding || mEditing) || !txt_AvgTimeGone->text().isEmpty())
            return;
        txt_AvgTimeGone->setText(QStringLiteral("0"));
        writeField(vendors::vendorField(QStringLiteral("AvgTimeGone")), txt_AvgTimeGone,
                   QStringLiteral("0"));
    });
}

bool frm_Vendors::textBox_KeyPress(const Binding& box, QKeyEvent& key) {
    return reportErrors(location("textBox_KeyPress"), false, [&] {
        auto* edit = qobject_cast<QLineEdit*>(box.widget);
        // Read-only boxes, keys with no text or several characters, and Ctrl or Alt shortcuts pass
        // on unchanged.
        if (!edit || edit->isReadOnly() || key.text().size() != 1 ||
            (key.modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
            return false;
        const QChar typed = key.text().at(0);
        // The rule depends on the column and the locale. No character means the key is swallowed,
        // the same character lets the key through, and a different one is inserted in its place.
        const std::optional<QChar> kept =
            vendors::typedCharacter(vendors::ruleOf(box.field, mUsEnglish), typed);
        if (!kept)
            return true;
        if (*kept == typed)
            return false;
        edit->insert(QString(*kept));
        // The key is swallowed, so the new text is written to the row here.
        writeField(box.field, edit, edit->text());
        return true;
    });
}

bool frm_Vendors::notesBox_KeyDown(QPlainTextEdit& box, QKeyEvent& key) {
    return reportErrors(location("notesBox_KeyDown"), false, [&] {
        // Shift with F3 or F4 passes on as an ordinary key.
        if (key.modifiers() & Qt::ShiftModifier)
            return false;
        if (key.key() != Qt::Key_F3 && key.key() != Qt::Key_F4)
            return false;
        // In a read-only box, the key is still swallowed and nothing is inserted.
        if (box.isReadOnly())
            return true;
        // F4 and F3 differ only in the flag passed to the stamp, which is built from the current
        // time and the user's locale.
        box.insertPlainText(
            vendors::notesStamp(Clock::now(), key.key() == Qt::Key_F4, Locale::userLocale()));
        return true;
    });
}

const frm_Vendors::Binding* frm_Vendors::textBoxOf(const QObject* watched) const {
    // The first binding of the widget decides. Line boxes bound to a Date column are left out, so
    // they get no entry rule and no focus handling.
    for (const Binding& b : mBindings) {
        if (b.widget != watched)
            continue;
        const bool typedInto =
            qobject_cast<const QPlainTextEdit*>(watched) ||
            (qobject_cast<const QLineEdit*>(watched) && b.field.control != VendorControl::Date);
        return typedInto ? &b : nullptr;
    }
    return nullptr;
}

bool frm_Vendors::eventFilter(QObject* watched, QEvent* event) {
    const Binding* textBox = textBoxOf(watched);
    switch (event->type()) {
    case QEvent::KeyPress: {
        auto& key = *static_cast<QKeyEvent*>(event);
        const bool movesOn = watched == cbo_Vendors || watched == lb_State ||
                             qobject_cast<vendors::DateBox*>(watched);
        // Return in these controls moves focus to the next control and is swallowed.
        if (movesOn && isReturn(key)) {
            focusNextChild();
            return true;
        }
        // Notes boxes are tested before the text-box path, so their keys never reach the entry
        // rules.
        if (auto* notes = qobject_cast<QPlainTextEdit*>(watched))
            return notesBox_KeyDown(*notes, key);
        if (textBox)
            return textBox_KeyPress(*textBox, key);
        break;
    }
    case QEvent::FocusIn:
        if (textBox)
            textBox_GotFocus(textBox->widget);
        break;
    case QEvent::FocusOut:
        if (textBox)
            textBox_Validate();
        break;
    default:
        break;
    }
    // Every event not swallowed above goes on to the base filter.
    return ui::Screen::eventFilter(watched, event);
}
