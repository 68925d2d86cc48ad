#include "designer/stage/DesignedControls.h"

#include "platform/vcl/ClassRegistry.h"

#include <QtCore/QMetaClassInfo>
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

bool isDesignedControl(const QWidget *widget, const qiv::vcl::ClassRegistry &registry)
{
    return widget && !isDesignAid(widget) && !widget->objectName().isEmpty()
        && registry.findClassOf(widget->metaObject());
}

bool acceptsControls(const QWidget *control)
{
    if (!control)
        return false;
    for (const char *name : containerClasses) {
        if (control->inherits(name))
            return true;
    }
    const QMetaObject *meta = control->metaObject();
    const int info = meta->indexOfClassInfo("AcceptsControls");
    return info >= 0 && qstrcmp(meta->classInfo(info).value(), "true") == 0;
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
