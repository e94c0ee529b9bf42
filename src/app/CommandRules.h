#pragma once

#include <QKeySequence>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <vector>

class QAbstractButton;
class QAction;
class QShortcut;
class QWidget;

// Who may use the main window's commands, and why not. A command's rule and
// the reason its user is given live together here, so a grey entry, its
// tooltip and its key pressed in vain all tell the same reason.
class CommandRules : public QObject {
    Q_OBJECT

public:
    enum class Rule {
        Unlocked,    // anyone, while the main window is unlocked
        NotLookOnly, // not a look-only user (level "0")
        SetupLevel,  // a level above 3: Fix Workorders and Options
    };

    // What the rules look at.
    struct User {
        bool loggedIn = false;
        bool unlocked = false; // the main window's LockMenu
        QString level;         // gUserLevel
    };

    // Empty when the rule lets the user use the command, otherwise the
    // reason, made with the command's subject: the verb for NotLookOnly
    // ("ship" -> "Look-only users cannot ship"), the command's name for
    // SetupLevel ("Fix Workorders" -> "Fix Workorders needs level 4 or more").
    static QString whyUnavailable(Rule rule, const QString& subject, const User& user);

    // `tell` puts a reason on the status line when a grey command's key is
    // pressed in `window`.
    CommandRules(QWidget* window, std::function<void(const QString&)> tell);
    ~CommandRules() override;

    void add(QAction* entry, Rule rule, const QString& subject = {});
    void add(QAbstractButton* button, Rule rule, const QString& subject = {});

    // Enables each command under its rule; a grey one gets its reason as
    // tooltip and status tip, an enabled one its own tip back.
    void apply(const User& user);

private:
    struct Entry {
        QPointer<QObject> control;
        Rule rule;
        QString subject;
        QString tip;     // the control's own tooltip
        QShortcut* twin; // the control's key while it is grey
        QString why;     // empty while the control is enabled
    };
    void addEntry(QObject* control, Rule rule, const QString& subject, const QString& tip,
                  const QKeySequence& key);

    QWidget* mWindow;
    std::function<void(const QString&)> mTell;
    std::vector<Entry> mEntries;
};
