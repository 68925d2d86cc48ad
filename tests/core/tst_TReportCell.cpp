/*
 * Tests running and designing a report cell against a one-row database and a temporary report
 * folder. init() renews both for every row and puts the path of a layout in m_report without
 * creating the file, so a test that needs it there calls touch() first. RecordingQueryHost stands
 * in for the dialogs and report windows and notes each call as text, while ScriptedAnswers replies
 * to message boxes; the tests compare those notes with the steps RunForm() or Design() should
 * take.
 */
#include "tests/core/CellFixtures_helper.h"
#include "tests/core/QueryCellFixtures_helper.h"
#include "tests/core/SqliteDatabases_helper.h"

#include "core/GlobalState.h"
#include "core/TReportCell.h"

#include "platform/data/TDataSet.h"
#include "platform/text/RegularFile.h"
#include "platform/ui/ScriptedAnswers.h"

#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>

using qiv::test::goldenStream;
using qiv::test::loadCell;
using qiv::test::RecordingQueryHost;
using qiv::test::storedCell;
using qiv::ui::ScriptedAnswers;

namespace {

// Creates an empty file, which is enough where only its existence counts. A failed check returns
// from this helper alone: the test is marked as failed, but the caller goes on.
void touch(const QString &path)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
}

} // namespace

class tst_TReportCell : public QObject
{
    Q_OBJECT
private slots:
    void init();

    void streamIsGoldenAndWindowsPathResolves();
    void runShowsReportOverOpenedQuery_data();
    void runShowsReportOverOpenedQuery();
    void missingReportFileShowsMessageAndOpensNothing();
    void linkInPlaceOfTheReportFolderIsNoMissingFile();
    void runStopsWithoutSQLOrConfirmedParams_data();
    void runStopsWithoutSQLOrConfirmedParams();
    void designOffersNewReportWhenFileIsMissing_data();
    void designOffersNewReportWhenFileIsMissing();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<qiv::test::SqliteDatabases> m_databases;
    QString m_report;
};

// ReportPath ends in a slash because file names are appended to it directly. Replacing m_dir
// deletes the previous folder with its contents, so no layout is left over from an earlier row.
void tst_TReportCell::init()
{
    appDatabases().UseADO = false;
    m_dir = std::make_unique<QTemporaryDir>();
    appPaths().ReportPath = m_dir->path() + QLatin1Char('/');
    m_report = appPaths().ReportPath + QStringLiteral("月报.fr3");
    m_databases.reset(); // a database name belongs to one object at a time
    m_databases = qiv::test::oneRowDatabase();
}

// The stored path names a Windows folder that does not exist here. On loading, its last part
// 月报.fr3 is found in the report folder, and REPORTFILE becomes m_report.
void tst_TReportCell::streamIsGoldenAndWindowsPathResolves()
{
    TReportCell cell;
    cell.SetCELLID(9);
    cell.SetREPORTFILE(QStringLiteral("C:\\旧目录\\报表\\月报.fr3"));
    cell.SetMANUALSQL(true);
    cell.SetSQLText({QStringLiteral("select * from t")});
    const QByteArray bytes = storedCell(cell);
    QCOMPARE(bytes.toHex(' '), goldenStream(QStringLiteral("reportcell.bin"), bytes).toHex(' '));

    // The file must exist before the cell is loaded and run, since the path is expected to resolve
    // to it.
    touch(m_report);
    RecordingQueryHost recorder;
    // No window is made, so RunForm() returns null here even though showForm is false.
    recorder.makeWindow = false;
    TReportCell back;
    loadCell(back, bytes);
    QCOMPARE(back.REPORTFILE(), m_report);
    back.SetDatabaseName(QStringLiteral("qdb"));
    back.SetCaption(QStringLiteral("月报"));
    QCOMPARE(back.RunForm(QString(), nullptr, false), nullptr);
    QCOMPARE(recorder.calls, QStringList{QStringLiteral("report:月报|%1|open").arg(m_report)});
}

void tst_TReportCell::runShowsReportOverOpenedQuery_data()
{
    QTest::addColumn<bool>("showForm");
    QTest::newRow("handed to the caller") << false;
    QTest::newRow("shown modally and freed") << true;
}

