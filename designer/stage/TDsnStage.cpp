#include "designer/stage/TDsnStage.h"

#include "designer/stage/DesignedControls.h"

#include "platform/text/RegularFile.h"
#include "platform/ui/Guarded.h"
#include "platform/vcl/ClassRegistry.h"
#include "platform/vcl/Component.h"
#include "platform/vcl/EFilerError.h"
#include "platform/vcl/TReader.h"
#include "platform/vcl/TWriter.h"

#include <QtCore/QBuffer>
#include <QtCore/QMetaObject>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QMenu>

namespace {

// Keeps design mode off while the stage's controls are replaced, and on again afterwards only
// when the replacing went through: a failed load ends outside design mode.
class DesignPause
{
public:
    explicit DesignPause(qiv::designer::DsnStageController *controller)
        : m_controller(controller), m_wasOn(controller && controller->designing())
    {
        if (m_wasOn)
            m_controller->setDesigning(false);
    }
    void resume()
    {
        if (m_wasOn)
            m_controller->setDesigning(true);
    }

private:
    qiv::designer::DsnStageController *m_controller;
    bool m_wasOn;
};

} // namespace

TDsnStage::TDsnStage(QWidget *parent) : QWidget(parent), m_rubberband(new TRubberband(this))
{
    m_rubberband->setObjectName(QStringLiteral("Rubberband"));
    setFocusPolicy(Qt::StrongFocus);
}

TDsnStage::~TDsnStage() = default;

QWidget *TDsnStage::form() const
{
    return m_form ? m_form.data() : window();
}

void TDsnStage::Cut()
{
    if (m_controller)
        m_controller->cutToClipboard();
}

void TDsnStage::Copy()
{
    if (m_controller)
        m_controller->copyToClipboard();
}

void TDsnStage::Paste()
{
    if (m_controller)
        m_controller->pasteFromClipboard();
}

void TDsnStage::Delete()
{
    if (m_controller)
        m_controller->deleteSelection();
}

bool TDsnStage::CanCopy() const
{
    return m_controller && m_controller->canCopy();
}

bool TDsnStage::CanPaste() const
{
    return m_controller && m_controller->canPaste();
}

QWidget *TDsnStage::Targets(int Index) const
{
    if (!m_controller || Index < 0 || Index >= m_controller->targetsCount())
        return nullptr;
    return m_controller->target(Index);
}

int TDsnStage::TargetsCount() const
{
    return m_controller ? m_controller->targetsCount() : -1;
}

void TDsnStage::UpdateControl()
{
    if (m_controller)
        m_controller->updateSelection();
}

QList<QWidget *> TDsnStage::childControls() const
{
    QList<QWidget *> controls = findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
    // Handles and outlines belong to the designer, not to the layout; a widget whose class no
    // layout can name would make the layout unreadable.
    const qiv::vcl::ClassRegistry &registry = classRegistry();
    controls.removeIf([&registry](const QWidget *child) {
        return qiv::designer::isDesignAid(child) || !registry.findClassOf(child->metaObject());
    });
    return controls;
}

const qiv::vcl::ClassRegistry &TDsnStage::classRegistry() const
{
    return m_registry ? *m_registry : qiv::vcl::ClassRegistry::global();
}

void TDsnStage::WriteControl(TWriter &Writer, QWidget *Control)
{
    Writer.WriteSignature();
    Writer.WriteComponent(Control);
}

void TDsnStage::SaveToStream(QIODevice &Stream)
{
    if (m_controller)
        m_controller->clearSelection();
    TWriter writer(&Stream);
    if (m_registry)
        writer.setRegistry(m_registry);
    writer.SetRoot(form());
    for (QWidget *control : childControls())
        WriteControl(writer, control);
    writer.WriteListEnd();
}

void TDsnStage::SaveToFile(const QString &FileName)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    SaveToStream(buffer);
    // Whole or not at all, never through a link nor into a file with a second name.
    QString reason;
    if (qiv::text::saveWholeFile(FileName, buffer.data(), true, &reason) == qiv::text::NewFile::Failed)
        throw EWriteError(QStringLiteral("%1: %2").arg(FileName, reason));
}

