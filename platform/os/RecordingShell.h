#pragma once

#include "platform/os/ServiceReplacement.h"
#include "platform/os/Shell.h"

#include <QtCore/QList>

namespace qiv::os {

// A shell for tests: installed for its own lifetime, it launches nothing, keeps every request and
// answers each with result.
class RecordingShell : public Shell
{
public:
    bool execute(const ShellRequest &request) override;

    QList<ShellRequest> requests;
    bool result = true;

private:
    ServiceReplacement<Shell> m_installed{this};
};

} // namespace qiv::os
