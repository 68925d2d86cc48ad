/*
 * Tests an edit bound to a database field, with a button that opens a pick list below it. The
 * focus stays in the edit while the list is open: keys typed there choose a line, and Enter or a
 * second button click writes that line to the field and puts the table in edit state. init() gives
 * each test a new database, form and table, with the edit focused.
 */
#include "tests/controls/ControlRegistry_helper.h"
#include "tests/widgets/EditFixture_helper.h"

#include "platform/widgets/db/TAtdbedit.h"
#include "platform/data/TDataSource.h"
#include "platform/data/TField.h"
#include "platform/data/TTable.h"

#include <QtTest/QTest>
#include <QtWidgets/QVBoxLayout>

#include <memory>

class tst_TAtdbedit : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void emptyListOpensNothing();
    void buttonOpensListUnderEdit();
    void secondClickClosesTakingSelectedLine();
    void enterInListWritesFieldAndStartsEditing();
    void keyWithoutChangeRefusesLaterTyping();
    void linesAddedWhileClosedAppearNextTime();
    void buttonShownOnlyAfterEntering();
    void storedLayoutShowsButtonOnlyAfterEntering();
    void streamsItemsAndLook();
    void destroyedWithOpenListClosesItFirst();

private:
    void clickButton() { QTest::mouseClick(m_edit->button(), Qt::LeftButton); }
    std::unique_ptr<qiv::test::EditFixture> m_db;
    QWidget *m_form = nullptr;
    TTable *m_table = nullptr;
    TAtdbedit *m_edit = nullptr;
    QLineEdit *m_other = nullptr;
    int m_editorClicks = 0;
};

void tst_TAtdbedit::init()
{
    m_db = std::make_unique<qiv::test::EditFixture>();
    m_db->createEvents();
    m_form = new QWidget;
    auto *layout = new QVBoxLayout(m_form);
    m_table = m_db->openTable(QStringLiteral("events"), m_form);
    m_edit = new TAtdbedit(m_form);
    m_edit->SetDataSource(qiv::test::EditFixture::sourceOf(m_table));
    m_edit->SetDataField(QStringLiteral("title"));
    m_edit->SetItems({QStringLiteral("alpha"), QStringLiteral("beta"), QStringLiteral("甲乙")});
    m_other = new QLineEdit(m_form);
    layout->addWidget(m_edit);
    layout->addWidget(m_other);
    m_form->resize(220, 90);
    m_form->move(30, 30);
    m_form->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_form));
    m_editorClicks = 0;
    m_edit->OnEditorClick = [this](QObject *) { ++m_editorClicks; };
    // Focus comes last, once the window is exposed, because clickButton() needs the button that
    // entering the edit makes visible.
    m_edit->setFocus();
}

void tst_TAtdbedit::cleanup()
{
    // The form goes first, so the widgets bound to the table are gone before the database fixture
    // that opened it.
    delete m_form;
    m_db.reset();
}

void tst_TAtdbedit::emptyListOpensNothing()
{
    m_edit->SetItems({});
    clickButton();
    // A click is reported even when there is no line to show and the list stays closed.
    QCOMPARE(m_editorClicks, 1);
    QVERIFY(!m_edit->pickList()->shown());
}

void tst_TAtdbedit::destroyedWithOpenListClosesItFirst()
{
    clickButton();
    QVERIFY(m_edit->pickList()->shown());
    // Destroying the edit also takes it out of the form's children, so cleanup() does not delete
    // it twice. The pointer is cleared because it no longer points to an object.
    delete m_edit;
    m_edit = nullptr;
}

void tst_TAtdbedit::buttonOpensListUnderEdit()
{
    clickButton();
    TPopupListbox *list = m_edit->pickList();
    QVERIFY(list->shown());
    QCOMPARE(list->pos(), m_edit->mapToGlobal(QPoint(0, m_edit->height())));
    QCOMPARE(list->width(), m_edit->width());
    QVERIFY(m_edit->hasFocus());
}

void tst_TAtdbedit::secondClickClosesTakingSelectedLine()
{
    clickButton();
    // The letter goes to the edit, yet selects beta in the open list, the one line starting with
    // b.
    QTest::keyClicks(m_edit, QStringLiteral("b"));
    clickButton();
    QVERIFY(!m_edit->pickList()->shown());
    QCOMPARE(m_editorClicks, 2);
    QCOMPARE(m_table->State(), dsEdit);
    QCOMPARE(m_table->FieldByName(QStringLiteral("title"))->AsString(), QStringLiteral("beta"));
    QCOMPARE(m_edit->text(), QStringLiteral("beta"));
}

