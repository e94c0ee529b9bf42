/*
 * Runs a select in steps and hands each step's rows to the object's thread as rowsArrived, then
 * signals finished once. Each start makes a fresh Shared, which holds the stop flag and the open
 * reading connection; every queued delivery and end compares its own Shared with mShared, so
 * whatever an older or cancelled read still posts is dropped. cancel sets the flag, interrupts the
 * open statement under the lock and ends the read at once, while stop also waits for and deletes
 * the thread. When a script keeps background work from running, the read runs on the caller's
 * connection before start returns.
 */
#include "SteppedRead.h"

#include "ScriptedUi.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "platform/db/SpareConnection.h"

#include <QScopeGuard>
#include <QThread>
#include <QThreadPool>
#include <atomic>
#include <mutex>

namespace ui {

// What the window's thread and the reading thread share: the wish to stop, and
// the reading connection while it is open, so that a cancel can interrupt a
// statement that has not yet handed a row.
struct SteppedRead::Shared {
    // Written on the window's thread and read between steps on the reading thread, hence atomic.
    std::atomic<bool> cancelled{false};
    // Guards reading, so that interrupt sees either the registered connection or null and never
    // one that is being swapped.
    std::mutex lock;
    db::Connection* reading = nullptr;

    void interrupt() {
        // The flag is set before the lock is taken, so a thread that has not yet registered its
        // connection sees it at its next check and skips the statement.
        cancelled = true;
        const std::lock_guard<std::mutex> hold(lock);
        if (reading)
            reading->interrupt();
    }
    void setReading(db::Connection* conn) {
        const std::lock_guard<std::mutex> hold(lock);
        reading = conn;
    }
};

SteppedRead::SteppedRead(QObject* parent) : QObject(parent) {}

SteppedRead::~SteppedRead() {
    stop();
}

void SteppedRead::stop() {
    // Interrupting first lets a runInSteps that is blocked on its statement return, so the wait
    // below does not last out the whole statement.
    if (mShared)
        mShared->interrupt();
    if (mThread) {
        mThread->wait();
        delete mThread;
        mThread = nullptr;
    }
}

void SteppedRead::start(db::Connection& conn, const QString& sql, db::StepSizes sizes) {
    stop();
    // Queued calls carry this pointer: once a later start replaces it, their shared no longer
    // equals mShared and their rows and end are ignored.
    mShared = std::make_shared<Shared>();
    mRunning = true;
    mCancelled = false;
    mRowsRead = 0;
    auto shared = mShared;
    ScriptedUi* script = ScriptedUi::current();
    if (script && !script->backgroundWorkRuns()) {
        std::exception_ptr failure;
        try {
            conn.runInSteps(sql, sizes, [&](db::ResultPtr rows) {
                if (shared->cancelled)
                    return false;
                deliver(rows);
                return !shared->cancelled.load();
            });
        } catch (...) {
            failure = std::current_exception();
        }
        // A rowsArrived handler may have called cancel, which already ended the read, or start,
        // which replaced mShared; either way finished is not sent a second time.
        if (shared == mShared && mRunning)
            end(shared->cancelled ? nullptr : failure);
        return;
    }
    // The thread captures the log-in and the other arguments by value and never touches conn
    // itself.
    const db::ConnectionInfo login = conn.info();
    mThread = QThread::create([this, shared, login, sql, sizes] {
        std::exception_ptr failure;
        try {
            std::unique_ptr<db::Connection> own = db::takeConnectionBeside(login);
            shared->setReading(own.get());
            // Clears reading if runInSteps throws; the guard is declared after own, so it runs
            // before own is destroyed and interrupt never reaches a deleted connection.
            auto leave = qScopeGuard([&] { shared->setReading(nullptr); });
            if (!shared->cancelled)
                own->runInSteps(sql, sizes, [&](db::ResultPtr rows) {
                    if (shared->cancelled)
                        return false;
                    QMetaObject::invokeMethod(
                        this,
                        [this, shared, rows] {
                            // Checked again when the queued call runs, because rows posted before
                            // a cancel or a new start can arrive after it.
                            if (shared == mShared && !shared->cancelled)
                                deliver(rows);
                        },
                        Qt::QueuedConnection);
                    return !shared->cancelled.load();
                });
            leave.dismiss();
            shared->setReading(nullptr);
            // A stopped read may have left an interrupt behind: not kept.
            if (!shared->cancelled)
                db::keepConnectionBeside(std::move(own));
        } catch (...) {
            failure = std::current_exception();
        }
        // Posted whether or not the read failed, so the window's thread hears of the end unless
        // the read was replaced or had already ended.
        QMetaObject::invokeMethod(
            this,
            [this, shared, failure] {
                if (shared == mShared && mRunning)
                    end(shared->cancelled ? nullptr : failure);
            },
            Qt::QueuedConnection);
    });
    mThread->start();
}

void SteppedRead::cancel() {
    if (!mRunning || !mShared)
        return;
    // Sets the flag and interrupts the open statement.
    mShared->interrupt();
    // The window learns at once; what the thread still sends is dropped.
    end(nullptr);
}

void SteppedRead::deliver(const db::ResultPtr& rows) {
    // Sums the rowCount of each step: steps of 50 and 200 rows leave rowsRead at 250.
    mRowsRead += rows->rowCount;
    Q_EMIT rowsArrived(rows);
}

void SteppedRead::end(std::exception_ptr failure) {
    mCancelled = mShared && mShared->cancelled;
    mRunning = false;
    Q_EMIT finished(failure);
}

void closeInBackground(db::Recordset&& rows) {
    // Held by a shared_ptr so that the pool task can own the row set after this function returns.
    auto doomed = std::make_shared<db::Recordset>(std::move(rows));
    ScriptedUi* script = ScriptedUi::current();
    if (script && !script->backgroundWorkRuns()) {
        doomed->close();
        return;
    }
    // The pool waits for its work when the program ends.
    QThreadPool::globalInstance()->start([doomed] { doomed->close(); });
}

} // namespace ui
