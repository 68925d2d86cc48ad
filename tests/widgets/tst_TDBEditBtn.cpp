/*
 * Checks a data-aware edit that carries its own button: when the button shows, what a click on it
 * does, and what is streamed. init() binds the edit to title in the events table, counts button
 * clicks in m_clicks and leaves the focus on a plain line edit. The button is visible only while
 * the edit has the focus, so a test that clicks it first calls setFocus() on the edit.
 */
#include "tests/controls/ControlRegistry_helper.h"
#include "tests/widgets/EditFixture_helper.h"

#include "platform/widgets/vcl/ControlBeep.h"
#include "platform/widgets/db/TDBEditBtn.h"
#include "platform/data/TDataSource.h"
#include "platform/data/TTable.h"

#include <QtTest/QTest>
#include <QtWidgets/QVBoxLayout>

#include <memory>

class tst_TDBEditBtn : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void buttonShownWhileFocused();
    void buttonClickRaisesEvent();
    void readOnlyEditBeepsAtButton();
    void pasteRefusedWithoutEditorEnabled();
    void lowEditGrowsToFive();
    void streamsWithoutChildren();

private:
    std::unique_ptr<qiv::test::EditFixture> m_db;
    QWidget *m_form = nullptr;
    TTable *m_table = nullptr;
    TDBEditBtn *m_edit = nullptr;
    QLineEdit *m_other = nullptr;
    // Set back to 0 in init(), because Qt Test runs all the tests on one object.
    int m_clicks = 0;
};

void tst_TDBEditBtn::init()
{
    m_db = std::make_unique<qiv::test::EditFixture>();
    m_db->createEvents();
    m_form = new QWidget;
    auto *layout = new QVBoxLayout(m_form);
    m_table = m_db->openTable(QStringLiteral("events"), m_form);
    m_edit = new TDBEditBtn(m_form);
    m_edit->SetDataSource(qiv::test::EditFixture::sourceOf(m_table));
    m_edit->SetDataField(QStringLiteral("title"));
    m_other = new QLineEdit(m_form);
    layout->addWidget(m_edit);
    layout->addWidget(m_other);
    m_form->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_form));
    m_clicks = 0;
    m_edit->OnBtnClick = [this](QObject *) { ++m_clicks; };
    // Leaves the edit without focus, so each test starts with the button hidden.
    m_other->setFocus();
}

void tst_TDBEditBtn::cleanup()
{
    delete m_form;
    m_db.reset();
}

void tst_TDBEditBtn::buttonShownWhileFocused()
{
    QVERIFY(!m_edit->Button()->isVisible());
    m_edit->setFocus();
    QVERIFY(m_edit->Button()->isVisible());
    QVERIFY(!m_edit->Button()->icon().isNull());
    m_other->setFocus();
    QVERIFY(!m_edit->Button()->isVisible());
}

void tst_TDBEditBtn::buttonClickRaisesEvent()
{
    m_edit->setFocus();
    // The button is a widget of its own, so the click is sent to it and not to the edit.
    QTest::mouseClick(m_edit->Button(), Qt::LeftButton);
    QCOMPARE(m_clicks, 1);
}

void tst_TDBEditBtn::readOnlyEditBeepsAtButton()
{
    m_edit->SetReadOnly(true);
    m_edit->setFocus();
    const int before = qiv::controls::beepCount();
    // Read-only does not disable the button's answer: the click gives one beep, and OnBtnClick is
    // not called.
    QTest::mouseClick(m_edit->Button(), Qt::LeftButton);
    QCOMPARE(m_clicks, 0);
    QCOMPARE(qiv::controls::beepCount() - before, 1);
}

void tst_TDBEditBtn::pasteRefusedWithoutEditorEnabled()
{
    m_edit->SetEditorEnabled(false);
    m_edit->setFocus();
    // Puts the cursor at the end with nothing selected.
    m_edit->end(false);
    QTest::keyClick(m_edit, Qt::Key_X, Qt::ControlModifier);
    QCOMPARE(m_edit->text(), QStringLiteral("one"));
    QCOMPARE(m_table->State(), dsBrowse);
}

void tst_TDBEditBtn::lowEditGrowsToFive()
{
    // A larger minimum height would make Qt hold the size before the edit's own rule applied. With
    // 0, the 3 asked for is raised to 5 by the edit.
    m_edit->setMinimumHeight(0);
    m_edit->resize(100, 3);
    QCOMPARE(m_edit->height(), 5);
}

void tst_TDBEditBtn::streamsWithoutChildren()
{
    TDBEditBtn edit;
    edit.setObjectName(QStringLiteral("Edit1"));
    edit.SetEditorCaption(QStringLiteral("..."));
    edit.SetEditorVisible(false);
    const std::unique_ptr<QObject> copy = qiv::test::streamCopy(&edit);
    auto *read = qobject_cast<TDBEditBtn *>(copy.get());
    QVERIFY(read);
    QCOMPARE(read->EditorCaption(), QStringLiteral("..."));
    QVERIFY(!read->EditorVisible());
    // A new edit makes its button itself. If the button were streamed as a child as well, the copy
    // would hold two.
    QCOMPARE(read->findChildren<QToolButton *>().size(), 1);
}

QTEST_MAIN(tst_TDBEditBtn)
#include "tst_TDBEditBtn.moc"
