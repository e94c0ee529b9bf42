#pragma once

#include "DbError.h"
#include "ResultData.h"

#include <QString>
#include <QVariant>
#include <memory>
#include <vector>

namespace db {

class Connection;

// A fully read, client-side row set in the manner the screens expect of ADO:
// fields by position or case-blind name, navigation with BOF/EOF, bookmarks that
// survive sort and filter, a criterion filter ("[Name] LIKE 'AB*'",
// "Accredited = 'Y' and OEM = 'Y'"), sort texts ("[Name] DESC, City"), find,
// local delete, and add/edit/cancel with a batch update that writes the pending
// inserts, updates and deletes back to the base table by its key.
class Recordset {
public:
    using Bookmark = int;
    enum class Direction { Forward, Backward };
    enum class RowStatus { Unmodified, Modified, New, Deleted };
    enum class EditMode { None, Editing, Adding };

    Recordset();
    // Takes the rows of a result; conn (may be null) is where updateBatch writes.
    Recordset(ResultPtr data, Connection* conn);
    ~Recordset();
    Recordset(Recordset&&) noexcept;
    Recordset& operator=(Recordset&&) noexcept;

    bool isOpen() const;
    // Adds the next rows of a result read in steps (the same fields), behind
    // the rows already there; the sort and filter in force take them in.
    // Refused (err::NotAllowed) while rows added by addNew are there.
    void appendRows(ResultData&& more);
    void close();
    // Forgets the connection; the rows stay and can still be read, sorted and
    // filtered.
    void detach();
    Connection* activeConnection() const;

    int fieldCount() const;
    const Field& field(int index) const;
    // -1 when there is no such field.
    int fieldIndex(const QString& name) const;

    // Values of the current row. A missing field throws err::ItemNotFound; no
    // current row throws err::NoCurrentRecord.
    QVariant value(int index) const;
    QVariant value(const QString& name) const;
    bool isNull(const QString& name) const { return value(name).isNull(); }

    bool bof() const;
    bool eof() const;
    void moveFirst();
    void moveLast();
    void moveNext();
    void movePrevious();

    // Rows visible under the current filter (deleted rows excluded).
    int recordCount() const;
    // 1-based position of the current row among the visible rows; -1 when there
    // is none (BOF/EOF/empty).
    int absolutePosition() const;
    void setAbsolutePosition(int position);

    Bookmark bookmark() const;
    void setBookmark(Bookmark mark);
    bool hasBookmark(Bookmark mark) const;

    // The visible rows without moving the current row, for views over the set:
    // row is 0-based among the visible rows in their sort order
    // (absolutePosition() - 1 for the current row).
    QVariant valueAt(int row, int column) const;
    Bookmark bookmarkAt(int row) const;
    // The visible row holding the bookmark; -1 when it is filtered out, deleted or
    // unknown.
    int rowOf(Bookmark mark) const;

    // Empty text clears the filter. A malformed criterion throws
    // err::StatementRejected and leaves the old filter in place. Moves to the
    // first visible row.
    void setFilter(const QString& criteria);
    const QString& filter() const;

    // Empty text restores the order the rows were read in. Keeps the current row.
    void setSort(const QString& sortText);
    const QString& sort() const;

    // Searches from the current row (skip rows first) for one criterion such as
    // "Name LIKE 'Ac*'"; leaves the current row on the match, or at EOF/BOF.
    bool find(const QString& criterion, int skip = 0, Direction direction = Direction::Forward);

    // Marks the current row deleted; updateBatch writes the delete.
    void deleteCurrent();

    // Editing: setValue starts an edit of the current row; addNew appends an
    // empty row and makes it current. update() keeps the change as pending;
    // cancelUpdate() drops the change of the current row.
    void addNew();
    void setValue(int index, const QVariant& value);
    void setValue(const QString& name, const QVariant& value);
    void update();
    void cancelUpdate();
    EditMode editMode() const;
    RowStatus status() const;

    // Writes every pending insert, update and delete to the base table on the
    // connection (in one transaction of its own unless one is open), then makes
    // them the unmodified state. Throws DbError and keeps them pending on failure.
    void updateBatch();
    // Drops every pending change.
    void cancelBatch();

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace db
