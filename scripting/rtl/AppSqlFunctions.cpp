// The application library's SQL statements, serial numbers, field helpers and errors, on the
// platform database. A script's values are bound, never put into SQL text; table and field names
// taken from arguments must name a table and column of the database and are quoted.
#include "scripting/rtl/AppNatives_p.h"
#include "scripting/rtl/RtlNatives_p.h"
#include "scripting/bindings/NativeBinding.h"

#include "core/DatabaseObjects.h"
#include "core/GlobalState.h"

#include "platform/data/EDatabaseError.h"
#include "platform/data/SqlConnection.h"
#include "platform/data/TADOStoredProc.h"
#include "platform/data/TDBDataSet.h"
#include "platform/data/TDataSet.h"
#include "platform/data/TField.h"
#include "platform/data/TFields.h"
#include "platform/data/TParameters.h"
#include "platform/text/Exception.h"

#include <QtSql/QSqlRecord>

namespace qiv::scripting::app {

namespace {

using binding::toQObject;
using data::SqlConnection;
using rtl::text;

std::shared_ptr<SqlConnection> platformDatabase()
{
    return core::connectionOf(appDatabases().SysDatabaseName);
}

const data::TableInfo &checkedTableInfo(SqlConnection &c, const QString &table)
{
    const data::TableInfo *info = nullptr;
    if (!table.trimmed().isEmpty()) {
        try {
            info = &c.tableInfo(table);
        } catch (const EDatabaseError &) {
            // A name the catalogue cannot even look up is no table of the database.
        }
    }
    if (!info || !info->exists)
        throw EDatabaseError(QStringLiteral("数据库中没有表“%1”。").arg(table));
    return *info;
}

// The table's name as the database quotes it; a name that is no table of the database stops the
// script.
QString checkedTable(SqlConnection &c, const QString &table)
{
    checkedTableInfo(c, table);
    return c.quote(table);
}

QString checkedColumn(SqlConnection &c, const QString &table, const QString &column)
{
    if (!checkedTableInfo(c, table).column(column))
        throw EDatabaseError(QStringLiteral("表“%1”中没有字段“%2”。").arg(table, column));
    return c.quote(column);
}

// The value a script hands over as it would stand in SQL text: a quoted literal ('A', with every
// quote inside doubled) stands for its text; anything else is the value itself. Either way it is
// bound, so no value can become SQL.
QVariant literalValue(const QVariant &value)
{
    if (value.typeId() != QMetaType::QString)
        return value;
    const QString s = value.toString().trimmed();
    if (s.size() < 2 || !s.startsWith(QLatin1Char('\'')) || !s.endsWith(QLatin1Char('\'')))
        return value;
    QString inner;
    for (qsizetype i = 1; i + 1 < s.size(); ++i) {
        if (s[i] == QLatin1Char('\'')) {
            if (i + 2 >= s.size() || s[i + 1] != QLatin1Char('\''))
                return value;
            ++i;
        }
        inner += s[i];
    }
    return inner;
}

// A value read as the script language's integer: whole numbers and number texts; anything else
// (Null among them) is none.
std::optional<qint64> integerOf(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return std::nullopt;
    if (value.typeId() == QMetaType::Double)
        return qRound64(value.toDouble());
    bool ok = false;
    const qint64 n = value.toString().trimmed().toLongLong(&ok);
    if (ok)
        return n;
    const double d = value.toString().trimmed().toDouble(&ok);
    return ok ? std::optional<qint64>(qRound64(d)) : std::nullopt;
}

// The field of that name, or nil for no dataset, an empty name or no such field.
TField *fieldArg(NativeCall &c)
{
    TDataSet *dataSet = dataSetArg(c, 0);
    const QString name = text(c.arg(1));
    return dataSet && !name.isEmpty() ? dataSet->FindField(name) : nullptr;
}

} // namespace

TDataSet *dataSetArg(NativeCall &c, int i)
{
    return qobject_cast<TDataSet *>(toQObject(c.arg(i)));
}


void GetSQLResult(NativeCall &c)
{
    binding::putVariant(c, c.result(), platformDatabase()->scalar(text(c.arg(0))));
}

void ExecSQL(NativeCall &c)
{
    platformDatabase()->execCommand(text(c.arg(0)));
}

void GetMaxBH(NativeCall &c)
{
    // Any failure (the SQL's, or a value that is no integer, as the maximum of an empty table)
    // gives the first number.
    std::optional<qint64> n;
    try {
        n = integerOf(platformDatabase()->scalar(text(c.arg(0))));
    } catch (const std::exception &) {
    }
    c.result().i = n ? *n + 1 : 1;
}

void GetMaxID(NativeCall &c)
{
    const auto db = platformDatabase();
    const QString table = text(c.arg(1));
    const QString column = checkedColumn(*db, table, text(c.arg(0)));
    const QVariant max = db->scalar(QStringLiteral("SELECT MAX(%1) FROM %2").arg(column, checkedTable(*db, table)));
    c.result().i = integerOf(max).value_or(0) + 1;
}

void GetSerialsNo(NativeCall &c)
{
    const QString flag = text(c.arg(0));
    if (flag.isEmpty())
        return;
    const auto db = platformDatabase();
    TParameters parameters;
    parameters.CreateParameter(QStringLiteral("Result"), ftInteger, pdReturnValue, 0, QVariant());
    parameters.CreateParameter(QStringLiteral("@uflag"), ftString, pdInput, 0, flag);
    TParameter *serial = parameters.CreateParameter(QStringLiteral("@SerialNo"), ftString, pdOutput, 0, QVariant());
    QVariantList inputs;
    const QString sql =
        TADOStoredProc::callText(*db, QStringLiteral("dbo.proc_GetSerialNo"), parameters, true, &inputs);
    QSqlQuery q = db->exec(sql, inputs);
    if (q.next())
        TADOStoredProc::takeOutputs(q.record(), parameters);
    binding::putVariant(c, c.result(), serial->Value());
}

void CheckRecord(NativeCall &c)
{
    const auto db = platformDatabase();
    const QString table = text(c.arg(0));
    const QString column = checkedColumn(*db, table, text(c.arg(1)));
    data::SqlRows rows = db->select(QStringLiteral("SELECT 1 FROM %1 WHERE %2 = ?").arg(checkedTable(*db, table), column),
                                    {literalValue(binding::toQVariant(c, c.arg(2)))});
    c.result().i = rows.next();
}

void CheckNull(NativeCall &c)
{
    const auto db = platformDatabase();
    data::SqlRows rows = db->select(QStringLiteral("SELECT 1 FROM %1").arg(checkedTable(*db, text(c.arg(0)))));
    c.result().i = rows.next();
}

void DeleteRecord(NativeCall &c)
{
    const auto db = platformDatabase();
    db->execCommand(QStringLiteral("DELETE FROM %1").arg(checkedTable(*db, text(c.arg(0)))));
}

void CanDeleteMail(NativeCall &c)
{
    const auto db = platformDatabase();
    const QString sql = QStringLiteral("SELECT 1 FROM bggl_mail WHERE CellId = ? AND %1 = ? AND %2 = ?")
                            .arg(db->quote(QStringLiteral("字段")), db->quote(QStringLiteral("字段值")));
    data::SqlRows rows = db->select(sql, {qlonglong(c.arg(0).i), text(c.arg(1)), binding::toQVariant(c, c.arg(2))});
    c.result().i = !rows.next();
}

void InheriteData(NativeCall &c)
{
    const auto *array = static_cast<const pascal::BlockRep *>(c.arg(0).r);
    const int count = pascal::blockCount(c.arg(0));
    if (count == 0)
        return;
    auto *first = qobject_cast<TField *>(toQObject(array->s[0]));
    TDataSet *dataSet = first ? first->DataSet() : nullptr;
    // Only the database engine's tables and queries copy from a neighbouring record.
    if (!qobject_cast<TDBDataSet *>(dataSet))
        binding::badTypecast();
    // The record before a new one appended at the end, else the record at the cursor.
    const int records = dataSet->RecordCount();
    const int inserting = dataSet->insertPosition();
    const int source = inserting >= 0 ? (inserting >= records ? records - 1 : inserting) : dataSet->RecNo() - 1;
    if (source < 0)
        return;
    QList<TField *> fields;
    if (count >= 2 && !toQObject(array->s[1])) {
        fields = dataSet->Fields()->list();
    } else {
        for (int i = 0; i < count; ++i)
            if (auto *f = qobject_cast<TField *>(toQObject(array->s[i])))
                fields.append(f);
    }
    for (TField *field : std::as_const(fields)) {
        if (field->DataSet() != dataSet || field->IsBlob())
            continue;
        const QVariant value = dataSet->valueAt(source, field);
        if (value.isValid() && !value.isNull())
            field->SetAsVariant(value);
    }
}

void GetField(NativeCall &c)
{
    binding::putObject(c.result(), fieldArg(c));
}

void SetField(NativeCall &c)
{
    TField *field = fieldArg(c);
    if (!field)
        return;
    field->DataSet()->Edit();
    field->SetAsVariant(binding::toQVariant(c, c.arg(2)));
}

void GetFieldValue(NativeCall &c)
{
    TField *field = fieldArg(c);
    if (!field) {
        binding::putVariant(c, c.result(), QVariant());
        return;
    }
    const QVariant value = field->AsVariant();
    binding::putVariant(c, c.result(), value.isNull() ? QVariant(QString()) : value);
}

void raiseError(NativeCall &c)
{
    throw Exception(text(c.arg(0)));
}

void SetFRaise(NativeCall &c)
{
    appRuntime().PendingScriptError = true;
    appRuntime().PendingScriptErrorText = text(c.arg(0));
}

void GetFRaise(NativeCall &c)
{
    c.result().i = appRuntime().PendingScriptError;
}

} // namespace qiv::scripting::app
