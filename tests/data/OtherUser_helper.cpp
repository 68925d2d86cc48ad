/*
 * Edits a record from a second process by starting the running test executable again. The parent
 * packs the edit and the database's location into a JSON object and passes it in an environment
 * variable. The child finds that variable early in its start, attaches to the same database, makes
 * the edit through a TTable and exits. The outcome comes back as the exit code, with the error
 * text on the child's output.
 */
#include "tests/data/OtherUser_helper.h"

#include "tests/data/DataFixture_helper.h"

#include "platform/data/TField.h"
#include "platform/data/TTable.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QProcess>
#include <QtCore/QProcessEnvironment>
#include <QtTest/QTest>

#include <cstdio>
#include <cstdlib>

namespace qiv::test {

namespace {

const char *const kOtherUserVariable = "QIV_OTHER_USER";

// The edit, done as the other user; the error text when it failed.
QString doEdit(const QJsonObject &order)
{
    // Declared before the table, so the table is destroyed first when the function returns or an
    // exception leaves the try block.
    DataFixture db;
    QString why;
    if (!db.attach(order.value(QLatin1String("driver")).toString(), order.value(QLatin1String("location")).toString(),
                   &why))
        return why;
    try {
        TTable table;
        table.SetDatabaseName(db.databaseName());
        table.SetTableName(order.value(QLatin1String("table")).toString());
        table.Open();
        // A match also makes the record current, which Delete and Edit below rely on.
        if (!table.Locate(order.value(QLatin1String("keyField")).toString(),
                          order.value(QLatin1String("key")).toVariant(), {}))
            return QStringLiteral("record not found");
        const QString field = order.value(QLatin1String("field")).toString();
        if (field.isEmpty()) {
            table.Delete();
        } else {
            table.Edit();
            table.FieldByName(field)->SetValue(order.value(QLatin1String("value")).toVariant());
            table.Post();
        }
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    }
    return QString();
}

} // namespace

QString runOtherUser(const QString &driver, const DataFixture &db, const OtherUserEdit &edit)
{
    QJsonObject order;
    order.insert(QLatin1String("driver"), driver);
    order.insert(QLatin1String("location"), db.location());
    order.insert(QLatin1String("table"), edit.table);
    order.insert(QLatin1String("keyField"), edit.keyField);
    // JSON has no date type, so a date key or value travels as text and reaches the dataset as a
    // string.
    order.insert(QLatin1String("key"), QJsonValue::fromVariant(edit.key));
    order.insert(QLatin1String("field"), edit.field);
    order.insert(QLatin1String("value"), QJsonValue::fromVariant(edit.value));
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(kOtherUserVariable),
               QString::fromUtf8(QJsonDocument(order).toJson(QJsonDocument::Compact)));
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    // The child does its work in initTestCase(), which runs before the function named.
    child.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(QTest::currentTestFunction())});
    // Also false when the child could not be started, which then gives the same text.
    if (!child.waitForFinished(60000)) {
        child.kill();
        child.waitForFinished();
        return QStringLiteral("the other user's program did not end");
    }
    const QString output = QString::fromUtf8(child.readAll());
    // The exit code means something only after a normal exit. A silent failure gets a text of its
    // own, because an empty one tells the caller that the edit was posted.
    if (child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0)
        return output.isEmpty() ? QStringLiteral("the other user's program failed") : output;
    return QString();
}

void actAsOtherUserWhenAsked()
{
    const QByteArray order = qgetenv(kOtherUserVariable);
    if (order.isEmpty())
        return;
    const QString error = doEdit(QJsonDocument::fromJson(order).object());
    if (!error.isEmpty())
        std::fprintf(stdout, "%s\n", error.toUtf8().constData());
    std::fflush(stdout);
    // Ends the process here, so none of the child's test functions run. doEdit has returned by
    // now, so its table and fixture are already destroyed.
    std::exit(error.isEmpty() ? 0 : 1);
}

} // namespace qiv::test
