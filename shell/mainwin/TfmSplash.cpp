/*
 * Builds the dialog's content from one of two sources: a layout read from the splash file onto the
 * stage, or a title panel made in code. The constructor makes the panel first and then tries the
 * file, which replaces it on success. m_panel and m_image are guarded pointers to the panel made
 * in code, so they turn null when a load deletes it. StartClick and CancelClick both end design
 * mode through leaveDesign; the first then saves the stage, the second reads the file again.
 */
#include "shell/mainwin/TfmSplash.h"

#include "shell/mainwin/SplashFile.h"

#include "designer/stage/DesignPopup.h"
#include "designer/stage/FormDesignMode.h"
#include "designer/stage/TDsnStage.h"

#include "platform/widgets/std/TExtCtrls.h"
#include "platform/widgets/std/TStdCtrls.h"
#include "core/GlobalState.h"
#include "platform/ui/Guarded.h"
#include "platform/ui/MessageService.h"
#include "platform/vcl/ClassRegistry.h"
#include "platform/vcl/TReader.h"
#include "platform/vcl/TWriter.h"
#include "platform/ui/QtWork.h"

#include <QtCore/QBuffer>
#include <QtCore/QFileInfo>
#include <QtGui/QMouseEvent>
#include <QtWidgets/QFrame>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMenuBar>
#include <QtWidgets/QVBoxLayout>

namespace {

// The strip's colour, 15323599 in the platform's blue-green-red order.
const QColor kStripColor(0xCF, 0xD0, 0xE9);
constexpr int kStripHeight = 40;

} // namespace

