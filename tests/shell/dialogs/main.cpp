// Shows the query parameter dialog or the find dialog over Chinese fixture data, on the display
// the session has, for looking at them and driving them by hand (not a test):
//   shell_dialogs params|find|result
// It runs with the program's font and locale, so the windows show what users see.

#include "shell/dialogs/TDBFindForm.h"
#include "shell/dialogs/TParamDialog.h"
#include "shell/dialogs/TQueryResultDlg.h"

#include "expr/StdFunctions.h"

#include "core/GlobalState.h"
#include "core/TQueryCell.h"

#include "platform/data/SqlConnection.h"
#include "platform/data/TClientDataSet.h"
#include "platform/data/TDatabase.h"
#include "platform/data/TFieldDefs.h"
#include "platform/ui/ProgramLook.h"

#include <QtCore/QTemporaryDir>
#include <QtWidgets/QApplication>

#include <cstdio>

// The application object has to exist before the look is applied, and the standard functions are
// registered before any dialog opens. An unknown or missing word prints the usage and returns 2.
int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    qiv::ui::applyProgramLook();
    RegisterStdFunctions();
    const QString which = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    if (which == QLatin1String("params")) {
        TQueryCell cell;
        cell.SetMANUALSQL(true);
        cell.SetSQLText({QStringLiteral("select * from 客户 where 城市 = :城市 and 年龄 > :年龄 and 登记 < :登记日期 and d < :Date")});
        // Types go by position in the SQL: 0 is 城市, 1 is 年龄 and 2 is 登记日期. The fourth parameter,
        // Date, is given none and keeps its default.
        cell.setParamDataType(0, ftString);
        cell.setParamDataType(1, ftFloat);
        cell.setParamDataType(2, ftDateTime);
        const bool ok = EditQueryCellParams(&cell);
        std::printf("%s\n", ok ? "OK" : "cancelled");
        // Prints the values after a cancel as well, which shows whether cancelling left them
        // alone.
        for (int i = 0; i < cell.ParamCount(); ++i)
            std::printf("%s=%s\n", qPrintable(cell.paramName(i)), qPrintable(cell.paramValue(i).toString()));
        return 0;
    }
    if (which == QLatin1String("find")) {
        // An in-memory table: the fields must be defined before CreateDataSet(), and records can
        // be added only after it.
        TClientDataSet cds;
        cds.FieldDefs()->Add(QStringLiteral("编号"), ftInteger);
        cds.FieldDefs()->Add(QStringLiteral("姓名"), ftString, 20);
        cds.FieldDefs()->Add(QStringLiteral("城市"), ftString, 20);
        cds.CreateDataSet();
        cds.AppendRecord({1, QStringLiteral("张三"), QStringLiteral("北京")});
        cds.AppendRecord({2, QStringLiteral("李四"), QStringLiteral("上海")});
        ShowDBFindDialog(&cds, 1, nullptr);
        // Shows what the dialog left on the dataset as its filter.
        std::printf("filter: %s\n", qPrintable(cds.Filter()));
        return 0;
    }
    if (which == QLatin1String("result")) {
        // Declared before the database and the connection, so it is destroyed after them and the
        // SQLite file is removed last.
        QTemporaryDir dir;
        TDatabase database;
        database.SetLoginPrompt(false);
        database.SetDriverName(QStringLiteral("SQLITE"));
        database.SetParams({QStringLiteral("DATABASE NAME=") + dir.filePath(QStringLiteral("q.db"))});
        // The query cell below finds the database by this name, so the two must match.
        database.SetDatabaseName(QStringLiteral("qdb"));
        const auto connection = database.sqlConnection();
        connection->execCommand(QStringLiteral("create table 客户 (编号 integer, 姓名 varchar(20), 城市 varchar(20), 余额 float)"));
        const QStringList names = {QStringLiteral("张三"), QStringLiteral("李四"), QStringLiteral("王五"), QStringLiteral("赵六")};
        const QStringList cities = {QStringLiteral("北京"), QStringLiteral("上海"), QStringLiteral("北京"), QStringLiteral("广州")};
        // Balances rise by 1250.5 for each row: 1250.5, 2501, 3751.5 and 5002.
        for (int i = 0; i < names.size(); ++i)
            connection->execCommand(QStringLiteral("insert into 客户 values (?, ?, ?, ?)"), {i + 1, names[i], cities[i], 1250.5 * (i + 1)});
        // Must come before RunForm(), which needs the result form to be registered.
        qiv::shell::registerQueryResultForm();
        appDatabases().UseADO = false;
        // Any further argument turns the administrator view on; its text is not looked at.
        appUser().IsAdmin = argc > 2;
        TQueryCell cell;
        cell.SetCaption(QStringLiteral("客户查询"));
        cell.SetDatabaseName(QStringLiteral("qdb"));
        cell.SetMANUALSQL(true);
        cell.SetSQLText({QStringLiteral("select * from 客户 where 城市 <> :城市")});
        cell.RunForm(QStringLiteral("客户查询"), nullptr, true);
        return 0;
    }
    std::fprintf(stderr, "usage: shell_dialogs params|find|result [admin]\n");
    return 2;
}
