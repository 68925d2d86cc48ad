#include "ScriptTest_helper.h"

#include "scripting/FullScriptApi.h"

#include "platform/pascal/PublishedProperty.h"
#include "platform/pascal/ScriptRunner.h"
#include "platform/text/Codec.h"
#include "platform/vcl/PublishedProperties.h"

#include <QtSql/QSqlDatabase>
#include <QtSql/QSqlQuery>
#include <QtCore/QVariant>

void installScriptWiring() { qiv::pascal::PublishedProperty::install<qiv::vcl::ScriptPublishedProperties>(); }

ScriptOutcome runScript(const QString &source)
{
    const qiv::scripting::FullScriptApi &full = qiv::scripting::fullScriptApi();
    qiv::pascal::ScriptRunner runner;
    runner.setApi(full.api, full.importer);
    ScriptOutcome out;
    runner.setOutput([&out](const QByteArray &bytes) { out.output += qiv::text::fromAnsi(bytes); });
    const qiv::pascal::ScriptRunner::Result r = runner.run(qiv::text::toAnsi(source));
    out.compiled = r.status != qiv::pascal::ScriptRunner::CompileFailed;
    out.ran = r.status == qiv::pascal::ScriptRunner::Ran;
    out.report = r.report.trimmed();
    return out;
}

QString sqliteValue(const QString &file, const QString &sql)
{
    QString value;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("check"));
        db.setDatabaseName(file);
        db.open();
        QSqlQuery q(db);
        q.exec(sql);
        if (q.next())
            value = q.value(0).toString();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("check"));
    return value;
}
