#pragma once

#include "platform/ui/Screen.h"

class QPlainTextEdit;

// The notes viewer: one read-only, multi-line text box with a vertical scroll
// bar filling the window. It opens centred on the screen; the caller sets the
// caption and the text.
class frm_Notes : public ui::Screen {
    Q_OBJECT

public:
    explicit frm_Notes(QWidget* parent = nullptr);

    QPlainTextEdit* txt_Notes;

    // Shows text modally under caption ("Notes...", "Vendor Notes...").
    static void showNotes(QWidget* parent, const QString& caption, const QString& text);

protected:
    void showEvent(QShowEvent* event) override;
};
