#pragma once

#include "platform/widgets/db/DataBindingProperties.h"
#include "platform/widgets/db/MemoFieldText.h"
#include "platform/widgets/std/TRichEdit.h"

Q_MOC_INCLUDE("platform/data/TDataSource.h")

// The standard data-aware rich edit: a memo field holds its plain text, a binary field its
// formatted text (the character attributes kept as HTML). AutoDisplay and LoadMemo as
// MemoFieldText says.
class TDBRichEdit : public TRichEdit
{
    Q_OBJECT
    QIV_DATA_BINDING_PROPERTIES
    Q_PROPERTY(bool ReadOnly READ ReadOnly WRITE SetReadOnly)
    Q_PROPERTY(bool AutoDisplay READ AutoDisplay WRITE SetAutoDisplay)

public:
    Q_INVOKABLE explicit TDBRichEdit(QWidget *parent = nullptr);

    QIV_MEMO_FIELD_TEXT_MEMBERS
    void SetReadOnly(bool value);

protected:
    void focusOutEvent(QFocusEvent *event) override;

private:
    qiv::controls::MemoFieldText m_text;
};
