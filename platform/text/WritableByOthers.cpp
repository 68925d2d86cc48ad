/*
 * Answers from a mode's bits alone, by masking; no file is touched.
 */
#include "platform/text/WritableByOthers.h"

#include <sys/stat.h>

namespace qiv::text {

bool writableByOthers(uint mode)
{
    return (mode & (S_IWGRP | S_IWOTH)) != 0;
}

QString modeText(uint mode)
{
    static const char letters[] = "rwxrwxrwx";
    QString shown;
    // Starts at the owner's read bit: bit 4 tests 0020, the group's w.
    for (int bit = 0; bit < 9; ++bit)
        shown += (mode & (0400u >> bit)) ? QLatin1Char(letters[bit]) : QLatin1Char('-');
    return QStringLiteral("%1（%2）").arg(mode & 07777, 4, 8, QLatin1Char('0')).arg(shown);
}

} // namespace qiv::text
