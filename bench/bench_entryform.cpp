// The entry form over a table of 100,000 records and 30 fields on the platform database:
// (a) opening the form with its automatic layout until it is shown, median of 10 runs, against a
//     bound of 150 ms (the form is what the user waits for on every node);
// (b) applying a record filter with a braced expression and a parameter (expansion, then the
//     filtered reopen until the first screenful of records is read) against SQLite answering the
//     same WHERE clause on the same file; ours may take at most 1.95 times the peer's time
//     (measured 1.55; the bound sits a quarter above).

#include "bench/PeerComparison.h"

#include "shell/dialogs/FilterExpansion.h"
#include "shell/entryform/NodeForms.h"
#include "shell/entryform/TCellDataForm.h"
#include "shell/dialogs/TFilterExpression.h"

#include "controls/ControlClasses.h"

#include "core/CoreClasses.h"
#include "core/DatabaseObjects.h"
#include "core/GlobalState.h"
#include "core/PlatformSchema.h"
#include "core/TTableCell.h"

#include "expr/StdFunctions.h"

#include "platform/data/SqlConnection.h"
#include "platform/data/TDataSet.h"
#include "platform/data/TDatabase.h"
#include "platform/data/TField.h"
#include "platform/ui/ProgramLook.h"
#include "platform/vcl/ClassRegistry.h"

#include <QtCore/QTemporaryDir>
#include <QtSql/QSqlDatabase>
#include <QtSql/QSqlQuery>
#include <QtWidgets/QApplication>

#include <cstdio>
#include <memory>

namespace {

constexpr int Records = 100000;
constexpr int Fields = 30;
constexpr double OpenBoundMs = 150.0;

const QString kSys = QStringLiteral("aq");

void fillTable(qiv::data::SqlConnection &c)
{
    QStringList columns{QStringLiteral("id INTEGER PRIMARY KEY"), QStringLiteral("grp VARCHAR(10)"),
                        QStringLiteral("qty INTEGER")};
    for (int i = 3; i < Fields; ++i)
        columns << QStringLiteral("f%1 VARCHAR(20)").arg(i);
    c.execCommand(QStringLiteral("CREATE TABLE big (%1)").arg(columns.join(QStringLiteral(", "))));
    QSqlDatabase db = c.database();
    db.transaction();
    QSqlQuery q(db);
    QStringList marks(Fields, QStringLiteral("?"));
    q.prepare(QStringLiteral("INSERT INTO big VALUES (%1)").arg(marks.join(QLatin1Char(','))));
    const QString groups[] = {QStringLiteral("华东"), QStringLiteral("华北"), QStringLiteral("西南"), QStringLiteral("东北")};
    for (int r = 0; r < Records; ++r) {
        q.bindValue(0, r + 1);
        q.bindValue(1, groups[r % 4]);
        q.bindValue(2, r % 1000);
        for (int i = 3; i < Fields; ++i)
            q.bindValue(i, QStringLiteral("第%1行%2列").arg(r).arg(i));
        q.exec();
    }
    db.commit();
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    qiv::ui::applyProgramLook();
    qiv::core::registerCoreClasses(qiv::vcl::ClassRegistry::global());
    qiv::controls::registerControlClasses(qiv::vcl::ClassRegistry::global());
    qiv::shell::registerNodeForms();
    RegisterStdFunctions();

    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("aq.db"));
    TDatabase database;
    database.SetLoginPrompt(false);
    database.SetDriverName(QStringLiteral("SQLITE"));
    database.SetParams({QStringLiteral("DATABASE NAME=") + file});
    database.SetDatabaseName(kSys);
    appDatabases().SysDatabaseName = kSys;
    appDatabases().DictTableName = kSys + QStringLiteral("_Columns");
    appDatabases().UseADO = true;
    appPaths().DBFilePath = file;
    appUser().IsAdmin = false;
    qiv::core::withConnectionOf(kSys, [](qiv::data::SqlConnection &c) {
        qiv::core::ensurePlatformSchema(c.database(), kSys);
        fillTable(c);
    });

    TTableCell cell;
    cell.SetTEMPLATE(TCellDataForm::templateName());
    cell.SetDataSetName(QStringLiteral("big"));
    const auto openShown = [&] {
        QWidget *form = cell.RunForm(QStringLiteral("大表录入"), nullptr, false);
        if (!form) {
            std::fprintf(stderr, "the form did not open\n");
            std::exit(2);
        }
        form->show();
        QCoreApplication::processEvents();
        delete form;
    };
    openShown(); // the first open writes the table's dictionary rows
    const double openMs = qiv::bench::medianWallMs(10, openShown);
    std::printf("open an entry form of %d fields over %d records until shown: median %.1f ms (bound %.0f ms)\n", Fields,
                Records, openMs, OpenBoundMs);

    // (b) The filter: expansion and the filtered reopen against SQLite's answer to the same WHERE.
    cell.OpenDataset();
    TDataSet *ds = cell.DATASET();
    TFilterExpression expression;
    const QString stored = QStringLiteral("qty > {400+100} and grp = :grp");
    // What the user waits for is the first screenful of records that pass: both sides read the ids
    // of the first Screen of them.
    constexpr int Screen = 50;
    QList<int> ourIds;
    QList<int> peerIds;
    const auto ours = [&] {
        const QString text = qiv::shell::ExpandFilterParams(qiv::shell::ExpandFilterMacros(stored, expression),
                                                            [](const QString &) { return QStringLiteral("华东"); });
        ds->Close();
        ds->SetFilterOptions(TFilterOptions());
        ds->SetFiltered(true);
        ds->SetFilter(text);
        ds->Open();
        ourIds.clear();
        TField *id = ds->FieldByName(QStringLiteral("id"));
        for (int i = 0; i < Screen && !ds->Eof(); ++i, ds->Next())
            ourIds << id->AsInteger();
    };
    QSqlDatabase peerDb = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("peer"));
    peerDb.setDatabaseName(file);
    peerDb.open();
    const QString where = QStringLiteral(" FROM big WHERE qty > 500 and grp = '华东'");
    const auto peer = [&] {
        QSqlQuery first(peerDb);
        first.setForwardOnly(true);
        first.exec(QStringLiteral("SELECT *") + where + QStringLiteral(" ORDER BY id"));
        peerIds.clear();
        for (int i = 0; i < Screen && first.next(); ++i)
            peerIds << first.value(0).toInt();
    };
    ours();
    peer();
    // The filter passes exactly the records the WHERE clause selects.
    QSqlQuery count(peerDb);
    count.exec(QStringLiteral("SELECT COUNT(*)") + where);
    count.next();
    if (ourIds != peerIds || ds->RecordCount() != count.value(0).toInt()) {
        std::fprintf(stderr, "the filter and the WHERE clause select different records\n");
        return 2;
    }
    qiv::bench::PeerComparison comparison("sqlite", 5);
    comparison.add("filter expansion and filtered reopen", ours, peer, 1.95);
    const int code = comparison.run(argc, argv);
    if (openMs > OpenBoundMs) {
        std::fprintf(stderr, "opening the form took %.1f ms, above the bound of %.0f ms\n", openMs, OpenBoundMs);
        return 1;
    }
    return code;
}
