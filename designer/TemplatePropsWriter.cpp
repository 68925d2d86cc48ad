/*
 * Serialises the components attached to a form into a byte array. Direct children that carry
 * attachedTag become one signed record each, and the list end is written even for a null form, so
 * the result is not empty.
 */
#include "designer/TemplatePropsWriter.h"

#include "platform/vcl/Component.h"
#include "platform/vcl/TWriter.h"

#include <QtCore/QBuffer>
#include <QtCore/QObject>

namespace qiv::designer {

void WriteAttachedComponent(QIODevice &stream, QObject *component, QObject *form)
{
    TWriter writer(&stream);
    writer.SetRoot(form);
    writer.WriteSignature();
    writer.WriteComponent(component);
}

QByteArray writeTemplateProps(QObject *form)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (form) {
        for (QObject *child : form->children()) {
            if (qiv::vcl::componentTag(child) == attachedTag)
                WriteAttachedComponent(buffer, child, form);
        }
    }
    TWriter end(&buffer);
    end.WriteListEnd();
    return bytes;
}

} // namespace qiv::designer
