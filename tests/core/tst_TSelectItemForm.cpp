/*
 * Drives the modal list dialog behind SelectItemFromList() and checks the caption it shows and the
 * text it hands back. The call blocks until the dialog closes, so each test first registers with
 * onModal() the steps that check the form and press a button.
 */
#include "tests/core/ModalDriver_helper.h"

#include "core/TSelectItemForm.h"

#include <QtTest/QTest>
#include <QtWidgets/QListWidget>

using qiv::test::click;
using qiv::test::onModal;

class tst_TSelectItemForm : public QObject
{
    Q_OBJECT
private slots:
    void resultFollowsButtonAndSelection_data();
    void resultFollowsButtonAndSelection();
    void captionOnlyReplacedWhenGiven_data();
    void captionOnlyReplacedWhenGiven();
};

void tst_TSelectItemForm::resultFollowsButtonAndSelection_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("result");
    QTest::newRow("ok with selection") << 1 << QStringLiteral("确定") << QStringLiteral("乙");
    QTest::newRow("ok without selection") << -1 << QStringLiteral("确定") << QString();
    QTest::newRow("cancel with selection") << 1 << QStringLiteral("取消") << QString();
}

void tst_TSelectItemForm::resultFollowsButtonAndSelection()
{
    QFETCH(int, row);
    QFETCH(QString, button);
    QFETCH(QString, result);

    // Row 1 of 甲, 乙, 丙 is clicked at the centre of its item, so OK yields 乙; row -1 leaves the
    // list without a click.
    onModal<TSelectItemForm>([=](TSelectItemForm *form) {
        auto *list = form->findChild<QListWidget *>();
        QCOMPARE(list->count(), 3);
        QCOMPARE(list->visualItemRect(list->item(0)).height(), 18);
        if (row >= 0)
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(row)).center());
        click(form, button);
    });
    // Starts with old text to show that cancelling, or confirming without a selection, empties the
    // variable and does not just leave it alone.
    QString chosen = QStringLiteral("left over from before");
    SelectItemFromList({QStringLiteral("甲"), QStringLiteral("乙"), QStringLiteral("丙")}, nullptr, QString(), chosen);
    QCOMPARE(chosen, result);
}

void tst_TSelectItemForm::captionOnlyReplacedWhenGiven_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("shown");
    QTest::newRow("given") << QStringLiteral("选择函数") << QStringLiteral("选择函数");
    // The default caption is read from a fresh form, so the test holds whatever that caption is.
    QTest::newRow("empty") << QString() << TSelectItemForm().windowTitle();
}

void tst_TSelectItemForm::captionOnlyReplacedWhenGiven()
{
    QFETCH(QString, caption);
    QFETCH(QString, shown);
    onModal<TSelectItemForm>([=](TSelectItemForm *form) {
        QCOMPARE(form->windowTitle(), shown);
        click(form, QStringLiteral("取消"));
    });
    QString chosen;
    SelectItemFromList({QStringLiteral("a")}, nullptr, caption, chosen);
}

QTEST_MAIN(tst_TSelectItemForm)
#include "tst_TSelectItemForm.moc"
