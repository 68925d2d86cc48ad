// Opens one property editor over Chinese sample data on the display the session has, for looking
// at it and driving it by hand (not a test): designer_editors_look EDITOR, where EDITOR is one of
// flags, buttonoptions, gridoptions, navigator, datasource, field, action, font, dataset, strings,
// items, picture, listview, treeview, imagelist, footer, collection.
// It runs with the program's font and locale, so the window shows what users see.

#include "platform/widgets/vcl/TBasicAction.h"
#include "platform/widgets/vcl/TFont.h"
#include "platform/widgets/vcl/TImageList.h"
#include "controls/grid/TQivColumn.h"
#include "controls/grid/TQivDBGrid.h"
#include "designer/inspector/PropertyEditorTable.h"
#include "designer/editors/TCollEditor.h"
#include "designer/editors/TFlagSetForm.h"
#include "designer/editors/TImageListedit.h"
#include "designer/editors/TItemEditDlg.h"
#include "designer/editors/TListViewEditorFrm.h"
#include "designer/editors/TSetDataSourceForm.h"
#include "designer/editors/TSetFooterForm.h"
#include "designer/editors/TTImageDlg.h"
#include "designer/editors/TTreeViewEditFrm.h"
#include "designer/editors/Tf_StrListEd.h"
#include "expr/StdFunctions.h"
#include "platform/data/TClientDataSet.h"
#include "platform/data/TDataSource.h"
#include "platform/data/TFieldDefs.h"
#include "platform/ui/ProgramLook.h"

#include <QtGui/QPainter>
#include <QtWidgets/QApplication>

#include <cstdio>

using namespace qiv::designer;

namespace {

// The picture is a disc on a transparent square, inset one pixel so its edge is not cut off: at
// size 16 the ellipse is 14 by 14, starting at (1, 1), and the corners stay clear.
QImage sample(QColor colour, int size)
{
    QImage image(size, size, QImage::Format_ARGB32);
    // A new QImage holds undefined pixels, so they must be cleared before the disc is drawn over
    // them.
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setBrush(colour);
    p.drawEllipse(1, 1, size - 2, size - 2);
    return image;
}

} // namespace

