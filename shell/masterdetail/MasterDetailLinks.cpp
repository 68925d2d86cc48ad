/*
 * Reads, adds, changes and deletes the rows that tie a master to its details, with SQL that names
 * columns plainly and the table as "@" until statement() quotes them for the connection. Queries
 * that return links go through select(), and changes to one column of a row go through store(). A
 * change or a delete is made against the link as it was read, so callers keep that
 * MasterDetailLink and pass it back. storeAsked() wraps such a write with the user's choice when
 * the row has changed meanwhile, and keepRowRead() and rowReadOf() carry the link on the detail
 * cell between reading and storing.
 */
#include "shell/masterdetail/MasterDetailLinks.h"

#include "core/DesignVersion.h"
#include "core/GlobalState.h"
#include "core/TADOCellTable.h"

#include "platform/data/SqlConnection.h"
#include "platform/data/TADOQuery.h"
#include "platform/data/TransactionGuard.h"
#include "platform/text/Exception.h"
#include "platform/text/LookAlikeNames.h"

#include <QtCore/QRegularExpression>

#include <limits>

namespace qiv::shell {

namespace {

// Column names quoted for the connection's database (PostgreSQL folds bare names to lower case).
QString quoted(qiv::data::SqlConnection &c, const QString &text)
{
    // The word boundaries keep "ID" from matching inside "tblMasterID", and "tblDetail" inside
    // "tblDetailName". A column missing from this list goes into the SQL unquoted.
    static const QRegularExpression names(QStringLiteral("\\b(ID|tblMasterName|tblMasterID|tblDetailName|tblDetail|DetailAlias|tblLayout)\\b"));
    QString out;
    qsizetype last = 0;
    for (auto it = names.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        out += text.mid(last, m.capturedStart() - last) + c.quote(m.captured(1));
        last = m.capturedEnd();
    }
    return out + text.mid(last);
}

// select() reads the values by position, so the order here and the indexes 0 to 6 there must
// change together.
const QString kColumns = QStringLiteral("ID, tblMasterName, tblMasterID, tblDetailName, tblDetail, DetailAlias, tblLayout");

// The property of a detail cell that keeps the link row it was read from.
const char *const kRowRead = "qivLinkRowRead";

} // namespace

MasterDetailLinks MasterDetailLinks::platform()
{
    // The cells' datasets reach the platform database through this connection string; the link
    // rows are read and written on the same connection, so they see each other's writes.
    TADOQuery probe;
    probe.SetConnectionString(qiv::core::platformConnectionString());
    return MasterDetailLinks(probe.sqlConnection(), appDatabases().SysDatabaseName + QStringLiteral("_MasterDetail"));
}

MasterDetailLinks::MasterDetailLinks(std::shared_ptr<qiv::data::SqlConnection> connection, const QString &table)
    : m_connection(std::move(connection)), m_table(table)
{
}

QString MasterDetailLinks::statement(const QString &text) const
{
    // Columns are quoted before the table name goes in, so a table name is not itself searched for
    // column names. Every "@" in the text is replaced; values therefore belong in "?" parameters,
    // where an "@" stays as it is.
    return quoted(*m_connection, text).replace(QLatin1Char('@'), m_connection->quote(m_table));
}

QList<MasterDetailLink> MasterDetailLinks::select(const QString &where, const QVariantList &values)
{
    // Ordering by ID makes rows.first() in the callers the matching row with the lowest ID.
    const QString sql = statement(QStringLiteral("SELECT %1 FROM @ WHERE %2 ORDER BY ID").arg(kColumns, where));
    QSqlQuery query = m_connection->exec(sql, values);
    QList<MasterDetailLink> rows;
    while (query.next()) {
        MasterDetailLink link;
        link.id = query.value(0).toInt();
        link.masterName = query.value(1).toString();
        link.masterId = query.value(2).toInt();
        link.detailName = query.value(3).toString();
        link.detail = query.value(4).toByteArray();
        link.alias = query.value(5).toString();
        link.layout = query.value(6).toByteArray();
        rows << link;
    }
    return rows;
}

QList<MasterDetailLink> MasterDetailLinks::rowsOf(const QString &masterName, int masterId)
{
    return select(QStringLiteral("tblMasterName = ? AND tblMasterID = ?"), {masterName, masterId});
}

QList<MasterDetailLink> MasterDetailLinks::detailRows(const QString &masterName, int masterId, const QString &detailName)
{
    return select(QStringLiteral("tblMasterName = ? AND tblMasterID = ? AND tblDetailName = ?"),
                  {masterName, masterId, detailName});
}

MasterDetailLink MasterDetailLinks::row(int id)
{
    const QList<MasterDetailLink> rows = select(QStringLiteral("ID = ?"), {id});
    // An ID without a row gives a default link, not an error; storeAsked() tells the two apart by
    // an id of 0.
    return rows.isEmpty() ? MasterDetailLink() : rows.first();
}

QString MasterDetailLinks::aliasProblem(const QString &alias)
{
    return qiv::text::storedNameProblem(QStringLiteral("子表别名"), alias);
}

int MasterDetailLinks::insert(const MasterDetailLink &link)
{
    // Tested before the transaction begins, so a refused alias throws with nothing written.
    if (const QString problem = aliasProblem(link.alias); !problem.isEmpty())
        throw Exception(problem);
    qiv::data::TransactionGuard guard(*m_connection);
    m_connection->execCommand(
        statement(QStringLiteral("INSERT INTO @ (tblMasterName, tblMasterID, tblDetailName, tblDetail, DetailAlias, tblLayout) "
                                 "VALUES (?, ?, ?, ?, ?, ?)")),
        {link.masterName, link.masterId, link.detailName, link.detail, link.alias, link.layout});
    const int id = m_connection->scalar(statement(QStringLiteral("SELECT MAX(ID) FROM @"))).toInt();
    guard.commit();
    return id;
}

bool MasterDetailLinks::store(const QString &column, const QVariant &value, MasterDetailLink &read, const QString &what)
{
    // Any column other than the first two is taken as the layout, here and again after the write,
    // so a further column needs its own branch in both places.
    const QVariant asRead = column == QLatin1String("tblDetail")     ? QVariant(read.detail)
                            : column == QLatin1String("DetailAlias") ? QVariant(read.alias)
                                                                     : QVariant(read.layout);
    // The version covers just the column being written: a layout can be stored although the alias
    // was changed elsewhere since the row was read.
    qiv::core::DesignVersion version;
    version.setRead(qiv::core::rowVersion({asRead}));
    if (!qiv::core::storeRowAsRead(*m_connection, {m_table, QStringLiteral("ID"), read.id, {column}}, {{column, value}}, version,
                                   what.arg(read.alias)))
        return false;
    // The link follows what was stored, so it can be used for the next write. After "A" is changed
    // to "B", a change to "C" is compared with "B"; left at "A", it would look like someone else's
    // change. When the store fails, the link stays as read.
    if (column == QLatin1String("tblDetail"))
        read.detail = value.toByteArray();
    else if (column == QLatin1String("DetailAlias"))
        read.alias = value.toString();
    else
        read.layout = value.toByteArray();
    return true;
}

bool MasterDetailLinks::setDetail(const QByteArray &detail, MasterDetailLink &read)
{
    return store(QStringLiteral("tblDetail"), detail, read, QStringLiteral("副表“%1”的设置"));
}

bool MasterDetailLinks::setAlias(const QString &alias, MasterDetailLink &read)
{
    if (const QString problem = aliasProblem(alias); !problem.isEmpty())
        throw Exception(problem);
    return store(QStringLiteral("DetailAlias"), alias, read, QStringLiteral("副表“%1”的别名"));
}

bool MasterDetailLinks::setLayout(const QByteArray &layout, MasterDetailLink &read)
{
    return store(QStringLiteral("tblLayout"), layout, read, QStringLiteral("副表“%1”的布局"));
}

bool MasterDetailLinks::remove(const MasterDetailLink &read)
{
    qiv::core::DesignVersion version;
    // Deleting depends on all three values being as read. Their order here must match the column
    // list below.
    version.setRead(qiv::core::rowVersion({read.detail, read.alias, read.layout}));
    return qiv::core::deleteRowAsRead(*m_connection,
                                      {m_table, QStringLiteral("ID"), read.id,
                                       {QStringLiteral("tblDetail"), QStringLiteral("DetailAlias"), QStringLiteral("tblLayout")}},
                                      version, QStringLiteral("副表“%1”").arg(read.alias));
}

qiv::core::DesignStore::Outcome MasterDetailLinks::storeAsked(QWidget *parent, const QString &what, MasterDetailLink &read,
                                                              const std::function<bool(MasterDetailLinks &, MasterDetailLink &)> &write)
{
    const int id = read.id;
    // Refreshes the caller's link in place. As the write below gets the same link, a write run
    // after this is compared with the row's present values. A row that is gone leaves the link as
    // it was.
    const auto readAgain = [this, &read, id] {
        const MasterDetailLink now = row(id);
        if (now.id != 0)
            read = now;
    };
    qiv::core::DesignStore::Settle settle;
    settle.keepMine = [&readAgain](const QByteArray &) { readAgain(); };
    settle.takeTheirs = readAgain;
    return qiv::core::DesignStore::storeRow(parent, what, QStringLiteral("副表仍是数据库中原来的设置。"), settle,
                                            [&] { return write(*this, read); });
}

void MasterDetailLinks::keepRowRead(QObject &cell, const MasterDetailLink &row)
{
    // The cell holds a copy, so after a store changes the link it must be kept again, as
    // ShowMasterDetailDesigner does.
    cell.setProperty(kRowRead, QVariant::fromValue(row));
}

std::optional<MasterDetailLink> MasterDetailLinks::rowReadOf(const QObject &cell)
{
    const QVariant row = cell.property(kRowRead);
    if (!row.canConvert<MasterDetailLink>())
        return std::nullopt;
    return row.value<MasterDetailLink>();
}

std::optional<MasterDetailLink> MasterDetailLinks::firstDetailRow(const QString &detailName, int masterId)
{
    // The master's name plays no part here: rows of differently named masters with the same id
    // match alike.
    const QList<MasterDetailLink> rows =
        select(QStringLiteral("tblDetailName = ? AND tblMasterID = ?"), {detailName, masterId});
    if (rows.isEmpty())
        return std::nullopt;
    return rows.first();
}

int MasterDetailLinks::newDetailId(int masterId)
{
    constexpr qint64 kMax = std::numeric_limits<int>::max();
    qint64 next = 1;
    bool ok = false;
    // Master 12 starts at 9112. An eight-digit id such as 12345678 would give 9112345678, beyond
    // int, so numbering starts at 1 instead; so it does for a negative id.
    const qint64 first = (QStringLiteral("91") + QString::number(masterId)).toLongLong(&ok);
    if (ok && masterId >= 0 && first <= kMax)
        next = first;
    // Looks through the rows of all masters and skips names that are not numbers, such as table
    // names. Starting from 9112 with 20, 9112 and 9115 stored, the result is 9116, whatever order
    // the rows come in.
    QSqlQuery query = m_connection->exec(statement(QStringLiteral("SELECT tblDetailName FROM @")));
    while (query.next()) {
        bool numeric = false;
        const qint64 id = query.value(0).toString().trimmed().toLongLong(&numeric);
        if (numeric && id >= next)
            next = id + 1;
    }
    // Counting in 64 bits lets a stored 2147483647 lead to 2147483648, which is refused here
    // rather than wrapped to a negative int.
    if (next <= 0 || next > kMax)
        throw EConvertError(QStringLiteral("副表编号已经用尽，不能再增加副表。"));
    return int(next);
}

} // namespace qiv::shell
