// Reads any bytes as a report layout file. A layout that reads must write and read back equal,
// and prepare into pages without datasets (bands that name one are refused in words).
#include "fuzz/FuzzSupport.h"

#include "platform/report/ReportEngine.h"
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
        const ReportLayout layout = ReportLayoutFile::fromXml(qiv::fuzz::bytesOf(data, size));
        const QByteArray written = ReportLayoutFile::toXml(layout);
        if (!(ReportLayoutFile::fromXml(written) == layout))
            qiv::fuzz::fail("a layout read does not read back as written");
        ReportEngine engine;
        engine.setEvaluator([](const QString &expression, TDataSet *) { return expression; });
        engine.prepare(layout);
    } catch (const EReportError &) {
    }
    return 0;
}
