/*
 * Supplies the events page with event names and handlers, and lets another library replace that
 * source. The base class answers with a built-in list, no handlers and no editor.
 * inspectorEventHost() chooses between the installed host and a static base object on each call,
 * so a replacement counts from the next call on.
 */
#include "designer/inspector/InspectorEventHost.h"

#include "controls/grid/TDBGrid.h"

#include <QtWidgets/QWidget>

namespace qiv::designer {

namespace {

std::unique_ptr<InspectorEventHost> &installedHost()
{
    static std::unique_ptr<InspectorEventHost> host;
    return host;
}

} // namespace

QStringList InspectorEventHost::eventNames(const QObject *component) const
{
    return defaultEventNames(component);
}

QString InspectorEventHost::handlerName(const QObject *, const QString &) const
{
    return QString();
}

void InspectorEventHost::unlink(QObject *, const QString &) {}

bool InspectorEventHost::showEventDesigner(TCustomDBCell *, const QString &)
{
    return false;
}

InspectorEventHost &inspectorEventHost()
{
    static InspectorEventHost builtIn;
    return installedHost() ? *installedHost() : builtIn;
}

void setInspectorEventHost(std::unique_ptr<InspectorEventHost> host)
{
    // Destroys the previous host, so a reference taken earlier from inspectorEventHost() must not
    // be used afterwards.
    installedHost() = std::move(host);
}

QStringList defaultEventNames(const QObject *component)
{
    // Null and objects that are not widgets have no events here.
    if (!qobject_cast<const QWidget *>(component))
        return {};
    QStringList names{QStringLiteral("OnChange"), QStringLiteral("OnClick"), QStringLiteral("OnDblClick"),
                      QStringLiteral("OnEnter"), QStringLiteral("OnExit"), QStringLiteral("OnKeyDown"),
                      QStringLiteral("OnKeyPress"), QStringLiteral("OnKeyUp"), QStringLiteral("OnMouseDown"),
                      QStringLiteral("OnMouseMove"), QStringLiteral("OnMouseUp")};
    if (qobject_cast<const TDBGrid *>(component))
        names << QStringLiteral("OnCellClick") << QStringLiteral("OnColEnter") << QStringLiteral("OnColExit")
              << QStringLiteral("OnDrawColumnCell") << QStringLiteral("OnTitleClick");
    // Sorted after the grid's names are added, so they mix with the common ones: OnCellClick comes
    // before OnChange.
    names.sort(Qt::CaseInsensitive);
    return names;
}

} // namespace qiv::designer
