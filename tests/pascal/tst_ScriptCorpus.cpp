#include "platform/pascal/ScriptRunner.h"
#include "platform/text/Codec.h"
#include "tests/pascal/ScriptCorpus_helper.h"

#include <QtCore/QFile>
#include <QtTest/QTest>

using qiv::pascal::ScriptRunner;

// Every script of data/corpus runs through the compiler and the VM; its output (and the compile
// or run-time report) must equal the .out file beside it.
class tst_ScriptCorpus : public QObject
{
    Q_OBJECT
private slots:
    void scriptPrintsExpectedOutput_data();
    void scriptPrintsExpectedOutput();
};

void tst_ScriptCorpus::scriptPrintsExpectedOutput_data() { qiv::test::addCorpusScriptRows(); }

void tst_ScriptCorpus::scriptPrintsExpectedOutput()
{
    QFETCH(QString, script);
    QFile in(script);
    QVERIFY(in.open(QIODevice::ReadOnly));
    QFile expectedFile(script.chopped(4) + QStringLiteral(".out"));
    QVERIFY2(expectedFile.open(QIODevice::ReadOnly), "missing .out file");
    QByteArray out;
    ScriptRunner runner;
    runner.setOutput([&out](const QByteArray &bytes) { out += bytes; });
    const ScriptRunner::Result r = runner.run(ScriptRunner::fileToAnsi(in.readAll()));
    const QString actual = qiv::text::fromAnsi(out) + r.report;
    QCOMPARE(actual, QString::fromUtf8(expectedFile.readAll()));
}

QTEST_GUILESS_MAIN(tst_ScriptCorpus)
#include "tst_ScriptCorpus.moc"
