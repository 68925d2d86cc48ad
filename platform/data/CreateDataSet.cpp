/*
 * Creates a dataset from field definitions, refusing one that is already open and one whose fkData
 * fields yield no definitions either.
 */
#include "platform/data/CreateDataSet.h"

#include "platform/data/DataMessages.h"
#include "platform/data/EDatabaseError.h"
#include "platform/data/TDataSet.h"
#include "platform/data/TField.h"
#include "platform/data/TFieldDefs.h"
#include "platform/data/TFields.h"

#include <QtCore/QScopedValueRollback>

namespace qiv::data {

void createDataSet(TDataSet &dataSet, bool &creating)
{
    if (dataSet.Active())
        throw EDatabaseError(msg::isActive());
    TFieldDefs *defs = dataSet.FieldDefs();
    if (defs->Count() == 0) {
        for (const TField *f : dataSet.Fields()->list())
            if (f->FieldKind() == fkData)
                defs->Add(f->FieldName(), f->DataType(), f->Size(), f->Required());
    }
    if (defs->Count() == 0)
        throw EDatabaseError(msg::noFieldDefs());
    // Puts the flag back to its earlier value on return and also when Open throws, so a later
    // ordinary Open is not taken for a creation.
    const QScopedValueRollback creatingNow(creating, true);
    dataSet.Open();
}

} // namespace qiv::data
