/*
 * Writes component trees to a byte stream, reads them back and creates controls by class name, all
 * through one registry, so that writer and reader agree on the classes.
 */
#include "tests/controls/ControlRegistry_helper.h"

#include "controls/ControlClasses.h"
#include "platform/vcl/ClassRegistry.h"
#include "platform/vcl/TReader.h"
#include "platform/vcl/TWriter.h"

#include <QtCore/QBuffer>
#include <QtWidgets/QWidget>

namespace qiv::test {

namespace {

qiv::vcl::ClassRegistry &controlRegistry()
{
    static qiv::vcl::ClassRegistry registry;
    // Registers on the first call only; TDBEdit stands as the sign that it has been done.
    if (!registry.FindClass(u"TDBEdit"))
        qiv::controls::registerControlClasses(registry);
    return registry;
}

} // namespace

QByteArray writeStream(QObject *root)
{
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    {
        // The writer's scope ends before the bytes are taken, so nothing it still does on
        // destruction is missed.
        TWriter writer(&out);
        writer.setRegistry(&controlRegistry());
        writer.WriteRootComponent(root);
    }
    return out.data();
}

std::unique_ptr<QObject> readStream(const QByteArray &stream)
{
    QBuffer in;
    in.setData(stream);
    in.open(QIODevice::ReadOnly);
    TReader reader(&in);
    reader.setRegistry(&controlRegistry());
    return std::unique_ptr<QObject>(reader.ReadRootComponent(nullptr));
}

std::unique_ptr<QObject> streamCopy(QObject *root)
{
    return readStream(writeStream(root));
}

QWidget *createControl(const QString &className, QWidget *parent)
{
    // Null if the registered class is not a widget.
    return qobject_cast<QWidget *>(controlRegistry().GetClass(className).factory(parent));
}

} // namespace qiv::test
