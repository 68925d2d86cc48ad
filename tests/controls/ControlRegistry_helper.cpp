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
    if (!registry.FindClass(u"TDBEdit"))
        qiv::controls::registerControlClasses(registry);
    return registry;
}

} // namespace

std::unique_ptr<QObject> streamCopy(QObject *root)
{
    qiv::vcl::ClassRegistry &registry = controlRegistry();
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    {
        TWriter writer(&out);
        writer.setRegistry(&registry);
        writer.WriteRootComponent(root);
    }
    QBuffer in;
    in.setData(out.data());
    in.open(QIODevice::ReadOnly);
    TReader reader(&in);
    reader.setRegistry(&registry);
    return std::unique_ptr<QObject>(reader.ReadRootComponent(nullptr));
}

QWidget *createControl(const QString &className, QWidget *parent)
{
    return qobject_cast<QWidget *>(controlRegistry().GetClass(className).factory(parent));
}

} // namespace qiv::test
