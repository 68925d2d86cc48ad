/*
 * Builds XML that grows hugely when expanded.
 */
#include "tests/text/HostileXml_helper.h"

namespace qiv::test {

QByteArray expandingEntityXml(const QByteArray &before, const QByteArray &after, int references)
{
    QByteArray xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE d [<!ENTITY e \"" + QByteArray(4000, 'x') + "\">]>\n";
    xml += before;
    // 2000 references take 6,000 bytes here and expand to 8,000,000 characters.
    for (int i = 0; i < references; ++i)
        xml += "&e;";
    return xml + after;
}

} // namespace qiv::test
