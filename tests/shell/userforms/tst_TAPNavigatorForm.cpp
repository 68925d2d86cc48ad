/*
 * Runs the navigation page as a modal form and works its button, its scripts and its caption
 * buttons from inside that run. Each test makes a recording cell, hands onModal a callback that
 * acts on the open form and closes it, and then starts the run with RunForm or Design. What
 * happened is read afterwards from three places: the cell's list of events, the script trace and
 * the contexts of the messages that were asked.
 */
#include "tests/shell/userforms/UserForms_helper.h"

#include "tests/core/ModalDriver_helper.h"

#include "shell/userforms/TAPNavigatorForm.h"

#include "designer/stage/TDsnStage.h"

#include "platform/widgets/std/TExplorerButton.h"

#include "core/GlobalState.h"

#include "platform/ui/ScriptedAnswers.h"

#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QToolButton>

using qiv::test::UserFormsFixture;
using qiv::ui::ScriptedAnswers;

class tst_TAPNavigatorForm : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { qiv::test::initUserFormsTestCase(); }
    void init();
    void cleanup();
    void registeredForItsTemplate();
    void freshNavigationNodeShowsOneButton();
    void buttonRunsItsScript();
    void unreadableStoredPropertiesAreShownAndTheFormOpens();
    void enterStaysInTheControl();
    void ordinaryUserSeesNeitherEventsNorDesign();

private:
    TRecordingUserCell *newCell();

    std::unique_ptr<UserFormsFixture> m_fixture;
    // Parent of the cells that newCell makes, so resetting it deletes them.
    std::unique_ptr<QObject> m_owner;
};

void tst_TAPNavigatorForm::init()
{
    m_fixture = std::make_unique<UserFormsFixture>();
    m_owner = std::make_unique<QObject>();
}

void tst_TAPNavigatorForm::cleanup()
{
    // Order matters: objects waiting for deletion first, then the cells, and last the fixture with
    // the database and script host they work on.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    m_owner.reset();
    m_fixture.reset();
}

TRecordingUserCell *tst_TAPNavigatorForm::newCell()
{
    auto *cell = new TRecordingUserCell(m_owner.get());
    cell->SetCELLTYPE(ct_Navigator);
    cell->SetCaption(QStringLiteral("导航"));
    return cell;
}

void tst_TAPNavigatorForm::registeredForItsTemplate()
{
    QCOMPARE(FindTableTemplate(QStringLiteral("导航编辑")).metaObject(), &TAPNavigatorForm::staticMetaObject);
}

void tst_TAPNavigatorForm::freshNavigationNodeShowsOneButton()
{
    // A navigation node as it is made: no template, no layout, no scripts. Designing it opens its
    // page captioned with the node's caption.
    TRecordingUserCell *cell = newCell();
    ScriptedAnswers answers;
    QString caption;
    QStringList buttons;
    qiv::test::onModal<TAPNavigatorForm>([&](TAPNavigatorForm *form) {
        caption = form->windowTitle();
        // findChildren returns hidden buttons too, so only the visible ones are collected.
        for (auto *b : form->findChildren<TExplorerButton *>())
            if (b->isVisible())
                buttons << b->text();
        // It does nothing until a script is written for it.
        QTest::mouseClick(form->btn1, Qt::LeftButton);
        QVERIFY(!form->titleLabel());
        QVERIFY(!form->DataSource1);
        form->close();
    });
    // Returns after the callback has closed the form, so the values captured above are filled in
    // by the time they are compared.
    cell->Design(nullptr);
    QCOMPARE(cell->TEMPLATE(), QStringLiteral("导航编辑"));
    QCOMPARE(caption, QStringLiteral("导航"));
    QCOMPARE(buttons, QStringList{QStringLiteral("导航按钮")});
    QCOMPARE(answers.askedContexts(), QStringList());
    // The recording cell notes an event even when no script stands behind it, so its absence shows
    // that the click was not passed on to the cell at all.
    QVERIFY(!cell->events.contains(QStringLiteral("btn1.OnClick")));
}

