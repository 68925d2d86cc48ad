// Shows a form in design mode with the inspector beside it, on the page named by the first
// argument ("属性", "事件", "附属属性", "附属事件", "公共属性"), for looking at the rows, the
// events and the common grid (not a test). "公共属性" selects two controls; "附属属性" shows a
// font as an attached object.
// It runs with the program's font and locale, so the windows show what users see.

#include "designer/inspector/InspectorEditorEntries.h"
#include "designer/inspector/InspectorEditors.h"
#include "designer/inspector/InspectorPropertyView.h"
#include "designer/inspector/PropertyEditorTable.h"
#include "designer/inspector/InspectorRowModel.h"
#include "designer/stage/TDsnDpRegister.h"
#include "designer/inspector/TDsnInspector.h"
#include "designer/stage/TDsnStage.h"
#include "designer/inspector/TInspectorFm.h"

#include "controls/ControlClasses.h"
#include "platform/widgets/std/TStdCtrls.h"
#include "platform/ui/ProgramLook.h"
#include "platform/widgets/vcl/CaptionBar.h"
#include "platform/vcl/ClassRegistry.h"

#include <QtGui/QMouseEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QTabWidget>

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
    // The property editors and dialogs of the program, so a double-click opens what it opens there.
    qiv::designer::installInspectorEditors(qiv::designer::inspectorEditors());
    qiv::designer::registerStandardPropertyEditors(qiv::designer::propertyEditorTable());
    qiv::controls::CaptionBar::drawUntitledInputBoxes();
    const QString page = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("属性");

    QWidget form;
    form.setObjectName(QStringLiteral("fmEntry"));
    form.setWindowTitle(QStringLiteral("客户资料 - 设计"));
    form.setGeometry(560, 40, 480, 300);
    auto *stage = new TDsnStage(&form);
    stage->setObjectName(QStringLiteral("DsnStage1"));
    stage->setGeometry(form.rect());
    place<TLabel>(stage, "Label1", QRect(24, 24, 60, 22))->setText(QStringLiteral("姓名："));
    auto *edit = place<TEdit>(stage, "Edit1", QRect(96, 24, 180, 24));
    edit->setText(QStringLiteral("张三"));
    auto *button = place<TButton>(stage, "Button1", QRect(96, 72, 96, 30));
    button->setText(QStringLiteral("保存"));

    TDsnInspector inspector(&form);
    inspector.SetSelfProps({QStringLiteral("Caption|标题"), QStringLiteral("Width|宽度"), QStringLiteral("Height|高度"),
                            QStringLiteral("Left|左边"), QStringLiteral("Top|顶边"), QStringLiteral("Color|颜色"),
                            QStringLiteral("Font|字体"), QStringLiteral("Visible|可见"), QStringLiteral("Enabled|可用")});
    inspector.SetBtnProps({QStringLiteral("Color"), QStringLiteral("Font")});
    TDsnDpRegister controller(&form);
    controller.SetDsnStage(stage);
    controller.SetDsnInspector(&inspector);
    controller.SetDesigning(true);
    form.show();
    inspector.ShowWindow();
    TInspectorFm *window = inspector.window();
    window->move(20, 40);
    controller.SelectOnly(button);
    if (page == QLatin1String("公共属性")) {
        // Shift+click adds the edit, as the user does.
        for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            QMouseEvent click(type, QPointF(3, 3), QPointF(edit->mapToGlobal(QPoint(3, 3))), Qt::LeftButton,
                              type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::ShiftModifier);
            QApplication::sendEvent(edit, &click);
        }
    } else if (page == QLatin1String("附属属性") || page == QLatin1String("附属事件")) {
        window->ShowCollectionItem(button->Font());
        window->ListBox3->expand(window->ListBox3->rowModel()->index(
            window->ListBox3->rowModel()->indexOfProperty(QStringLiteral("Style")).row(), 0));
    } else {
        window->ListBox1->expand(window->ListBox1->rowModel()->index(
            window->ListBox1->rowModel()->indexOfProperty(QStringLiteral("Font")).row(), 0));
    }
    for (int i = 0; i < window->PageControl1->count(); ++i) {
        if (window->PageControl1->tabText(i) == page)
            window->PageControl1->setCurrentIndex(i);
    }
    return app.exec();
}
