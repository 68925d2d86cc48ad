/*
 * Checks a find dialog that turns up to two rows of field, test and value into a condition, then
 * either filters a data set by it or moves to a matching record. Each test runs on a fresh data
 * set of four records whose ids give their order, so results are compared as ids. Some tests build
 * the form and drive its controls directly. The others register a handler with onModal first and
 * then open the dialog through ShowDBFindDialog, because the handler has to be waiting when the
 * dialog appears. The forms' value history goes to a registry kept in a temporary folder, and its
 * key is deleted before every test.
 */
#include "shell/dialogs/TDBFindForm.h"

#include "shell/dialogs/FindFilter.h"

#include "tests/core/ModalDriver_helper.h"

#include "platform/widgets/std/TAdvCheckBox.h"
#include "platform/widgets/vcl/CaptionBar.h"

#include "platform/data/EDatabaseError.h"
#include "platform/data/TClientDataSet.h"
#include "platform/data/TField.h"
#include "platform/data/TFieldDefs.h"
#include "platform/data/TFields.h"
#include "platform/os/TRegistry.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/ScriptedAnswers.h"

#include <QtCore/QDate>
#include <QtCore/QSet>
#include <QtCore/QTemporaryDir>
#include <QtGui/QInputMethodEvent>
#include <QtTest/QTest>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>

using qiv::test::onModal;

namespace {

// The context under which the dialog reports that nothing matched. Tests queue an answer for it
// and then compare the contexts asked.
const QString notFound = QStringLiteral("find.notFound");

// Selects by the exact text shown, so a field goes by its display label. An empty text must be an
// entry of the box too, as tests pass one to leave a row without a field. A failed check returns
// from this helper only, and the calling test runs on.
void choose(QComboBox *box, const QString &text)
{
    const int index = box->findText(text);
    QVERIFY2(index >= 0, qPrintable(text));
    box->setCurrentIndex(index);
}

} // namespace

// Qt Test runs the private slots in the order declared. A slot ending in _data fills the table for
// the slot of the same name, which then runs once per row, with init and cleanup around each row.
class tst_TDBFindForm : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void conditionTexts_data();
    void conditionTexts();
    void filterTexts_data();
    void filterTexts();
    void filterFromFindButtonSelectsRows_data();
    void filterFromFindButtonSelectsRows();
    void findFilterHoldsWithTheFormFilter();
    void refreshTakesTheFindFilterOff();
    void findFilterStaysThroughEmptyFindAndLocate_data();
    void findFilterStaysThroughEmptyFindAndLocate();
    void modesSwitchCaptionAndControls();
    void designedClientAreaWithoutFrameButtons();
    void locateFromFirstNextAndContinue();
    void locateUpwardsAndNotFoundKeepsRecord();
    void silentLocate();
    void historyKeepsTenDistinctValuesInRegistry();

private:
    int currentId() const { return m_cds->FieldByName(QStringLiteral("id"))->AsInteger(); }
    // Holds the registry store for the whole run and is deleted with the test object.
    QTemporaryDir m_store;
    std::unique_ptr<TClientDataSet> m_cds;
};

void tst_TDBFindForm::initTestCase()
{
    TRegistry::setStoreFolder(m_store.path());
}

