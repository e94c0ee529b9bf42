#include "SpareConnection.h"

#include <mutex>

namespace db {
namespace {

struct Kept {
    std::mutex lock;
    std::unique_ptr<Connection> conn;
};

Kept& kept() {
    static Kept k;
    return k;
}

bool sameLogin(const ConnectionInfo& a, const ConnectionInfo& b) {
    return a.dsn == b.dsn && a.uid == b.uid && a.pwd == b.pwd && a.source == b.source;
}

} // namespace

std::unique_ptr<Connection> takeConnectionBeside(const ConnectionInfo& login) {
    std::unique_ptr<Connection> other;
    {
        const std::lock_guard<std::mutex> hold(kept().lock);
        other = std::move(kept().conn);
    }
    if (other && other->isOpen() && sameLogin(other->info(), login))
        return other;
    // Of another login (or broken): closed, outside the lock.
    other.reset();
    auto conn = std::make_unique<Connection>();
    conn->openBeside(login);
    return conn;
}

void keepConnectionBeside(std::unique_ptr<Connection> conn) {
    if (!conn || !conn->isOpen() || conn->inTransaction())
        return;
    conn->clearErrors();
    {
        const std::lock_guard<std::mutex> hold(kept().lock);
        // The newest login wins: one kept for an earlier login is of no use.
        if (!kept().conn || !sameLogin(kept().conn->info(), conn->info()))
            std::swap(kept().conn, conn);
    }
    // What is left in conn closes here, outside the lock.
}

void closeKeptConnections() {
    std::unique_ptr<Connection> doomed;
    const std::lock_guard<std::mutex> hold(kept().lock);
    doomed = std::move(kept().conn);
}

} // namespace db
