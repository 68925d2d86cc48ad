/*
 * Drives the document property dialog against a FakeEditView, whose page holds what the dialog
 * writes and whose body map supplies what it reads. The writing tests build the form directly, set
 * its widgets and go through btnApply, btnOK or apply(). The reading test goes through
 * ShowDocumentProperty, which runs the dialog modally, so its onModal handler has to be registered
 * before the call.
 */
#include "mail/web/TColorComboBox.h"
#include "mail/web/TDocumentPropertyForm.h"

#include "tests/core/ModalDriver_helper.h"
#include "tests/mail/web/FakeWebViews_helper.h"

#include <QtCore/QUrl>
#include <QtTest/QTest>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

using qiv::test::FakeEditView;
using qiv::test::onModal;

class tst_TDocumentPropertyForm : public QObject
{
    Q_OBJECT
private slots:
    void applyWritesTheDefaultColours();
    void applyWritesAChosenColourAndThePicture();
    void anUntickedPictureIsCleared();
    void showReadsTheBodyPicture_data();
    void showReadsTheBodyPicture();
    void showWithoutDocumentDoesNothing();
};

void tst_TDocumentPropertyForm::applyWritesTheDefaultColours()
{
    QWidget host;
    FakeEditView document(&host);
    TDocumentPropertyForm form(nullptr, &document);
    // All five combos start on the same label, yet Apply writes a different concrete colour for
    // each: the label stands for a colour per attribute, not for leaving the attribute out.
    for (TColorComboBox *combo : {form.ccbBG, form.ccbText, form.ccbLink, form.ccbLinked, form.ccbLinking})
        QCOMPARE(combo->currentText(), QStringLiteral("默认"));
    QTest::mouseClick(form.btnApply, Qt::LeftButton);
    QCOMPARE(document.page.bgColor, QStringLiteral("#FFFFFF"));
    QCOMPARE(document.page.textColor, QStringLiteral("#000000"));
    QCOMPARE(document.page.linkColor, QStringLiteral("#0000FF"));
    QCOMPARE(document.page.visitedLinkColor, QStringLiteral("#800080"));
    QCOMPARE(document.page.activeLinkColor, QStringLiteral("#FF0000"));
    QCOMPARE(document.page.background, QString());
}

void tst_TDocumentPropertyForm::applyWritesAChosenColourAndThePicture()
{
    QWidget host;
    FakeEditView document(&host);
    TDocumentPropertyForm form(nullptr, &document);
    form.show();
    form.ccbBG->setFocus();
    // "默认" then the colours: three steps down is green.
    QTest::keyClick(form.ccbBG, Qt::Key_Down);
    QTest::keyClick(form.ccbBG, Qt::Key_Down);
    QTest::keyClick(form.ccbBG, Qt::Key_Down);
    QCOMPARE(form.ccbBG->currentText(), QStringLiteral("Green"));
    form.cbUseBGPicture->setChecked(true);
    form.edtBGPicture->setText(QStringLiteral("/页面/底图.gif"));
    QTest::mouseClick(form.btnOK, Qt::LeftButton);
    // Green is the HTML colour #008000 here, not Qt::green, which is #00FF00.
    QCOMPARE(document.page.bgColor, QStringLiteral("#008000"));
    // A plain path goes in and a file URL comes out, its non-ASCII characters percent-encoded.
    QCOMPARE(document.page.background, QUrl::fromLocalFile(QStringLiteral("/页面/底图.gif")).toString(QUrl::FullyEncoded));
    QCOMPARE(form.result(), int(QDialog::Accepted));
}

void tst_TDocumentPropertyForm::anUntickedPictureIsCleared()
{
    QWidget host;
    FakeEditView document(&host);
    TDocumentPropertyForm form(nullptr, &document);
    // The text is set while the box stays unticked; apply() then drops it from the edit as well as
    // from the page.
    form.edtBGPicture->setText(QStringLiteral("/页面/底图.gif"));
    form.apply();
    QCOMPARE(form.edtBGPicture->text(), QString());
    QCOMPARE(document.page.background, QString());
}

void tst_TDocumentPropertyForm::showReadsTheBodyPicture_data()
{
    QTest::addColumn<QString>("background");
    QTest::newRow("a picture") << "file:///srv/底图.gif";
    QTest::newRow("none") << "";
}

void tst_TDocumentPropertyForm::showReadsTheBodyPicture()
{
    QFETCH(QString, background);
    QWidget host;
    FakeEditView document(&host);
    // The "none" row still inserts the key, with an empty value, and that must leave the box
    // unticked.
    document.body.insert(QStringLiteral("background"), background);
    bool seen = false;
    onModal<TDocumentPropertyForm>([&](TDocumentPropertyForm *form) {
        seen = true;
        QCOMPARE(form->edtBGPicture->text(), background);
        QCOMPARE(form->cbUseBGPicture->isChecked(), !background.isEmpty());
        QTest::mouseClick(form->btnCancel, Qt::LeftButton);
    });
    // Cancel gives false, but so does a call that opens no dialog, so seen is needed to prove that
    // the handler ran.
    QVERIFY(!ShowDocumentProperty(nullptr, &document));
    QVERIFY(seen);
}

void tst_TDocumentPropertyForm::showWithoutDocumentDoesNothing()
{
    // The parent is null in the test above too, so it is the null document that gives false here.
    // No handler is registered to close a dialog.
    QVERIFY(!ShowDocumentProperty(nullptr, nullptr));
}

QTEST_MAIN(tst_TDocumentPropertyForm)
#include "tst_TDocumentPropertyForm.moc"
