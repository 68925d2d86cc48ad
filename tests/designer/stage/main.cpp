// Shows a data-entry-like form in design mode with the component palette, on the display the
// session has, for looking at the handles, marks, outlines and the design popup and driving them by
// hand (not a test). Click, Shift+click, drag on the bare stage for a band, drag handles, a palette
// button then a drag to place, right click, Ctrl+C/V/X, Delete, Ctrl+Z. On close it prints the
// selected controls and the undo steps.
// It runs with the program's font and locale, so the window shows what users see.

#include "designer/palette/ComponentPalette.h"
#include "designer/palette/DesignClasses.h"
#include "designer/stage/DesignPopup.h"
#include "designer/stage/TDsnDpRegister.h"
#include "designer/stage/TDsnStage.h"

#include "controls/ControlClasses.h"
#include "platform/widgets/std/TStdCtrls.h"
#include "platform/ui/ProgramLook.h"
#include "platform/vcl/ClassRegistry.h"

#include <QtWidgets/QApplication>
#include <QtWidgets/QMenu>

#include <cstdio>

namespace {

template <class T>
T *place(QWidget *parent, const char *name, const QRect &bounds)
{
    auto *control = new T(parent);
    control->setObjectName(QString::fromLatin1(name));
    control->setGeometry(bounds);
    return control;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    qiv::ui::applyProgramLook();
    qiv::controls::registerControlClasses(qiv::vcl::ClassRegistry::global());
    qiv::designer::RegisterDesignClasses(qiv::vcl::ClassRegistry::global());

    QWidget form;
    form.setObjectName(QStringLiteral("fmEntry"));
    form.setWindowTitle(QStringLiteral("客户资料 - 设计"));
    form.resize(560, 360);
    auto *stage = new TDsnStage(&form);
    stage->setObjectName(QStringLiteral("DsnStage1"));
    stage->setGeometry(form.rect());

    auto *group = place<TGroupBox>(stage, "GroupBox1", QRect(24, 24, 300, 150));
    group->setTitle(QStringLiteral("基本信息"));
    place<TLabel>(group, "Label1", QRect(16, 32, 60, 22))->setText(QStringLiteral("姓名："));
    place<TEdit>(group, "Edit1", QRect(88, 32, 180, 24))->setText(QStringLiteral("张三"));
    place<TLabel>(group, "Label2", QRect(16, 72, 60, 22))->setText(QStringLiteral("城市："));
    auto *combo = place<TComboBox>(group, "ComboBox1", QRect(88, 72, 180, 24));
    combo->setItems({QStringLiteral("北京"), QStringLiteral("上海")});
    combo->SetStyle(TComboBox::csDropDown);
    place<TLabel>(stage, "Label3", QRect(24, 200, 60, 22))->setText(QStringLiteral("备注："));
    place<TEdit>(stage, "Edit2", QRect(96, 200, 228, 24))->setText(QStringLiteral("老客户"));
    place<TButton>(stage, "Button1", QRect(360, 40, 96, 30))->setText(QStringLiteral("保存"));
    place<TButton>(stage, "Button2", QRect(360, 88, 96, 30))->setText(QStringLiteral("取消"));

    // The design popup: the form's commands, then the properties the stage offers.
    auto *popup = new QMenu(&form);
    qiv::designer::fillDesignPopup(popup, stage);
    stage->SetCoverMenu(popup);
    stage->SetSelfProps({QStringLiteral("Color|背景颜色"), QStringLiteral("Enabled|可用")});

    TDsnDpRegister controller(&form);
    controller.SetDsnStage(stage);
    ComponentPalette palette;
    palette.setWindowTitle(QStringLiteral("控件"));
    palette.bindController(&controller);
    palette.resize(700, palette.minimumHeight());
    palette.move(form.x(), form.y() + form.height() + 40);
    controller.SetDesigning(true);
    controller.SaveUndoStep(QStringLiteral("开始设计状态"));
    form.show();
    palette.show();
    const int result = app.exec();

    for (QWidget *control : controller.selectedControls())
        std::printf("selected %s %d,%d %dx%d\n", qPrintable(control->objectName()), control->x(), control->y(),
                    control->width(), control->height());
    for (const QString &caption : controller.undoCaptions())
        std::printf("step %s\n", caption.toUtf8().constData());
    controller.ClearUndo();
    return result;
}
