/*
 * Brings a working list of field entries in line with the field codes of a dictionary table, and
 * reads those codes. mergeFieldProps and followDictionary first settle which entries stay, then
 * leave the new ones to addMissingFields. Each new entry is held by a unique_ptr until AddProp
 * hands it to the list.
 */
#include "design-tools/FieldPropMerge.h"

#include "core/FieldDictionary.h"
#include "core/TFieldProp.h"
#include "platform/data/TField.h"
#include "platform/data/TParams.h"
#include "platform/data/TQuery.h"

#include <QtCore/QScopeGuard>
#include <QtCore/QSet>

#include <memory>

namespace qiv::designtools {

void mergeFieldProps(TFieldPropList &working, const TFieldPropList *cellProps, const QStringList &dictCodes)
{
    working.Clear();
    if (cellProps) {
        for (int i = 0; i < cellProps->Count(); ++i) {
            auto copy = std::make_unique<TFieldProp>();
            // A copy, so edits in the working list do not touch the cell's own entry.
            copy->Assign(*cellProps->GetProp(i));
            working.AddProp(copy.release());
        }
    }
    // A field the cell's own table gained since its fields were chosen waits to be chosen.
    addMissingFields(working, dictCodes, !cellProps);
}

void followDictionary(TFieldPropList &working, const QStringList &dictCodes, bool newSelected)
{
    const QSet<QString> codes(dictCodes.cbegin(), dictCodes.cend());
    // Backwards, because Delete shifts the later entries down: removing entry 3 leaves 0 to 2 in
    // place.
    for (int i = working.Count() - 1; i >= 0; --i)
        if (!codes.contains(working.GetProp(i)->NAME()))
            working.Delete(i);
    addMissingFields(working, dictCodes, newSelected);
}

void addMissingFields(TFieldPropList &working, const QStringList &dictCodes, bool selected)
{
    QSet<QString> known;
    for (int i = 0; i < working.Count(); ++i)
        known.insert(working.GetProp(i)->NAME());
    for (const QString &code : dictCodes) {
        if (known.contains(code))
            continue;
        // Also catches a code the dictionary holds twice: only its first row adds an entry.
        known.insert(code);
        auto prop = std::make_unique<TFieldProp>(code);
        prop->SetSELECTED(selected);
        working.AddProp(prop.release());
    }
}

QStringList readDictionaryCodes(TQuery &dict, const QString &dictTableName, const QString &tableCode)
{
    dict.Close();
    dict.SetDatabaseName(qiv::core::dictionaryDatabaseName());
    dict.SetSQL({qiv::core::dictionaryRowsStatement(dictTableName)});
    dict.ParamByName(QStringLiteral("p"))->SetAsString(tableCode);
    dict.Open();
    QStringList codes;
    dict.DisableControls();
    // Enables the controls again even when reading a row throws.
    const auto enable = qScopeGuard([&dict] { dict.EnableControls(); });
    TField *code = dict.FieldByName(QStringLiteral("Code"));
    for (dict.First(); !dict.Eof(); dict.Next())
        codes << code->AsString();
    dict.First();
    return codes;
}

} // namespace qiv::designtools
