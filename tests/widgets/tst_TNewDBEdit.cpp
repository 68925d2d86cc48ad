/*
 * Checks the database edit TNewDBEdit: the hint window for text too long to fit, the editor
 * button, the page keys, the bold font under the mouse and the streaming of its properties. For
 * each test init builds a form with the edit bound to the title field of an events table, and a
 * plain line edit beside it that holds the focus. Tests move the table to choose the text, send
 * mouse, key or focus events to the edit, and then look at its hint, button, font or the table's
 * record number.
 */
#include "tests/controls/ControlRegistry_helper.h"
#include "tests/widgets/EditFixture_helper.h"

#include "platform/widgets/vcl/ControlBeep.h"
#include "platform/widgets/db/TNewDBEdit.h"
#include "platform/data/TDataSource.h"
#include "platform/data/TField.h"
#include "platform/data/TTable.h"

#include <QtGui/QFontMetrics>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>

#include <memory>

class tst_TNewDBEdit : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void longTextShowsHintWhenUnfocused();
    void keyOrClickHidesHint();
    void secondMoveThenClickSelectsAll();
    void hintTextOffShowsNothingAndPassesMoves();
    void shortTextShowsNoHint();
    void editorButtonOnlyWhileFocused();
    void tooLowEditGrowsToMinimum();
    void pageKeys_data();
    void pageKeys();
    void mouseMakesFontBold();
    void streamsPublishedProperties();

private:
    void moveMouse(QPoint pos);
    std::unique_ptr<qiv::test::EditFixture> m_db;
    // Parent of the edits and handed to openTable as owner, so deleting it in cleanup takes the
    // widgets with it; the pointers below do not own.
    QWidget *m_form = nullptr;
    TTable *m_table = nullptr;
    TNewDBEdit *m_edit = nullptr;
    QLineEdit *m_other = nullptr;
};

void tst_TNewDBEdit::init()
{
    m_db = std::make_unique<qiv::test::EditFixture>();
    m_db->createEvents();
    // Record 2 gets the long title, while record 1, where the table opens, keeps a short one.
    // Tests that need the hint therefore call Next first.
    m_db->exec(QStringLiteral("UPDATE events SET title = 'a long, long title!' WHERE id = 2"));
    m_form = new QWidget;
    m_table = m_db->openTable(QStringLiteral("events"), m_form);
    m_edit = new TNewDBEdit(m_form);
    m_edit->SetDataSource(qiv::test::EditFixture::sourceOf(m_table));
    m_edit->SetDataField(QStringLiteral("title"));
    // Narrower than the long title in bold type (the font under the mouse), wide enough for "one".
    QFont bold = m_edit->font();
    bold.setBold(true);
    // Two thirds of the bold width: a title 150 pixels wide gives an edit of 100.
    m_edit->setGeometry(10, 10, QFontMetrics(bold).horizontalAdvance(QStringLiteral("a long, long title!")) * 2 / 3, 24);
    m_other = new QLineEdit(m_form);
    m_other->setGeometry(10, 50, 100, 24);
    m_form->resize(200, 100);
    m_form->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_form));
    // Focus changes take effect at once only in the active window, and many tests check the result
    // straight after setFocus.
    QApplication::setActiveWindow(m_form);
    // The hint appears only while the edit lacks the focus, so the focus is parked in the other
    // edit.
    m_other->setFocus();
}

void tst_TNewDBEdit::cleanup()
{
    // The form and its data-bound edit go before the database they read from.
    delete m_form;
    m_db.reset();
}