// A history left by an earlier test would change the counts in the history test and break the
// check in silentLocate that the key does not exist.
void tst_TDBFindForm::init()
{
    TRegistry registry;
    registry.DeleteKey(TDBFindForm::historyKey());
    m_cds = std::make_unique<TClientDataSet>();
    m_cds->FieldDefs()->Add(QStringLiteral("id"), ftInteger);
    m_cds->FieldDefs()->Add(QStringLiteral("姓名"), ftString, 20);
    m_cds->FieldDefs()->Add(QStringLiteral("城市"), ftString, 20);
    m_cds->FieldDefs()->Add(QStringLiteral("age"), ftInteger);
    m_cds->FieldDefs()->Add(QStringLiteral("rq"), ftDate);
    m_cds->CreateDataSet();
    // The records overlap on purpose: 1 and 4 share 北京 and a name with 三, 2 and 4 share age 25, 2
    // has an empty city, and 2 and 3 have no date.
    m_cds->AppendRecord({1, QStringLiteral("张三"), QStringLiteral("北京"), 30, QDate(2026, 3, 1)});
    m_cds->AppendRecord({2, QStringLiteral("李四"), QString(), 25, QVariant()});
    m_cds->AppendRecord({3, QStringLiteral("O'Brien"), QStringLiteral("上海"), 41, QVariant()});
    m_cds->AppendRecord({4, QStringLiteral("张小三"), QStringLiteral("北京"), 25, QDate(2026, 5, 4)});
    // The one field whose label differs from its name, which lets the tests tell the text shown in
    // the field box from the name written into a filter.
    m_cds->FieldByName(QStringLiteral("城市"))->SetDisplayLabel(QStringLiteral("所在城市"));
    // Appending moves the cursor, so each test is given record 1 as its starting point.
    m_cds->First();
}

// The forms that point at the data set are locals of the tests, so they are gone before it is
// freed here.
void tst_TDBFindForm::cleanup()
{
    m_cds.reset();
}

void tst_TDBFindForm::conditionTexts_data()
{
    QTest::addColumn<int>("test");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("condition");
    QTest::newRow("等于") << int(TDBFindForm::Equal) << "等于" << "城市='北京'";
    QTest::newRow("大于") << int(TDBFindForm::Greater) << "大于" << "城市>'北京'";
    QTest::newRow("大于等于") << int(TDBFindForm::GreaterEqual) << "大于等于" << "城市>='北京'";
    QTest::newRow("小于") << int(TDBFindForm::Less) << "小于" << "城市<'北京'";
    QTest::newRow("小于等于") << int(TDBFindForm::LessEqual) << "小于等于" << "城市<='北京'";
    QTest::newRow("不等于") << int(TDBFindForm::NotEqual) << "不等于" << "城市<>'北京'";
    // The value is dropped: 北京 is passed for this row as for the others but does not appear. The
    // result holds an "or", which matters once it is joined to a second condition.
    QTest::newRow("为空") << int(TDBFindForm::IsEmpty) << "为空" << "城市 = null or 城市=''";
    // The wildcard stands on both sides for 包含, and only after the value for 模糊查找 below, which
    // therefore matches beginnings.
    QTest::newRow("包含") << int(TDBFindForm::Contains) << "包含" << "城市='*北京*'";
    QTest::newRow("模糊查找") << int(TDBFindForm::Like) << "模糊查找" << "城市='北京*'";
}

void tst_TDBFindForm::conditionTexts()
{
    QFETCH(int, test);
    QFETCH(QString, text);
    QFETCH(QString, condition);
    QCOMPARE(TDBFindForm::testText(TDBFindForm::Test(test)), text);
    QCOMPARE(TDBFindForm::conditionText(QStringLiteral("城市"), TDBFindForm::Test(test), QStringLiteral("北京")), condition);
    static QSet<int> seen;
    seen.insert(test);
    if (QTest::currentDataTag() == QLatin1String("模糊查找"))
        QCOMPARE(seen.size(), int(TDBFindForm::TestCount));
}

