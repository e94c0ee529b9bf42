/*
 * Gives a cursor over a result's rows, with a filter, a sort, bookmarks, edits held in memory and
 * a batch write-back. A result row is not copied until it is edited: each row keeps a status and,
 * once touched, its own value vectors. pending holds unwritten edits, committed holds what a batch
 * wrote, and cellValue reads through both to the result. order holds the rows not gone in sort
 * order, passes marks the filter, and visible is order cut to passing, undeleted rows. pos indexes
 * visible and a bookmark is a row number. setValue edits, update or a move ends the edit, and
 * updateBatch writes every pending change in one transaction.
 */
#include "Recordset.h"

#include "CellValue.h"
#include "Connection.h"
#include "Criteria.h"
#include "SortOrder.h"

#include <QDateTime>
#include <algorithm>
#include <cmath>
#include <iterator>
#include <optional>
#include <utility>

namespace db {

namespace {

[[noreturn]] void throwNoCurrentRecord() {
    throw DbError(err::NoCurrentRecord,
                  QStringLiteral("Either BOF or EOF is True, or the current record has been "
                                 "deleted. Requested operation requires a current record."));
}

[[noreturn]] void throwItemNotFound() {
    throw DbError(err::ItemNotFound,
                  QStringLiteral("Item cannot be found in the collection corresponding to the "
                                 "requested name or ordinal."));
}

// A value that cannot be turned into the field's type is reported as a rejected statement, before
// anything is stored.
[[noreturn]] void throwUnsuitable(const QVariant& value, const Field& field) {
    throw DbError(err::StatementRejected,
                  QStringLiteral("The value \"%1\" does not suit the field %2.")
                      .arg(value.toString(), field.name));
}

// Non-text goes through QVariant::toBool. Text accepts true/yes/y/1/-1 and false/no/n/0, ignoring
// case and surrounding spaces; any other text sets *ok to false.
bool toBoolean(const QVariant& value, bool* ok) {
    *ok = true;
    if (value.metaType().id() != QMetaType::QString)
        return value.toBool();
    const QString t = value.toString().trimmed().toLower();
    if (t == QLatin1String("true") || t == QLatin1String("yes") || t == QLatin1String("y") ||
        t == QLatin1String("1") || t == QLatin1String("-1"))
        return true;
    if (t == QLatin1String("false") || t == QLatin1String("no") || t == QLatin1String("n") ||
        t == QLatin1String("0"))
        return false;
    *ok = false;
    return false;
}

// The value a field stores for what a caller assigns: the typed value the field
// promises, as the rows read from the engine hold them. Empty text in a field
// that is not text is null, which is what a cleared input box means.
QVariant coerce(const Field& field, const QVariant& value) {
    if (cell::isNull(value))
        return QVariant();
    const bool isText = value.metaType().id() == QMetaType::QString;
    // Example: "  " assigned to an Integer field becomes null, while the same text in a VarChar
    // field stays "  ".
    if (isText && !isTextType(field.type) && value.toString().trimmed().isEmpty())
        return QVariant();
    bool ok = true;
    switch (field.type) {
    case FieldType::Char:
    case FieldType::VarChar:
    case FieldType::LongVarChar:
        return QVariant(value.toString());
    case FieldType::Boolean: {
        const bool b = toBoolean(value, &ok);
        if (!ok)
            throwUnsuitable(value, field);
        return QVariant(b);
    }
    case FieldType::TinyInt:
    case FieldType::SmallInt:
    case FieldType::Integer:
    case FieldType::BigInt: {
        // Integers are read as doubles and must be whole: "12.0" stores 12 and "12.5" is refused.
        // Only BigInt keeps a 64-bit value.
        const double d = isText ? value.toString().trimmed().toDouble(&ok) : value.toDouble(&ok);
        if (!ok || d != std::floor(d))
            throwUnsuitable(value, field);
        if (field.type == FieldType::BigInt)
            return QVariant(qlonglong(d));
        return QVariant(int(d));
    }
    case FieldType::Double:
    case FieldType::Currency:
    case FieldType::Numeric: {
        const double d = isText ? value.toString().trimmed().toDouble(&ok) : value.toDouble(&ok);
        if (!ok)
            throwUnsuitable(value, field);
        return QVariant(d);
    }
    case FieldType::Date: {
        QDate d;
        // A date-time assigned to a Date field keeps only its date.
        if (value.metaType().id() == QMetaType::QDateTime)
            d = value.toDateTime().date();
        else if (value.metaType().id() == QMetaType::QDate)
            d = value.toDate();
        else
            d = parseDateText(value.toString());
        if (!d.isValid())
            throwUnsuitable(value, field);
        return QVariant(d);
    }
    case FieldType::DateTime: {
        QDateTime dt;
        // A plain date assigned to a DateTime field becomes that day at midnight.
        if (value.metaType().id() == QMetaType::QDate)
            dt = QDateTime(value.toDate(), QTime(0, 0));
        else if (value.metaType().id() == QMetaType::QDateTime)
            dt = value.toDateTime();
        else
            dt = parseDateTimeText(value.toString());
        if (!dt.isValid())
            throwUnsuitable(value, field);
        return QVariant(dt);
    }
    default:
        // Time, Binary and Empty fields store the value as given.
        return value;
    }
}

// Embedded double quotes are doubled: a"b becomes "a""b".
QString quotedColumn(const QString& name) {
    QString quoted = name;
    quoted.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

// One SQL text with the values for its "?" markers, in order.
struct Statement {
    QString sql;
    QVariantList params;
};

} // namespace

// The shared result is never written to. All edits live in the per-row vectors, and the views are
// vectors of row numbers into rows.
struct Recordset::Impl {
    using Values = std::vector<QVariant>;