void tst_TNewDBEdit::moveMouse(QPoint pos)
{
    // The event is built by hand and sent directly, so the result does not depend on where the
    // real pointer is. sendEvent returns after delivery, and callers can check at once.
    QMouseEvent move(QEvent::MouseMove, QPointF(pos), m_edit->mapToGlobal(QPointF(pos)), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(m_edit, &move);
}

void tst_TNewDBEdit::longTextShowsHintWhenUnfocused()
{
    m_table->Next();
    // Confirms the setup: were the title to fit in this font, a missing hint would say nothing
    // about the edit.
    QVERIFY(QFontMetrics(m_edit->font()).horizontalAdvance(m_edit->text()) > m_edit->width() - 6);
    moveMouse(QPoint(20, 5));
    const TPaintLineHintWindow *hint = m_edit->longTextHint().window();
    QVERIFY(hint->isVisible());
    QCOMPARE(hint->text(), QStringLiteral("a long, long title!"));
    // The hint lies over the edit itself, starting one pixel further left and up, and runs on past
    // its right edge.
    QCOMPARE(hint->geometry().topLeft(), m_edit->mapToGlobal(QPoint(-1, -1)));
    QVERIFY(hint->width() > m_edit->width());
}

void tst_TNewDBEdit::keyOrClickHidesHint()
{
    m_table->Next();
    moveMouse(QPoint(20, 5));
    QVERIFY(m_edit->longTextHint().hintShown());
    // The click does two things that matter here: it hides the hint and gives the edit the focus,
    // which keeps the next move from showing it again.
    QTest::mouseClick(m_edit, Qt::LeftButton, {}, QPoint(20, 5));
    QVERIFY(!m_edit->longTextHint().window()->isVisible());
    moveMouse(QPoint(20, 5)); // focused now: no hint
    QVERIFY(!m_edit->longTextHint().window()->isVisible());
}

void tst_TNewDBEdit::secondMoveThenClickSelectsAll()
{
    m_table->Next();
    moveMouse(QPoint(20, 5));
    // The hint already stands when this second move comes; the click after it then selects the
    // whole text.
    moveMouse(QPoint(22, 5));
    QTest::mouseClick(m_edit, Qt::LeftButton, {}, QPoint(20, 5));
    QVERIFY(m_edit->hasFocus());
    QCOMPARE(m_edit->selectedText(), m_edit->text());
}

void tst_TNewDBEdit::hintTextOffShowsNothingAndPassesMoves()
{
    m_table->Next();
    m_edit->SetHintText(false);
    int moves = 0;
    m_edit->OnMouseMove = [&](QObject *, Qt::KeyboardModifiers, int, int) { ++moves; };
    moveMouse(QPoint(20, 5));
    moveMouse(QPoint(21, 5));
    QVERIFY(!m_edit->longTextHint().window()->isVisible());
    QCOMPARE(moves, 2);
    m_edit->SetHintText(true);
    moves = 0;
    moveMouse(QPoint(20, 5)); // shows the hint: passed on
    moveMouse(QPoint(21, 5)); // the hint stands: swallowed
    QCOMPARE(moves, 1);
    // The handler holds a reference to the local counter, and the edit lives on until cleanup, so
    // it is cleared before the counter goes.
    m_edit->OnMouseMove = nullptr;
}

void tst_TNewDBEdit::shortTextShowsNoHint()
{
    // No Next here: record 1 has the short title.
    moveMouse(QPoint(20, 5));
    QVERIFY(!m_edit->longTextHint().window()->isVisible());
}

void tst_TNewDBEdit::editorButtonOnlyWhileFocused()
{
    int clicks = 0;
    m_edit->OnEditorClick = [&](QObject *) { ++clicks; };
    m_edit->SetEditorVisible(true);
    // Switching the button on is not enough while the focus is in the other edit.
    QVERIFY(!m_edit->editorButton()->isVisible());
    m_edit->setFocus();
    QVERIFY(m_edit->editorButton()->isVisible());
    // The button is square.
    QCOMPARE(m_edit->editorButton()->width(), m_edit->editorButton()->height());
    QTest::mouseClick(m_edit->editorButton(), Qt::LeftButton);
    QCOMPARE(clicks, 1);
    m_other->setFocus();
    QVERIFY(!m_edit->editorButton()->isVisible());
    m_edit->SetEditorVisible(false);
    m_edit->setFocus();
    QVERIFY(!m_edit->editorButton()->isVisible());
    m_edit->OnEditorClick = nullptr;
}

void tst_TNewDBEdit::tooLowEditGrowsToMinimum()
{
    m_edit->resize(100, 5);
    QVERIFY(m_edit->height() > 5);
    // The floor is the smaller of the two font heights plus 5. With heights of 15 and 18 the edit
    // ends up 20 high, not 5.
    QCOMPARE(m_edit->height(), qMin(QFontMetrics(QApplication::font()).height(), m_edit->fontMetrics().height()) + 5);
}

void tst_TNewDBEdit::pageKeys_data()
{
    // start and end are record numbers counted from 1; the table's last record is 3.
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("ctrl");
    QTest::addColumn<int>("end");
    QTest::addColumn<bool>("beeps");
    QTest::newRow("page down on last beeps") << 3 << int(Qt::Key_PageDown) << false << 3 << true;
    QTest::newRow("ctrl page down goes last") << 1 << int(Qt::Key_PageDown) << true << 3 << false;
    QTest::newRow("page up") << 2 << int(Qt::Key_PageUp) << false << 1 << false;
}

void tst_TNewDBEdit::pageKeys()
{
    QFETCH(int, start);
    QFETCH(int, key);
    QFETCH(bool, ctrl);
    QFETCH(int, end);
    QFETCH(bool, beeps);
    m_table->SetRecNo(start);
    m_edit->setFocus();
    // Beeps from earlier rows may already be in the count, so the difference is compared.
    const int before = qiv::controls::beepCount();
    QTest::keyClick(m_edit, Qt::Key(key), ctrl ? Qt::ControlModifier : Qt::NoModifier);
    QCOMPARE(m_table->RecNo(), end);
    QCOMPARE(qiv::controls::beepCount() - before, beeps ? 1 : 0);
}

void tst_TNewDBEdit::mouseMakesFontBold()
{
    // Enter and leave events are sent by hand; the bold font must come with the first and go with
    // the second.
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), m_edit->mapToGlobal(QPointF(5, 5)));
    QApplication::sendEvent(m_edit, &enter);
    QVERIFY(m_edit->font().bold());
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(m_edit, &leave);
    QVERIFY(!m_edit->font().bold());
}

void tst_TNewDBEdit::streamsPublishedProperties()
{
    // The values set here are read back from a streamed copy, so a property that is not written or
    // not read shows up as a mismatch.
    TNewDBEdit edit;
    edit.setObjectName(QStringLiteral("Edit1"));
    edit.SetDataField(QStringLiteral("title"));
    edit.SetEditorVisible(true);
    edit.SetEditorCaption(QStringLiteral("选"));
    edit.SetHintText(false);
    edit.SetUnderLine(false);
    const std::unique_ptr<QObject> copy = qiv::test::streamCopy(&edit);
    auto *read = qobject_cast<TNewDBEdit *>(copy.get());
    // Ends the test if the copy is of another class, before the pointer is used.
    QVERIFY(read);
    QCOMPARE(read->DataField(), QStringLiteral("title"));
    QVERIFY(read->EditorVisible());
    QCOMPARE(read->EditorCaption(), QStringLiteral("选"));
    QVERIFY(!read->HintText());
    QVERIFY(!read->UnderLine());
    // An edit read back without the underline must have its frame.
    QVERIFY(read->hasFrame());
}

QTEST_MAIN(tst_TNewDBEdit)
#include "tst_TNewDBEdit.moc"
