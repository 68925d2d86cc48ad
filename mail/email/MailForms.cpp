/*
 * Registers one form class under the name that the class itself supplies.
 */
#include "mail/email/MailForms.h"

#include "mail/email/TfrmMiniEMail.h"

namespace qiv::mail {

void registerMailForms()
{
    RegisterTableTemplate(TfrmMiniEMail::templateName(), TDBTemplateClass::of<TfrmMiniEMail>());
}

} // namespace qiv::mail