    struct Row {
        RowStatus status = RowStatus::Unmodified;
        // A cancelled new row, or a deleted row whose delete was written: it
        // keeps its number (bookmarks are never reused) but is in no view.
        bool gone = false;
        // The values as the table holds them, once a batch wrote them; until then
        // the result's own row (a row of the result is never copied until edited).
        std::unique_ptr<Values> committed;
        // Values changed or added since, not yet written.
        std::unique_ptr<Values> pending;
        // Added by this set: the table gave the columns it was not told
        // their defaults, which this set has not read.
        bool addedHere = false;
    };

    ResultPtr data;
    // Null after detach, or when the set was built without a connection. updateBatch refuses to
    // run then.
    Connection* conn = nullptr;
    bool open = false;
    // The number of fields in the result. Every pending or committed vector has exactly this many
    // values.
    int columns = 0;
    std::vector<Row> rows;

    QString filterText;
    QString sortText;
    Criteria criteria;
    std::vector<SortKey> sortKeys;
    std::vector<int> order;            // every row not gone, sorted (read order without a sort)
    std::vector<char> passes;          // per row: satisfies the filter
    std::vector<int> visible;          // the rows shown: in order, passing, not deleted
    mutable std::vector<int> rowIndex; // row number -> index in visible, or -1
    mutable bool rowIndexValid = false;

    // Index in visible; -1 is BOF, visible.size() is EOF.
    int pos = -1;
    // When the current row was deleted: its number, and pos holds the row that
    // followed it until the next move.
    int deletedRow = -1;

    EditMode editMode = EditMode::None;
    // The row number being edited or added; -1 when editMode is None.
    int editRow = -1;
    std::unique_ptr<Values> editBackup; // pending values before the edit began
    // The status to put back if the edit is cancelled.
    RowStatus editBackupStatus = RowStatus::Unmodified;
    // The current row when addNew ran, so that cancelUpdate can return to it.
    int rowBeforeAdd = -1;

    // The row's values when they are no longer the result's own: edited,
    // added or written since; null for a row as it was read.
    const QVariant* overlay(int row) const {
        const Row& r = rows[size_t(row)];
        if (r.pending)
            return r.pending->data();
        return r.committed ? r.committed->data() : nullptr;
    }

    // With no overlay, the value comes straight from the result row.
    QVariant cellValue(int row, int column) const {
        const QVariant* values = overlay(row);
        return values ? values[column] : data->value(row, column);
    }

    // Returns a copy of the values as the table last held them. For a row never written by a
    // batch, these are the result's values.
    Values committedValues(int row) const {
        const Row& r = rows[size_t(row)];
        if (r.committed)
            return *r.committed;
        Values values(static_cast<size_t>(columns));
        for (int c = 0; c < columns; ++c)
            values[size_t(c)] = data->value(row, c);
        return values;
    }

    int visibleCount() const { return int(visible.size()); }

    // Gives -1 at BOF, at EOF, and after a delete until the next move, even though pos then points
    // at a real row.
    int currentRow() const {
        if (deletedRow >= 0 || pos < 0 || pos >= visibleCount())
            return -1;
        return visible[size_t(pos)];
    }

    int requireCurrent() const {
        const int row = currentRow();
        if (row < 0)
            throwNoCurrentRecord();
        return row;
    }

