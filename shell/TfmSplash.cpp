/*
 * Shows a dialog with a stage above a coloured strip, where the stage holds either a layout read
 * from the splash file or the built-in content. The constructor builds the built-in content first
 * and then tries the file, so there is something to show whatever the file holds. A load that
 * fails partway clears the stage and builds that content again. Saving goes the other way and
 * writes the stage's direct children as a stream of components.
 */
#include "shell/TfmSplash.h"

#include "shell/SplashFile.h"

#include "platform/ui/MessageService.h"
#include "platform/vcl/ClassRegistry.h"
#include "platform/vcl/TReader.h"
#include "platform/vcl/TWriter.h"

#include <QtCore/QBuffer>
#include <QtGui/QMouseEvent>
#include <QtWidgets/QFrame>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

namespace {

// The strip's colour, 15323599 in the platform's blue-green-red order.
const QColor kStripColor(0xCF, 0xD0, 0xE9);
constexpr int kStripHeight = 40;

} // namespace

TfmSplash::TfmSplash(QWidget *parent, Qt::WindowFlags flags) : QDialog(parent, flags)
{
    setObjectName(QStringLiteral("fmSplash"));
    setWindowTitle(QStringLiteral("关于"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    DsnStage1 = new QWidget(this);
    DsnStage1->setObjectName(QStringLiteral("DsnStage1"));
    layout->addWidget(DsnStage1, 1);
    Panel2 = new QFrame(this);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    Panel2->setFixedHeight(kStripHeight);
    Panel2->setAutoFillBackground(true);
    QPalette strip = Panel2->palette();
    strip.setColor(QPalette::Window, kStripColor);
    Panel2->setPalette(strip);
    layout->addWidget(Panel2);
    // Must exist before buildResourceLayout runs, because that adds its panel through
    // DsnStage1->layout().
    auto *stageLayout = new QVBoxLayout(DsnStage1);
    stageLayout->setContentsMargins(0, 0, 0, 0);
    buildResourceLayout();
    resize(398, 353);
    LoadSplashLayout();
}

void TfmSplash::buildResourceLayout()
{
    Panel1 = new QFrame(DsnStage1);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setAutoFillBackground(true);
    QPalette light = Panel1->palette();
    light.setColor(QPalette::Window, light.color(QPalette::Light));
    Panel1->setPalette(light);
    auto *inner = new QVBoxLayout(Panel1);
    inner->setContentsMargins(0, 0, 0, 0);
    ImgSplash = new QLabel(QStringLiteral("Qiv信息平台"), Panel1);
    ImgSplash->setObjectName(QStringLiteral("ImgSplash"));
    ImgSplash->setAlignment(Qt::AlignCenter);
    // Twice the program's font, whichever unit that font is given in.
    QFont f = ImgSplash->font();
    // The pixel size is -1 for a font given in points, so such a font takes the other branch.
    if (f.pixelSize() > 0)
        f.setPixelSize(f.pixelSize() * 2);
    else
        f.setPointSizeF(f.pointSizeF() * 2);
    ImgSplash->setFont(f);
    // A plain label has no click signal, so its mouse events are caught in eventFilter.
    ImgSplash->installEventFilter(this);
    inner->addWidget(ImgSplash);
    DsnStage1->layout()->addWidget(Panel1);
}

void TfmSplash::clearStage()
{
    // Direct children are enough, since deleting a widget deletes what is inside it. The stage's
    // layout is no widget, so it stays for the next content.
    const QList<QWidget *> children = DsnStage1->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
    for (QWidget *child : children)
        delete child;
    // Both pointed into the widgets just deleted. Null also keeps eventFilter from matching a
    // stale address.
    Panel1 = nullptr;
    ImgSplash = nullptr;
}

bool TfmSplash::LoadSplashLayout()
{
    std::optional<QByteArray> layout = qiv::shell::SplashFile::read(&m_loadProblem);
    // A missing file and an empty one both end here, before the stage is touched, so the content
    // on show stays.
    if (!layout || layout->isEmpty())
        return false;
    clearStage();
    try {
        // The buffer reads the bytes held in layout without copying them, so layout has to outlive
        // the reader.
        QBuffer buffer(&*layout);
        buffer.open(QIODevice::ReadOnly);
        TReader reader(&buffer);
        // The layout's controls belong to the form and stand on the stage.
        reader.ReadComponents(this, DsnStage1);
        const QList<QWidget *> read = DsnStage1->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
        // Qt keeps a child hidden when it is added to a parent already on screen, so loading into
        // an open form needs this.
        for (QWidget *w : read)
            w->show();
        m_loadProblem.clear();
        return true;
    } catch (const std::exception &e) {
        m_loadProblem = QStringLiteral("闪屏文件 %1 不能读取：%2")
                            .arg(qiv::shell::SplashFile::currentPath(), qiv::ui::exceptionMessage(e));
    }
    // An exception can leave some of the controls on the stage, so it is emptied before the
    // built-in content returns.
    clearStage();
    buildResourceLayout();
    return false;
}

QString TfmSplash::SaveSplashLayout()
{
    QByteArray layout;
    QBuffer buffer(&layout);
    buffer.open(QIODevice::WriteOnly);
    TWriter writer(&buffer);
    writer.SetRoot(this);
    const QList<QWidget *> children = DsnStage1->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
    for (QWidget *child : children) {
        // A control without a name, or of a class the writer's registry doesn't know, is left out
        // of the file without notice.
        if (child->objectName().isEmpty() || !writer.registry().findClassOf(child->metaObject()))
            continue;
        writer.WriteSignature();
        writer.WriteComponent(child);
    }
    // One end mark closes the whole list, whereas the signature is repeated before each component.
    writer.WriteListEnd();
    return qiv::shell::SplashFile::write(layout);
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
    if (watched == ImgSplash && event->type() == QEvent::MouseButtonRelease) {
        close();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void ShowAboutBox(QWidget *parent)
{
    // Passing the flags replaces the constructor's splash-screen default with a dialog window.
    TfmSplash box(parent, Qt::Dialog | Qt::FramelessWindowHint);
    box.exec();
}
