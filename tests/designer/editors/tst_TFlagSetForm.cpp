/*
 * Checks a dialog that shows a set of flags as check boxes and writes the set back only when it
 * ends with BitBtn1. One table-driven test builds the form directly for four kinds of set; the
 * others go through the Edit functions, which run the dialog modally. For those, onModal gets its
 * handler first, because the Edit call returns only after that handler has pressed a button. Each
 * such test then compares both the returned bool and the variable passed in.
 */
#include "tests/core/ModalDriver_helper.h"

#include "designer/editors/TFlagSetForm.h"

#include <QtTest/QTest>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QPushButton>

using qiv::test::onModal;

class tst_TFlagSetForm : public QObject
{
    Q_OBJECT
private slots:
    void kindsNameTheirFlags_data();
    void kindsNameTheirFlags();
    void boxesShowTheSetAndOnlyOkWritesIt_data();
    void boxesShowTheSetAndOnlyOkWritesIt();
    void typedEntriesKeepTheirTypes();
};

// The kind column is an index into kindAt, and last is the text of the box numbered count, so a
// flag added to or dropped from a kind needs both values changed.
void tst_TFlagSetForm::kindsNameTheirFlags_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("group");
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("last");
    QTest::newRow("button") << 0 << "设置Options" << QString() << 8 << "boNoDepress";
    QTest::newRow("grid eh") << 1 << "设置DBGridEhOptions" << "DBGridEhOptions" << 15 << "dghRowHighlight";
    QTest::newRow("grid") << 2 << "设置DBGridOptions" << QString() << 13 << "dgMultiSelect";
    QTest::newRow("navigator") << 3 << "设置导航条按钮" << "VisibleButtons" << 10 << "nbRefresh";
}

namespace {

const qiv::designer::FlagSetKind &kindAt(int i)
{
    using namespace qiv::designer;
    // Only pointers sit in this local array, so the returned reference does not depend on it. The
    // order must match the kind numbers in the data table, and i is not checked: only 0 to 3 are
    // valid.
    const FlagSetKind *kinds[] = {&buttonOptionsKind(), &gridEhOptionsKind(), &gridOptionsKind(),
                                  &navigatorButtonsKind()};
    return *kinds[i];
}

} // namespace

void tst_TFlagSetForm::kindsNameTheirFlags()
{
    QFETCH(int, kind);
    QFETCH(QString, caption);
    QFETCH(QString, group);
    QFETCH(int, count);
    QFETCH(QString, last);
    TFlagSetForm form(kindAt(kind));
    QCOMPARE(form.windowTitle(), caption);
    QCOMPARE(form.GroupBox1->title(), group);
    QCOMPARE(kindAt(kind).flags.size(), count);
    auto *box = form.findChild<QCheckBox *>(QStringLiteral("CheckBox%1").arg(count));
    QVERIFY(box);
    QCOMPARE(box->text(), last);
    // Object names count from 1, so for the button kind CheckBox8 must exist and CheckBox9 must
    // not. This pins the number of boxes built, apart from the size of the flags list checked
    // above.
    QVERIFY(!form.findChild<QCheckBox *>(QStringLiteral("CheckBox%1").arg(count + 1)));
}

void tst_TFlagSetForm::boxesShowTheSetAndOnlyOkWritesIt_data()
{
    QTest::addColumn<bool>("ok");
    QTest::addColumn<quint32>("expected");
    // dghRowHighlight (bit 14) and dghFixed3D (bit 0) set, and a bit above the fifteen flags.
    const quint32 start = (1u << 14) | 1u | (1u << 20);
    QTest::newRow("取消") << false << start;
    // Box 1 cleared and box 2 set; the bit above the flags stays.
    QTest::newRow("确定") << true << ((1u << 14) | (1u << 1) | (1u << 20));
}

void tst_TFlagSetForm::boxesShowTheSetAndOnlyOkWritesIt()
{
    QFETCH(bool, ok);
    QFETCH(quint32, expected);
    quint32 set = (1u << 14) | 1u | (1u << 20);
    onModal<TFlagSetForm>([&](TFlagSetForm *form) {
        QVERIFY(form->box(14)->isChecked());
        // box() counts from 0 like the bits, while object names count from 1: bit 14 is box(14)
        // and CheckBox15.
        QCOMPARE(form->findChild<QCheckBox *>(QStringLiteral("CheckBox15")), form->box(14));
        QVERIFY(form->box(0)->isChecked());
        QVERIFY(!form->box(1)->isChecked());
        // The click goes near the left edge, since a check box reacts only over its indicator and
        // label, and the middle of a wide box can miss both.
        QTest::mouseClick(form->box(0), Qt::LeftButton, {}, QPoint(4, form->box(0)->height() / 2));
        QTest::mouseClick(form->box(1), Qt::LeftButton, {}, QPoint(4, form->box(1)->height() / 2));
        QVERIFY(!form->box(0)->isChecked());
        QTest::mouseClick(ok ? form->BitBtn1 : form->BitBtn2, Qt::LeftButton);
    });
    QCOMPARE(EditDBGridEhOptions(set), ok);
    // Worked through with OK: 0x104001 loses bit 0 and gains bit 1, giving 0x104002. With cancel
    // it stays 0x104001 although the boxes were changed.
    QCOMPARE(set, expected);
}

void tst_TFlagSetForm::typedEntriesKeepTheirTypes()
{
    TDBGridOptions options{dgTitles, dgMultiSelect};
    onModal<TFlagSetForm>([](TFlagSetForm *form) {
        QCOMPARE(form->box(2)->text(), QStringLiteral("dgTitles"));
        QVERIFY(form->box(2)->isChecked());
        QVERIFY(form->box(12)->isChecked());
        // The box starts checked, so this click clears it and dgTitles leaves the set.
        form->box(2)->click();
        form->BitBtn1->click();
    });
    QVERIFY(EditDBGridOptions(options));
    QCOMPARE(options, TDBGridOptions{dgMultiSelect});

    DBNav::TButtonSet buttons = qiv::controls::kAllNavButtons;
    onModal<TFlagSetForm>([](TFlagSetForm *form) {
        // Box 9 is the last of the ten navigator flags. Its change is dropped because the dialog
        // ends with BitBtn2.
        form->box(9)->click();
        form->BitBtn2->click();
    });
    QVERIFY(!EditNavigatorButtons(buttons));
    QCOMPARE(buttons, qiv::controls::kAllNavButtons);

    // The explorer button's set is a byte: a bit above it is never written.
    quint32 button = 0x100u | 0x02u;
    onModal<TFlagSetForm>([](TFlagSetForm *form) {
        QVERIFY(form->box(1)->isChecked());
        form->box(7)->click();
        form->BitBtn1->click();
    });
    QVERIFY(EditButtonOptions(button));
    // 0x102 gains bit 7 from box(7), the last of eight, and becomes 0x182; bit 8 has no box and
    // comes through unchanged.
    QCOMPARE(button, 0x100u | 0x02u | 0x80u);
}

QTEST_MAIN(tst_TFlagSetForm)
#include "tst_TFlagSetForm.moc"