// With showForm off the caller receives the hidden window and must delete it. With it on,
// RunForm() shows the window modally, frees it after closing and returns null.
void tst_TReportCell::runShowsReportOverOpenedQuery()
{
    QFETCH(bool, showForm);
    touch(m_report);
    RecordingQueryHost recorder;
    QPointer<QWidget> window;
    // The replacement calls the recorder's own function, so the call is still noted while the
    // window becomes known to the test. The QPointer turns null when the window is deleted, which
    // is how freeing is checked.
    auto show = qiv::core::reportHost().showReport;
    qiv::core::reportHost().showReport = [&](const QString &c, TDataSet *d, const QString &f) {
        window = show(c, d, f);
        return window.data();
    };
    // Queued before RunForm(), which blocks while the modal window is open. The timer fires inside
    // that window's event loop and closes it; without this the test would hang.
    if (showForm)
        QTimer::singleShot(0, this, [&] {
            QVERIFY(window && window->isVisible() && window->isModal());
            window->close();
        });
    TReportCell cell;
    cell.SetCaption(QStringLiteral("报表"));
    cell.SetDatabaseName(QStringLiteral("qdb"));
    cell.SetSQLText({QStringLiteral("select * from t")});
    cell.SetREPORTFILE(m_report);
    QWidget *returned = cell.RunForm(QString(), nullptr, showForm);
    QCOMPARE(recorder.calls, QStringList{QStringLiteral("report:报表|%1|open").arg(m_report)});
    if (showForm) {
        QCOMPARE(returned, nullptr);
        QVERIFY(!window);
    } else {
        QCOMPARE(returned, window.data());
        QVERIFY(!window->isVisible());
        delete returned;
    }
}

// The layout is never created, so RunForm() must show a message with a single button and stop
// before any call to the report host.
void tst_TReportCell::missingReportFileShowsMessageAndOpensNothing()
{
    RecordingQueryHost recorder;
    ScriptedAnswers answers;
    answers.answer(QStringLiteral("reportCell.noFile"), qiv::ui::IDYES);
    TReportCell cell;
    cell.SetDatabaseName(QStringLiteral("qdb"));
    cell.SetSQLText({QStringLiteral("select * from t")});
    cell.SetREPORTFILE(m_report);
    QCOMPARE(cell.RunForm(QString(), nullptr, true), nullptr);
    QCOMPARE(answers.asked().size(), 1);
    QCOMPARE(answers.asked().constFirst().text, QStringLiteral("报表文件不存在！"));
    QCOMPARE(answers.asked().constFirst().buttons, QList<int>{qiv::ui::IDYES});
    QVERIFY(recorder.calls.isEmpty());
}

// A member put a link to a colleague's home, where no such layout lies, in place of 报表/ of the
// held data folder: the layout is not "missing" (which would name no file), it goes to the report
// window, whose load says that a folder of its path is a link.
void tst_TReportCell::linkInPlaceOfTheReportFolderIsNoMissingFile()
{
    QTemporaryDir home;
    const QString reports = m_dir->filePath(QStringLiteral("报表"));
    // The first argument is the target and the second the name of the link, so 报表 inside the data
    // folder leads to the empty home folder.
    QVERIFY(QFile::link(home.path(), reports));
    const qiv::text::HeldFolder held(m_dir->path());
    QVERIFY2(held.isHeld(), qPrintable(held.errorString()));
    RecordingQueryHost recorder;
    recorder.makeWindow = false;
    ScriptedAnswers answers;
    TReportCell cell;
    cell.SetCaption(QStringLiteral("月报"));
    cell.SetDatabaseName(QStringLiteral("qdb"));
    cell.SetSQLText({QStringLiteral("select * from t")});
    const QString layout = reports + QStringLiteral("/月报.fr3");
    cell.SetREPORTFILE(layout);
    QCOMPARE(cell.RunForm(QString(), nullptr, false), nullptr);
    // No question means that the path was not treated as a missing file; the call noted below
    // shows that it went on to the report host unchanged.
    QVERIFY(answers.asked().isEmpty());
    QCOMPARE(recorder.calls, QStringList{QStringLiteral("report:月报|%1|open").arg(layout)});
}