void tst_TAtdbedit::enterInListWritesFieldAndStartsEditing()
{
    QCOMPARE(m_table->State(), dsBrowse);
    clickButton();
    QTest::keyClicks(m_edit, QStringLiteral("al"));
    QTest::keyClick(m_edit, Qt::Key_Return);
    QCOMPARE(m_table->State(), dsEdit);
    QCOMPARE(m_table->FieldByName(QStringLiteral("title"))->AsString(), QStringLiteral("alpha"));
    m_other->setFocus();
    m_table->Post();
    // Until Post() the new title was held by the table's field alone; this query reads the stored
    // row to see that it arrived.
    QCOMPARE(m_db->scalar(QStringLiteral("SELECT title FROM events WHERE id = 1")).toString(), QStringLiteral("alpha"));
}

void tst_TAtdbedit::keyWithoutChangeRefusesLaterTyping()
{
    // An arrow key alters no text, and after it the edit is read-only: typing is refused and the
    // table stays in browse state. Choosing from the list still works, as the last lines show.
    QTest::keyClick(m_edit, Qt::Key_Right);
    QVERIFY(m_edit->ReadOnly());
    // The cursor goes to the end without a selection, so typing, if it were accepted, would give
    // onexyz.
    m_edit->end(false);
    QTest::keyClicks(m_edit, QStringLiteral("xyz"));
    QCOMPARE(m_edit->text(), QStringLiteral("one"));
    QCOMPARE(m_table->State(), dsBrowse);
    clickButton();
    QTest::keyClicks(m_edit, QStringLiteral("b"));
    QTest::keyClick(m_edit, Qt::Key_Return);
    QCOMPARE(m_table->FieldByName(QStringLiteral("title"))->AsString(), QStringLiteral("beta"));
}

void tst_TAtdbedit::linesAddedWhileClosedAppearNextTime()
{
    clickButton();
    QTest::keyClick(m_edit, Qt::Key_Escape);
    m_edit->SetItems(m_edit->Items() << QStringLiteral("gamma"));
    clickButton();
    // The three lines from init() and gamma.
    QCOMPARE(m_edit->pickList()->count(), 4);
    QTest::keyClicks(m_edit, QStringLiteral("g"));
    QTest::keyClick(m_edit, Qt::Key_Return);
    QCOMPARE(m_table->FieldByName(QStringLiteral("title"))->AsString(), QStringLiteral("gamma"));
}

void tst_TAtdbedit::buttonShownOnlyAfterEntering()
{
    TAtdbedit fresh;
    QVERIFY(!fresh.EditorEnabled());
    QVERIFY(!fresh.EditorVisible());
    QVERIFY(m_edit->EditorEnabled());
    QVERIFY(m_edit->button()->isVisible());
    m_other->setFocus();
    QVERIFY(!m_edit->button()->isVisible());
}

void tst_TAtdbedit::storedLayoutShowsButtonOnlyAfterEntering()
{
    // The edit was entered before its form was designed; the stored layout starts it afresh.
    QVERIFY(m_edit->EditorEnabled() && m_edit->EditorVisible());
    m_edit->setObjectName(QStringLiteral("Pick1"));
    const std::unique_ptr<QObject> copy = qiv::test::streamCopy(m_edit);
    auto *read = qobject_cast<TAtdbedit *>(copy.get());
    QVERIFY(read);
    QVERIFY(!read->EditorEnabled());
    QVERIFY(!read->EditorVisible());
    auto *layout = static_cast<QVBoxLayout *>(m_form->layout());
    // Both copy and the form now own read. copy is the first to go, at the end of this test, and a
    // deleted child leaves its parent, so cleanup() does not meet it again.
    read->setParent(m_form);
    layout->addWidget(read);
    // setParent() hides a widget, so it has to be shown again.
    read->show();
    read->resize(160, 21);
    QCoreApplication::processEvents();
    QVERIFY(!read->button()->isVisible());
    read->setFocus();
    QVERIFY(read->button()->isVisible());
    m_other->setFocus();
    QVERIFY(!read->button()->isVisible());
}

void tst_TAtdbedit::streamsItemsAndLook()
{
    TAtdbedit edit;
    edit.setObjectName(QStringLiteral("Pick1"));
    // Text outside ASCII shows that the stream keeps the characters.
    edit.SetItems({QStringLiteral("是"), QStringLiteral("否")});
    edit.SetDataField(QStringLiteral("title"));
    edit.SetUnderLine(false);
    edit.SetHintText(false);
    const std::unique_ptr<QObject> copy = qiv::test::streamCopy(&edit);
    auto *read = qobject_cast<TAtdbedit *>(copy.get());
    QVERIFY(read);
    QCOMPARE(read->Items(), (QStringList{"是", "否"}));
    QCOMPARE(read->DataField(), QStringLiteral("title"));
    QVERIFY(!read->UnderLine());
    QVERIFY(!read->HintText());
}

QTEST_MAIN(tst_TAtdbedit)
#include "tst_TAtdbedit.moc"