    // The map is rebuilt lazily, so every change to visible must clear rowIndexValid. Example:
    // visible {4,1,7} gives rowIndex[4]=0, [1]=1 and [7]=2, and -1 for every other row.
    int indexOf(int row) const {
        if (row < 0 || size_t(row) >= rows.size())
            return -1;
        if (!rowIndexValid) {
            rowIndex.assign(rows.size(), -1);
            for (size_t i = 0; i < visible.size(); ++i)
                rowIndex[size_t(visible[i])] = int(i);
            rowIndexValid = true;
        }
        return rowIndex[size_t(row)];
    }

    // Needs order and passes to be current. Deleted rows stay in order, so that cancelBatch can
    // show them again, but are left out here.
    void rebuildVisible() {
        visible.clear();
        visible.reserve(order.size());
        for (int row : order) {
            if (passes[size_t(row)] && rows[size_t(row)].status != RowStatus::Deleted)
                visible.push_back(row);
        }
        rowIndexValid = false;
    }

    void applyFilter() {
        // Every row starts as passing, so with no criteria all rows pass.
        passes.assign(rows.size(), 1);
        if (criteria.isEmpty())
            return;
        Criteria::Matcher matcher(criteria, *data);
        // Only rows in order are tested, and through their overlays, so edited values decide the
        // filter.
        for (int row : order)
            passes[size_t(row)] = matcher.matches(row, overlay(row)) ? 1 : 0;
    }

    // Rebuilds order from every row that is not gone, then sorts it on overlay values. The
    // constructor and appendRows call this before applyFilter, which tests only the rows in order.
    void applySort() {
        order.clear();
        order.reserve(rows.size());
        for (size_t row = 0; row < rows.size(); ++row) {
            if (!rows[row].gone)
                order.push_back(int(row));
        }
        sortRows(order, sortKeys, *data, [this](int row) { return overlay(row); });
    }

    // Takes a row out of every view for good.
    void dropRow(int row) {
        // Only gone is set here: the row keeps its slot and number, so bookmarks to later rows
        // stay valid.
        rows[size_t(row)].gone = true;
        rows[size_t(row)].pending.reset();
        order.erase(std::remove(order.begin(), order.end(), row), order.end());
        const auto it = std::find(visible.begin(), visible.end(), row);
        if (it != visible.end())
            visible.erase(it);
        rowIndexValid = false;
    }

    void moveTo(int index) {
        // Any move ends the state left by a delete.
        deletedRow = -1;
        pos = index;
    }

    void moveToRowOrFirst(int row) {
        const int index = indexOf(row);
        // A row that is no longer visible (filtered out, dropped, or -1) falls back to the first
        // visible row. The set lands at BOF when nothing is visible.
        moveTo(index >= 0 ? index : (visible.empty() ? -1 : 0));
    }

    void beginEdit(int row) {
        Row& r = rows[size_t(row)];
        editMode = EditMode::Editing;
        editRow = row;
        editBackupStatus = r.status;
        // The prior pending values are backed up, or null when there were none, so that dropEdit
        // can restore exactly what was there.
        editBackup = r.pending ? std::make_unique<Values>(*r.pending) : nullptr;
        if (!r.pending)
            r.pending = std::make_unique<Values>(committedValues(row));
    }

    void endEdit() {
        if (editMode == EditMode::None)
            return;
        Row& r = rows[size_t(editRow)];
        // An Adding edit keeps New, and a row already New or Modified keeps its status. Only an
        // unmodified row becomes Modified.
        if (editMode == EditMode::Editing && r.status == RowStatus::Unmodified)
            r.status = RowStatus::Modified;
        editMode = EditMode::None;
        editRow = -1;
        editBackup.reset();
    }

    // Drops the edit in progress; a row being added disappears. Returns the
    // row that was being added, or -1.
    int dropEdit() {
        if (editMode == EditMode::None)
            return -1;
        const int row = editRow;
        const bool adding = editMode == EditMode::Adding;
        editMode = EditMode::None;
        editRow = -1;
        if (adding) {
            editBackup.reset();
            dropRow(row);
            return row;
        }
        Row& r = rows[size_t(row)];
        // A null backup clears pending, so the row reads its committed or result values again.
        r.pending = std::move(editBackup);
        r.status = editBackupStatus;
        return -1;
    }

