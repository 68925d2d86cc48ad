/*
 * Creates cells from their meta-objects and gives every cell its default behaviour. A TCellClass
 * is either nil or holds the meta-object of a TAdvCell descendant, and Create relies on that. The
 * virtual operations here do nothing or return a fixed answer, so a descendant overrides just
 * those it supports.
 */
#include "core/TAdvCell.h"

#include "core/NodePayload.h"

#include "platform/text/Exception.h"

#include <QtCore/QMetaClassInfo>

TCellClass TCellClass::fromMetaObject(const QMetaObject *metaObject)
{
    // inherits() also accepts TAdvCell's own meta-object, so the base class counts as a cell
    // class.
    if (!metaObject || !metaObject->inherits(&TAdvCell::staticMetaObject))
        return TCellClass();
    return TCellClass(metaObject);
}

TAdvCell *TCellClass::Create() const
{
    if (!m_metaObject)
        return nullptr;
    QObject *made = m_metaObject->newInstance(Q_ARG(QObject *, nullptr));
    if (!made) {
        // A cell class without its invokable constructor is a programming error; say which.
        throw Exception(QStringLiteral("Cannot create a %1: it declares no Q_INVOKABLE constructor taking its parent")
                            .arg(QLatin1String(m_metaObject->className())));
    }
    // The cast needs no check, because both ways of making a non-nil TCellClass admit only cell
    // classes.
    return static_cast<TAdvCell *>(made);
}

QString TCellClass::CellLabel() const
{
    if (!m_metaObject)
        return QString();
    // The lookup includes base classes, which is how a label is inherited; -1 means none declares
    // one.
    const int index = m_metaObject->indexOfClassInfo("CellLabel");
    return index < 0 ? QString() : QString::fromUtf8(m_metaObject->classInfo(index).value());
}

TAdvCell::TAdvCell(QObject *parent) : QObject(parent) {}

QString TAdvCell::NodeCaption() const
{
    if (!m_caption.isEmpty())
        return m_caption;
    // The result is empty when the parent is unset, already destroyed or not a NodePayload.
    const auto *node = qobject_cast<const qiv::core::NodePayload *>(m_parent.data());
    return node ? node->nodeCaption() : QString();
}

TAdvCell::~TAdvCell() = default;

void TAdvCell::Changed()
{
    if (OnChanged)
        OnChanged(this);
}

void TAdvCell::Store(TWriter &) {}

void TAdvCell::Load(TReader &) {}

bool TAdvCell::CanEditLabel()
{
    return true;
}

bool TAdvCell::Design(TSeSkinEngine *)
{
    return true;
}

void TAdvCell::Run() {}

QWidget *TAdvCell::RunForm(const QString &, TSeSkinEngine *, bool)
{
    return nullptr;
}

void TAdvCell::StopForm(QWidget *) {}
