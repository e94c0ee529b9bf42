#pragma once

#include <QComboBox>

namespace vendors {

// The US state list: an editable drop-down of the state codes that takes only
// its own entries. Typing completes to the first entry that begins with the
// typed text and drops keys no entry begins with; while locked every key and
// the drop-down are refused. The keys are taken where the keyboard delivers
// them, to the focused list itself (which hands them to its line edit without
// asking that edit's event filters).
class StateList : public QComboBox {
    Q_OBJECT

public:
    explicit StateList(QWidget* parent = nullptr);

    void setLocked(bool locked) { mLocked = locked; }
    bool isLocked() const { return mLocked; }

    // Shows a state without announcing it as the user's choice.
    void showState(const QString& state);
    QString state() const;

    void showPopup() override;

Q_SIGNALS:
    // The user chose or typed a state (empty when the text was cleared).
    void stateEdited(const QString& state);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    bool takeKey(QKeyEvent& key);
    void announce();

    bool mLocked = false;
    bool mShowing = false;
    QString mAnnounced;
};

} // namespace vendors