void tst_TDBFindForm::filterTexts_data()
{
    QTest::addColumn<QString>("field1");
    QTest::addColumn<QString>("test1");
    QTest::addColumn<QString>("value1");
    QTest::addColumn<bool>("conjunction");
    QTest::addColumn<QString>("field2");
    QTest::addColumn<QString>("test2");
    QTest::addColumn<QString>("value2");
    QTest::addColumn<QString>("filter");
    // The box shows 所在城市, but the filter must name the field itself, 城市.
    QTest::newRow("one row, label names field") << "所在城市" << "等于" << "北京" << true << "" << "" << ""
                                                << "城市='北京'";
    // The apostrophe would end the quoted value early if it were not doubled.
    QTest::newRow("quote doubled") << "姓名" << "等于" << "O'Brien" << true << "" << "" << ""
                                   << "姓名='O''Brien'";
    // Values are quoted whatever the field's type, so the integer age is compared with '26'.
    QTest::newRow("and") << "所在城市" << "等于" << "北京" << true << "age" << "大于" << "26"
                         << "城市='北京' and age>'26'";
    // The typed value "ignored" must not reach the filter, since 为空 takes none.
    QTest::newRow("or with empty test") << "所在城市" << "为空" << "ignored" << false << "姓名" << "包含" << "三"
                                        << "(城市 = null or 城市='') or 姓名='*三*'";
    // "and" binds tighter than "or". Without the brackets the filter would read as (姓名='张*' and 城市
    // = null) or 城市='', and would let in every record with an empty city, whatever its name.
    QTest::newRow("and with empty test, kept whole") << "姓名" << "模糊查找" << "张" << true << "所在城市" << "为空" << ""
                                                     << "姓名='张*' and (城市 = null or 城市='')";
    QTest::newRow("empty test alone") << "所在城市" << "为空" << "" << true << "" << "" << "" << "城市 = null or 城市=''";
    // A date has no empty string to compare with, so only the null test is written. With no "or"
    // inside, it needs no brackets.
    QTest::newRow("empty date: its null test") << "rq" << "为空" << "" << true << "姓名" << "模糊查找" << "张"
                                               << "rq = null and 姓名='张*'";
    // A row without a field is left out even though it has a test and a value, and no "and" is
    // left in front of the remaining condition.
    QTest::newRow("second row alone") << "" << "等于" << "x" << true << "姓名" << "模糊查找" << "张"
                                      << "姓名='张*'";
    QTest::newRow("no row") << "" << "等于" << "x" << true << "" << "等于" << "y" << "";
}

void tst_TDBFindForm::filterTexts()
{
    QFETCH(QString, field1);
    QFETCH(QString, test1);
    QFETCH(QString, value1);
    QFETCH(bool, conjunction);
    QFETCH(QString, field2);
    QFETCH(QString, test2);
    QFETCH(QString, value2);
    QFETCH(QString, filter);
    TDBFindForm form(m_cds.get());
    choose(form.FieldCombo1, field1);
    choose(form.ProcCombo1, test1);
    form.ValueCombo1->setEditText(value1);
    (conjunction ? form.chkAnd : form.chkOr)->setChecked(true);
    choose(form.FieldCombo2, field2);
    // An empty test2 leaves the second test box as the form set it up. It does not matter there,
    // because those rows have no second field either.
    if (!test2.isEmpty())
        choose(form.ProcCombo2, test2);
    form.ValueCombo2->setEditText(value2);
    QCOMPARE(form.BuildFilterText(), filter);
}

void tst_TDBFindForm::filterFromFindButtonSelectsRows_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("test");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QList<int>>("ids");
    // 三 stands at the end of both 张三 and 张小三, so a match on the beginning would find neither.
    QTest::newRow("包含 as the locate") << "姓名" << "包含" << "三" << QList<int>{1, 4};
    QTest::newRow("quote in value") << "姓名" << "等于" << "O'Brien" << QList<int>{3};
    // Record 2 was appended with an empty string as its city, not with a null.
    QTest::newRow("为空") << "所在城市" << "为空" << "" << QList<int>{2};
    QTest::newRow("为空 of a date") << "rq" << "为空" << "" << QList<int>{2, 3};
    // The bound itself counts: both records aged 25 are in, while 30 and 41 are out.
    QTest::newRow("number") << "age" << "小于等于" << "25" << QList<int>{2, 4};
}

void tst_TDBFindForm::filterFromFindButtonSelectsRows()
{
    QFETCH(QString, field);
    QFETCH(QString, test);
    QFETCH(QString, value);
    QFETCH(QList<int>, ids);
    // Mode 1 is the filtering one, which the window title confirms before anything is entered.
    onModal<TDBFindForm>([&](TDBFindForm *form) {
        QCOMPARE(form->windowTitle(), QStringLiteral("数据库过滤"));
        choose(form->FieldCombo1, field);
        choose(form->ProcCombo1, test);
        // Chinese comes through the input method, as a user types it.
        QInputMethodEvent typed;
        typed.setCommitString(value);
        QCoreApplication::sendEvent(form->ValueCombo1->lineEdit(), &typed);
        QTest::mouseClick(form->Button1, Qt::LeftButton);
    });
    ShowDBFindDialog(m_cds.get(), 1, nullptr);
    QVERIFY(m_cds->Filtered());
    QList<int> seen;
    // The loop meets only the records that pass the filter, so the ids collected are the filter's
    // result.
    for (m_cds->First(); !m_cds->Eof(); m_cds->Next())
        seen << currentId();
    QCOMPARE(seen, ids);
}

