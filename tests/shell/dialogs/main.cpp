// Shows the query parameter dialog or the find dialog over Chinese fixture data, on the display
// the session has, for looking at them and driving them by hand (not a test):
//   shell_dialogs params|find
// It runs with the program's font and locale, so the windows show what users see.

#include "shell/TDBFindForm.h"
#include "shell/TParamDialog.h"

#include "expr/StdFunctions.h"

#include "core/TQueryCell.h"

#include "platform/data/TClientDataSet.h"
#include "platform/data/TFieldDefs.h"
#include "platform/ui/ProgramLook.h"

#include <QtWidgets/QApplication>

#include <cstdio>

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
        cell.setParamDataType(0, ftString);
        cell.setParamDataType(1, ftFloat);
        cell.setParamDataType(2, ftDateTime);
        const bool ok = EditQueryCellParams(&cell);
        std::printf("%s\n", ok ? "OK" : "cancelled");
        for (int i = 0; i < cell.ParamCount(); ++i)
            std::printf("%s=%s\n", qPrintable(cell.paramName(i)), qPrintable(cell.paramValue(i).toString()));
        return 0;
    }
    if (which == QLatin1String("find")) {
        TClientDataSet cds;
        cds.FieldDefs()->Add(QStringLiteral("编号"), ftInteger);
        cds.FieldDefs()->Add(QStringLiteral("姓名"), ftString, 20);
        cds.FieldDefs()->Add(QStringLiteral("城市"), ftString, 20);
        cds.CreateDataSet();
        cds.AppendRecord({1, QStringLiteral("张三"), QStringLiteral("北京")});
        cds.AppendRecord({2, QStringLiteral("李四"), QStringLiteral("上海")});
        ShowDBFindDialog(&cds, 1, nullptr);
        std::printf("filter: %s\n", qPrintable(cds.Filter()));
        return 0;
    }
    std::fprintf(stderr, "usage: shell_dialogs params|find\n");
    return 2;
}
