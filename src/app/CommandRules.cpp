/*
 * Decides for each registered control whether the current user may use it, and shows the reason
 * when not. add records an action or button with its rule, subject and own tooltip, and, when the
 * control has a key, makes a disabled twin QShortcut on the window. apply recomputes every entry's
 * reason through whyUnavailable, then enables or greys the control, swaps its tooltip and turns
 * its twin on only while it is grey, so the pressed key hands the stored reason to the tell
 * callback. apply must run after the entries are added and whenever the user changes.
 */
#include "CommandRules.h"

#include "core/UserLevels.h"

#include <QAbstractButton>
#include <QAction>
#include <QShortcut>
#include <QWidget>

// The checks run in order: logged in, then unlocked, then the rule's own test, so a logged-out
// user always hears about logging in first. Example: level "0", NotLookOnly and "ship" give
// "Look-only users cannot ship".
QString CommandRules::whyUnavailable(Rule rule, const QString& subject, const User& user) {
    if (!user.loggedIn)
        return QStringLiteral("Log in first: File > Log-in as a new user (Ctrl+L)");
    if (!user.unlocked)
        return QStringLiteral("Not available while another screen is open");
    switch (rule) {
    case Rule::Unlocked:
        return {};
    case Rule::NotLookOnly:
        if (user.level == QLatin1String("0"))
            return QStringLiteral("Look-only users cannot ") + subject;
        return {};
    case Rule::SetupLevel:
        if (!isSetupLevel(user.level))
            return subject + QStringLiteral(" needs level 4 or more");
        return {};
    }
    // Reached only for a Rule value outside the enumerators.
    return {};
}

CommandRules::CommandRules(QWidget* window, std::function<void(const QString&)> tell)
    : QObject(window), mWindow(window), mTell(std::move(tell)) {}

CommandRules::~CommandRules() = default;

void CommandRules::add(QAction* entry, Rule rule, const QString& subject) {
    addEntry(entry, rule, subject, QString(), entry->shortcut());
}

void CommandRules::add(QAbstractButton* button, Rule rule, const QString& subject) {
    addEntry(button, rule, subject, button->toolTip(), button->shortcut());
}

void CommandRules::addEntry(QObject* control, Rule rule, const QString& subject, const QString& tip,
                            const QKeySequence& key) {
    QShortcut* twin = nullptr;
    // A grey entry's key does nothing in Qt; its twin says why instead.
    if (!key.isEmpty()) {
        twin = new QShortcut(key, mWindow);
        twin->setContext(Qt::WindowShortcut);
        twin->setEnabled(false);
        // This is the position push_back gives the entry below; the lambda looks the entry up by
        // index when the key fires, because a stored reference would not survive the vector
        // growing.
        const qsizetype index = qsizetype(mEntries.size());
        connect(twin, &QShortcut::activated, this,
                [this, index] { mTell(mEntries[size_t(index)].why); });
    }
    mEntries.push_back({control, rule, subject, tip, twin, QString()});
}

void CommandRules::apply(const User& user) {
    for (Entry& e : mEntries) {
        // The QPointer turns null once the control is destroyed; its entry is skipped but never
        // removed, so the twins' indexes stay valid.
        if (!e.control)
            continue;
        // Kept on the entry so that the twin's lambda reads the reason from the latest apply.
        e.why = whyUnavailable(e.rule, e.subject, user);
        const QString& why = e.why;
        const bool enabled = why.isEmpty();
        if (auto* action = qobject_cast<QAction*>(e.control.data())) {
            action->setEnabled(enabled);
            action->setToolTip(enabled ? e.tip : why);
            // Set even when enabled: an empty reason clears the status tip.
            action->setStatusTip(why);
        } else if (auto* button = qobject_cast<QAbstractButton*>(e.control.data())) {
            button->setEnabled(enabled);
            button->setToolTip(enabled ? e.tip : why);
            button->setStatusTip(why);
        }
        // Only one of the control and its twin answers the key at a time.
        if (e.twin)
            e.twin->setEnabled(!enabled);
    }
}