// Each branch builds its sample data in local objects and hands them to one editor function, so
// the data lives until that call returns. Only the dataset and collection branches run the
// application loop here; in the others main ends as soon as the editor call does. The exit code is
// 0 for a known name and 2 for an unknown one.
int main(int argc, char **argv)
{
    // The application object must exist before any widget or font is made, and the look is applied
    // before an editor is built so that its window takes it.
    QApplication app(argc, argv);
    qiv::ui::applyProgramLook();
    // The argument is read in the local encoding; without one the footer editor opens.
    const QString editor = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("footer");
    if (editor == QLatin1String("flags")) {
        // Bits 0, 2 and 14 are set, so the editor starts with a mix of set and clear flags.
        quint32 set = 0x4005;
        EditDBGridEhOptions(set);
    } else if (editor == QLatin1String("buttonoptions")) {
        // Bits 1 and 3 are set, the others clear.
        quint32 set = 0x0A;
        EditButtonOptions(set);
    } else if (editor == QLatin1String("gridoptions")) {
        // The low eight bits are set.
        TDBGridOptions set = TDBGridOptions::fromBits(0x0FF);
        EditDBGridOptions(set);
    } else if (editor == QLatin1String("navigator")) {
        // The low ten bits are set.
        DBNav::TButtonSet set = DBNav::TButtonSet::fromInt(0x3FF);
        EditNavigatorButtons(set);
    } else if (editor == QLatin1String("field")) {
        // The form owns the data set and the source and is destroyed with this block, after the
        // editor call has returned.
        QWidget form;
        auto *data = new TClientDataSet(&form);
        for (const char *name : {"编号", "客户名称", "联系电话", "地址"})
            data->FieldDefs()->Add(QString::fromUtf8(name), ftString, 20);
        // The data set is created from its field definitions, so they have to be added first.
        data->CreateDataSet();
        auto *source = new TDataSource(&form);
        source->setObjectName(QStringLiteral("DataSource1"));
        source->SetDataSet(data);
        // The name passed must be the objectName given to the source above, and the form passed is
        // the one that owns it.
        SelectDataField(QStringLiteral("DataSource1"), nullptr, &form);
    } else if (editor == QLatin1String("action")) {
        // The list holds bare pointers; the actions belong to this owner, which outlives the call.
        QObject owner;
        QList<TBasicAction *> actions;
        for (const char *name : {"保存记录", "打印报表", "导出数据"}) {
            auto *action = new TBasicAction(&owner);
            action->setObjectName(QString::fromUtf8(name));
            actions << action;
        }
        SelectAction(actions);
    } else if (editor == QLatin1String("font")) {
        TFont font;
        font.SetName(QStringLiteral("WenQuanYi Micro Hei"));
        font.SetSize(12);
        qiv::designer::EditFontProperty(&font);
    } else if (editor == QLatin1String("dataset")) {
        // The application owns this data set, so it stays alive while the loop below runs.
        auto *data = new TClientDataSet(&app);
        data->setObjectName(QStringLiteral("MainTable"));
        data->FieldDefs()->Add(QStringLiteral("编号"), ftInteger);
        data->FieldDefs()->Add(QStringLiteral("名称"), ftString, 20);
        data->CreateDataSet();
        data->AppendRecord({1, QStringLiteral("铅笔")});
        data->AppendRecord({2, QStringLiteral("橡皮")});
        qiv::designer::EditDataSetProperty(data);
        // The loop runs here, after the editor call has come back. By Qt's default it ends when
        // the last window closes.
        app.exec();
    } else if (editor == QLatin1String("datasource")) {
        QWidget form;
        for (const char *name : {"主表数据源", "明细数据源", "DataSource3"})
            (new TDataSource(&form))->setObjectName(QString::fromUtf8(name));
        SelectDataSource(nullptr, &form);
    } else if (editor == QLatin1String("strings")) {
        QStringList lines{QStringLiteral("北京"), QStringLiteral("上海"), QStringLiteral("广州")};
        EditStringsProperty(lines);
    } else if (editor == QLatin1String("items")) {
        QStringList lines{QStringLiteral("男"), QStringLiteral("女"), QStringLiteral("未知")};
        ExecuteItemEditDlg(lines);
    } else if (editor == QLatin1String("picture")) {
        QImage picture = sample(QColor(0x33, 0x99, 0xcc), 160);
        EditPictureProperty(picture);
    } else if (editor == QLatin1String("listview")) {
        EditListViewItems({{QStringLiteral("张三"), 0, -1, {QStringLiteral("男")}, -1, {}},
                           {QStringLiteral("李四"), 1, -1, {QStringLiteral("女")}, -1, {}}});
    } else if (editor == QLatin1String("treeview")) {
        TreeNodeData root{QStringLiteral("华北地区"), 0, 0, -1, {}};
        // The first top node gets two children and the second none, so the tree shows a branch
        // beside a leaf.
        root.Children = {{QStringLiteral("北京"), 1, 1, -1, {}}, {QStringLiteral("天津"), 1, 1, -1, {}}};
        EditTreeViewItems({root, {QStringLiteral("华东地区"), 0, 0, -1, {}}});
    } else if (editor == QLatin1String("imagelist")) {
        TImageList list;
        list.Add(sample(Qt::red, 16));
        list.Add(sample(Qt::darkGreen, 16));
        list.Add(sample(Qt::blue, 16));
        EditImageList(&list);
    } else if (editor == QLatin1String("footer") || editor == QLatin1String("collection")) {
        // Both names share this setup, and the functions are registered before either editor
        // opens.
        RegisterStdFunctions();
        QWidget form;
        auto *data = new TClientDataSet(&form);
        data->setObjectName(QStringLiteral("MainTable"));
        data->FieldDefs()->Add(QStringLiteral("编号"), ftInteger);
        data->FieldDefs()->Add(QStringLiteral("名称"), ftString, 20);
        data->FieldDefs()->Add(QStringLiteral("数量"), ftInteger);
        data->FieldDefs()->Add(QStringLiteral("金额"), ftInteger);
        data->CreateDataSet();
        data->AppendRecord({1, QStringLiteral("铅笔"), 10, 15});
        auto *source = new TDataSource(&form);
        source->SetDataSet(data);
        auto *grid = new TQivDBGrid(&form);
        grid->setObjectName(QStringLiteral("DBGrid1"));
        // Only two of the four fields get a column by name, so the data set has fields that these
        // columns do not show.
        for (const char *name : {"名称", "金额"})
            grid->Columns()->Add()->SetFieldName(QString::fromUtf8(name));
        grid->SetDataSource(source);
        if (editor == QLatin1String("footer")) {
            EditGridFooters(data, grid);
        } else {
            // There is no inspector here: the parent is null and the hooks are left empty.
            TCollEditor *e = EditCollection(nullptr, grid, gridColumnsCollection(grid->Columns()),
                                            QStringLiteral("TDBGridColumns"), {});
            // Destroying the editor window ends the loop, so main returns when the window is gone.
            if (e)
                QObject::connect(e, &QObject::destroyed, &app, &QApplication::quit);
            // The loop must run inside this block, because the form, and with it the grid and the
            // data the editor works on, is destroyed at the block's end.
            app.exec();
        }
    } else {
        std::fprintf(stderr, "unknown editor %s\n", qPrintable(editor));
        return 2;
    }
    return 0;
}
