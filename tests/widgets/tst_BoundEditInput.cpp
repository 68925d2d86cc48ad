/*
 * Checks how bound edit controls react to focus, input method text and record moves. Before each
 * test, init builds an events table, a form and a spare line edit; makeEdit then puts the control
 * under test on the form and binds it to the title field. The tests move focus between that
 * control and the spare edit, and compare the edit's read-only state, text and cursor with the
 * state of the table. The control's class name comes from the data rows, so one test body serves
 * many classes.
 */
#include "tests/controls/ControlRegistry_helper.h"
#include "tests/widgets/EditFixture_helper.h"

#include "platform/widgets/db/ControlProps.h"
#include "platform/data/TDataSource.h"
#include "platform/data/TField.h"
#include "platform/data/TTable.h"

#include <QtGui/QInputMethodEvent>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>

#include <memory>

// Every bound edit as a user types into it and reads it: Chinese is typed through an input
// method, which a read-only edit switches off, so an edit entered on a record it may change is
// writable before the first key; and an edit the user is not in shows the start of its value.
class tst_BoundEditInput : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void enteredEditTakesInputMethod_data() { writableEdits(); }
    void enteredEditTakesInputMethod();
    void inputMethodCommitStartsEditingAndReachesField_data() { writableEdits(); }
    void inputMethodCommitStartsEditingAndReachesField();
    void readOnlyLinkKeepsInputMethodOff_data() { writableEdits(); }
    void readOnlyLinkKeepsInputMethodOff();
    void unfocusedEditShowsStartOfValue_data();
    void unfocusedEditShowsStartOfValue();

private:
    static void writableEdits();
    void makeEdit(const QString &className);
    void commit(const QString &text);

    std::unique_ptr<qiv::test::EditFixture> m_db;
    QWidget *m_form = nullptr;
    TTable *m_table = nullptr;
    QWidget *m_control = nullptr;
    QLineEdit *m_edit = nullptr;
    QLineEdit *m_other = nullptr;
};

// Shared by the data functions, so the tests run over the same classes. It adds the column itself,
// and a caller that wants more classes just appends rows after it.
void tst_BoundEditInput::writableEdits()
{
    QTest::addColumn<QString>("className");
    for (const char *name : {"TDBEdit", "TNewDBEdit", "TDBEditBtn", "TAtdbedit", "TWoxDBComboBox", "TAdvDBDateTimeEdit",
                             "TNewAdvDBDateTimeEdit"})
        QTest::newRow(name) << QString::fromLatin1(name);
}

void tst_BoundEditInput::init()
{
    m_db = std::make_unique<qiv::test::EditFixture>();
    m_db->createEvents();
    // Record 2 gets a title of 19 characters, too wide for the 60 pixel edit made later. The
    // update runs before the table is opened, so the table reads the new text.
    m_db->exec(QStringLiteral("UPDATE events SET title = 'a long, long title!' WHERE id = 2"));
    m_form = new QWidget;
    m_table = m_db->openTable(QStringLiteral("events"), m_form);
    m_other = new QLineEdit(m_form);
    m_other->setGeometry(10, 50, 100, 22);
    m_form->resize(240, 90);
}

void tst_BoundEditInput::cleanup()
{
    // The form owns the table, so deleting it first takes the table down while the database still
    // exists.
    delete m_form;
    m_db.reset();
}

void tst_BoundEditInput::makeEdit(const QString &className)
{
    m_control = qiv::test::createControl(className, m_form);
    QVERIFY(m_control);
    auto *combo = qobject_cast<QComboBox *>(m_control);
    // Focus and properties go to m_control, but text and cursor are read from m_edit. For a combo
    // box that is the line edit inside it; otherwise both point to the same widget.
    m_edit = combo ? combo->lineEdit() : qobject_cast<QLineEdit *>(m_control);
    QVERIFY(m_edit);
    QVERIFY(SetControlObjectProp(m_control, QStringLiteral("DataSource"), qiv::test::EditFixture::sourceOf(m_table)));
    QVERIFY(SetControlStrProp(m_control, QStringLiteral("DataField"), QStringLiteral("title")));
    m_control->setGeometry(10, 10, 60, 22);
    m_form->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_form));
    // Focus changes take effect only in the active window. Focus then goes to the spare edit, so a
    // test starts outside the control and enters it by its own setFocus.
    QApplication::setActiveWindow(m_form);
    m_other->setFocus();
}