void tst_TReportCell::runStopsWithoutSQLOrConfirmedParams_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QStringList>("calls");
    QTest::newRow("no SQL") << QString() << QStringList{QStringLiteral("buildSQL")};
    QTest::newRow("parameters not confirmed") << QStringLiteral("select * from t where a = :a")
                                              << QStringList{QStringLiteral("params")};
}

// The layout exists, so a missing file cannot be what stops the run. Without SQL the cell asks for
// it to be built; with :a in the text it asks for parameters, which the recorder declines. Either
// way there is no report call and the dataset stays closed.
void tst_TReportCell::runStopsWithoutSQLOrConfirmedParams()
{
    QFETCH(QString, sql);
    QFETCH(QStringList, calls);
    touch(m_report);
    RecordingQueryHost recorder;
    recorder.paramsConfirmed = false;
    TReportCell cell;
    cell.SetDatabaseName(QStringLiteral("qdb"));
    if (!sql.isEmpty())
        cell.SetSQLText({sql});
    cell.SetREPORTFILE(m_report);
    QCOMPARE(cell.RunForm(QString(), nullptr, true), nullptr);
    QCOMPARE(recorder.calls, calls);
    QVERIFY(!cell.DATASET()->Active());
}

// An answer of 0 means that no question is expected, so none is scripted. The two designer flags
// say which step, if any, leaves a new report file behind.
void tst_TReportCell::designOffersNewReportWhenFileIsMissing_data()
{
    QTest::addColumn<bool>("fileExists");
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("designerSaves");
    QTest::addColumn<bool>("result");
    QTest::addColumn<QStringList>("calls");
    QTest::addColumn<bool>("sqlDesignerMakesReport");
    const QStringList designerOnly{QStringLiteral("designer")};
    QTest::newRow("file exists: no question") << true << 0 << false << false << designerOnly << false;
    QTest::newRow("declined") << false << int(qiv::ui::IDNO) << false << false << designerOnly << false;
    QTest::newRow("designed and saved")
        << false << int(qiv::ui::IDYES) << true << true
        << QStringList{QStringLiteral("designer"), QStringLiteral("designReport:")} << false;
    QTest::newRow("designed, not saved")
        << false << int(qiv::ui::IDYES) << false << false
        << QStringList{QStringLiteral("designer"), QStringLiteral("designReport:")} << false;
    // The SQL designer's report button made the report: nothing more is asked, and the cell changed.
    QTest::newRow("made in the SQL designer") << false << 0 << false << true << designerOnly << true;
}

// The query designer comes first in every row. Only if the layout is still missing afterwards does
// the cell offer to design one, and Design() returns true only in the rows where a report was
// made.
void tst_TReportCell::designOffersNewReportWhenFileIsMissing()
{
    QFETCH(bool, fileExists);
    QFETCH(int, answer);
    QFETCH(bool, designerSaves);
    QFETCH(bool, result);
    QFETCH(QStringList, calls);
    QFETCH(bool, sqlDesignerMakesReport);
    if (fileExists)
        touch(m_report);
    RecordingQueryHost recorder;
    const QString made = appPaths().ReportPath + QStringLiteral("查询设计器的报表.qrp");
    if (sqlDesignerMakesReport) {
        touch(made);
        recorder.reportFromDesigner = made;
    }
    const QString saved = appPaths().ReportPath + QStringLiteral("新报表.fr3");
    if (designerSaves) {
        touch(saved);
        recorder.designedReport = saved;
    }
    ScriptedAnswers answers;
    if (answer)
        answers.answer(QStringLiteral("reportCell.designReport"), answer);
    TReportCell cell;
    cell.SetDatabaseName(QStringLiteral("qdb"));
    cell.SetSQLText({QStringLiteral("select * from t")});
    cell.SetREPORTFILE(m_report);
    QCOMPARE(cell.Design(nullptr), result);
    QCOMPARE(recorder.calls, calls);
    // A report saved in the report designer wins, then one made in the SQL designer; otherwise the
    // cell keeps its old path, even though no file may lie there.
    QCOMPARE(cell.REPORTFILE(), designerSaves ? saved : sqlDesignerMakesReport ? made : m_report);
    if (answer)
        QCOMPARE(answers.asked().constFirst().text, QStringLiteral("未设计报表,程序功能无法实现\r是否设计报表？"));
}

QTEST_MAIN(tst_TReportCell)
#include "tst_TReportCell.moc"
