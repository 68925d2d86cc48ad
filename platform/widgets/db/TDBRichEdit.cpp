/*
 * Connects a rich edit to a field through two callbacks, one that fills the editor and one that
 * writes its content back. Both choose the format by the same test, so a blob's HTML is read and
 * written as UTF-8 and other fields carry plain text.
 */
#include "platform/widgets/db/TDBRichEdit.h"

#include "platform/widgets/db/FieldLinkWiring.h"

#include <QtGui/QTextDocument>

namespace {
bool keepsFormatting(const TField *field) { return field->DataType() == ftBlob; }
} // namespace

TDBRichEdit::TDBRichEdit(QWidget *parent)
    : TRichEdit(parent), m_text(
                             this,
                             [this](TField *field) {
                                 if (keepsFormatting(field))
                                     document()->setHtml(QString::fromUtf8(field->AsBytes()));
                                 else
                                     setPlainText(field->AsString());
                             },
                             [this](TField *field) {
                                 if (keepsFormatting(field))
                                     field->SetValue(document()->toHtml().toUtf8());
                                 else
                                     field->SetAsString(toPlainText());
                             })
{
}

void TDBRichEdit::SetReadOnly(bool value)
{
    // The flag is set on both the link and the editor so that the two agree.
    m_text.link().SetReadOnly(value);
    setReadOnly(value);
}

void TDBRichEdit::focusOutEvent(QFocusEvent *event)
{
    TRichEdit::focusOutEvent(event);
    qiv::controls::updateRecordOnLeaving(this, m_text.link());
}
