/*
 * Looks up the machine's name in the registry through a read-only key and returns an empty string
 * when that key cannot be opened.
 */
#include "shell/mainwin/ComputerName.h"

#include "platform/os/TRegistry.h"

QString ReadComputerName()
{
    TRegistry reg;
    reg.SetRootKey(HKEY_LOCAL_MACHINE);
    if (!reg.OpenKeyReadOnly(QStringLiteral("\\System\\CurrentControlSet\\Control\\ComputerName\\ComputerName")))
        return QString();
    return reg.ReadString(QStringLiteral("ComputerName"));
}