namespace {

// Walks the data set to its end, so the caller's current record is lost.
QList<int> visibleIds(TDataSet &ds)
{
    QList<int> ids;
    for (ds.First(); !ds.Eof(); ds.Next())
        ids << ds.FieldByName(QStringLiteral("id"))->AsInteger();
    return ids;
}

// Runs the whole dialog once in mode 1, with only the first row filled in.
void filterByCity(TDataSet *ds, const QString &city)
{
    onModal<TDBFindForm>([city](TDBFindForm *form) {
        choose(form->FieldCombo1, QStringLiteral("所在城市"));
        choose(form->ProcCombo1, QStringLiteral("等于"));
        QInputMethodEvent typed;
        typed.setCommitString(city);
        QCoreApplication::sendEvent(form->ValueCombo1->lineEdit(), &typed);
        QTest::mouseClick(form->Button1, Qt::LeftButton);
    });
    ShowDBFindDialog(ds, 1, nullptr);
}

} // namespace

// The form shows the records under 30; finding by city narrows them and never widens them.
void tst_TDBFindForm::findFilterHoldsWithTheFormFilter()
{
    m_cds->SetFilter(QStringLiteral("age<30"));
    m_cds->SetFiltered(true);
    // The extra parentheses keep the comma inside the braces from splitting the macro's arguments.
    QCOMPARE(visibleIds(*m_cds), (QList<int>{2, 4}));
    filterByCity(m_cds.get(), QStringLiteral("北京"));
    // 北京 alone would give 1 and 4, but record 1 is 30 and fails age<30.
    QCOMPARE(visibleIds(*m_cds), QList<int>{4});
    // A second find replaces the first, still within the form's records.
    filterByCity(m_cds.get(), QStringLiteral("上海"));
    // Record 3 is the only one in 上海 and is 41, so nothing is left. Record 4 is gone too, which
    // shows that the first find no longer applies.
    QCOMPARE(visibleIds(*m_cds), QList<int>{});
}

// A refresh takes the find filter off: the form's records are back, under the form's own filter.
void tst_TDBFindForm::refreshTakesTheFindFilterOff()
{
    m_cds->SetFilter(QStringLiteral("age<30"));
    m_cds->SetFiltered(true);
    filterByCity(m_cds.get(), QStringLiteral("北京"));
    QCOMPARE(visibleIds(*m_cds), QList<int>{4});
    // The result tells whether there was a find filter to take off: true here, false for the
    // second call at the end.
    QVERIFY(qiv::shell::clearFindFilter(*m_cds));
    QVERIFY(m_cds->Filtered());
    // The form's own text must come back exactly, with nothing of the find condition left in it.
    QCOMPARE(m_cds->Filter(), QStringLiteral("age<30"));
    QCOMPARE(visibleIds(*m_cds), (QList<int>{2, 4}));
    QVERIFY(!qiv::shell::clearFindFilter(*m_cds));
}

// A start without a complete row, and a locate, leave the find filter as it was: the locate moves
// among the records the filter shows.
void tst_TDBFindForm::findFilterStaysThroughEmptyFindAndLocate_data()
{
    QTest::addColumn<QString>("way");
    QTest::newRow("empty find") << "empty";
    QTest::newRow("locate with 数据过滤 unticked") << "locate";
}

