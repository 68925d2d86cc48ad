/*
 * Compares the dictionary rows stored under one key with the fields a dataset has now, and writes
 * just the differences. The table and query entry points work out the key and the field list, and
 * syncDictionary does the reading and writing. The dictionary may lie in another database than the
 * table it describes, so the two are looked up separately. Names of deleted rows travel back in a
 * list, and the cell is told of them after the commit.
 */
#include "core/FieldDictionary.h"

#include "core/DatabaseObjects.h"
#include "core/GlobalState.h"
#include "core/TCustomDBCell.h"

#include "platform/data/SqlConnection.h"
#include "platform/data/SqlSources.h"
#include "platform/data/TDatabase.h"
#include "platform/data/TFieldDefs.h"
#include "platform/data/TTable.h"
#include "platform/data/TransactionGuard.h"

#include <QtSql/QSqlQuery>
#include <QtCore/QStringList>

namespace qiv::core {

QString dictionaryDatabaseName()
{
    if (!appUser().IsAdmin && appDatabases().UsesLocalDB && appDatabases().LocalDatabase)
        return appDatabases().LocalDatabase->DatabaseName();
    return appDatabases().SysDatabaseName;
}

QString dictionaryRowsStatement(const QString &dictTable)
{
    // Quoting is asked of the dictionary's own connection, because the statement runs there; the
    // key stays a bound parameter and never enters the text.
    return QStringLiteral("select * from %1 where tablecode=:p order by colid")
        .arg(connectionOf(dictionaryDatabaseName())->quote(dictTable));
}

QList<DictFieldDef> dictFieldDefsOf(TDataSet &dataSet)
{
    TFieldDefs *defs = dataSet.FieldDefs();
    // A closed dataset has its definitions refreshed first; an open one is taken with the
    // definitions it already holds.
    if (!dataSet.Active())
        defs->Update();
    QList<DictFieldDef> list;
    for (int i = 0; i < defs->Count(); ++i) {
        const TFieldDef *d = defs->Items(i);
        list.append({d->Name(), d->DataType(), d->Size(), d->Required()});
    }
    return list;
}

// Matching ignores case. With stored rows A and B and fields b and C, row A is deleted, row B is
// kept and checked against b, and C is inserted with colid 2.
bool syncDictionary(const QString &dictTable, const QString &key, bool tableExists,
                    const QList<DictFieldDef> &fields, QStringList &deleted)
{
    const std::shared_ptr<data::SqlConnection> connection = connectionOf(dictionaryDatabaseName());
    data::SqlConnection &db = *connection;
    const QString table = db.quote(dictTable);
    const auto col = [&](const char *name) { return db.quote(QLatin1String(name)); };

    struct Row
    {
        QString code;
        QVariant type;
        QVariant size;
    };
    // The rows are copied out and the query ends with its block, so the select is finished before
    // the writes begin.
    QList<Row> rows;
    {
        QSqlQuery q = db.exec(QStringLiteral("SELECT %1, %2, %3 FROM %4 WHERE %5 = ?")
                                  .arg(col("Code"), col("Type"), col("DataSize"), table, col("tablecode")),
                              {key});
        while (q.next())
            rows.append({q.value(0).toString(), q.value(1), q.value(2)});
    }
    // Returns before a transaction is opened when there is neither a table nor a row to delete.
    if (!tableExists && rows.isEmpty())
        return false;

    data::TransactionGuard guard(db);
    bool changed = false;
    const QString deleteRow = QStringLiteral("DELETE FROM %1 WHERE %2 = ? AND %3 = ?").arg(table, col("tablecode"), col("Code"));
    if (!tableExists) {
        for (const Row &row : rows) {
            db.execCommand(deleteRow, {key, row.code});
            deleted << row.code;
        }
        guard.commit();
        return true;
    }

    // Parallel to fields: an entry still false after the loop over the rows marks a field that
    // needs a new row.
    QList<bool> seen(fields.size(), false);
    for (const Row &row : rows) {
        int found = -1;
        for (int i = 0; i < fields.size() && found < 0; ++i)
            if (fields[i].name.compare(row.code, Qt::CaseInsensitive) == 0)
                found = i;
        if (found < 0) {
            db.execCommand(deleteRow, {key, row.code});
            deleted << row.code;
            changed = true;
            continue;
        }
        seen[found] = true;
        const DictFieldDef &f = fields[found];
        // The null test is needed because a null QVariant converts to 0: a NULL DataSize would
        // otherwise pass as equal to a field of size 0 and never be filled in.
        const auto differs = [](const QVariant &stored, int value) { return stored.isNull() || stored.toInt() != value; };
        if (differs(row.type, int(f.type))) {
            // The row is addressed by its stored spelling, not the field's, so the update finds it
            // even where the database compares text by case.
            db.execCommand(QStringLiteral("UPDATE %1 SET %2 = ? WHERE %3 = ? AND %4 = ?")
                               .arg(table, col("Type"), col("tablecode"), col("Code")),
                           {int(f.type), key, row.code});
            changed = true;
        }
        if (differs(row.size, f.size)) {
            db.execCommand(QStringLiteral("UPDATE %1 SET %2 = ? WHERE %3 = ? AND %4 = ?")
                               .arg(table, col("DataSize"), col("tablecode"), col("Code")),
                           {f.size, key, row.code});
            changed = true;
        }
    }

    // The column list, the 17 placeholders and the values bound below must keep the same order and
    // number.
    const QString insert =
        QStringLiteral("INSERT INTO %1 (%2) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")
            .arg(table,
                 QStringList{col("tablecode"), col("colid"), col("Code"), col("Name"), col("Type"), col("DataSize"),
                             col("Required"), col("LKtablecode"), col("LKFieldCode"), col("LKValueFieldCode"),
                             col("LKItems"), col("CANQUERY"), col("flag"), col("IType"), col("autorec"),
                             col("descript"), col("lkquery")}
                     .join(QStringLiteral(", ")));
    // An invalid QVariant stands for SQL NULL, so a new row starts without lookup settings.
    const QVariant none;
    for (int i = 0; i < fields.size(); ++i) {
        if (seen[i])
            continue;
        const DictFieldDef &f = fields[i];
        // Code and Name both start as the field's name, and colid is its position counted from
        // one. Kept rows have only Type and DataSize rewritten, so a caption or lookup setting
        // edited in the dictionary survives later runs.
        db.execCommand(insert, {key, i + 1, f.name, f.name, int(f.type), f.size,
                                f.required ? QStringLiteral("T") : QStringLiteral("F"), none, none, none, none,
                                QStringLiteral("T"), none, none, QStringLiteral("F"), none, none});
        changed = true;
    }
    guard.commit();
    return changed;
}

} // namespace qiv::core

