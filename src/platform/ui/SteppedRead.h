#pragma once

#include "platform/db/Driver.h"

#include <QObject>
#include <QString>
#include <exception>
#include <memory>

class QThread;

namespace db {
class Connection;
class Recordset;
} // namespace db

namespace ui {

// Reads the rows of a select off the window's thread, on a connection of its
// own opened with the log-in of another, and hands them to the window's thread
// in steps (rowsArrived), so that a long history shows its first screen at
// once and the window keeps answering while the rest comes. Under a script
// that keeps background work at once (ScriptedUi), the read runs on the given
// connection itself before start returns, still in steps.
class SteppedRead : public QObject {
    Q_OBJECT

public:
    explicit SteppedRead(QObject* parent = nullptr);
    // Stops a read still running and waits for its thread.
    ~SteppedRead() override;

    // Starts reading sql with the log-in of conn. One read at a time: a read
    // still running is stopped first.
    void start(db::Connection& conn, const QString& sql, db::StepSizes sizes = {});
    // Stops the read soon: no more rows arrive, finished follows without a
    // failure, and the connection of the read is closed.
    void cancel();

    bool isRunning() const { return mRunning; }
    bool wasCancelled() const { return mCancelled; }
    // Rows handed so far.
    int rowsRead() const { return mRowsRead; }

Q_SIGNALS:
    // The next rows, on the window's thread; the fields are the same each time.
    void rowsArrived(db::ResultPtr rows);
    // The read has ended: complete, cancelled (wasCancelled) or failed
    // (failure not null; it never is after a cancel).
    void finished(std::exception_ptr failure);

private:
    struct Shared;
    void deliver(const db::ResultPtr& rows);
    void end(std::exception_ptr failure);
    void stop();

    std::shared_ptr<Shared> mShared;
    QThread* mThread = nullptr;
    bool mRunning = false;
    bool mCancelled = false;
    int mRowsRead = 0;
};

// Closes a row set off the window's thread: freeing a long history's rows
// takes a few hundred milliseconds the window would otherwise stand still.
// Whatever showed the rows must have let go of them. Under a script that keeps
// background work at once, it closes before returning.
void closeInBackground(db::Recordset&& rows);

} // namespace ui
