/*
 * Gives a table cell its dataset from the edit fixture, and its fields their editor classes and
 * titles.
 */
#include "tests/core/EntryFormCell_helper.h"
#include "tests/widgets/EditFixture_helper.h"

#include "core/TFieldProp.h"
#include "platform/data/TField.h"
#include "platform/data/TFields.h"
#include "platform/data/TTable.h"

namespace qiv::test {

TDataSet *EntryFormCell::CreateDataset()
{
    return m_fixture.openTable(m_table, nullptr);
}

void EntryFormCell::describeFields(const QStringList &editClasses, const QStringList &titles)
{
    TFields *fields = DATASET()->Fields();
    for (int i = 0; i < fields->Count(); ++i) {
        TField *field = fields->Fields(i);
        auto *prop = new TFieldProp(field->FieldName());
        // The class list must not be empty, since its last entry is the fallback: classes A, B
        // over four fields give A, B, B, B.
        prop->SetEDITCLASS(editClasses.value(i, editClasses.constLast()));
        prop->SetField(field);
        FIELDPROPS()->AddProp(prop);
        if (i < titles.size())
            field->SetDisplayLabel(titles.at(i));
    }
}

} // namespace qiv::test
