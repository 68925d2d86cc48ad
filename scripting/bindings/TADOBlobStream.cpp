/*
 * Loads a blob field's bytes into memory on construction and stores them back on destruction. The
 * constructor raises EDatabaseError for a missing field, or for writing without an editable record
 * and field. Between the two, edits touch only the memory stream.
 */
#include "scripting/bindings/TADOBlobStream.h"

#include "platform/data/DataMessages.h"
#include "platform/data/EDatabaseError.h"
#include "platform/data/TBlobField.h"
#include "platform/data/TDataSet.h"

TADOBlobStream::TADOBlobStream(TBlobField *Field, TBlobStreamMode Mode, QObject *parent)
    : TMemoryStream(parent), m_field(Field), m_mode(Mode)
{
    if (!Field)
        throw EDatabaseError(qiv::data::msg::fieldNotFound(QString()));
    if (Mode != bmRead) {
        const TDataSet *ds = Field->DataSet();
        if (!ds || (ds->State() != dsEdit && ds->State() != dsInsert))
            throw EDatabaseError(qiv::data::msg::notEditing());
        if (!Field->CanModify())
            throw EDatabaseError(qiv::data::msg::fieldReadOnly(Field->FieldName()));
    }
    if (Mode != bmWrite) {
        m_original = Field->AsBytes();
        WriteBuffer(m_original.constData(), m_original.size());
        SetPosition(0);
    }
}

// A destructor must not raise: a field that can no longer take the bytes keeps its value.
TADOBlobStream::~TADOBlobStream()
{
    // A bmWrite stream is stored even when empty, which replaces the old value; only bmReadWrite
    // is compared with its original.
    if (m_mode == bmRead || !m_field || (m_mode == bmReadWrite && data() == m_original))
        return;
    try {
        m_field->SetValue(data());
        m_field->SetModified(true);
    } catch (const std::exception &) {
    }
}
