#pragma once

#include <QtCore/QString>

#include <functional>

class QWidget;
class TCustomDBCell;
class TFieldPropList;
class TSeSkinEngine;

namespace qiv::core {

// Makes the script event editor's window for a table cell without showing it: the field list (or
// none), the skin, the flag and the event to preselect (none when empty) go to the window; nil when
// the window cannot be prepared.
using EventDesignerFactory = std::function<QWidget *(TCustomDBCell &cell, TFieldPropList *fields, TSeSkinEngine *skin,
                                                     bool flag, const QString &eventName)>;

// The event editor lives above the core and installs its factory at start-up; the node views ask
// for the window through here.
void setEventDesignerFactory(EventDesignerFactory factory);
const EventDesignerFactory &eventDesignerFactory();
QWidget *CreateEventDesigner(TCustomDBCell &cell, TFieldPropList *fields, TSeSkinEngine *skin, bool flag,
                             const QString &eventName);

} // namespace qiv::core