void tst_TDBFindForm::findFilterStaysThroughEmptyFindAndLocate()
{
    QFETCH(QString, way);
    m_cds->SetFilter(QStringLiteral("age<30"));
    m_cds->SetFiltered(true);
    filterByCity(m_cds.get(), QStringLiteral("北京"));
    // The text in force after the find, kept to show that the second dialog does not alter it.
    const QString filter = m_cds->Filter();
    qiv::ui::ScriptedAnswers answers;
    // Queued for both ways, though only the locate asks. The empty find must end without a
    // message.
    answers.answer(notFound, qiv::ui::IDOK);
    onModal<TDBFindForm>([way](TDBFindForm *form) {
        if (way == QLatin1String("locate")) {
            // Unticking this box turns the dialog from filtering to locating, so Button1 then
            // searches instead of setting a filter.
            QTest::mouseClick(form->chkOKOnly, Qt::LeftButton, {}, QPoint(5, 5));
            choose(form->FieldCombo1, QStringLiteral("姓名"));
            choose(form->ProcCombo1, QStringLiteral("等于"));
            QInputMethodEvent typed;
            typed.setCommitString(QStringLiteral("李四"));
            QCoreApplication::sendEvent(form->ValueCombo1->lineEdit(), &typed);
            QTest::mouseClick(form->Button1, Qt::LeftButton);
            QTest::mouseClick(form->Button4, Qt::LeftButton);
            return;
        }
        // No field has been chosen in either row, so there is no condition to apply.
        QTest::mouseClick(form->Button1, Qt::LeftButton);
    });
    ShowDBFindDialog(m_cds.get(), 1, nullptr);
    // 李四 is under 30 but not in 北京: the locate does not find it.
    QCOMPARE(answers.askedContexts(), way == QLatin1String("locate") ? QStringList{notFound} : QStringList{});
    QCOMPARE(m_cds->Filter(), filter);
    QCOMPARE(visibleIds(*m_cds), QList<int>{4});
    // True only while a find filter is still set, so this also shows that it outlived the second
    // dialog.
    QVERIFY(qiv::shell::clearFindFilter(*m_cds));
}

// Mode 1 lets the user switch between filtering and locating with the check box, mode 2 holds it
// ticked for filtering only, and mode 0 only locates and shows a label in place of the box. The
// direction choices and the find-next button are usable only when locating.
void tst_TDBFindForm::modesSwitchCaptionAndControls()
{
    TDBFindForm form(m_cds.get());
    form.setMode(1);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QCOMPARE(form.windowTitle(), QStringLiteral("数据库过滤"));
    QVERIFY(!form.btnFindNext->isEnabled());
    QVERIFY(!form.chkFirst->isEnabled());
    QTest::mouseClick(form.chkOKOnly, Qt::LeftButton, {}, QPoint(5, 5));
    QVERIFY(!form.chkOKOnly->Checked());
    QCOMPARE(form.windowTitle(), QStringLiteral("数据库定位"));
    QVERIFY(form.btnFindNext->isEnabled());
    QVERIFY(form.chkPrev->isEnabled());

    form.setMode(2);
    QVERIFY(form.chkOKOnly->Checked());
    QVERIFY(!form.chkOKOnly->isEnabled());
    QVERIFY(!form.chkNext->isEnabled());
    form.setMode(0);
    QVERIFY(form.chkOKOnly->isHidden());
    QVERIFY(!form.lblOKOnly->isHidden());
    QCOMPARE(form.windowTitle(), QStringLiteral("数据库定位"));
}

