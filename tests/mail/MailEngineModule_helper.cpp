/*
 * Hands the mail library the module path that the build defines.
 */
#include "tests/mail/MailEngineModule_helper.h"

#include "platform/mail/MailEngine.h"

namespace qiv::test {

void useMailEngineModule()
{
    qiv::mail::setMailEngineModule(QStringLiteral(QIV_MAILENGINE_MODULE));
}

} // namespace qiv::test
