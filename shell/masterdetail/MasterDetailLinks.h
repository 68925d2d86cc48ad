#pragma once

#include "core/DesignStore.h"

#include <QtCore/QByteArray>
#include <QtCore/QList>
#include <QtCore/QMetaType>
#include <QtCore/QString>

#include <functional>
#include <memory>
#include <optional>

class QObject;
class QWidget;

namespace qiv::data {
class SqlConnection;
}

namespace qiv::shell {

// One row of the master/detail link table: a detail of a master node, with the whole detail cell
// (its stream) and its designed layout (compressed), which live only here.
struct MasterDetailLink
{
    int id = 0;
    QString masterName;
    int masterId = 0;
    QString detailName;
    QByteArray detail;
    QString alias;
    QByteArray layout;
};

// The master/detail link table of the platform database (database name + "_MasterDetail"). Every
// selection binds its values, so a table name or alias holding a quote selects what it says.
// Rows come in the order they were made.
class MasterDetailLinks
{
public:
    // The table on the connection the cells' datasets use.
    static MasterDetailLinks platform();
    MasterDetailLinks(std::shared_ptr<qiv::data::SqlConnection> connection, const QString &table);

    QString tableName() const { return m_table; }

    // The details of one master: its name (a table name, or a query-entry master's cell id as text)
    // and its node id.
    QList<MasterDetailLink> rowsOf(const QString &masterName, int masterId);
    // The rows of one detail table of a data-entry master.
    QList<MasterDetailLink> detailRows(const QString &masterName, int masterId, const QString &detailName);
    // The row of an id, or an empty row (id 0) when there is none.
    MasterDetailLink row(int id);
    // Adds the row; its new ID. An alias that aliasProblem refuses raises Exception.
    int insert(const MasterDetailLink &link);
    // Each store writes one column of the row read, only while that column still holds what read
    // has of it (core::storeRowAsRead): EDesignChanged when another program stored it since,
    // false when it deleted the row; nothing written then. Once written, read has what was written.
    bool setDetail(const QByteArray &detail, MasterDetailLink &read);
    // An alias that aliasProblem refuses raises Exception.
    bool setAlias(const QString &alias, MasterDetailLink &read);
    // The detail's designed layout (compressed).
    bool setLayout(const QByteArray &layout, MasterDetailLink &read);
    // Why alias cannot be stored: the master's form shows it as the detail's tab and menu item, so
    // it may not be empty nor hold a control character, a line break or a character that shows
    // nothing (it would show as another detail's). Empty when it can.
    static QString aliasProblem(const QString &alias);
    // Removes the row read, only while it is still as read (core::deleteRowAsRead): EDesignChanged
    // when another program changed it since; false when it removed it already.
    bool remove(const MasterDetailLink &read);
    // A store of the row read (write calls one of the set… above over read) as a person makes it
    // (DesignStore::storeRow): another program's store since is asked about, 覆盖 stores over
    // what is stored now, 重新载入 leaves it stored; a row it deleted is said. read is then the row
    // as stored.
    qiv::core::DesignStore::Outcome storeAsked(QWidget *parent, const QString &what, MasterDetailLink &read,
                                               const std::function<bool(MasterDetailLinks &, MasterDetailLink &)> &write);
    // The link row a detail cell was read from, or last stored into, kept with the cell itself, so
    // that whichever editor stores the cell (the form's detail design, the cell dialog of the
    // detail) stores only over what was read: nothing for a cell read from no row.
    static void keepRowRead(QObject &cell, const MasterDetailLink &row);
    static std::optional<MasterDetailLink> rowReadOf(const QObject &cell);
    // The first row of that detail of the master, the one whose layout the forms show; nothing
    // when there is none.
    std::optional<MasterDetailLink> firstDetailRow(const QString &detailName, int masterId);

    // The cell id for a new query-entry detail of the master: one more than the highest detail id
    // in the table, and at least the id the master's first detail gets ("9", "1", the master id),
    // so that no two details ever share an id (their dictionary rows are keyed by it). Raises
    // EConvertError when no 32-bit id is left.
    int newDetailId(int masterId);

private:
    // The text with its column names quoted and "@" replaced by the quoted table name.
    QString statement(const QString &text) const;
    QList<MasterDetailLink> select(const QString &where, const QVariantList &values);
    bool store(const QString &column, const QVariant &value, MasterDetailLink &read, const QString &what);

    std::shared_ptr<qiv::data::SqlConnection> m_connection;
    QString m_table;
};

} // namespace qiv::shell

Q_DECLARE_METATYPE(qiv::shell::MasterDetailLink)