namespace {

void reportDeleted(TCustomDBCell *cell, const QStringList &deleted)
{
    if (cell)
        for (const QString &name : deleted)
            cell->FieldDeleted(name);
}

} // namespace

// The name is settled before the database is asked, and without a cell the platform database is
// taken. A missing table leaves the field list empty and makes syncDictionary delete all rows of
// that name.
bool SyncTableFieldDefs(const QString &ATableName, TCustomDBCell *ACell)
{
    QString name = ATableName;
    if (name.isEmpty() && ACell)
        name = ACell->GetDataSetName();
    if (name.isEmpty())
        return false;
    const QString databaseName = ACell ? ACell->GetDatabaseName() : appDatabases().SysDatabaseName;
    bool exists = false;
    qiv::core::withConnectionOf(databaseName,
                                [&](qiv::data::SqlConnection &c) { exists = qiv::data::tableExists(c, name); });
    QList<qiv::core::DictFieldDef> fields;
    if (exists) {
        // The table object serves only to read the definitions and is gone before the dictionary
        // is written.
        TTable table;
        table.SetDatabaseName(databaseName);
        table.SetTableName(name);
        fields = qiv::core::dictFieldDefsOf(table);
    }
    QStringList deleted;
    const bool changed = qiv::core::syncDictionary(appDatabases().DictTableName, name, exists, fields, deleted);
    reportDeleted(ACell, deleted);
    return changed;
}

// Both arguments are required, since the cell's id is the key. The table counts as existing, so
// the rows are compared one by one; a query without fields therefore loses them all as vanished.
bool SyncQueryFieldDefs(TDataSet *AQuery, TCustomDBCell *ACell)
{
    if (!AQuery || !ACell)
        return false;
    QStringList deleted;
    const bool changed = qiv::core::syncDictionary(appDatabases().QueryDictTableName, QString::number(ACell->GetCellID()), true,
                                                   qiv::core::dictFieldDefsOf(*AQuery), deleted);
    reportDeleted(ACell, deleted);
    return changed;
}

bool SyncADOQueryFieldDefs(TDataSet *AQuery, TCustomDBCell *ACell)
{
    return SyncQueryFieldDefs(AQuery, ACell);
}
