/*
 * Translates the VCL forms of the edit mask and the length limit into those of the Qt edit: a
 * limit of 0 or less is stored as 32767 and reads back as 0.
 */
#include "platform/widgets/std/TAdvDateTimeEdit.h"

#include "platform/widgets/std/EditMask.h"

namespace {
constexpr int unlimited = 32767; // QLineEdit's own "no limit"
}

TAdvDateTimeEdit::TAdvDateTimeEdit(QWidget *AOwner)
    : TCustomAdvDateTimeEdit(AOwner)
{
}

void TAdvDateTimeEdit::SetEditMask(const QString &value)
{
    m_editMask = value;
    setInputMask(qiv::controls::qtInputMask(value));
}

int TAdvDateTimeEdit::MaxLength() const
{
    return maxLength() >= unlimited ? 0 : maxLength();
}

void TAdvDateTimeEdit::SetMaxLength(int value)
{
    setMaxLength(value <= 0 ? unlimited : value);
}
