#pragma once

#include "platform/text/Exception.h"

#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QVariant>
#include <QtCore/QVariantList>

#include <optional>
#include <utility>

namespace qiv::data {
class SqlConnection;
}

namespace qiv::core {

// What a stored design was when its editor read it: the stored bytes (a node's cell blob, a
// digest of rows, a file's identity and time). Its store writes only over that, so a design that
// another program stored in between is never overwritten unseen.
class DesignVersion
{
public:
    // The design was read as, or last stored as, stored.
    void setRead(QByteArray stored) { m_read = std::move(stored); }
    // Nothing is known of the stored design any more (the other program's version was taken):
    // the next open reads it afresh, and a store asks before it writes.
    void forget() { m_read.reset(); }
    bool known() const { return m_read.has_value(); }
    // What was read; empty when the design was made where nothing was stored yet.
    QByteArray read() const { return m_read.value_or(QByteArray()); }
    // Whether stored is still what was read.
    bool matches(const QByteArray &stored) const { return m_read && *m_read == stored; }
    // The condition, for the WHERE of the store's own UPDATE, that the column (quoted) still holds
    // what was read (empty: NULL or no bytes); its value is appended to values. Nothing matches a
    // version forgotten.
    QString sqlCondition(const QString &column, QVariantList &values) const;
    // The same for a row read as rowVersion of its columns' values: each column (quoted, in the
    // order read) still holds its value, a null still none, an empty text or bytes either. Nothing matches a version forgotten
    // or one read of another number of columns.
    QString sqlRowCondition(const QStringList &columns, QVariantList &values) const;

private:
    // A new design expects an empty place.
    std::optional<QByteArray> m_read = QByteArray();
};

// The version of a row whose editor read several columns: their values as the bytes a
// DesignVersion keeps. Whole numbers count as whole numbers and everything else but bytes as
// text, so that two reads of an unchanged row give the same bytes on either database.
QByteArray rowVersion(const QVariantList &values);

// Raised by a store that found the design changed by another program since it was read; nothing
// was written. stored is the version stored now, which a store over it expects; removed says that
// the other program removed the design (a file), so that a store over it makes it anew; detail,
// when the design has parts, says which part differs (“节点“订单”已被其他程序修改。”).
class EDesignChanged : public Exception
{
public:
    EDesignChanged(QString message, QByteArray storedNow, bool removedNow = false, QString detailNow = QString())
        : Exception(std::move(message)), stored(std::move(storedNow)), removed(removedNow), detail(std::move(detailNow))
    {
    }

    QByteArray stored;
    bool removed = false;
    QString detail;
};

// A row a person edits: its table, the key column and value that name it, and the columns its
// editor reads and stores (as the table spells them).
struct EditedRow
{
    QString table;
    QString key;
    QVariant keyValue;
    QStringList columns;
};

// The row's columns as stored now, as a version (rowVersion); nothing when no row has the key.
std::optional<QByteArray> storedRowVersion(data::SqlConnection &c, const EditedRow &row);

// One column's new value, for storeRowAsRead.
using ColumnValue = std::pair<QString, QVariant>;

// The one store of a row a person edits outside a node's cell: writes set (columns and values)
// only while row's columns still hold what read says, compared in the write's own WHERE, so that
// nothing another program stored in between is overwritten, whatever the timing. EDesignChanged
// naming what, with the version stored now (what a store over it expects), when another program
// stored them since; false when no row has the key (another program deleted it); nothing written
// then. Once written, read is what is stored, and the next store writes over it without a read.
bool storeRowAsRead(data::SqlConnection &c, const EditedRow &row, const QList<ColumnValue> &set, DesignVersion &read,
                    const QString &what);

// The same rule for a delete: the row goes only while row's columns still hold what read says.
// EDesignChanged when another program stored them since, false when it deleted the row already.
bool deleteRowAsRead(data::SqlConnection &c, const EditedRow &row, const DesignVersion &read, const QString &what);

// Holds the table against every other program's write until the transaction open on c ends, so
// that the rows a store or delete of several rows compares with what was read are the rows it
// writes: SQLite's transactions hold the whole file from their start already; PostgreSQL's hold
// only the rows they wrote, and a row another program adds meanwhile would go unseen.
void holdAgainstOtherWriters(data::SqlConnection &c, const QString &table);

// The message of EDesignChanged for what (“节点“客户”的设计”).
QString designChangedMessage(const QString &what);

} // namespace qiv::core
