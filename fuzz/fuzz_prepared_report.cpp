// Reads any bytes as a file of prepared report pages, as the preview's "load" button does. Pages
// that read must write and read back alike: the same pages with the same items in the same places.
#include "fuzz/FuzzSupport.h"

#include "platform/report/PreparedReportFile.h"
#include "platform/report/ReportLayoutFile.h"

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    qiv::fuzz::initialize(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    using namespace qiv::report;
    try {
        const PreparedReport report = PreparedReportFile::fromXml(qiv::fuzz::bytesOf(data, size));
        const PreparedReport back = PreparedReportFile::fromXml(PreparedReportFile::toXml(report));
        if (back.title != report.title || back.pages.size() != report.pages.size())
            qiv::fuzz::fail("prepared pages do not read back as written");
        for (qsizetype p = 0; p < report.pages.size(); ++p) {
            const QList<PreparedItem> &a = report.pages[p].items;
            const QList<PreparedItem> &b = back.pages[p].items;
            if (a.size() != b.size() || report.pages[p].size != back.pages[p].size)
                qiv::fuzz::fail("a prepared page does not read back as written");
            for (qsizetype i = 0; i < a.size(); ++i)
                if (a[i].kind != b[i].kind || a[i].rect != b[i].rect || a[i].text != b[i].text || a[i].checked != b[i].checked)
                    qiv::fuzz::fail("a prepared item does not read back as written");
        }
    } catch (const EReportError &) {
    }
    return 0;
}
