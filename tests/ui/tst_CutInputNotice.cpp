/*
 * Types or pastes into a real line edit and checks both the text that stays and whether a tooltip
 * reports that input was cut. The notice is installed once for the program, before the first row,
 * so the fields made later in each row need no setup of their own. Each row makes a fresh window
 * with two fields, and the tooltip, which the program shares, is hidden before and after.
 */
#include "platform/ui/CutInputNotice.h"

#include <QtGui/QClipboard>
#include <QtGui/QIntValidator>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QToolTip>

class tst_CutInputNotice : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cutInputIsSaidAtTheField_data();
    void cutInputIsSaidAtTheField();
};

void tst_CutInputNotice::initTestCase()
{
    // Called once here and not per row, so the rows also show that fields created after the call
    // are covered.
    qiv::ui::installCutInputNotice();
}

void tst_CutInputNotice::cutInputIsSaidAtTheField_data()
{
    QTest::addColumn<int>("maxLength");
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("paste"); // empty: the key below is typed instead
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("digitsOnly");
    QTest::addColumn<QString>("after");
    QTest::addColumn<bool>("said");
    const QString name50 = QString(50, QChar(u'张'));
    // 60 characters go into an empty field of 50: the first 50 stay and the notice appears.
    QTest::newRow("long name pasted") << 50 << QString() << QString(60, QChar(u'张')) << QString() << false << name50 << true;
    QTest::newRow("typed into a full field") << 50 << name50 << QString() << QStringLiteral("x") << false << name50 << true;
    QTest::newRow("paste that fits") << 8 << QStringLiteral("ab") << QStringLiteral("cdef") << QString() << false
                                     << QStringLiteral("abcdef") << false;
    // 32767 is the length QLineEdit has by default, so it counts as no limit.
    QTest::newRow("field without a length") << 32767 << QString() << QString(600, QChar(u'a')) << QString() << false
                                            << QString(600, QChar(u'a')) << false;
    // The validator refuses the x while 2 of 8 places are used; the length is not the cause, so
    // nothing is said.
    QTest::newRow("refused character, room left") << 8 << QStringLiteral("12") << QString() << QStringLiteral("x")
                                                  << true << QStringLiteral("12") << false;
}

void tst_CutInputNotice::cutInputIsSaidAtTheField()
{
    QFETCH(int, maxLength);
    QFETCH(QString, before);
    QFETCH(QString, paste);
    QFETCH(QString, typed);
    QFETCH(bool, digitsOnly);
    QFETCH(QString, after);
    QFETCH(bool, said);
    // A tooltip left from an earlier row would pass for this row's notice.
    QToolTip::hideText();
    QWidget window;
    auto *other = new QLineEdit(&window);
    auto *edit = new QLineEdit(&window);
    edit->move(0, 40);
    edit->setMaxLength(maxLength);
    edit->setText(before);
    QIntValidator digits;
    if (digitsOnly)
        edit->setValidator(&digits);
    window.show();
    QApplication::setActiveWindow(&window);
    QVERIFY(QTest::qWaitForWindowActive(&window));
    // Focus starts on the other field, so that the click below is a real change of focus.
    other->setFocus();
    // The user enters the field, as with the mouse or Tab.
    QTest::mouseClick(edit, Qt::LeftButton, {}, edit->rect().center());
    QVERIFY(edit->hasFocus());
    // The click may leave the cursor inside the text; the rows expect input to be added at the
    // end, as "ab" and "cdef" giving "abcdef".
    edit->end(false);
    if (!paste.isEmpty()) {
        QApplication::clipboard()->setText(paste);
        QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
    } else {
        QTest::keyClicks(edit, typed);
    }
    QCOMPARE(edit->text(), after);
    QCOMPARE(QToolTip::isVisible(), said);
    if (said)
        QCOMPARE(QToolTip::text(), qiv::ui::cutInputText(maxLength));
    QToolTip::hideText();
}

QTEST_MAIN(tst_CutInputNotice)
#include "tst_CutInputNotice.moc"
