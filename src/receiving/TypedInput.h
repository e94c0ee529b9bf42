#pragma once

#include <QLineEdit>

namespace receiving {

// A box whose text becomes a number or a date. What is typed is read when
// the box is left, and whenever a save commits it first: text the box can read
// is taken (and shown again in the box's pattern), text it cannot read is
// refused with a message naming the field, kept as typed, and the focus goes
// back into the box. Text left as the box showed it changes nothing, so a
// value the program put there stays exactly as it was. Never does a refused
// text give way to an earlier value.
class TypedInput : public QLineEdit {
    Q_OBJECT

public:
    // The field's name in refusal messages ("Final Cost").
    void setFieldName(const QString& name) { mFieldName = name; }
    QString fieldName() const { return mFieldName; }

    // Takes what was typed; false when it was refused (told, text kept, focus
    // back in the box).
    bool commit();

    // Commits every enabled typed box of the window, the focused one first;
    // false at the first refusal. Every save calls it before it reads a box,
    // however the save was triggered.
    static bool commitAll(QWidget& window);

    // Tells the refusal (warning, title "Warning") and puts the focus back
    // into the box, its text kept; for rules the owner checks itself.
    void refuse(const QString& message);

protected:
    explicit TypedInput(QWidget* parent);

    // The refusal of a text (empty: it can be read and its value passes the
    // box's rules). A blank text is no value.
    virtual QString refusalOf(const QString& text) const = 0;
    // Takes the value of a text that can be read and shows it in the pattern.
    virtual void take(const QString& text) = 0;

    // The program shows a value: its text, which stands for the value until
    // the user changes it.
    void showText(const QString& text);
    // Whether the text is still the one the program or the last commit showed.
    bool unchanged() const { return text() == mShown; }

    void focusOutEvent(QFocusEvent* event) override;
    bool event(QEvent* event) override;

private:
    void tellPending();

    QString mFieldName;
    QString mShown;
    // A refusal found on leaving the box, told once the event that moved the
    // focus has ended (a click on a save then tells it instead).
    bool mPending = false;
    // The refusal was told and the user has done nothing in the box since.
    bool mTold = false;
    bool mTelling = false;
};

} // namespace receiving
