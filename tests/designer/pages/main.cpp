// Shows a designed form with a gradient page control in design mode: the control's own tiled
// bitmap behind the tabs, a page with its own bitmap and bevels, a page that shows a bitmap
// holder's picture, gradient tabs. The form is saved as a layout and read back before it shows,
// so what is seen is what a stored node form gives (not a test).
// It runs with the program's font and locale, so the window shows what users see.

#include "designer/palette/DesignClasses.h"
#include "designer/stage/TDsnDpRegister.h"
#include "designer/stage/TDsnStage.h"

#include "controls/ControlClasses.h"
#include "platform/widgets/vcl/TBitmap.h"
#include "platform/widgets/vcl/TBitmapHolder.h"
#include "platform/widgets/std/TPageControles.h"
#include "platform/widgets/std/TStdCtrls.h"
#include "platform/ui/ProgramLook.h"
#include "platform/vcl/ClassRegistry.h"

#include <QtCore/QBuffer>
#include <QtGui/QPainter>
#include <QtWidgets/QApplication>

namespace {

template <class T>
T *place(QWidget *parent, const char *name, const QRect &bounds)
{
    auto *control = new T(parent);
    control->setObjectName(QString::fromLatin1(name));
    control->setGeometry(bounds);
    return control;
}

// A tile of a soft two-colour pattern with a mark in its corner, so the tiling shows.
QImage patternTile(QColor base, QColor mark, int side)
{
    QImage image(side, side, QImage::Format_RGB32);
    image.fill(base);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(mark, 2));
    p.drawLine(0, side - 1, side - 1, 0);
    p.setBrush(mark);
    p.drawEllipse(QPoint(side / 4, side / 4), side / 10, side / 10);
    return image;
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
    form.setWindowTitle(QStringLiteral("客户档案 - 设计"));
    form.resize(620, 400);
    auto *stage = new TDsnStage(&form);
    stage->setObjectName(QStringLiteral("DsnStage1"));
    stage->setGeometry(form.rect());

    auto *pages = place<TPageControles>(stage, "PageControles1", QRect(16, 16, 588, 320));
    pages->Bitmap()->setImage(patternTile(QColor(0xE8, 0xF0, 0xFA), QColor(0xB4, 0xC8, 0xE6), 24));
    pages->SetTabFillGradient(true);
    const QString captions[] = {QStringLiteral("基本资料"), QStringLiteral("联系方式"), QStringLiteral("备注")};
    for (const QString &caption : captions) {
        auto *sheet = new TTabSheetes(pages);
        sheet->setObjectName(QStringLiteral("TabSheetes%1").arg(pages->count()));
        sheet->SetCaption(caption);
        sheet->SetTabColor(0xF0E0D0);
        sheet->SetTabEndColor(0x905020);
        sheet->SetTabFontColor(0x000000);
    }
    auto *first = qobject_cast<TTabSheetes *>(pages->widget(0));
    first->Bitmap()->setImage(patternTile(QColor(0xFA, 0xF3, 0xE0), QColor(0xE6, 0xCC, 0x90), 32));
    first->SetBevelOuter(TPanel::bvLowered);
    first->SetBevelInner(TPanel::bvRaised);
    first->SetBevelWidth(2);
    place<TLabel>(first, "Label1", QRect(24, 28, 60, 22))->setText(QStringLiteral("姓名："));
    place<TEdit>(first, "Edit1", QRect(96, 28, 180, 24))->setText(QStringLiteral("张三"));
    place<TLabel>(first, "Label2", QRect(24, 68, 60, 22))->setText(QStringLiteral("城市："));
    place<TEdit>(first, "Edit2", QRect(96, 68, 180, 24))->setText(QStringLiteral("上海"));
    place<TButton>(first, "Button1", QRect(320, 28, 96, 30))->setText(QStringLiteral("保存"));

    QBuffer layout;
    layout.open(QIODevice::ReadWrite);
    stage->SaveToStream(layout);
    stage->LoadFromStream(layout);
    pages = stage->findChild<TPageControles *>();

    // The second page shows a holder's picture: holders are made at run time, by scripts.
    auto *holder = new TBitmapHolder(&form);
    holder->setImage(patternTile(QColor(0xE4, 0xF4, 0xE4), QColor(0x9C, 0xD0, 0x9C), 20));
    if (auto *second = qobject_cast<TTabSheetes *>(pages->widget(1))) {
        second->SetBitmapHolder(holder);
        place<TLabel>(second, "Label3", QRect(24, 28, 200, 22))->setText(QStringLiteral("这一页的背景来自位图容器。"));
    }

    // The page to show first, when given: "designer_pages 1" shows the holder's page.
    if (argc > 1)
        pages->setCurrentIndex(QString::fromLocal8Bit(argv[1]).toInt());

    TDsnDpRegister controller(&form);
    controller.SetDsnStage(stage);
    controller.SetDesigning(true);
    form.show();
    return app.exec();
}