QString TDsnStage::uniqueName(const QObject *form, const QObject *component, const QString &name)
{
    if (name.isEmpty() || !qiv::vcl::findOwnedComponent(form, name, component))
        return name;
    const QString base = QString::fromLatin1(component->metaObject()->className()).mid(1);
    for (int counter = 1;; ++counter) {
        const QString candidate = QStringLiteral("%1%2").arg(base).arg(counter);
        if (!qiv::vcl::findOwnedComponent(form, candidate, component))
            return candidate;
    }
}

void TDsnStage::ReadControls(QIODevice &Stream)
{
    const QList<QWidget *> old = childControls();
    for (auto it = old.crbegin(); it != old.crend(); ++it)
        delete *it;

    QWidget *owner = form();
    TReader reader(&Stream);
    if (m_registry)
        reader.setRegistry(m_registry);
    reader.SetPosition(0);
    reader.OnSetName = [this, owner](TReader &, QObject *component, QString &name) {
        name = uniqueName(owner, component, name);
        // The component is named only after this hook; the loading handler sees the final name.
        component->setObjectName(name);
        if (OnControlLoading)
            OnControlLoading(this, component);
        QMetaObject::invokeMethod(
            this,
            [this, loaded = QPointer<QObject>(component)] {
                if (loaded && OnControlLoaded)
                    OnControlLoaded(this, loaded);
            },
            Qt::QueuedConnection);
    };
    // A property the control no longer has, or a value of the wrong kind, is skipped: a layout
    // outlives the versions of the controls it was made with.
    reader.OnError = [](TReader &, const QString &, bool &handled) { handled = true; };
    reader.ReadComponents(owner, this);
    // Controls made under a stage already on screen stay hidden until shown; one the layout
    // itself hid stays hidden.
    for (QWidget *control : childControls())
        if (!control->testAttribute(Qt::WA_WState_ExplicitShowHide))
            control->show();
}

void TDsnStage::LoadFromStream(QIODevice &Stream)
{
    DesignPause pause(m_controller);
    ReadControls(Stream);
    controlsRead();
    pause.resume();
}

void TDsnStage::controlsRead()
{
    if (m_controlsRead)
        m_controlsRead(*this);
}

void TDsnStage::LoadFromFile(const QString &FileName)
{
    try {
        std::optional<QByteArray> bytes = qiv::text::readRegularFile(FileName);
        if (!bytes)
            throw EReadError(FileName);
        QBuffer buffer(&*bytes);
        buffer.open(QIODevice::ReadOnly);
        LoadFromStream(buffer);
    } catch (const std::exception &) {
        throw EReadError(FileName + QStringLiteral(" can not be read"));
    }
}

void TDsnStage::CheckLayout(QIODevice &Stream) const
{
    TReader reader(&Stream);
    if (m_registry)
        reader.setRegistry(m_registry);
    reader.CheckComponents();
}

void TDsnStage::ReplaceLayout(const QByteArray &Layout)
{
    const bool designing = m_controller && m_controller->designing();
    QBuffer before;
    before.open(QIODevice::ReadWrite);
    SaveToStream(before);
    QByteArray layout = Layout;
    QBuffer buffer(&layout);
    buffer.open(QIODevice::ReadOnly);
    try {
        LoadFromStream(buffer);
    } catch (const std::exception &) {
        // The layout of before was written by this stage a moment ago, so it reads back.
        LoadFromStream(before);
        if (m_controller && designing != m_controller->designing())
            m_controller->setDesigning(designing);
        throw;
    }
}

void TDsnStage::keyPressEvent(QKeyEvent *event)
{
    if (event->modifiers() & Qt::ControlModifier) {
        // A paste of damaged data or an unreadable undo step is reported, never let into Qt.
        switch (event->key()) {
        case Qt::Key_C: qiv::ui::guarded(this, [this] { Copy(); }); return;
        case Qt::Key_X: qiv::ui::guarded(this, [this] { Cut(); }); return;
        case Qt::Key_V: qiv::ui::guarded(this, [this] { Paste(); }); return;
        case Qt::Key_Z:
            if (m_controller)
                qiv::ui::guarded(this, [this] { m_controller->showUndoSteps(); });
            return;
        default: break;
        }
    }
    QWidget::keyPressEvent(event);
}

void TDsnStage::keyReleaseEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Delete && !event->isAutoRepeat())
        qiv::ui::guarded(this, [this] { Delete(); });
    QWidget::keyReleaseEvent(event);
}