void tst_TDBFindForm::designedClientAreaWithoutFrameButtons()
{
    TDBFindForm form(m_cds.get());
    form.setMode(1);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    // Stays on top, asks the window manager for no frame (none comes without buttons) and draws
    // its own caption over a client area of the designed size, which nothing overflows.
    const Qt::WindowFlags flags = form.windowHandle()->flags();
    QVERIFY(flags.testFlag(Qt::FramelessWindowHint));
    QVERIFY(flags.testFlag(Qt::WindowStaysOnTopHint));
    // Equal limits mean the user cannot resize the form.
    QCOMPARE(form.minimumSize(), form.maximumSize());
    const QRect client = qiv::controls::CaptionBar::clientRect(&form);
    QCOMPARE(client.size(), QSize(354, 182));
    for (QWidget *w : std::initializer_list<QWidget *>{form.FieldCombo1, form.ValueCombo2, form.chkPrev, form.chkOKOnly,
                                                       form.Button1, form.btnFindNext, form.Button4}) {
        // The position is mapped to the form because a control may sit inside another widget,
        // where its own coordinates would not compare with the client area.
        const QRect r(w->mapTo(&form, QPoint()), w->size());
        QVERIFY2(client.contains(r), qPrintable(w->objectName()));
        // A control lower than its size hint would cut off its text. The check box is exempt from
        // this.
        QVERIFY2(w->height() >= w->sizeHint().height() || w == form.chkOKOnly, qPrintable(w->objectName()));
    }
    // The caption bar shows what the mode named.
    QCOMPARE(form.windowTitle(), QStringLiteral("数据库过滤"));
}

void tst_TDBFindForm::locateFromFirstNextAndContinue()
{
    TDBFindForm form(m_cds.get());
    form.setMode(0);
    // Record 4 matches as well, so reaching record 1 below shows that the default search starts at
    // the first record and not at the current one.
    m_cds->Last();
    choose(form.FieldCombo1, QStringLiteral("所在城市"));
    choose(form.ProcCombo1, QStringLiteral("等于"));
    form.ValueCombo1->setEditText(QStringLiteral("北京"));
    form.Button1Click();
    QCOMPARE(currentId(), 1);
    // From the record found, down: the current record is tested first.
    form.chkNext->setChecked(true);
    form.Button1Click();
    QCOMPARE(currentId(), 1);
    // Continuing starts after the current record, unlike Button1 with chkNext. It passes 2 and 3
    // and stops at 4.
    form.btnFindNextClick();
    QCOMPARE(currentId(), 4);
    // Nothing after the last match: reported, and the record after the last found stays.
    qiv::ui::ScriptedAnswers answers;
    answers.answer(notFound, qiv::ui::IDOK);
    form.btnFindNextClick();
    QCOMPARE(answers.askedContexts(), QStringList{notFound});
    QCOMPARE(answers.asked().first().text, QStringLiteral("没有找到下一个符合要求的记录"));
    QCOMPARE(currentId(), 4);
}

// The condition is age over 35 or a name beginning with 李. Going up from record 4, aged 25, record
// 3 matches by its age of 41, and continuing reaches record 2 by its name.
void tst_TDBFindForm::locateUpwardsAndNotFoundKeepsRecord()
{
    TDBFindForm form(m_cds.get());
    form.setMode(0);
    m_cds->Last();
    choose(form.FieldCombo1, QStringLiteral("age"));
    choose(form.ProcCombo1, QStringLiteral("大于"));
    form.ValueCombo1->setEditText(QStringLiteral("35"));
    form.chkOr->setChecked(true);
    choose(form.FieldCombo2, QStringLiteral("姓名"));
    choose(form.ProcCombo2, QStringLiteral("模糊查找"));
    form.ValueCombo2->setEditText(QStringLiteral("李*"));
    form.chkPrev->setChecked(true);
    form.Button1Click();
    QCOMPARE(currentId(), 3);
    form.btnFindNextClick();
    QCOMPARE(currentId(), 2);

    // From the first record nothing matches: the record current before the start stays.
    form.ValueCombo1->setEditText(QStringLiteral("99"));
    form.ValueCombo2->setEditText(QStringLiteral("无"));
    form.chkFirst->setChecked(true);
    qiv::ui::ScriptedAnswers answers;
    answers.answer(notFound, qiv::ui::IDOK);
    form.Button1Click();
    QCOMPARE(answers.askedContexts(), QStringList{notFound});
    QCOMPARE(currentId(), 2);

    // A value that does not compare with the field, met on the first record: the error is the
    // start's, and the record current before the start stays.
    m_cds->Last();
    choose(form.FieldCombo1, QStringLiteral("rq"));
    choose(form.ProcCombo1, QStringLiteral("大于"));
    form.ValueCombo1->setEditText(QStringLiteral("不是日期"));
    form.chkAnd->setChecked(true);
    // Takes the second row out of the condition, as its box still holds 无 from the search above.
    choose(form.FieldCombo2, QString());
    // The search still starts from the first record, whose date is set, so the comparison fails
    // there at once. The handler is called directly because an exception must not travel through
    // Qt's event delivery, as it would with a simulated click.
    QVERIFY_THROWS_EXCEPTION(EDatabaseError, form.Button1Click());
    QCOMPARE(currentId(), 4);
}

