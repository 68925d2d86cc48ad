/*
 * Checks the translation of VCL edit masks into Qt input masks at two levels. One data-driven test
 * compares the string that qtInputMask returns; the other sets that string on a real QLineEdit,
 * types into it and compares the displayed text, so a mask that looks right but behaves
 * differently is caught too.
 */
#include "platform/widgets/std/EditMask.h"

#include <QtTest/QTest>
#include <QtWidgets/QLineEdit>

using qiv::controls::qtInputMask;

class tst_EditMask : public QObject
{
    Q_OBJECT

private slots:
    void convertsVclMask_data();
    void convertsVclMask();
    void convertedMaskAcceptsWhatVclAccepts_data();
    void convertedMaskAcceptsWhatVclAccepts();
};

void tst_EditMask::convertsVclMask_data()
{
    QTest::addColumn<QString>("vcl");
    QTest::addColumn<QString>("qt");
    QTest::newRow("empty") << QString() << QString();
    // The two digit signs trade places: VCL 9 (optional) becomes Qt 0, and VCL 0 (required)
    // becomes Qt 9. The leading ! and the middle field 1 are dropped, while the third field
    // survives as the blank.
    QTest::newRow("date with fields") << "!99/99/0000;1;_" << "00/00/9999;_";
    QTest::newRow("blank of its own") << "000-0000;0;*" << "999-9999;*";
    QTest::newRow("no fields: default blank") << "LLL" << "AAA;_";
    QTest::newRow("optional kinds") << "lAaCc#" << "aNnXx#;_";
    // VCL ends a case switch with <>, for which Qt uses a single !.
    QTest::newRow("case switches") << ">L<l<>L" << ">A<a!A;_";
    QTest::newRow("vcl literal that qt reads as directive") << "N-0" << "\\N-9;_";
    QTest::newRow("escaped vcl directive stays literal") << "\\0\\L0" << "\\0\\L9;_";
    QTest::newRow("escaped separator belongs to the mask") << "0\\;0" << "9\\;9;_";
    QTest::newRow("underscore is a blank literal") << "00_00" << "99 99;_";
    QTest::newRow("time separators") << "!90:00;1;_" << "09:99;_";
    QTest::newRow("chinese literal") << "0000年00月" << "9999年99月;_";
}

void tst_EditMask::convertsVclMask()
{
    QFETCH(QString, vcl);
    QFETCH(QString, qt);
    QCOMPARE(qtInputMask(vcl), qt);
}

void tst_EditMask::convertedMaskAcceptsWhatVclAccepts_data()
{
    QTest::addColumn<QString>("vcl");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::newRow("digits fill the date") << "!99/99/0000;1;_" << "12312004" << "12/31/2004";
    QTest::newRow("letters refused by digit places") << "000;1;_" << "a1b2" << "12_";
    QTest::newRow("literal N kept, digits after it") << "N00;1;_" << "45" << "N45";
    QTest::newRow("upper-case switch") << ">LL;1;_" << "ab" << "AB";
}

void tst_EditMask::convertedMaskAcceptsWhatVclAccepts()
{
    QFETCH(QString, vcl);
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    QLineEdit edit;
    edit.setInputMask(qtInputMask(vcl));
    edit.show();
    edit.setFocus();
    edit.setCursorPosition(0);
    QTest::keyClicks(&edit, typed);
    // displayText() includes blanks and literals, so 000 typed with a1b2 reads 12_.
    QCOMPARE(edit.displayText(), shown);
}

QTEST_MAIN(tst_EditMask)
#include "tst_EditMask.moc"
