/*
 * Keeps the column descriptions of a dataset and turns them into field objects. Definitions enter
 * the list through Add, which checks the name, or through AddFieldDef, which appends a blank one
 * for the caller to fill; Assign uses the latter to copy a whole list. CreateField picks a class
 * through createFieldOfType, copies the definition's settings onto the new field and attaches it
 * to the dataset last. A definition's number is its place in the list, so Move and Delete can
 * change the numbers of the rest.
 */
#include "platform/data/TFieldDefs.h"
#include "platform/text/ObjectHold.h"

#include "platform/data/DataMessages.h"
#include "platform/data/EDatabaseError.h"
#include "platform/data/TBlobField.h"
#include "platform/data/TBooleanField.h"
#include "platform/data/TDataSet.h"
#include "platform/data/TDateTimeField.h"
#include "platform/data/TNumericField.h"
#include "platform/data/TStringField.h"

TFieldDef::TFieldDef(TFieldDefs *Owner) : QObject(Owner), m_owner(Owner) {}

int TFieldDef::FieldNo() const
{
    return Index() + 1;
}

// Searches the owner's list for this very object, so the result follows later moves and deletions.
// Without an owner, or when not in the list, it is -1, which makes FieldNo 0.
int TFieldDef::Index() const
{
    return m_owner ? int(m_owner->m_items.indexOf(const_cast<TFieldDef *>(this))) : -1;
}

// Copies the name without checking it for duplicates; owner and position stay as they are, and a
// null source changes nothing.
void TFieldDef::Assign(const TFieldDef *Source)
{
    if (!Source)
        return;
    m_name = Source->m_name;
    m_dataType = Source->m_dataType;
    m_size = Source->m_size;
    m_precision = Source->m_precision;
    m_required = Source->m_required;
    m_internalCalcField = Source->m_internalCalcField;
    m_attributes = Source->m_attributes;
}

TField *TFieldDef::CreateField(QObject *Owner, const QString &FieldName)
{
    TField *field = qiv::data::createFieldOfType(m_dataType, Owner);
    field->SetFieldName(FieldName.isEmpty() ? m_name : FieldName);
    // Types outside this list, apart from the decimal types below, ignore the definition's size:
    // an integer column with a size still gets a plain integer field.
    if (m_dataType == ftString || m_dataType == ftWideString || m_dataType == ftFixedChar
        || m_dataType == ftBytes || m_dataType == ftVarBytes || m_dataType == ftGuid)
        field->SetSize(m_size);
    // TBCDField starts with Size 4, which the definition replaces even when its own size is 0.
    // Size 2 with precision 10 leaves eight digits before the point.
    if (auto *bcd = qobject_cast<TBCDField *>(field)) {
        bcd->SetSize(m_size);
        bcd->SetPrecision(m_precision);
    }
    field->SetRequired(m_required);
    field->SetReadOnly(m_attributes.contains(faReadonly));
    if (m_attributes.contains(faHiddenCol))
        field->SetVisible(false);
    // Attached last, when name, size and flags are already set. If the definition has no dataset,
    // the field is returned unattached.
    if (m_owner && m_owner->DataSet())
        field->SetDataSet(m_owner->DataSet());
    return field;
}

TFieldDefs::TFieldDefs(TDataSet *ADataSet) : QObject(ADataSet), m_dataSet(ADataSet) {}

TFieldDef *TFieldDefs::Items(int Index) const
{
    if (Index < 0 || Index >= m_items.size())
        throw EDatabaseError(QStringLiteral("字段定义序号 %1 超出范围").arg(Index));
    return m_items[Index];
}

void TFieldDefs::Add(const QString &Name, TFieldType DataType, int Size, bool Required)
{
    // The trim serves the test only: a name of blanks is refused, but an accepted name is stored
    // with its outer blanks.
    if (Name.trimmed().isEmpty())
        throw EDatabaseError(QStringLiteral("字段名不能为空"));
    if (IndexOf(Name) >= 0)
        throw EDatabaseError(qiv::data::msg::duplicateFieldName(Name));
    TFieldDef *def = AddFieldDef();
    def->SetName(Name);
    def->SetDataType(DataType);
    def->SetSize(Size);
    def->SetRequired(Required);
}

