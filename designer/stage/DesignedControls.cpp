#include "designer/stage/DesignedControls.h"

#include "platform/vcl/ClassRegistry.h"

#include <QtCore/QMetaClassInfo>
#include <QtCore/QMetaProperty>
#include <QtWidgets/QWidget>

namespace qiv::designer {

namespace {

constexpr char designAidProperty[] = "qivDesignAid";

// The container classes of the platform whose controls hold other controls.
constexpr const char *containerClasses[] = {"TDsnStage", "TPanel", "TGroupBox", "TScrollBox", "TTabSheetes",
                                            "TTabSheet", "TForm"};

} // namespace

void markDesignAid(QWidget *widget)
{
    widget->setProperty(designAidProperty, true);
}

bool isDesignAid(const QObject *object)
{
    return object && object->property(designAidProperty).toBool();
}

void captionFollowsName(QObject *control, const QString &oldName)
{
    if (!control || oldName.isEmpty())
        return;
    const QMetaObject *meta = control->metaObject();
    for (const char *name : {"Caption", "Text"}) {
        const int index = meta->indexOfProperty(name);
        if (index < 0)
            continue;
        const QMetaProperty property = meta->property(index);
        if (property.metaType() == QMetaType::fromType<QString>() && property.isWritable()
            && property.read(control).toString() == oldName)
            property.write(control, control->objectName());
        return;
    }
}

bool isDesignedControl(const QWidget *widget, const qiv::vcl::ClassRegistry &registry)
{
    return widget && !isDesignAid(widget) && !widget->objectName().isEmpty()
        && registry.findClassOf(widget->metaObject());
}

bool acceptsControls(const QWidget *control)
{
    if (!control)
        return false;
    // A class says it itself where it tells otherwise than its container base (the data navigator
    // is a panel that takes no controls).
    const QMetaObject *meta = control->metaObject();
    const int info = meta->indexOfClassInfo("AcceptsControls");
    if (info >= 0)
        return qstrcmp(meta->classInfo(info).value(), "true") == 0;
    for (const char *name : containerClasses) {
        if (control->inherits(name))
            return true;
    }
    return false;
}

QPoint snapToGrid(QPoint p, int stepX, int stepY)
{
    // Integer division truncates toward zero, as the grid must.
    if (stepX > 0)
        p.setX(stepX * (p.x() / stepX));
    if (stepY > 0)
        p.setY(stepY * (p.y() / stepY));
    return p;
}

} // namespace qiv::designer
