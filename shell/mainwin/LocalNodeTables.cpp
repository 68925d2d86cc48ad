/*
 * Keeps local copies of three platform tables current by comparing version counters and recopying
 * what differs. A refresh prepares the local schema, reads both counter rows and the mark of the
 * copied platform database, then passes each outdated table to CopyRemoteTable. That method swaps
 * the rows and the counter in one local transaction, so a counter describes the rows stored beside
 * it. The mark is written after the copies, and an exception on the way ends the refresh with a
 * message and false.
 */
#include "shell/mainwin/LocalNodeTables.h"

#include "core/DatabaseObjects.h"
#include "core/GlobalState.h"
#include "core/PlatformSchema.h"
#include "platform/data/EDatabaseError.h"
#include "platform/data/SqlConnection.h"
#include "platform/data/TransactionGuard.h"
#include "platform/ui/MessageService.h"

#include <QtCore/QCryptographicHash>
#include <QtCore/QList>
#include <QtCore/QtEndian>

#include <array>
#include <exception>

namespace qiv::shell {

namespace {

// The three counters in the fixed order cells, columns, master/detail; present tells a missing row
// from a row of zeros.
struct Counters
{
    std::array<qint64, 3> values{};
    bool present = false;
};

// Reads the first row only. The columns argument must name three columns, since the loop takes
// values 0 to 2 by position.
Counters readCounters(data::SqlConnection &c, const QString &table, const QStringList &columns)
{
    Counters counters;
    QStringList quoted;
    for (const QString &column : columns)
        quoted << c.quote(column);
    data::SqlRows rows = c.select(QStringLiteral("SELECT %1 FROM %2").arg(quoted.join(QStringLiteral(", ")), c.quote(table)));
    if (rows.next()) {
        counters.present = true;
        for (int i = 0; i < 3; ++i)
            counters.values[size_t(i)] = rows.value(i).toLongLong();
    }
    return counters;
}

// The two lists pair up by index, and the second name differs between the databases:
// ColumnsUpdated on the platform, ColumnUpdated locally.
const QStringList remoteCounterColumns{QStringLiteral("CellUpdated"), QStringLiteral("ColumnsUpdated"),
                                       QStringLiteral("MDUpdated")};
const QStringList localCounterColumns{QStringLiteral("CellUpdated"), QStringLiteral("ColumnUpdated"),
                                      QStringLiteral("MDUpdated")};
const QString versionTable = QStringLiteral("DecideUpdate");

// A mark of the platform database a local file copies, kept in the file's header (SQLite's user
// version, which nothing else here uses); never 0, the mark of a file that copies nothing yet.
int sourceMark(const data::SqlConnection &platform)
{
    // A cryptographic digest gives the same mark on every run. The mask keeps 31 bits so that the
    // number stays positive: first bytes ff ff ff ff give 2147483647, while 80 00 00 00 give 0,
    // which becomes 1.
    const QByteArray digest = QCryptographicHash::hash(platform.target().key().toUtf8(), QCryptographicHash::Sha256);
    const int mark = int(qFromBigEndian<quint32>(digest.constData()) & 0x7fffffff);
    return mark == 0 ? 1 : mark;
}

} // namespace

// Only the names are kept; the connections are looked up again on every call.
LocalNodeTables::LocalNodeTables(QString mainDatabase, QString localDatabase)
    : m_main(std::move(mainDatabase)), m_local(std::move(localDatabase))
{
}

bool LocalNodeTables::RefreshLocalNodeTables(bool firstRun, QWidget *parent)
{
    try {
        const auto local = qiv::core::connectionOf(m_local);
        // The schema must be in place before the local counters are read from it.
        qiv::core::ensureLocalSchema(local->database());
        const auto remote = qiv::core::connectionOf(m_main);
        // Read before any rows are copied: if the platform changes meanwhile, the older counter is
        // remembered and the next refresh sees a difference.
        const Counters remoteVersions = readCounters(*remote, QStringLiteral("serialno"), remoteCounterColumns);
        const Counters localVersions = readCounters(*local, versionTable, localCounterColumns);
        // The local file is its user's, in his own data folder, and may hold the copies of another
        // platform database (another installation he started, one moved or restored), whose
        // counters may well be the same: it records which one it copies.
        const bool marked = local->target().driver == data::SqlDriver::SQLite;
        const int source = sourceMark(*remote);
        const bool sameSource = !marked || local->scalar(QStringLiteral("PRAGMA user_version")).toInt() == source;
        // A counter that differs either way means another copy: the platform table may have been
        // restored from an older backup.
        const auto due = [&](int i) {
            // For example, 12 on the platform against 15 locally is due, just as 15 against 12 is.
            return firstRun || !sameSource || !localVersions.present
                   || remoteVersions.values[size_t(i)] != localVersions.values[size_t(i)];
        };
        if (due(0))
            CopyCellsTable(remoteVersions.values[0]);
        if (due(1))
            CopyColumnsTable(remoteVersions.values[1]);
        if (due(2))
            CopyMasterDetailTable(remoteVersions.values[2]);
        // Written last: if a copy throws, the old mark stays, and the next refresh against this
        // platform database copies all three tables again.
        if (!sameSource)
            local->execCommand(QStringLiteral("PRAGMA user_version = %1").arg(source));
        return true;
    } catch (const std::exception &e) {
        // Copies committed before the failure stay, since each has its own transaction.
        qiv::ui::messageBox(parent, QStringLiteral("localTables.failed"),
                            QStringLiteral("无法更新本地数据库中的节点表副本：%1\n本次运行改用平台数据库中的节点表。")
                                .arg(qiv::ui::exceptionMessage(e)),
                            QStringLiteral("本地表"), qiv::ui::Buttons::Ok, qiv::ui::Icon::Warning);
        return false;
    }
}

void LocalNodeTables::CopyRemoteTable(const QString &sourceTable, const QString &localTable, const QString &localCounter,
                                      qint64 remoteVersion)
{
    const auto remote = qiv::core::connectionOf(m_main);
    const auto local = qiv::core::connectionOf(m_local);
    const data::TableInfo &source = remote->tableInfo(sourceTable);
    const data::TableInfo &target = local->tableInfo(localTable);
    // Checked before the DELETE, so a missing platform table leaves the local rows untouched.
    if (!source.exists)
        throw EDatabaseError(QStringLiteral("平台数据库中没有表 %1").arg(sourceTable));
    // This one list fixes the order of the SELECT, the INSERT and the bound values. With A, B, C
    // on the platform and A, C locally, it holds A, C and the INSERT gets two placeholders.
    QStringList columns;
    for (const data::ColumnInfo &column : source.columns) {
        if (target.column(column.name))
            columns << column.name;
    }
    QStringList remoteNames;
    QStringList localNames;
    QStringList marks;
    for (const QString &column : std::as_const(columns)) {
        remoteNames << remote->quote(column);
        localNames << local->quote(column);
        marks << QStringLiteral("?");
    }
    const QString select = QStringLiteral("SELECT %1 FROM %2").arg(remoteNames.join(QStringLiteral(", ")), remote->quote(sourceTable));
    const QString insert = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                               .arg(local->quote(localTable), localNames.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")));

    // Everything up to commit belongs together: an exception while reading or inserting brings
    // back the deleted rows and the old counter.
    data::TransactionGuard transaction(*local);
    local->execCommand(QStringLiteral("DELETE FROM %1").arg(local->quote(localTable)));
    data::SqlRows rows = remote->select(select);
    while (rows.next()) {
        QVariantList values;
        values.reserve(columns.size());
        // NULL is passed on as an invalid QVariant, apart from an empty text or zero.
        for (int i = 0; i < columns.size(); ++i)
            values << (rows.isNull(i) ? QVariant() : rows.value(i));
        local->execCommand(insert, values);
    }
    const QString versions = local->quote(versionTable);
    const QString counter = local->quote(localCounter);
    // Without a version row all three tables were due, so the first copy inserts the row and the
    // later ones update it. The UPDATE has no WHERE because the table is used as a single row.
    if (local->scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(versions)).toInt() == 0)
        local->execCommand(QStringLiteral("INSERT INTO %1 (%2) VALUES (?)").arg(versions, counter), {remoteVersion});
    else
        local->execCommand(QStringLiteral("UPDATE %1 SET %2 = ?").arg(versions, counter), {remoteVersion});
    transaction.commit();
}

void LocalNodeTables::CopyCellsTable(qint64 remoteVersion)
{
    // The platform table's name carries the system database's name as prefix, the local one is
    // fixed; index 0 must match the counter the refresh passes in.
    CopyRemoteTable(appDatabases().SysDatabaseName + QStringLiteral("_Cells"), QStringLiteral("zv_Cells"), localCounterColumns[0], remoteVersion);
}

void LocalNodeTables::CopyColumnsTable(qint64 remoteVersion)
{
    CopyRemoteTable(appDatabases().SysDatabaseName + QStringLiteral("_Columns"), QStringLiteral("zv_columns"), localCounterColumns[1],
                    remoteVersion);
}

void LocalNodeTables::CopyMasterDetailTable(qint64 remoteVersion)
{
    CopyRemoteTable(appDatabases().SysDatabaseName + QStringLiteral("_MasterDetail"), QStringLiteral("zv_MasterDetail"), localCounterColumns[2],
                    remoteVersion);
}

} // namespace qiv::shell