// The order matters: the stage must exist before buildDesignMenus and buildResourceLayout, which
// both use it, and DesignMenuBar must exist before the layout takes it.
TfmSplash::TfmSplash(QWidget *parent, Qt::WindowFlags flags) : QDialog(parent, flags)
{
    setObjectName(QStringLiteral("fmSplash"));
    setWindowTitle(QStringLiteral("关于"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    DsnStage1 = new TDsnStage(this);
    DsnStage1->setObjectName(QStringLiteral("DsnStage1"));
    DsnStage1->setForm(this);
    DsnStage1->installEventFilter(this);
    layout->addWidget(DsnStage1, 1);
    Panel2 = new QFrame(this);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    Panel2->setFixedHeight(kStripHeight);
    // A child widget paints its palette's Window colour only with this set; otherwise the strip
    // would show the dialog's background.
    Panel2->setAutoFillBackground(true);
    QPalette strip = Panel2->palette();
    strip.setColor(QPalette::Window, kStripColor);
    Panel2->setPalette(strip);
    layout->addWidget(Panel2);
    buildDesignMenus();
    layout->setMenuBar(DesignMenuBar);
    buildResourceLayout();
    // With the menu bar hidden, a height of 353 leaves 353 - 40 = 313 for the stage.
    resize(398, 353);
    LoadSplashLayout();
}

void TfmSplash::buildDesignMenus()
{
    DesignMenuBar = new QMenuBar(this);
    DesignMenuBar->setObjectName(QStringLiteral("DesignMenuBar"));
    Start = DesignMenuBar->addAction(QStringLiteral("开始设计"));
    Cancel = DesignMenuBar->addAction(QStringLiteral("撤消设计"));
    Cancel->setEnabled(false);
    DesignToolBar = DesignMenuBar->addAction(QStringLiteral("工具栏"));
    connect(Start, &QAction::triggered, this, [this] { qiv::ui::guarded(this, [this] { StartClick(); }); });
    connect(Cancel, &QAction::triggered, this, [this] { qiv::ui::guarded(this, [this] { CancelClick(); }); });
    connect(DesignToolBar, &QAction::triggered, this, [this] { DesignToolBarClick(); });
    DesignMenuBar->hide();
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    qiv::designer::fillDesignPopup(PopupMenu1, DsnStage1);
    DsnStage1->SetCoverMenu(PopupMenu1);
}

void TfmSplash::buildResourceLayout()
{
    auto *panel = new TPanel(DsnStage1);
    panel->SetBevelOuter(TPanel::bvNone);
    Panel1 = panel;
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setAutoFillBackground(true);
    QPalette light = Panel1->palette();
    // The automatic fill uses the Window role, so the palette's Light colour is copied into it.
    light.setColor(QPalette::Window, light.color(QPalette::Light));
    Panel1->setPalette(light);
    Panel1->installEventFilter(this);
    auto *label = new TLabel(Panel1);
    label->SetAutoSize(false);
    label->setText(QStringLiteral("Qiv信息平台"));
    ImgSplash = label;
    ImgSplash->setObjectName(QStringLiteral("ImgSplash"));
    ImgSplash->setAlignment(Qt::AlignCenter);
    // Twice the program's font, whichever unit that font is given in.
    QFont f = ImgSplash->font();
    // QFont reports -1 for the unit not in use: a 12 pixel font becomes 24 pixels, while a 9 point
    // font has pixelSize() -1 and becomes 18 points.
    if (f.pixelSize() > 0)
        f.setPixelSize(f.pixelSize() * 2);
    else
        f.setPointSizeF(f.pointSizeF() * 2);
    ImgSplash->setFont(f);
    ImgSplash->installEventFilter(this);
    m_panel = Panel1;
    m_image = ImgSplash;
    // Qt does not show a child added to a window that is already visible, which is the case when a
    // failed reload rebuilds this panel. The label appears along with its parent.
    Panel1->show();
    fitResourceLayout();
}

void TfmSplash::fitResourceLayout()
{
    // The resource's panel and picture fill the stage; once designed, controls stand where placed.
    if (m_designMode || !m_panel)
        return;
    // The panel goes first because the label takes its size from it. The panel's resize event
    // leads back here through eventFilter; that pass sets the same rectangle, which causes no
    // further resize.
    m_panel->setGeometry(DsnStage1->rect());
    // A label that was moved into another container keeps its place.
    if (m_image && m_image->parentWidget() == m_panel)
        m_image->setGeometry(m_panel->rect());
}

void TfmSplash::clearStage()
{
    // Only direct children are collected, since deleting one also deletes the controls inside it;
    // a nested control in the list would be deleted twice.
    const QList<QWidget *> children = DsnStage1->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
    for (QWidget *child : children)
        delete child;
    // These are plain pointers and must be reset by hand; m_panel and m_image clear themselves.
    Panel1 = nullptr;
    ImgSplash = nullptr;
}

bool TfmSplash::LoadSplashLayout()
{
    std::optional<QByteArray> layout = qiv::shell::SplashFile::read(&m_loadProblem);
    // Returns before clearStage, so without stored data the controls already on the stage stay.
    if (!layout || layout->isEmpty())
        return false;
    clearStage();
    try {
        QBuffer buffer(&*layout);
        buffer.open(QIODevice::ReadOnly);
        TReader reader(&buffer);
        // The layout's controls belong to the form and stand on the stage.
        reader.ReadComponents(this, DsnStage1);
        // The new controls may arrive on a visible stage, where they would stay hidden until
        // shown.
        const QList<QWidget *> read = DsnStage1->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
        for (QWidget *w : read)
            w->show();
        m_loadProblem.clear();
        return true;
    } catch (const std::exception &e) {
        m_loadProblem = QStringLiteral("闪屏文件 %1 不能读取：%2")
                            .arg(qiv::shell::SplashFile::currentPath(), qiv::ui::exceptionMessage(e));
    }
    // A read that failed midway may have left some controls behind, so the stage is emptied again
    // before the panel is rebuilt.
    clearStage();
    buildResourceLayout();
    return false;
}

QString TfmSplash::SaveSplashLayout()
{
    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    // The layout goes to memory first, so the file is written only after SaveToStream has
    // returned.
    DsnStage1->SaveToStream(buffer);
    return qiv::shell::SplashFile::write(buffer.data());
}

void TfmSplash::StartClick()
{
    // Checked here as well as by hiding the menu, because this method is public.
    if (!appUser().IsAdmin)
        return;
    if (m_designMode) {
        leaveDesign();
        SaveSplashLayout();
        return;
    }
    if (qiv::shell::SplashFile::currentPath().isEmpty())
        SaveSplashLayout();
    // On refusal the mode, the caption and the cancel command stay as they were.
    if (!qiv::designer::startFormDesign(this, DsnStage1, nullptr))
        return;
    m_designMode = true;
    Start->setText(QStringLiteral("结束设计"));
    Cancel->setEnabled(true);
}

void TfmSplash::CancelClick()
{
    if (!m_designMode)
        return;
    // Design mode must end before the load: the load deletes the controls being designed, and
    // fitResourceLayout does nothing while m_designMode is set, so a rebuilt panel would not fill
    // the stage.
    leaveDesign();
    LoadSplashLayout();
}

void TfmSplash::leaveDesign()
{
    qiv::designer::endFormDesign(this, nullptr);
    m_designMode = false;
    Start->setText(QStringLiteral("开始设计"));
    Cancel->setEnabled(false);
}

void TfmSplash::DesignToolBarClick()
{
    if (m_designMode)
        qiv::designer::toggleFormDesignTools(this);
}

void TfmSplash::showEvent(QShowEvent *event)
{
    // The rights are read at each show, not at construction, so a dialog made before the user is
    // known still gets the right menu.
    DesignMenuBar->setVisible(appUser().IsAdmin);
    QDialog::showEvent(event);
}

void TfmSplash::SetClientHeight(int height)
{
    resize(width(), height);
}

void TfmSplash::SetClientWidth(int width)
{
    resize(width, height());
}

bool TfmSplash::eventFilter(QObject *watched, QEvent *event)
{
    // The event type first: the guarded pointers cast what they hold, and a control being destroyed
    // still sends events while it is no longer of its class.
    if (event->type() == QEvent::Resize && (watched == DsnStage1 || watched == m_panel))
        fitResourceLayout();
    // In design mode the click passes on to the normal handling, so that working on the picture
    // does not close the dialog.
    if (event->type() == QEvent::MouseButtonRelease && watched == m_image && !m_designMode) {
        close();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void ShowAboutBox(QWidget *parent)
{
    // The flags replace the splash default, so the box opens as a dialog. It lives on the stack
    // and is destroyed once exec returns.
    TfmSplash box(parent, Qt::Dialog | Qt::FramelessWindowHint);
    qiv::ui::refuseEventLoop(QStringLiteral("显示对话框"));
    box.exec();
}
