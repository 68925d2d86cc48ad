#pragma once

#include <QtCore/QString>

// The computer name from the registry store (HKEY_LOCAL_MACHINE
// "\System\CurrentControlSet\Control\ComputerName\ComputerName", value "ComputerName"), opened
// without creating it; empty when the key or the value is missing.
QString ReadComputerName();