void tst_BoundEditInput::commit(const QString &text)
{
    // What an input method sends: the composition first, then the text chosen.
    QInputMethodEvent composing(QStringLiteral("zhongwen"), {});
    // The events are sent straight to the edit, whatever its input method attribute says. That
    // lets the read-only test show that committed text is refused even when it arrives.
    QApplication::sendEvent(m_edit, &composing);
    QInputMethodEvent done;
    done.setCommitString(text);
    QApplication::sendEvent(m_edit, &done);
}

void tst_BoundEditInput::enteredEditTakesInputMethod()
{
    QFETCH(QString, className);
    makeEdit(className);
    QVERIFY(m_edit->isReadOnly()); // browsing, not entered
    m_control->setFocus();
    QVERIFY(!m_edit->isReadOnly());
    QVERIFY(m_edit->testAttribute(Qt::WA_InputMethodEnabled));
    QVERIFY(m_edit->inputMethodQuery(Qt::ImEnabled).toBool());
    QCOMPARE(m_table->State(), dsBrowse); // the record is edited with the first change only
    m_other->setFocus();
    // Leaving without typing makes the edit read-only again, and the table must never have left
    // browsing.
    QVERIFY(m_edit->isReadOnly());
    QCOMPARE(m_table->State(), dsBrowse);
}

void tst_BoundEditInput::inputMethodCommitStartsEditingAndReachesField()
{
    QFETCH(QString, className);
    makeEdit(className);
    m_control->setFocus();
    // With the old title selected, the committed text replaces it, so the comparison can expect
    // the new text alone.
    m_edit->selectAll();
    commit(QStringLiteral("中文"));
    QCOMPARE(m_table->State(), dsEdit);
    QCOMPARE(m_edit->text(), QStringLiteral("中文"));
    // The field is read after focus has left the control, by which time the typed text must have
    // been handed over.
    m_other->setFocus();
    QCOMPARE(m_table->FieldByName(QStringLiteral("title"))->AsString(), QStringLiteral("中文"));
}

void tst_BoundEditInput::readOnlyLinkKeepsInputMethodOff()
{
    QFETCH(QString, className);
    makeEdit(className);
    // setProperty returns true only for a property the class declares, so this also fails if
    // ReadOnly would merely become a dynamic property.
    QVERIFY(m_control->setProperty("ReadOnly", true));
    m_control->setFocus();
    QVERIFY(m_edit->isReadOnly());
    QVERIFY(!m_edit->testAttribute(Qt::WA_InputMethodEnabled));
    commit(QStringLiteral("中文"));
    QCOMPARE(m_table->State(), dsBrowse);
    QCOMPARE(m_edit->text(), QStringLiteral("one"));
}

void tst_BoundEditInput::unfocusedEditShowsStartOfValue_data()
{
    // These three classes are tested for the cursor position alone, not for typing.
    writableEdits();
    QTest::newRow("TNewAdvDBText") << QStringLiteral("TNewAdvDBText");
    QTest::newRow("TAdvDBLookupCombo") << QStringLiteral("TAdvDBLookupCombo");
    QTest::newRow("TAdvDBComboBox") << QStringLiteral("TAdvDBComboBox");
}

void tst_BoundEditInput::unfocusedEditShowsStartOfValue()
{
    QFETCH(QString, className);
    makeEdit(className);
    m_table->Next();
    QCOMPARE(m_edit->text(), QStringLiteral("a long, long title!"));
    // Proves that the text really overflows; in a wide enough edit, the start would be visible
    // wherever the cursor was.
    QVERIFY(m_edit->fontMetrics().horizontalAdvance(m_edit->text()) > m_edit->width());
    QCOMPARE(m_edit->cursorPosition(), 0);
    m_control->setFocus();
    // Moves the cursor to position 19 without selecting, so the return to 0 on leaving cannot be a
    // leftover.
    m_edit->end(false);
    QCOMPARE(m_edit->cursorPosition(), m_edit->text().size());
    m_other->setFocus();
    QCOMPARE(m_edit->cursorPosition(), 0);
    // Going away and back loads the long title again, and a fresh load must also leave the cursor
    // at the start.
    m_table->Prior();
    m_table->Next();
    QCOMPARE(m_edit->cursorPosition(), 0);
}

QTEST_MAIN(tst_BoundEditInput)
#include "tst_BoundEditInput.moc"
