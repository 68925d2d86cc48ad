/*
 * Works on its own copy of the path: "a\b" becomes "a/b".
 */
#include "platform/os/LocalPath.h"

namespace qiv::os {

QString localPath(QString path)
{
    return path.replace(QLatin1Char('\\'), QLatin1Char('/'));
}

} // namespace qiv::os
