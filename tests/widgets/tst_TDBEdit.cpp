/*
 * Checks a text edit bound to a table field: typing, leaving, Escape, refused keys, record moves
 * and streaming. init() opens the events table, binds the edit to title and gives it the focus,
 * with a plain line edit beside it. Typed text stays in the edit until the focus leaves, then goes
 * to the field, and reaches the database on Post(). Tests move the focus to m_other to set off the
 * middle step.
 */
#include "tests/controls/ControlRegistry_helper.h"
#include "tests/widgets/EditFixture_helper.h"

#include "platform/widgets/vcl/ControlBeep.h"
#include "platform/widgets/db/TDBEdit.h"
#include "platform/data/TDataSource.h"
#include "platform/data/TField.h"
#include "platform/data/TTable.h"

#include <QtTest/QTest>
#include <QtWidgets/QVBoxLayout>

#include <memory>

class tst_TDBEdit : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void typedTextReachesFieldOnLeaving();
    void escapeShowsFieldAgain();
    void refusedCharacterBeeps();
    void readOnlyLinkRefusesTyping();
    void followsRecordMoves();
    void stringFieldLimitsLength();
    void streamsBinding();

private:
    std::unique_ptr<qiv::test::EditFixture> m_db;
    // Deleted by hand in cleanup(), together with the two edits that are its children, before the
    // database is reset.
    QWidget *m_form = nullptr;
    TTable *m_table = nullptr;
    TDBEdit *m_edit = nullptr;
    QLineEdit *m_other = nullptr;
};

void tst_TDBEdit::init()
{
    m_db = std::make_unique<qiv::test::EditFixture>();
    m_db->createEvents();
    m_form = new QWidget;
    auto *layout = new QVBoxLayout(m_form);
    m_table = m_db->openTable(QStringLiteral("events"), m_form);
    m_edit = new TDBEdit(m_form);
    m_edit->SetDataSource(qiv::test::EditFixture::sourceOf(m_table));
    m_edit->SetDataField(QStringLiteral("title"));
    m_other = new QLineEdit(m_form);
    layout->addWidget(m_edit);
    layout->addWidget(m_other);
    m_form->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_form));
    // Done once the window is exposed. Entering the edit selects its text, so keys typed by a test
    // replace the old value.
    m_edit->setFocus();
}

void tst_TDBEdit::cleanup()
{
    delete m_form;
    m_db.reset();
}

void tst_TDBEdit::typedTextReachesFieldOnLeaving()
{
    QCOMPARE(m_edit->text(), QStringLiteral("one"));
    QCOMPARE(m_edit->selectedText(), QStringLiteral("one")); // AutoSelect on entering
    // The selected text is replaced, so the edit holds uno. Typing puts the table in edit mode,
    // but the field still reads one until the focus leaves.
    QTest::keyClicks(m_edit, QStringLiteral("uno"));
    QCOMPARE(m_table->State(), dsEdit);
    QCOMPARE(m_table->FieldByName(QStringLiteral("title"))->AsString(), QStringLiteral("one"));
    m_other->setFocus();
    QCOMPARE(m_table->FieldByName(QStringLiteral("title"))->AsString(), QStringLiteral("uno"));
    m_table->Post();
    QCOMPARE(m_db->scalar(QStringLiteral("SELECT title FROM events WHERE id = 1")).toString(), QStringLiteral("uno"));
}

void tst_TDBEdit::escapeShowsFieldAgain()
{
    QTest::keyClicks(m_edit, QStringLiteral("uno"));
    QTest::keyClick(m_edit, Qt::Key_Escape);
    QCOMPARE(m_edit->text(), QStringLiteral("one"));
    // Leaving would write changed text to the field; after Escape there is nothing to write, and
    // the field still reads one.
    m_other->setFocus();
    QCOMPARE(m_table->FieldByName(QStringLiteral("title"))->AsString(), QStringLiteral("one"));
}

void tst_TDBEdit::refusedCharacterBeeps()
{
    m_edit->SetDataField(QStringLiteral("id"));
    m_edit->setFocus();
    m_edit->selectAll();
    // Only the difference is compared, so beeps from earlier tests do not matter.
    const int before = qiv::controls::beepCount();
    // The 4 replaces the selected id and the x is refused, so one beep is counted and 4 remains.
    QTest::keyClicks(m_edit, QStringLiteral("4x"));
    QCOMPARE(qiv::controls::beepCount() - before, 1);
    QCOMPARE(m_edit->text(), QStringLiteral("4"));
}

void tst_TDBEdit::readOnlyLinkRefusesTyping()
{
    m_edit->SetReadOnly(true);
    QTest::keyClicks(m_edit, QStringLiteral("uno"));
    QCOMPARE(m_edit->text(), QStringLiteral("one"));
    QCOMPARE(m_table->State(), dsBrowse);
}

void tst_TDBEdit::followsRecordMoves()
{
    m_table->Next();
    QCOMPARE(m_edit->text(), QStringLiteral("two"));
    m_edit->SetDataField(QString());
    QCOMPARE(m_edit->text(), QString());
}

void tst_TDBEdit::stringFieldLimitsLength()
{
    // Nothing here sets a length; the 20 comes from binding the edit to title.
    QCOMPARE(m_edit->MaxLength(), 20);
}

void tst_TDBEdit::streamsBinding()
{
    // Has no data source, so the field name must survive streaming without a field to look it up
    // in.
    TDBEdit edit;
    edit.setObjectName(QStringLiteral("Edit1"));
    edit.SetDataField(QStringLiteral("title"));
    edit.SetReadOnly(true);
    // Not the 20 that binding to title gives in init(), so the copy's 7 is the streamed value.
    edit.SetMaxLength(7);
    const std::unique_ptr<QObject> copy = qiv::test::streamCopy(&edit);
    auto *read = qobject_cast<TDBEdit *>(copy.get());
    QVERIFY(read);
    QCOMPARE(read->DataField(), QStringLiteral("title"));
    QVERIFY(read->ReadOnly());
    QCOMPARE(read->MaxLength(), 7);
}

QTEST_MAIN(tst_TDBEdit)
#include "tst_TDBEdit.moc"
