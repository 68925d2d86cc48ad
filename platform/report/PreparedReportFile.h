#pragma once

#include "platform/report/PreparedReport.h"

#include <QtCore/QByteArray>
#include <QtCore/QString>

class QIODevice;

namespace qiv::report {

// Prepared pages kept in a file, as the preview saves them and loads them back to show or print
// later without the data: readable XML of our own, UTF-8, pictures (and charts) as PNG in base64.
// Reading checks every value and refuses the whole file on the first fault (EReportError, in
// Chinese).
class PreparedReportFile
{
public:
    static constexpr const char *kSuffix = "qpp";
    static constexpr int kMaxPages = 100000;
    static constexpr int kMaxItems = 5000000;

    static PreparedReport fromXml(const QByteArray &bytes);
    static QByteArray toXml(const PreparedReport &report);
    // The XML of toXml written into out as it is made.
    static void writeXml(const PreparedReport &report, QIODevice &out);
    static PreparedReport load(const QString &fileName);
    static void save(const PreparedReport &report, const QString &fileName);
};

} // namespace qiv::report
