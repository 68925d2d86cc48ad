#pragma once

#include "platform/report/ReportLayout.h"

#include "platform/text/Exception.h"
#include "platform/text/RegularFile.h"

#include <QtCore/QByteArray>
#include <QtCore/QString>

namespace qiv::report {

// A layout that cannot be read or written; Message says why, in Chinese.
QIV_DECLARE_EXCEPTION(EReportError, Exception)

// The layout file: readable XML of our own, UTF-8. Reading checks every number and name against
// what a layout can hold and refuses the whole file on the first fault, so nothing half-read
// reaches the engine.
class ReportLayoutFile
{
public:
    // Limits a file may not pass (a layout an administrator draws stays far below them).
    static constexpr int kMaxPages = 100;
    static constexpr int kMaxItems = 20000;
    static constexpr double kMaxPaperMm = 5000;

    static ReportLayout fromXml(const QByteArray &bytes);
    static QByteArray toXml(const ReportLayout &layout);
    // Raise EReportError for a file that cannot be opened, read or written.
    // stamp (when given) gets the version of the file read.
    static ReportLayout load(const QString &fileName, qiv::text::FileStamp *stamp = nullptr);
    static void save(const ReportLayout &layout, const QString &fileName);
    // Saves over the version of the file its editor read (read; none: where no file stood) and
    // true, with stamp the saved file's; false, with nothing written and stamp what stands there
    // now, when another program saved or removed it since. Without read it saves over whatever
    // stands there (a name the user chose to replace). Raises EReportError as save does.
    static bool saveOver(const ReportLayout &layout, const QString &fileName, const qiv::text::FileStamp *read,
                         qiv::text::FileStamp &stamp);
};

} // namespace qiv::report