TFieldDef *TFieldDefs::AddFieldDef()
{
    auto *def = new TFieldDef(this);
    m_items.append(def);
    return def;
}

TFieldDef *TFieldDefs::Find(const QString &Name) const
{
    const int i = IndexOf(Name);
    if (i < 0)
        throw EDatabaseError(qiv::data::msg::fieldNotFound(Name));
    return m_items[i];
}

int TFieldDefs::IndexOf(const QString &Name) const
{
    for (int i = 0; i < m_items.size(); ++i)
        if (m_items[i]->Name().compare(Name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

void TFieldDefs::GetItemNames(QStringList &List) const
{
    List.clear();
    for (const TFieldDef *d : m_items)
        List << d->Name();
}

void TFieldDefs::Clear()
{
    // The list is emptied before the objects are handed over for release, so it never holds
    // pointers to freed definitions.
    qiv::text::ObjectHold::freeAll(std::exchange(m_items, {}));
    m_updated = false;
}

void TFieldDefs::Delete(int Index)
{
    // Items raises on a bad index before anything is deleted or removed.
    delete Items(Index);
    m_items.removeAt(Index);
}

void TFieldDefs::Move(int From, int To)
{
    // These two calls are made for their range checks, since QList::move needs both positions to
    // be valid.
    Items(From);
    Items(To);
    m_items.move(From, To);
}

void TFieldDefs::Update()
{
    if (m_dataSet)
        m_dataSet->InitFieldDefs();
}

void TFieldDefs::Assign(const TFieldDefs *Source)
{
    // Self-assignment must stop here, because Clear would release the definitions about to be
    // copied.
    if (!Source || Source == this)
        return;
    Clear();
    for (const TFieldDef *d : Source->m_items)
        AddFieldDef()->Assign(d);
}

namespace qiv::data {

TField *createFieldOfType(TFieldType type, QObject *owner)
{
    switch (type) {
    case ftString: case ftFixedChar:
        return new TStringField(owner);
    case ftWideString:
        return new TWideStringField(owner);
    case ftGuid:
        return new TGuidField(owner);
    case ftSmallint:
        return new TSmallintField(owner);
    case ftInteger:
        return new TIntegerField(owner);
    case ftWord:
        return new TWordField(owner);
    case ftAutoInc:
        return new TAutoIncField(owner);
    case ftLargeint:
        return new TLargeintField(owner);
    case ftFloat:
        return new TFloatField(owner);
    case ftCurrency:
        return new TCurrencyField(owner);
    case ftBCD: case ftFMTBcd:
        return new TBCDField(owner);
    case ftBoolean:
        return new TBooleanField(owner);
    case ftDate:
        return new TDateField(owner);
    case ftTime:
        return new TTimeField(owner);
    case ftDateTime: case ftTimeStamp:
        return new TDateTimeField(owner);
    case ftBytes:
        return new TBytesField(owner);
    case ftVarBytes:
        return new TVarBytesField(owner);
    // These types share one class, so the exact type is recorded on the field to keep them apart.
    case ftBlob: case ftTypedBinary: case ftOraBlob: case ftParadoxOle: case ftDBaseOle: {
        auto *f = new TBlobField(owner);
        f->SetBlobType(type);
        return f;
    }
    case ftMemo: case ftFmtMemo: case ftOraClob: {
        auto *f = new TMemoField(owner);
        if (type == ftFmtMemo)
            f->SetBlobType(ftFmtMemo);
        return f;
    }
    case ftGraphic:
        return new TGraphicField(owner);
    default:
        return new TVariantField(owner);
    }
}

} // namespace qiv::data
