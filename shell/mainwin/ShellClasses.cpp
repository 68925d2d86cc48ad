/*
 * Enters the bar's button and both divider classes in the registry given, each under QWidget;
 * TMyDivider needs its own entry although it derives from TKsSpeedDivider.
 */
#include "shell/mainwin/ShellClasses.h"

#include "shell/mainwin/TKsSpeedDivider.h"
#include "shell/mainwin/TSeSkinSpeedButton.h"

#include "platform/vcl/ClassRegistry.h"

#include <QtWidgets/QWidget>

namespace qiv::shell {

void registerShellClasses(qiv::vcl::ClassRegistry &registry)
{
    registry.RegisterClass<TSeSkinSpeedButton, QWidget>();
    registry.RegisterClass<TKsSpeedDivider, QWidget>();
    registry.RegisterClass<TMyDivider, QWidget>();
}

} // namespace qiv::shell
