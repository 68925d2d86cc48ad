// Reads any bytes as a recordset another program saved: either a clear refusal, or columns and
// records that fit each other, which an ADO dataset then opens and walks.
#include "fuzz/FuzzSupport.h"

#include "platform/data/EDatabaseError.h"
#include "platform/data/SavedRecordset.h"
#include "platform/data/TADODataSet.h"
#include "platform/data/TField.h"
#include "platform/data/TFields.h"


extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    qiv::fuzz::initialize(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray input = qiv::fuzz::bytesOf(data, size);
    qiv::data::SavedRecordset parsed;
    try {
        parsed = qiv::data::parseSavedRecordset(input);
    } catch (const EDatabaseError &) {
        return 0;
    }
    for (const qiv::data::Record &r : parsed.records)
        if (r.size() != parsed.columns.size())
            qiv::fuzz::fail("a record does not fit the columns");

    const QString path = qiv::fuzz::writeInputFile(QStringLiteral("fuzz.xml"), input);
    try {
        TADODataSet ds;
        ds.LoadFromFile(path);
        if (ds.RecordCount() != parsed.records.size())
            qiv::fuzz::fail("the dataset does not hold the records read");
        for (ds.First(); !ds.Eof(); ds.Next())
            for (TField *f : ds.Fields()->list())
                f->AsString();
    } catch (const Exception &) {
        // A dataset may still refuse what it cannot hold; it says so.
    }
    return 0;
}
