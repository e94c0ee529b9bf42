/*
 * Shows notes read-only in a plain text box that fills the window without margins, wraps at its
 * width and always shows a vertical scroll bar. showNotes builds the dialog on the stack, sets its
 * title and text and runs it modally, so the window is destroyed when it closes. The window is
 * centred each time it is shown.
 */
#include "frm_Notes.h"

#include "hostdb/WindowPlacement.h"
#include "platform/Twips.h"
#include "platform/ui/Ui.h"

#include <QPlainTextEdit>
#include <QVBoxLayout>

frm_Notes::frm_Notes(QWidget* parent) : ui::Screen(parent) {
    setObjectName(QStringLiteral("frm_Notes"));
    resize(Twips::toPixels(6600, 4200));

    txt_Notes = new QPlainTextEdit(this);
    txt_Notes->setObjectName(QStringLiteral("txt_Notes"));
    txt_Notes->setReadOnly(true);
    txt_Notes->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    txt_Notes->setLineWrapMode(QPlainTextEdit::WidgetWidth);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(txt_Notes);
}

void frm_Notes::showNotes(QWidget* parent, const QString& caption, const QString& text) {
    frm_Notes notes(parent);
    notes.setWindowTitle(caption);
    notes.txt_Notes->setPlainText(text);
    ui::execModal(notes);
}

void frm_Notes::showEvent(QShowEvent* event) {
    // Centred after the base class has shown it, so the window's final size is used.
    QDialog::showEvent(event);
    General::CenterForm(*this);
}
