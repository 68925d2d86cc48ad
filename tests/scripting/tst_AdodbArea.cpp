#include "ScriptTest_helper.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QProcessEnvironment>
#include <QtCore/QTemporaryDir>
#include <QtTest/QTest>

// Scripts reach the platform database through ADO connections and queries, on both drivers: the
// same script runs against an SQLite file and against the PostgreSQL test server.
class tst_AdodbArea : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { installScriptWiring(); }
    void queryWithAParameter_data();
    void queryWithAParameter();
    void transactionRollsBack_data() { queryWithAParameter_data(); }
    void transactionRollsBack();
    void badSqlIsAScriptError();

private:
    // The connection string for the driver, or empty (with the reason) when the server is not set.
    QString connectionString(const QString &driver, QString *why);

    QTemporaryDir m_dir;
};

void tst_AdodbArea::queryWithAParameter_data()
{
    QTest::addColumn<QString>("driver");
    QTest::newRow("sqlite") << QStringLiteral("sqlite");
    QTest::newRow("postgresql") << QStringLiteral("postgresql");
}

QString tst_AdodbArea::connectionString(const QString &driver, QString *why)
{
    if (driver == QLatin1String("sqlite"))
        return QStringLiteral("Provider=SQLite;Data Source=") + m_dir.filePath(QString::fromLatin1(QTest::currentTestFunction()) + QStringLiteral(".db"));
    const QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (env.value(QStringLiteral("QIV_PG_HOST")).isEmpty() || env.value(QStringLiteral("QIV_PG_DB")).isEmpty()) {
        *why = QStringLiteral("PostgreSQL 测试数据库没有配置：QIV_PG_HOST/QIV_PG_DB 未设置（先执行 eval \"$(scripts/pg-cluster.sh start)\"）");
        return QString();
    }
    return QStringLiteral("Provider=PostgreSQL;Server=%1;Port=%2;Database=%3;User ID=%4;Password=%5")
        .arg(env.value(QStringLiteral("QIV_PG_HOST")), env.value(QStringLiteral("QIV_PG_PORT")),
             env.value(QStringLiteral("QIV_PG_DB")), env.value(QStringLiteral("QIV_PG_USER")),
             env.value(QStringLiteral("QIV_PG_PASSWORD")));
}

// A table name of this run, so that test programs side by side on one server do not meet.
static QString tableName()
{
    return QStringLiteral("s23_%1_%2_%3")
        .arg(QString::fromLatin1(QTest::currentTestFunction()).left(8).toLower())
        .arg(QCoreApplication::applicationPid())
        .arg(QString::fromLatin1(QTest::currentDataTag()));
}

void tst_AdodbArea::queryWithAParameter()
{
    QFETCH(QString, driver);
    QString why;
    const QString cs = connectionString(driver, &why);
    if (cs.isEmpty())
        QFAIL(qPrintable(why));
    const ScriptOutcome r = runScript(QStringLiteral(
        "var C: TADOConnection; Q: TADOQuery; i: Integer;\n"
        "begin\n"
        "  C := TADOConnection.Create(nil); C.LoginPrompt := False;\n"
        "  C.ConnectionString := '%1'; C.Connected := True;\n"
        "  Q := TADOQuery.Create(nil); Q.Connection := C;\n"
        "  Q.SQL.Text := 'create table %2 (id integer primary key, name varchar(20), qty integer)'; Q.ExecSQL;\n"
        "  Q.SQL.Text := 'insert into %2 (id, name, qty) values (:id, :name, :qty)';\n"
        "  for i := 1 to 3 do begin\n"
        "    Q.Parameters.ParamByName('id').Value := i;\n"
        "    Q.Parameters.ParamByName('name').Value := '货品' + IntToStr(i);\n"
        "    Q.Parameters.ParamValues['qty'] := i * 10;\n"
        "    Q.ExecSQL;\n"
        "  end;\n"
        "  WriteLn(Q.RowsAffected);\n"
        "  Q.SQL.Clear; Q.SQL.Add('select name, qty from %2'); Q.SQL.Add('where qty >= :least order by id');\n"
        "  Q.Parameters.ParamByName('least').Value := 20;\n"
        "  Q.Open;\n"
        "  while not Q.Eof do begin WriteLn(Q.FieldByName('name').AsString, Q.FieldByName('qty').AsInteger); Q.Next; end;\n"
        "  Q.Close;\n"
        "  Q.SQL.Text := 'drop table %2'; Q.ExecSQL;\n"
        "  Q.Free; C.Free;\n"
        "end.").arg(cs, tableName()));
    QVERIFY2(r.ran, qPrintable(r.report + r.output));
    QCOMPARE(r.output, QStringLiteral("1\n货品220\n货品330\n"));
}

void tst_AdodbArea::transactionRollsBack()
{
    QFETCH(QString, driver);
    QString why;
    const QString cs = connectionString(driver, &why);
    if (cs.isEmpty())
        QFAIL(qPrintable(why));
    const ScriptOutcome r = runScript(QStringLiteral(
        "var C: TADOConnection; Q: TADOQuery;\n"
        "begin\n"
        "  C := TADOConnection.Create(nil); C.LoginPrompt := False; C.ConnectionString := '%1'; C.Connected := True;\n"
        "  Q := TADOQuery.Create(nil); Q.Connection := C;\n"
        "  Q.SQL.Text := 'create table %2 (id integer primary key)'; Q.ExecSQL;\n"
        "  C.BeginTrans; WriteLn(C.InTransaction);\n"
        "  Q.SQL.Text := 'insert into %2 values (7)'; Q.ExecSQL;\n"
        "  C.RollbackTrans; WriteLn(C.InTransaction);\n"
        "  Q.SQL.Text := 'select count(*) as n from %2'; Q.Open; WriteLn(Q.Fields.Fields[0].AsInteger); Q.Close;\n"
        "  Q.SQL.Text := 'drop table %2'; Q.ExecSQL;\n"
        "  Q.Free; C.Free;\n"
        "end.").arg(cs, tableName()));
    QVERIFY2(r.ran, qPrintable(r.report + r.output));
    QCOMPARE(r.output, QStringLiteral("TRUE\nFALSE\n0\n"));
}

void tst_AdodbArea::badSqlIsAScriptError()
{
    QString why;
    const ScriptOutcome r = runScript(QStringLiteral(
        "var Q: TADOQuery;\n"
        "begin\n"
        "  Q := TADOQuery.Create(nil); Q.ConnectionString := '%1';\n"
        "  Q.SQL.Text := 'selec nothing'; Q.Open;\n"
        "  WriteLn('not reached');\n"
        "end.").arg(connectionString(QStringLiteral("sqlite"), &why)));
    QVERIFY(r.compiled);
    QVERIFY(!r.ran);
    QVERIFY(r.output.isEmpty());
    QVERIFY(!r.report.isEmpty());
}

QTEST_MAIN(tst_AdodbArea)
#include "tst_AdodbArea.moc"