void tst_TAPNavigatorForm::buttonRunsItsScript()
{
    TRecordingUserCell *cell = newCell();
    cell->SetTEMPLATE(TAPNavigatorForm::templateName());
    UserFormsFixture::addEvent(*cell, QStringLiteral("btn1.OnClick"), QStringLiteral("Trace('打开 ' + btn1.Name);"));
    UserFormsFixture::addEvent(*cell, QStringLiteral("OnFormShow"), QStringLiteral("Trace(Self.Name);"));
    ScriptedAnswers answers;
    qiv::test::onModal<TAPNavigatorForm>([&](TAPNavigatorForm *form) {
        // A script stored on the cell is not enough: the control's event must first be linked to
        // the form's handler, which then asks the cell for btn1.OnClick.
        QVERIFY(form->routeControlEvent(form->btn1, QStringLiteral("OnClick"), QStringLiteral("AOnClick")));
        QTest::mouseClick(form->btn1, Qt::LeftButton);
        form->close();
    });
    cell->RunForm(QStringLiteral("导航"), nullptr, true);
    QCOMPARE(answers.askedContexts(), QStringList());
    // OnFormShow has run before the callback clicks, hence the form's name comes first in the
    // trace.
    QCOMPARE(UserFormsFixture::trace(), (QStringList{QStringLiteral("APNavigatorForm"), QStringLiteral("打开 btn1")}));
}

void tst_TAPNavigatorForm::unreadableStoredPropertiesAreShownAndTheFormOpens()
{
    TRecordingUserCell *cell = newCell();
    cell->SetTEMPLATE(TAPNavigatorForm::templateName());
    // Stored properties naming a class TNotThere. QByteArrayLiteral takes the length from the
    // literal, so the zero bytes at the end are part of the value.
    cell->SetTEMPLATEPROPS(QByteArrayLiteral("TPF0\x09TNotThere\x05Thing\x00\x00"));
    ScriptedAnswers answers;
    // The answer has to be ready before the run, since the question comes up while the form is
    // opening.
    answers.answer(QStringLiteral("navigatorForm.templateProps"), qiv::ui::IDOK);
    bool opened = false;
    qiv::test::onModal<TAPNavigatorForm>([&](TAPNavigatorForm *form) {
        opened = form->btn1 && form->btn1->isVisible();
        form->close();
    });
    cell->RunForm(QStringLiteral("导航"), nullptr, true);
    QVERIFY(opened);
    QCOMPARE(answers.askedContexts(), QStringList{QStringLiteral("navigatorForm.templateProps")});
    // The message must not cut the opening short: the show event still reaches the cell.
    QVERIFY(cell->events.contains(QStringLiteral("OnFormShow")));
}

void tst_TAPNavigatorForm::enterStaysInTheControl()
{
    TRecordingUserCell *cell = newCell();
    cell->SetTEMPLATE(TAPNavigatorForm::templateName());
    qiv::test::onModal<TAPNavigatorForm>([&](TAPNavigatorForm *form) {
        auto *edit = new QLineEdit(form->DsnStage1);
        edit->move(0, 150);
        edit->show();
        edit->setFocus();
        // Focus may arrive only after some events have been processed, so the compare is retried
        // until it holds.
        QTRY_COMPARE(QApplication::focusWidget(), edit);
        QTest::keyClick(edit, Qt::Key_Return);
        // Return must neither move the focus to another control nor take it away from the edit.
        QCOMPARE(QApplication::focusWidget(), edit);
        form->close();
    });
    cell->RunForm(QStringLiteral("导航"), nullptr, true);
}

void tst_TAPNavigatorForm::ordinaryUserSeesNeitherEventsNorDesign()
{
    TRecordingUserCell *cell = newCell();
    cell->SetTEMPLATE(TAPNavigatorForm::templateName());
    // The same cell is run twice, first as an ordinary user, then as an administrator. The right
    // is set before each run, and the last pass leaves it true, as the fixture had set it.
    for (bool admin : {false, true}) {
        appUser().IsAdmin = admin;
        qiv::test::onModal<TAPNavigatorForm>([&](TAPNavigatorForm *form) {
            QCOMPARE(form->captionButton(TNodeForm::EventsButton)->isVisible(), admin);
            QCOMPARE(form->captionButton(TNodeForm::DesignButton)->isVisible(), admin);
            // These two stay hidden for administrators as well.
            QVERIFY(!form->captionButton(TNodeForm::ResetButton)->isVisible());
            QVERIFY(!form->captionButton(TNodeForm::ExcelButton)->isVisible());
            form->close();
        });
        cell->RunForm(QStringLiteral("导航"), nullptr, true);
    }
}

QTEST_MAIN(tst_TAPNavigatorForm)
#include "tst_TAPNavigatorForm.moc"
