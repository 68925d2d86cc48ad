#pragma once

#include "platform/data/DbTypes.h"
#include "platform/data/Values.h"

#include <QtCore/QBitArray>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QVariant>

#include <functional>
#include <limits>
#include <optional>

namespace qiv::data {

// One record: a value per column, a null being an invalid QVariant. Implicitly shared, so handing
// a record on costs a reference count.
using Record = QList<QVariant>;

struct StoreColumn
{
    QString name;
    TFieldType type = ftUnknown;
    int size = 0;
    int precision = 0;
    bool required = false;
    bool readOnly = false;
    bool autoIncrement = false;
};

// A restriction on which records a store holds: the columns equal the values (a detail follows its
// master), the row of columns reaches (From) or does not pass (To) the row of values in their
// order, nulls first (a range), or no record at all (a detail whose master has none).
struct RecordCondition
{
    enum Type { Equal, From, To, Nothing } type = Equal;
    QStringList columns;
    QVariantList values;
    bool exclusive = false;
};

// Where a dataset's records come from and go to. Positions are 0-based over the records that pass
// the store's acceptance test, in the store's order; the first known() of them are known to exist,
// and reading further happens on demand, so opening costs the first block, not the table.
// A record's identity names it for as long as it exists, whatever is inserted or deleted around it.
// Every database error raises EDatabaseError with the database's own text; a failed write changes
// nothing in the store.
class RecordStore
{
public:
    using Accept = std::function<bool(const Record &)>;

    virtual ~RecordStore() = default;

    // Reads the columns and the first block. May raise.
    virtual void open() = 0;
    virtual const QList<StoreColumn> &columns() const = 0;

    virtual int known() const = 0;
    virtual bool complete() const = 0;
    // Reads on until index < known() or the end; whether index now exists.
    virtual bool fetchTo(int index) = 0;
    bool fetchAll() { return fetchTo(std::numeric_limits<int>::max() - 1); }
    // Makes the last record known (known() - 1 is then the last position); whether there is one.
    // A store may read it without the records before it, which it reads when they are asked for
    // (record, identity); positions stay those of the records in their order.
    virtual bool fetchLast()
    {
        fetchAll();
        return known() > 0;
    }
    // A known record (index < known()), read now when it was not read before.
    virtual Record record(int index) = 0;
    virtual QVariant identity(int index) = 0;
    // The position of the record with that identity, reading on as far as needed; -1 when gone.
    virtual int indexOf(const QVariant &identity) = 0;
    // All records that pass (may ask the database, or read to the end when the store filters).
    virtual int count() = 0;

    // Whether records can be written, and the reason when not (a Chinese message).
    virtual bool canModify() const = 0;
    virtual QString readOnlyReason() const = 0;
    // What must hold for a new record to be written (a detail's master still there), run by insert
    // inside the write's transaction before the record is written; what it raises refuses the
    // insert, and nothing is written. Empty: nothing to check.
    using WriteCheck = std::function<void()>;
    // Writes a new record (only the assigned columns; the others take the database's defaults)
    // and places it at position, or where the store's order puts it; returns its position, or -1
    // when it does not pass the store's tests. check runs first, inside the write's transaction.
    virtual int insert(int position, const Record &values, const QBitArray &assigned, const WriteCheck &check) = 0;
    // Writes the changed columns of a known record; the record is read back afterwards, so values
    // the database fills in (defaults, triggers) show. Returns the record's position now (a store
    // that keeps an order may move it), or -1 when it no longer passes.
    // original is the record as the caller read it: a store that others write too refuses the
    // write (msg::changedByOthers) when a changed column no longer holds its original value or
    // the record is gone, so two users never overwrite each other unseen.
    virtual int update(int index, const Record &original, const Record &values, const QBitArray &changed) = 0;
    // Deletes a known record, refused in the same way when any of its columns changed since
    // original was read.
    virtual void remove(int index, const Record &original) = 0;
    // The known record as its source holds it now, read again (another program may have written
    // it since), and with keep kept in place of what was read; nothing when the source no longer
    // has it. A store whose records nobody else writes has them as they are.
    virtual std::optional<Record> readAgain(int index, bool keep)
    {
        (void)keep;
        return record(index);
    }

    // Whether the known record is still in its source with the columns holding the values (a
    // master whose record a detail is about to name). Run inside a write's transaction on the same
    // database (a WriteCheck), a store that others write holds the record so until that
    // transaction ends: nobody deletes it or changes it meanwhile. A store that cannot find the
    // record again (no key to read it by) answers true: it has nothing to refuse with.
    virtual bool holdRecord(int index, const QList<int> &columns, const QVariantList &values)
    {
        if (index < 0 || index >= known())
            return false;
        const Record now = record(index);
        for (int i = 0; i < columns.size(); ++i)
            if (!sameValue(now.value(columns[i]), values.value(i)))
                return false;
        return true;
    }

    // Records failing the test are skipped from the next reading on (call reset() to apply it to
    // records already read).
    void setAccept(Accept accept) { m_accept = std::move(accept); }
    bool hasAccept() const { return bool(m_accept); }
    // Forgets what was read, so reading starts again from the first record.
    virtual void reset() = 0;

    // Records read from the source in all (a test hook: opening reads one block, not the table).
    qint64 fetchedRows() const { return m_fetchedRows; }

protected:
    bool accepts(const Record &record) const { return !m_accept || m_accept(record); }
    void countFetched(qint64 n) { m_fetchedRows += n; }

private:
    Accept m_accept;
    qint64 m_fetchedRows = 0;
};

} // namespace qiv::data
