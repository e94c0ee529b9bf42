#pragma once

#include <QDialog>

class QKeyEvent;

namespace ui {

// The base of every task screen and small dialog of the program. A QDialog
// closes itself on Escape and drops whatever was typed; on the platform the
// program was written for a form closes on Escape only where the form gives the
// key that meaning. So here Escape does nothing unless a screen overrides
// escapePressed(); closing goes through the close box (closeEvent/reject) and
// the screen's own closing questions.
//
// A focused push or tool button answers Enter as it answers Space, whether or
// not it is the dialog's default button; Enter anywhere else goes on to the
// default button as in any QDialog.
class Screen : public QDialog {
public:
    explicit Screen(QWidget* parent = nullptr, Qt::WindowFlags flags = {});

protected:
    // Called when Escape reaches the screen (no focused control used it).
    // The default does nothing; a screen whose Escape means Cancel calls reject().
    virtual void escapePressed();

    void keyPressEvent(QKeyEvent* event) override;
};

} // namespace ui
