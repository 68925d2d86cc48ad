// Opens the spreadsheet-template manager over a temporary platform database holding two
// templates, the first one selected, for looking at it (not a test):
// design-tools_sheet_look [PICTURE.png]
// With a file name the manager is drawn into that picture once it is shown and the program ends.

#include "design-tools/sheet/TExceltemplate.h"

#include "core/DatabaseObjects.h"
#include "core/TCustomAdvDBTreeView.h"

#include "platform/data/SqlConnection.h"
#include "platform/ui/ProgramLook.h"

#include "tests/core/NodeTable_helper.h"
#include "tests/sheet/SheetFixture_helper.h"

#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>
#include <QtWidgets/QApplication>


int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    qiv::ui::applyProgramLook();
    qiv::test::NodeTable db;
    using qiv::test::FixtureSheet;
    const QByteArray sales = qiv::test::makeWorkbook(
        {FixtureSheet{QStringLiteral("销售明细"),
                      {{QStringLiteral("销售月报"), QString(), QStringLiteral("#{=DsName}")},
                       {QStringLiteral("编号"), QStringLiteral("客户"), QStringLiteral("金额")},
                       {QStringLiteral("#{each 销售}#{销售.编号}"), QStringLiteral("#{销售.客户}"), QStringLiteral("#{销售.金额}")},
                       {QStringLiteral("合计"), QString(), QStringLiteral("1234.5")}}},
         FixtureSheet{QStringLiteral("汇总"), {}}, FixtureSheet{QStringLiteral("说明"), {}}});
    const QString insert = QStringLiteral("INSERT INTO aq_ExcelTemp (NodeID, ParentID, Display, NodeType, NodeIndex, IsToolButton, Memo1) "
                                          "VALUES (?, 0, ?, 0, ?, ?, ?)");
    qiv::core::connectionOf(QStringLiteral("aq"))->execCommand(insert, {1, QStringLiteral("销售月报.xlsx"), 0, QStringLiteral("每月初打印"), sales});
    qiv::core::connectionOf(QStringLiteral("aq"))->execCommand(insert, {2, QStringLiteral("新建文件夹"), 1, QString(), QByteArray()});
    QTemporaryDir work;
    TExceltemplate form;
    form.SetWorkingFile(work.filePath(QStringLiteral("t.xlsx")));
    if (!form.OpenTemplates(QStringLiteral("aq")))
        return 1;
    form.AdvDBTreeView1->setCurrentItem(form.AdvDBTreeView1->SelectNode(1));
    form.resize(1200, 700);
    form.show();
    if (argc > 1) {
        const QString picture = QString::fromLocal8Bit(argv[1]);
        QTimer::singleShot(500, &form, [&form, &app, picture] {
            form.grab().save(picture);
            app.quit();
        });
    }
    return app.exec();
}