    std::vector<Statement> pendingStatements() const;
};

Recordset::Recordset() : d(std::make_unique<Impl>()) {}

Recordset::Recordset(ResultPtr data, Connection* conn) : d(std::make_unique<Impl>()) {
    // Without data the set stays closed and empty.
    if (!data)
        return;
    d->data = std::move(data);
    d->conn = conn;
    d->open = true;
    d->columns = int(d->data->fields.size());
    // One default row per result row: Unmodified, no vectors, so nothing is copied yet.
    d->rows.resize(size_t(d->data->rowCount));
    d->applySort();
    d->applyFilter();
    d->rebuildVisible();
    d->pos = d->visible.empty() ? -1 : 0;
}

Recordset::~Recordset() = default;
Recordset::Recordset(Recordset&&) noexcept = default;
Recordset& Recordset::operator=(Recordset&&) noexcept = default;

void Recordset::appendRows(ResultData&& more) {
    // Added rows are numbered from rowCount upward. Appending result rows after an addNew would
    // give two rows the same number, so it is refused.
    if (!d->open || d->rows.size() != size_t(d->data->rowCount)) {
        throw DbError(err::NotAllowed,
                      QStringLiteral("Rows cannot be appended to a row set that is closed or has "
                                     "rows added."));
    }
    const int first = d->data->rowCount;
    const bool wasEmpty = d->visible.empty();
    const bool atEof = !wasEmpty && d->pos >= d->visibleCount();
    d->data->append(std::move(more));
    const int last = d->data->rowCount;
    d->rows.resize(size_t(last));
    // Without a sort, new rows go to the end in read order. They are tested with no overlay, since
    // they cannot have been edited yet.
    if (d->sortKeys.empty()) {
        std::optional<Criteria::Matcher> matcher;
        if (!d->criteria.isEmpty())
            matcher.emplace(d->criteria, *d->data);
        for (int row = first; row < last; ++row) {
            d->order.push_back(row);
            const bool passes = !matcher || matcher->matches(row, nullptr);
            d->passes.push_back(passes ? 1 : 0);
            if (passes)
                d->visible.push_back(row);
        }
        d->rowIndexValid = false;
    } else {
        // With a sort, everything is sorted and filtered again, and the current row is kept if it
        // stays visible.
        const int current = d->currentRow();
        d->applySort();
        d->applyFilter();
        d->rebuildVisible();
        if (current >= 0)
            d->moveToRowOrFirst(current);
    }
    // An empty set moves to its first row. A set at EOF stays at EOF: after 100 rows, with 10000
    // more appended, pos becomes 10100.
    if (wasEmpty)
        d->pos = d->visible.empty() ? -1 : 0;
    else if (atEof)
        d->pos = d->visibleCount();
}

bool Recordset::isOpen() const {
    // A moved-from set has no Impl. isOpen and close are the members that check for that.
    return d && d->open;
}

void Recordset::close() {
    // Resetting the Impl drops the data, every pending change, the connection and the position.
    if (d)
        *d = Impl();
}

void Recordset::detach() {
    // After detach the rows stay readable and editable, but updateBatch refuses.
    d->conn = nullptr;
}

Connection* Recordset::activeConnection() const {
    return d->conn;
}

int Recordset::fieldCount() const {
    return d->columns;
}

const Field& Recordset::field(int index) const {
    if (index < 0 || index >= d->columns)
        throwItemNotFound();
    return d->data->fields[index];
}

int Recordset::fieldIndex(const QString& name) const {
    // A closed set has no fields, so every name gives -1.
    return d->open ? findField(d->data->fields, name) : -1;
}

QVariant Recordset::value(int index) const {
    // A bad index is reported before a missing current record is.
    if (index < 0 || index >= d->columns)
        throwItemNotFound();
    return d->cellValue(d->requireCurrent(), index);
}

QVariant Recordset::value(const QString& name) const {
    const int index = fieldIndex(name);
    if (index < 0)
        throwItemNotFound();
    return value(index);
}

bool Recordset::bof() const {
    // An empty set is at both BOF and EOF.
    if (d->visible.empty())
        return true;
    // After a delete, the set is neither at BOF nor at EOF until the next move, even when pos sits
    // at -1.
    return d->deletedRow < 0 && d->pos < 0;
}

bool Recordset::eof() const {
    if (d->visible.empty())
        return true;
    return d->deletedRow < 0 && d->pos >= d->visibleCount();
}

void Recordset::moveFirst() {
    d->endEdit();
    d->moveTo(d->visible.empty() ? -1 : 0);
}

void Recordset::moveLast() {
    d->endEdit();
    d->moveTo(d->visibleCount() - 1);
}

void Recordset::moveNext() {
    if (d->deletedRow >= 0) {
        // The row after the deleted one already sits at pos.
        d->moveTo(std::min(d->pos, d->visibleCount()));
        return;
    }
    if (eof())
        throwNoCurrentRecord();
    d->endEdit();
    d->moveTo(d->pos + 1);
}

void Recordset::movePrevious() {
    if (d->deletedRow >= 0) {
        // From the first row, deleting and then moving back reaches BOF (-1).
        d->moveTo(std::max(d->pos - 1, -1));
        return;
    }
    if (bof())
        throwNoCurrentRecord();
    d->endEdit();
    d->moveTo(d->pos - 1);
}

int Recordset::recordCount() const {
    return d->visibleCount();
}

int Recordset::absolutePosition() const {
    // Positions count from 1; -1 means there is no current row.
    return d->currentRow() >= 0 ? d->pos + 1 : -1;
}

void Recordset::setAbsolutePosition(int position) {
    // Only 1 to recordCount is accepted, so BOF and EOF cannot be reached this way.
    if (position < 1 || position > d->visibleCount()) {
        throw DbError(err::InvalidArgument,
                      QStringLiteral("Position %1 is outside the %2 rows of the row set.")
                          .arg(position)
                          .arg(d->visibleCount()));
    }
    d->endEdit();
    d->moveTo(position - 1);
}

Recordset::Bookmark Recordset::bookmark() const {
    // A bookmark is the row number, which a sort or filter never changes, so it stays valid across
    // them.
    return d->requireCurrent();
}

void Recordset::setBookmark(Bookmark mark) {
    // A bookmark of a row that is filtered out, deleted or gone is refused.
    const int index = d->indexOf(mark);
    if (index < 0) {
        throw DbError(err::InvalidArgument,
                      QStringLiteral("The bookmark does not name a row of the row set."));
    }
    d->endEdit();
    d->moveTo(index);
}

bool Recordset::hasBookmark(Bookmark mark) const {
    return d->indexOf(mark) >= 0;
}

// row here is a 0-based index into the visible rows, not a bookmark.
QVariant Recordset::valueAt(int row, int column) const {
    if (row < 0 || row >= d->visibleCount())
        throwNoCurrentRecord();
    if (column < 0 || column >= d->columns)
        throwItemNotFound();
    return d->cellValue(d->visible[size_t(row)], column);
}

Recordset::Bookmark Recordset::bookmarkAt(int row) const {
    if (row < 0 || row >= d->visibleCount())
        throwNoCurrentRecord();
    return d->visible[size_t(row)];
}

// Gives -1 when the row is not visible.
int Recordset::rowOf(Bookmark mark) const {
    return d->indexOf(mark);
}

void Recordset::setFilter(const QString& criteria) {
    if (!d->open)
        return;
    // Parsing comes first, so a bad criteria throws before the edit ends or the view changes.
    Criteria parsed = Criteria::parse(criteria, d->data->fields);
    d->endEdit();
    d->criteria = std::move(parsed);
    // Criteria that parse to nothing clear the filter text.
    d->filterText = d->criteria.isEmpty() ? QString() : criteria;
    d->applyFilter();
    d->rebuildVisible();
    // Filtering always moves to the first passing row, or to BOF when none passes.
    d->moveTo(d->visible.empty() ? -1 : 0);
}

const QString& Recordset::filter() const {
    return d->filterText;
}

void Recordset::setSort(const QString& sortText) {
    if (!d->open)
        return;
    std::vector<SortKey> keys = parseSortText(sortText, d->data->fields);
    d->endEdit();
    // The row is taken after endEdit so that the set stays on it after sorting, when it is still
    // visible.
    const int current = d->currentRow();
    d->sortKeys = std::move(keys);
    d->sortText = d->sortKeys.empty() ? QString() : sortText;
    d->applySort();
    d->rebuildVisible();
    d->moveToRowOrFirst(current);
}

const QString& Recordset::sort() const {
    return d->sortText;
}

bool Recordset::find(const QString& criterion, int skip, Direction direction) {
    if (!d->open)
        return false;
    const Criteria parsed = Criteria::parse(criterion, d->data->fields, Criteria::Mode::Find);
    d->endEdit();
    const bool forward = direction == Direction::Forward;
    const int count = d->visibleCount();
    // The search includes the row at start. From index 3 going forward, skip 0 tests row 3 first
    // and skip 1 tests row 4.
    int start = d->pos;
    if (d->deletedRow >= 0)
        start = forward ? d->pos : d->pos - 1; // pos already holds the row after
    else if (d->pos < 0)
        start = forward ? 0 : -1;
    else if (d->pos >= count)
        start = forward ? count : count - 1;
    start += forward ? skip : -skip;
    const int step = forward ? 1 : -1;
    Criteria::Matcher matcher(parsed, *d->data);
    for (int i = start; i >= 0 && i < count; i += step) {
        const int row = d->visible[size_t(i)];
        if (matcher.matches(row, d->overlay(row))) {
            d->moveTo(i);
            return true;
        }
    }
    // A failed search leaves the set at EOF going forward, or at BOF going backward.
    d->moveTo(forward ? count : -1);
    return false;
}

void Recordset::deleteCurrent() {
    const int row = d->requireCurrent();
    const int index = d->pos;
    // A row being added never reached the table. dropEdit has already removed it from visible, so
    // index now holds the following row.
    if (d->dropEdit() == row) {
        // A row being added never reached the table: it simply goes.
        d->deletedRow = row;
        d->pos = index;
        return;
    }
    Impl::Row& r = d->rows[size_t(row)];
    // A new row written by no batch is simply dropped. Any other row is marked Deleted and kept in
    // order, so cancelBatch can restore it and updateBatch can delete it.
    if (r.status == RowStatus::New) {
        d->dropRow(row);
    } else {
        r.status = RowStatus::Deleted;
        d->visible.erase(d->visible.begin() + index);
        d->rowIndexValid = false;
    }
    d->deletedRow = row;
    d->pos = index;
}

void Recordset::addNew() {
    if (!d->open) {
        throw DbError(err::NotAllowed,
                      QStringLiteral("Operation is not allowed when the object is closed."));
    }
    d->endEdit();
    // rowBeforeAdd is recorded after endEdit so it names the row the user was on.
    d->rowBeforeAdd = d->currentRow();
    const int row = int(d->rows.size());
    Impl::Row r;
    r.status = RowStatus::New;
    // A new row starts with all values null and takes the next row number.
    r.pending = std::make_unique<Impl::Values>(size_t(d->columns));
    d->rows.push_back(std::move(r));
    d->passes.push_back(1);
    d->order.push_back(row);
    // The new row goes at the end of order and visible, whatever the sort or filter, until they
    // are applied again.
    d->visible.push_back(row);
    d->rowIndexValid = false;
    d->editMode = EditMode::Adding;
    d->editRow = row;
    d->moveTo(d->visibleCount() - 1);
}

void Recordset::setValue(int index, const QVariant& value) {
    if (index < 0 || index >= d->columns)
        throwItemNotFound();
    const int row = d->requireCurrent();
    // The value is coerced before the edit begins, so an unsuitable value leaves the row
    // untouched.
    const QVariant typed = coerce(d->data->fields[index], value);
    // The first change to a row starts its edit. Later changes go into the same pending values.
    if (d->editMode == EditMode::None)
        d->beginEdit(row);
    (*d->rows[size_t(row)].pending)[size_t(index)] = typed;
}

void Recordset::setValue(const QString& name, const QVariant& value) {
    const int index = fieldIndex(name);
    if (index < 0)
        throwItemNotFound();
    setValue(index, value);
}

void Recordset::update() {
    // Only ends the edit; nothing reaches the table before updateBatch.
    d->endEdit();
}

void Recordset::cancelUpdate() {
    // Nothing more happens with no edit. An edit of an existing row has its values restored by
    // dropEdit and keeps the position.
    if (d->dropEdit() < 0)
        return;
    // An abandoned new row hands the place back to the row that was current
    // before it was added.
    const int previous = std::exchange(d->rowBeforeAdd, -1);
    d->moveToRowOrFirst(previous);
}

Recordset::EditMode Recordset::editMode() const {
    return d->editMode;
}

Recordset::RowStatus Recordset::status() const {
    // The deleted row is reported until the next move, although it is no longer visible.
    if (d->deletedRow >= 0)
        return RowStatus::Deleted;
    return d->rows[size_t(d->requireCurrent())].status;
}

// Builds the writes for every pending change. Columns are grouped into base tables by owner and
// name, ignoring case. Columns without a base table or base column keep tableOf -1 and are never
// written.
std::vector<Statement> Recordset::Impl::pendingStatements() const {
    const FieldList& fields = data->fields;
    struct Table {
        QString owner;
        QString name;
        QString qualified;
    };
    std::vector<Table> tables;
    std::vector<int> tableOf(size_t(columns), -1);
    for (int c = 0; c < columns; ++c) {
        const Field& f = fields[c];
        if (f.baseTable.isEmpty() || f.baseColumn.isEmpty())
            continue;
        auto it = std::find_if(tables.begin(), tables.end(), [&f](const Table& t) {
            return t.owner.compare(f.baseOwner, Qt::CaseInsensitive) == 0 &&
                   t.name.compare(f.baseTable, Qt::CaseInsensitive) == 0;
        });
        if (it == tables.end()) {
            const QString qualified =
                f.baseOwner.isEmpty() ? f.baseTable : f.baseOwner + QLatin1Char('.') + f.baseTable;
            tables.push_back({f.baseOwner, f.baseTable, qualified});
            it = tables.end() - 1;
        }
        tableOf[size_t(c)] = int(it - tables.begin());
    }
    // The key terms for one table. A table with no key column among the fields cannot be written
    // to, and throws here.
    auto keyWhere = [&](int table, const QVariant* original, QVariantList& params) {
        QStringList terms;
        for (int c = 0; c < columns; ++c) {
            if (tableOf[size_t(c)] != table || !fields[c].key)
                continue;
            if (cell::isNull(original[c])) {
                terms << quotedColumn(fields[c].baseColumn) + QStringLiteral(" IS NULL");
            } else {
                terms << quotedColumn(fields[c].baseColumn) + QStringLiteral(" = ?");
                params << original[c];
            }
        }
        if (terms.isEmpty()) {
            throw DbError(err::StatementRejected,
                          QStringLiteral("Insufficient key column information for updating or "
                                         "refreshing."));
        }
        return terms.join(QStringLiteral(" AND "));
    };
    // Besides the key, a write carries what the row held when it was read, so
    // that a row another workstation changed in the meantime is not found and
    // the write is refused rather than overwriting that change unseen.
    auto originalTerm = [&](int c, const QVariant& value, QVariantList& params) {
        if (cell::isNull(value))
            return quotedColumn(fields[c].baseColumn) + QStringLiteral(" IS NULL");
        params << value;
        return quotedColumn(fields[c].baseColumn) + QStringLiteral(" = ?");
    };
    // Timestamps are the database's own (the audit columns): their stored
    // precision need not survive the read, and nobody types them.
    auto comparable = [&](const Row& r, const QVariant& original, int c) {
        return !fields[c].key && fields[c].type != FieldType::DateTime &&
               !(r.addedHere && cell::isNull(original));
    };
    // Deletes and inserts go to exactly one table; fields from several tables, or from none, are
    // refused.
    auto singleTable = [&]() {
        if (tables.size() != 1) {
            throw DbError(err::StatementRejected,
                          QStringLiteral("Insufficient base table information for updating or "
                                         "refreshing."));
        }
        return 0;
    };

    std::vector<Statement> deletes, updates, inserts;
    for (size_t i = 0; i < rows.size(); ++i) {
        const Row& r = rows[i];
        const int row = int(i);
        if (r.gone)
            continue;
        if (r.status == RowStatus::Deleted) {
            const int table = singleTable();
            Statement s;
            // A delete carries its key and every comparable original value of the table.
            const Values originalValues = committedValues(row);
            QString where = keyWhere(table, originalValues.data(), s.params);
            for (int c = 0; c < columns; ++c)
                if (tableOf[size_t(c)] == table && comparable(r, originalValues[size_t(c)], c))
                    where += QStringLiteral(" AND ") +
                             originalTerm(c, originalValues[size_t(c)], s.params);
            s.sql = QStringLiteral("DELETE FROM %1 WHERE %2").arg(tables[0].qualified, where);
            deletes.push_back(std::move(s));
        } else if (r.status == RowStatus::Modified && r.pending) {
            const Values originalValues = committedValues(row);
            const QVariant* original = originalValues.data();
            for (int table = 0; table < int(tables.size()); ++table) {
                Statement s;
                QStringList sets;
                QList<int> changed;
                for (int c = 0; c < columns; ++c) {
                    // Values are compared with QVariant equality, and only columns whose value
                    // changed are set.
                    if (tableOf[size_t(c)] != table || (*r.pending)[size_t(c)] == original[c])
                        continue;
                    sets << quotedColumn(fields[c].baseColumn) + QStringLiteral(" = ?");
                    s.params << (*r.pending)[size_t(c)];
                    changed << c;
                }
                // A table none of whose columns changed gets no statement.
                if (sets.isEmpty())
                    continue;
                // Example: with key id 7 and name changed from "A" to "B", the result is UPDATE t
                // SET "name" = ? WHERE "id" = ? AND "name" = ?, with parameters B, 7, A, matching
                // the order of the markers.
                QString where = keyWhere(table, original, s.params);
                for (int c : changed)
                    if (comparable(r, original[c], c))
                        where += QStringLiteral(" AND ") + originalTerm(c, original[c], s.params);
                s.sql = QStringLiteral("UPDATE %1 SET %2 WHERE %3")
                            .arg(tables[size_t(table)].qualified, sets.join(QStringLiteral(", ")),
                                 where);
                updates.push_back(std::move(s));
            }
        } else if (r.status == RowStatus::New) {
            const int table = singleTable();
            Statement s;
            QStringList names, marks;
            for (int c = 0; c < columns; ++c) {
                const QVariant& v = (*r.pending)[size_t(c)];
                // Null values are left out of an insert, so the table applies its defaults to
                // those columns.
                if (tableOf[size_t(c)] != table || cell::isNull(v))
                    continue;
                names << quotedColumn(fields[c].baseColumn);
                marks << QStringLiteral("?");
                s.params << v;
            }
            if (names.isEmpty()) {
                throw DbError(err::StatementRejected,
                              QStringLiteral("A new row without any value cannot be written."));
            }
            s.sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                        .arg(tables[0].qualified, names.join(QStringLiteral(", ")),
                             marks.join(QStringLiteral(", ")));
            inserts.push_back(std::move(s));
        }
    }
    // Deletes first, so that a row deleted and added again with the same key
    // does not collide with itself.
    std::vector<Statement> all = std::move(deletes);
    std::move(updates.begin(), updates.end(), std::back_inserter(all));
    std::move(inserts.begin(), inserts.end(), std::back_inserter(all));
    return all;
}

void Recordset::updateBatch() {
    // A set that is closed or detached has no place to write.
    if (!d->open || !d->conn) {
        throw DbError(err::NotAllowed,
                      QStringLiteral("Operation is not allowed in this context: the row set is "
                                     "not connected to a database."));
    }
    // The edit is ended first so that a row still being edited is written too.
    d->endEdit();
    const std::vector<Statement> statements = d->pendingStatements();
    Connection& conn = *d->conn;
    // The set opens its own transaction only when it has something to write and none is already
    // open. Inside a caller's transaction, the caller's commit or rollback decides.
    const bool ownTransaction = !statements.empty() && !conn.inTransaction();
    if (ownTransaction)
        conn.beginTrans();
    try {
        for (const Statement& s : statements) {
            // Each statement must change exactly one row. Zero rows, or more than one, means the
            // key and original values no longer single out the row.
            if (conn.execute(s.sql, s.params) != 1) {
                throw DbError(err::RowNotLocated,
                              QStringLiteral("Row cannot be located for updating. Some values may "
                                             "have been changed since it was last read."));
            }
        }
        if (ownTransaction)
            conn.commitTrans();
    } catch (...) {
        // The changes stay pending, so the table must not keep half of them.
        if (ownTransaction && conn.inTransaction()) {
            // An error from the rollback is dropped so that the error that stopped the batch is
            // the one rethrown.
            try {
                conn.rollbackTrans();
            } catch (const DbError&) {
            }
        }
        throw;
    }
    // The statuses change only after every statement succeeded. Written deletes become gone,
    // pending values become committed, and rows added here are marked so their nulls are not
    // compared later.
    for (size_t i = 0; i < d->rows.size(); ++i) {
        Impl::Row& r = d->rows[i];
        if (r.gone)
            continue;
        if (r.status == RowStatus::Deleted) {
            r.gone = true;
        } else if (r.pending) {
            if (r.status == RowStatus::New)
                r.addedHere = true;
            r.committed = std::move(r.pending);
        }
        r.status = RowStatus::Unmodified;
    }
    // Deleted rows were already out of visible, so only order needs them removed. pos stays where
    // it was.
    d->order.erase(std::remove_if(d->order.begin(), d->order.end(),
                                  [this](int row) { return d->rows[size_t(row)].gone; }),
                   d->order.end());
    d->rowIndexValid = false;
}

void Recordset::cancelBatch() {
    if (!d->open)
        return;
    // New rows become gone and pending values are dropped, while values written by earlier batches
    // stay committed.
    d->dropEdit();
    // currentRow gives -1 after a delete, so in that case the set ends on the first row.
    const int current = d->currentRow();
    for (size_t i = 0; i < d->rows.size(); ++i) {
        Impl::Row& r = d->rows[i];
        if (r.gone)
            continue;
        if (r.status == RowStatus::New)
            r.gone = true;
        r.pending.reset();
        r.status = RowStatus::Unmodified;
    }
    d->order.erase(std::remove_if(d->order.begin(), d->order.end(),
                                  [this](int row) { return d->rows[size_t(row)].gone; }),
                   d->order.end());
    // Reverted values and restored deleted rows can change which rows pass, so the filter runs
    // again before visible is rebuilt.
    d->applyFilter();
    d->rebuildVisible();
    d->moveToRowOrFirst(current);
}

} // namespace db
