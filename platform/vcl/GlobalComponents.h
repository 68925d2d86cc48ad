#pragma once

#include <QtCore/QString>
#include <QtCore/QStringView>

#include <functional>

class QObject;

// Components of another form, which a stream names as "Form.Component" (a control of a designed
// layout showing the main window's icon list): the form is found by name among the program's
// forms through a finder that the windowing layer installs once at start-up; without one no form
// is found, and such references are neither written nor resolved.
namespace qiv::vcl {

using GlobalFormFinder = std::function<QObject *(QStringView name)>;
void setGlobalFormFinder(GlobalFormFinder finder);
// The component that a "Form.Component" name stands for; nullptr for any other name.
QObject *findGlobalComponent(QStringView qualifiedName);
// The "Form.Component" name of a component of a form that findGlobalComponent finds again; empty
// when there is none.
QString globalComponentName(const QObject *component);

} // namespace qiv::vcl
