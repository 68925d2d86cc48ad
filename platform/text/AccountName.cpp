#include "platform/text/AccountName.h"

#include <pwd.h>

namespace qiv::text {

QString accountName(uint id)
{
    // getpwuid_r: the login and a thread may look accounts up at the same time.
    struct passwd entry = {};
    struct passwd *found = nullptr;
    char buffer[4096];
    if (::getpwuid_r(uid_t(id), &entry, buffer, sizeof buffer, &found) == 0 && found && found->pw_name)
        return QString::fromLocal8Bit(found->pw_name);
    return QString::number(id);
}

} // namespace qiv::text
