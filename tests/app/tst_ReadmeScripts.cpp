// Every script the README shows compiles, and runs, in the node form the README names for it:
// the data-entry node's form or the e-mail node's page, with the program's own services.
#include "app/Startup.h"
#include "tests/TestPaths.h"
#include "tests/core/ModalDriver_helper.h"
#include "tests/core/NodeTable_helper.h"

#include "mail/email/TfrmMiniEMail.h"
#include "shell/entryform/TCellDataForm.h"

#include "scripting/api/SheetReportHost.h"

#include "core/DatabaseObjects.h"
#include "core/GlobalState.h"
#include "core/TTableCell.h"
#include "core/TUserDefinedCell.h"

#include "platform/data/SqlConnection.h"
#include "platform/data/TDataSet.h"
#include "platform/pascal/TIFPS3DebugCompExec.h"
#include "platform/ui/ScriptedAnswers.h"

#include <QtCore/QFile>
#include <QtCore/QRegularExpression>
#include <QtTest/QTest>

namespace {

enum class Context { EntryForm, MailPage };

struct ReadmeScript
{
    QString text;
    Context context;
};

// A span in backticks is a script when it is a statement: an assignment, statements ended by
// ";", a block, a condition, or a bare call.
bool isScript(const QString &span)
{
    static const QRegularExpression call(QStringLiteral("^\\w+\\(.*\\)$"));
    static const QRegularExpression opening(QStringLiteral("^(begin|if|while|for|with)\\b"));
    return span.contains(QLatin1Char(';')) || span.contains(QLatin1String(":=")) || opening.match(span).hasMatch()
           || call.match(span).hasMatch();
}

// The README's blocks (paragraphs and the items of numbered lists), each script with the node form
// its block names; a script whose block names none fails the test.
QList<ReadmeScript> readmeScripts(QStringList &unplaced)
{
    QFile file(qiv::test::sourcePath(QStringLiteral("README.md")));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QString text = QString::fromUtf8(file.readAll());
    static const QRegularExpression blockBreak(QStringLiteral("\\n\\s*\\n|\\n(?=\\d+\\. )"));
    static const QRegularExpression fence(QStringLiteral("```.*?```"), QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression span(QStringLiteral("`([^`]+)`"));
    QList<ReadmeScript> scripts;
    for (QString block : text.split(blockBreak)) {
        block.remove(fence);
        for (auto it = span.globalMatch(block); it.hasNext();) {
            const QString script = it.next().captured(1).simplified();
            if (!isScript(script))
                continue;
            if (block.contains(QLatin1String("e-mail node")))
                scripts.append({script, Context::MailPage});
            else if (block.contains(QLatin1String("data-entry node")))
                scripts.append({script, Context::EntryForm});
            else
                unplaced << script;
        }
    }
    return scripts;
}

QString program(const QString &script)
{
    return script.startsWith(QLatin1String("begin")) ? script : QStringLiteral("begin\n") + script + QStringLiteral("\nend.");
}

// Compiles and runs the script on the running form's engine; the compiler's or the run's error text
// when it fails, else empty.
QString compileAndRun(TIFPS3CompExec &engine, const QString &script)
{
    engine.Script = program(script).split(QLatin1Char('\n'));
    if (!engine.Compile()) {
        QStringList errors;
        for (int i = 0; i < engine.CompilerMessageCount(); ++i)
            errors << engine.CompilerErrorToStr(i);
        return errors.join(QLatin1Char(' '));
    }
    if (!engine.Execute())
        return engine.ExecErrorToString();
    return QString();
}

} // namespace

class tst_ReadmeScripts : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void everyScriptRunsInTheFormItNames();

private:
    QStringList m_sheetCalls;
};

void tst_ReadmeScripts::initTestCase()
{
    qiv::app::installProgramServices();
    // A template report needs a template in the database: the calls the scripts make are recorded.
    qiv::scripting::SheetReportHost sheets;
    sheets.clearDataSets = [this] { m_sheetCalls << QStringLiteral("clear"); };
    sheets.addDataSet = [this](TDataSet *d) { m_sheetCalls << QStringLiteral("add ") + (d ? d->objectName() : QString()); };
    sheets.setPage = [this](TDataSet *d, const QString &field) {
        m_sheetCalls << QStringLiteral("page %1 %2").arg(d ? d->objectName() : QString(), field);
    };
    sheets.runTemplateReport = [this](int id, bool preview, bool automatic) {
        m_sheetCalls << QStringLiteral("report %1 %2 %3").arg(id).arg(int(preview)).arg(int(automatic));
    };
    qiv::scripting::setSheetReportHost(std::move(sheets));
}

void tst_ReadmeScripts::everyScriptRunsInTheFormItNames()
{
    QStringList unplaced;
    const QList<ReadmeScript> scripts = readmeScripts(unplaced);
    QVERIFY2(unplaced.isEmpty(), qPrintable(QStringLiteral("the README names no node form for: ") + unplaced.join(QStringLiteral(" | "))));
    QVERIFY(scripts.size() >= 5);

    qiv::test::NodeTable fixture;
    appDatabases().UseADO = true;
    appDatabases().DictTableName = QStringLiteral("aq_Columns");
    appUser().IsAdmin = true;
    appUser().CurrentUserID = 1;
    qiv::core::withConnectionOf(QStringLiteral("aq"), [](qiv::data::SqlConnection &c) {
        appPaths().DBFilePath = c.database().databaseName();
        c.execCommand(QStringLiteral("CREATE TABLE goods (id INTEGER PRIMARY KEY, name VARCHAR(20))"));
        c.execCommand(QStringLiteral("INSERT INTO goods VALUES (1, '苹果'), (2, '香蕉')"));
    });
    qiv::ui::ScriptedAnswers answers;
    answers.answer(QStringLiteral("script.ShowMessage"), qiv::ui::IDOK);

    QStringList failures;
    const auto runAll = [&](Context context, TIFPS3CompExec &engine) {
        for (const ReadmeScript &s : scripts)
            if (s.context == context)
                if (const QString error = compileAndRun(engine, s.text); !error.isEmpty())
                    failures << s.text + QStringLiteral(" → ") + error;
    };

    TTableCell entry;
    entry.SetTEMPLATE(TCellDataForm::templateName());
    entry.SetDataSetName(QStringLiteral("goods"));
    qiv::test::onModal<TCellDataForm>([&](TCellDataForm *form) {
        runAll(Context::EntryForm, entry.IFPS3COMPEXEC());
        form->close();
    });
    entry.RunForm(QStringLiteral("商品"), nullptr, true);

    TUserDefinedCell mail;
    mail.SetCELLTYPE(ct_EMail);
    mail.SetTEMPLATE(TfrmMiniEMail::templateName());
    {
        TfrmMiniEMail page(nullptr, &mail);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        runAll(Context::MailPage, mail.IFPS3COMPEXEC());
        page.close();
    }
    QVERIFY2(failures.isEmpty(), qPrintable(failures.join(QLatin1Char('\n'))));
    QCOMPARE(answers.askedContexts(), QStringList{QStringLiteral("script.ShowMessage")});
    QCOMPARE(answers.asked().at(0).text, QStringLiteral("你好"));
    // The template script hands the form's own dataset to the report it runs.
    QVERIFY2(m_sheetCalls.contains(QStringLiteral("add MainTable")) && m_sheetCalls.contains(QStringLiteral("report 1 1 0")),
             qPrintable(m_sheetCalls.join(QLatin1Char(','))));
}

QTEST_MAIN(tst_ReadmeScripts)
#include "tst_ReadmeScripts.moc"
