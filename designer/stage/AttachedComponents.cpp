/*
 * Collects a form's tagged direct children into one byte stream and puts it into the table or
 * query cell. The store step builds the stream, which in turn writes one record per matching
 * child.
 */
#include "designer/stage/AttachedComponents.h"

#include "core/TQueryTableCell.h"
#include "core/TTableCell.h"
#include "platform/vcl/ClassRegistry.h"
#include "platform/vcl/Component.h"
#include "platform/vcl/TWriter.h"

#include <QtCore/QBuffer>

namespace qiv::designer {

void WriteAttachedComponent(QIODevice &Stream, QObject *Form, QObject *Component)
{
    // A new writer per component puts the signature before each record, not just before the first.
    TWriter writer(&Stream);
    writer.SetRoot(Form);
    writer.WriteSignature();
    writer.WriteComponent(Component);
}

QByteArray attachedComponentStream(QObject *Form)
{
    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    if (Form) {
        const QList<QObject *> children = Form->findChildren<QObject *>(Qt::FindDirectChildrenOnly);
        for (QObject *child : children) {
            if (qiv::vcl::componentTag(child) == kAttachedTag)
                WriteAttachedComponent(buffer, Form, child);
        }
    }
    // The terminator is written even for a null form, so the result is never empty.
    buffer.putChar('\0');
    return buffer.data();
}

bool storeAttachedComponents(TCustomDBCell *Cell, QObject *Form)
{
    if (auto *table = qobject_cast<TTableCell *>(Cell)) {
        table->SetTEMPLATEPROPS(attachedComponentStream(Form));
        return true;
    }
    if (auto *query = qobject_cast<TQueryTableCell *>(Cell)) {
        query->SetTemplateProps(attachedComponentStream(Form));
        return true;
    }
    return false;
}

} // namespace qiv::designer