// Locating by a given field and value needs no dialog, so no modal handler is registered. A miss
// is still reported, the current record stays, and no history is written.
void tst_TDBFindForm::silentLocate()
{
    DBFindLocate(m_cds.get(), QStringLiteral("姓名"), QStringLiteral("O'Brien"));
    QCOMPARE(currentId(), 3);
    qiv::ui::ScriptedAnswers answers;
    answers.answer(notFound, qiv::ui::IDOK);
    DBFindLocate(m_cds.get(), QStringLiteral("姓名"), QStringLiteral("王五"));
    QCOMPARE(answers.askedContexts(), QStringList{notFound});
    QCOMPARE(currentId(), 3);
    TRegistry registry;
    QVERIFY(!registry.KeyExists(TDBFindForm::historyKey()));
}

// The history runs newest first, holds ten values and is shared by both value boxes. After 值1 to
// 值11 it holds 值11 down to 值2, with 值1 pushed out.
void tst_TDBFindForm::historyKeepsTenDistinctValuesInRegistry()
{
    {
        TDBFindForm form(m_cds.get());
        QLineEdit *edit = form.ValueCombo1->lineEdit();
        for (int i = 1; i <= 11; ++i) {
            edit->setText(QStringLiteral("值%1").arg(i));
            // Setting the text from code does not emit this signal, so it is sent by hand to stand
            // for the user leaving the box.
            emit edit->editingFinished();
        }
        // Neither 值 nor digits have an upper case, so this is the same value entered again, and it
        // must not take a second place in the list.
        edit->setText(QStringLiteral("值11").toUpper());
        emit edit->editingFinished();
        QCOMPARE(form.ValueCombo1->count(), 10);
        QCOMPARE(form.ValueCombo1->itemText(0), QStringLiteral("值11"));
        QCOMPARE(form.ValueCombo2->itemText(9), QStringLiteral("值2"));
        form.ValueCombo2->lineEdit()->setText(QStringLiteral("Beijing"));
        emit form.ValueCombo2->lineEdit()->editingFinished();
        // Differs from the entry before only in case, so it counts as the same value and the first
        // spelling stays.
        form.ValueCombo2->lineEdit()->setText(QStringLiteral("BEIJING"));
        emit form.ValueCombo2->lineEdit()->editingFinished();
        QCOMPARE(form.ValueCombo1->itemText(0), QStringLiteral("Beijing"));
        QCOMPARE(form.ValueCombo1->itemText(1), QStringLiteral("值11"));
        // The form is closed and destroyed with this block before the registry is read back.
        form.reject();
    }
    TRegistry registry;
    QVERIFY(registry.OpenKeyReadOnly(TDBFindForm::historyKey()));
    QCOMPARE(registry.ReadString(QStringLiteral("H0")), QStringLiteral("Beijing"));
    // Beijing took the first place and pushed out 值2, so the tenth entry, H9, is now 值3.
    QCOMPARE(registry.ReadString(QStringLiteral("H9")), QStringLiteral("值3"));
    TDBFindForm again(m_cds.get());
    QCOMPARE(again.ValueCombo2->count(), 10);
    QCOMPARE(again.ValueCombo2->itemText(0), QStringLiteral("Beijing"));
    // A new form offers the stored values in its lists but starts with nothing entered.
    QVERIFY(again.ValueCombo1->currentText().isEmpty());
}

// Supplies a main function with a QApplication, which the widgets need. The moc output is included
// below because the Q_OBJECT class is declared in a source file.
QTEST_MAIN(tst_TDBFindForm)
#include "tst_TDBFindForm.moc"
