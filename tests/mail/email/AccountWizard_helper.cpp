/*
 * Drives the wizard by its own widgets, typing into a field only after the click that leads to its
 * page.
 */
#include "tests/mail/email/AccountWizard_helper.h"

#include "mail/email/TfmMailAccount.h"

#include <QtTest/QTest>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

namespace qiv::test {

void finishAccountWizard(TfmMailAccount *wizard, const QString &address)
{
    QTest::mouseClick(wizard->BtnNext, Qt::LeftButton);
    QTest::keyClicks(wizard->EdtMailAddr, address);
    QTest::mouseClick(wizard->BtnNext, Qt::LeftButton);
    QTest::keyClicks(wizard->EdtPop3, QStringLiteral("pop.qiv.test"));
    QTest::keyClicks(wizard->EdtSmtp, QStringLiteral("smtp.qiv.test"));
    // Nothing is typed between these clicks, so the account name stays as proposed.
    for (int page = 0; page < 3; ++page)
        QTest::mouseClick(wizard->BtnNext, Qt::LeftButton);
}

} // namespace qiv::test
