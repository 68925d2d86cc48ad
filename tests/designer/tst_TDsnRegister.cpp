/*
 * Drives a form designer with simulated mouse and key input and checks where controls land, what
 * is selected, and what is copied, deleted, undone or saved. Before a test runs, a fresh form with
 * a stage, a panel, a label and two edits is built, a controller is tied to the stage and to a
 * test palette, and design mode is switched on. Input goes to the widgets as a user's would, and
 * results are read from the controller, the stage and the widgets. A test that adds controls it
 * wants designed switches design mode off and on again, so that they are taken up.
 */
#include "designer/inspector/MultiPropRules.h"
#include "designer/stage/CursorClip.h"
#include "designer/palette/TCustomCmpPlt.h"
#include "designer/inspector/TCustomInspector.h"
#include "designer/inspector/TMultiProps.h"
#include "designer/stage/TDsnCtrl.h"
#include "designer/stage/TDsnDpRegister.h"
#include "designer/stage/TDsnStage.h"
#include "designer/stage/TMultiHandler.h"
#include "designer/stage/TMultiShape.h"
#include "designer/stage/TTargetList.h"
#include "designer/stage/TgetundoForm.h"
#include "designer/stage/UndoFolder.h"

#include "tests/designer/TestInspector_helper.h"

#include "controls/ControlClasses.h"
#include "core/GlobalState.h"
#include "platform/widgets/std/TPageControles.h"
#include "platform/widgets/std/TStdCtrls.h"
#include "platform/widgets/vcl/CaptionBar.h"
#include "platform/os/MemoryClipboard.h"
#include "platform/text/Exception.h"
#include "platform/vcl/ClassRegistry.h"
#include "platform/vcl/TWriter.h"
#include "platform/ui/ScriptedAnswers.h"

#include <QtCore/QBuffer>
#include <QtCore/QDateTime>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtGui/QCursor>
#include <QtGui/QMouseEvent>
#include <QtGui/QWindow>
#include <QtCore/QLockFile>
#include <QtCore/QProcess>
#include <QtCore/QTemporaryDir>
#include <QtCore/QScopeGuard>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabBar>

#include <sys/time.h>

// A container control, as a panel is.
class TTestPanel : public QWidget
{
    Q_OBJECT
    Q_CLASSINFO("AcceptsControls", "true")
    Q_PROPERTY(int Left READ x WRITE setLeft)
    Q_PROPERTY(int Top READ y WRITE setTop)
    Q_PROPERTY(int Width READ width WRITE setWidth)
    Q_PROPERTY(int Height READ height WRITE setHeight)
public:
    // Q_INVOKABLE lets the panel be created through its meta-object. The setters below change one
    // coordinate or dimension and keep the other, so the four properties can be written in
    // whatever order a layout holds them.
    Q_INVOKABLE explicit TTestPanel(QWidget *parent = nullptr) : QWidget(parent) {}
    void setLeft(int v) { move(v, y()); }
    void setTop(int v) { move(x(), v); }
    void setWidth(int v) { resize(v, height()); }
    void setHeight(int v) { resize(width(), v); }
};

// A component that is no control: a layout that nests a control in it cannot be read back.
class TTestHolder : public QObject
{
    Q_OBJECT
public:
    Q_INVOKABLE explicit TTestHolder(QObject *parent = nullptr) : QObject(parent) {}
};

// The palette: its selected prototype is what the next button-down places.
class TTestPalette : public TCustomCmpPlt
{
public:
    using TCustomCmpPlt::TCustomCmpPlt;
    // Records the state instead of showing it; designModeOffGivesControlsBack reads it to see that
    // the palette follows design mode.
    void SetActive(bool Value) override { active = Value; }
    QObject *SelectedPrototype() const override { return selected; }
    void SelectPrototype(QObject *Prototype) override { selected = Prototype; }
    // Counts the call and leaves the selected prototype alone. When placingSnapsToGrid finds the
    // selection null after a drop, it was therefore cleared by its own SelectPrototype call, not
    // by this one.
    void PressArrow() override { ++arrowPresses; }
    // A QPointer turns null by itself when the prototype is deleted, so a stale prototype can not
    // be placed.
    QPointer<QObject> selected;
    bool active = false;
    int arrowPresses = 0;
};

namespace {

// Sends the move by hand so that the event carries the buttons still held down. The button of the
// event itself is NoButton, as Qt has it for moves; the held ones go in the button state, which is
// what tells a drag from a plain hover.
void sendMove(QWidget *widget, QPoint p, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers = {})
{
    QMouseEvent move(QEvent::MouseMove, QPointF(p), QPointF(widget->mapToGlobal(p)), Qt::NoButton, buttons, modifiers);
    QApplication::sendEvent(widget, &move);
}

// Presses, moves halfway, moves to the end and releases there. The points are relative to the
// widget. The halfway move means the result must not depend on one single jump: steps on the way
// must not add up to more than the whole distance.
void drag(QWidget *widget, QPoint from, QPoint to, Qt::KeyboardModifiers modifiers = {})
{
    QTest::mousePress(widget, Qt::LeftButton, modifiers, from);
    sendMove(widget, (from + to) / 2, Qt::LeftButton, modifiers);
    sendMove(widget, to, Qt::LeftButton, modifiers);
    QTest::mouseRelease(widget, Qt::LeftButton, modifiers, to);
}

// The default point (2, 2) lies on the bare part of the panel, since its label starts at (10, 10),
// so clicking the panel does not hit the label.
void click(QWidget *widget, QPoint at = QPoint(2, 2), Qt::KeyboardModifiers modifiers = {})
{
    QTest::mousePress(widget, Qt::LeftButton, modifiers, at);
    QTest::mouseRelease(widget, Qt::LeftButton, modifiers, at);
}

// Objects given to deleteLater stay alive until their DeferredDelete event is handled, and a test
// function does not return to the event loop in between. Asking for that event type by name
// delivers it now.
void flushDeletes()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Lists the sizing handles directly on this parent, not those on containers inside it. Pending
// deletions are carried out first; otherwise handles already given up would still be found and
// counted.
QList<TSmallRect *> handlesOn(QWidget *parent)
{
    flushDeletes();
    return parent->findChildren<TSmallRect *>(Qt::FindDirectChildrenOnly);
}

} // namespace

// Qt Test calls init() before and cleanup() after a test function, and does so again for each data
// row, so rows can not influence one another through the form. A slot named like a test with _data
// added supplies its rows.
class tst_TDsnRegister : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void placingSnapsToGrid_data();
    void placingSnapsToGrid();
    void placedControlShowsItsOwnName();
    void dragMovesByWholeGridSteps_data();
    void dragMovesByWholeGridSteps();
    void multiSelectionMovesTogether();
    void mixedParentsNeverMoveTogether();
    void refusedControlIsNeitherSelectedNorMoved();
    void nudgeStaysInsideParent_data();
    void nudgeStaysInsideParent();
    void deleteFreesInnermostFirst();
    void deleteQueryKeepsRefusedControls();
    void pasteTarget_data();
    void pasteTarget();
    void pastedControlIsPulledInAndRenamed();
    void undoListsStepsAndRestoresFirst();
    void undoStepsGoWithFormFreedInDesignMode();
    void undoStepsOfAKilledRunGoAtTheNextStart();
    void unreadableUndoStepIsNeverOffered_data();
    void unreadableUndoStepIsNeverOffered();
    void noReadableUndoStepSaysSo();
    void failedUndoKeepsLayoutAndDesignMode();
    void widgetOfUnknownClassStaysOutOfUndoSteps();
    void undoPickerOkNeedsHighlightedStep();
    void undoPickerIsFixedWithoutFrameButtons();
    void bandSelectsWhatItTouches_data();
    void bandSelectsWhatItTouches();
    void clickOnComboEditPartSelectsCombo();
    void oneSelectedHasEightHandlesSeveralHaveMarks();
    void handleDragResizesOnGrid();
    void pointerStaysInsideTheContainer_data();
    void pointerStaysInsideTheContainer();
    void handlesNeverWrittenIntoLayout();
    void selectionCountFollowsDesignPeriod();
    void pageControlTabSwitchesPageAndSelects();
    void stageEventsReportCreatedAndDoubleClicked();
    void inspectorFollowsSelection();
    void uncoveredPanelCannotBeSelected();
    void rightClickSelectsButBareStageKeepsSelection();
    void designModeOffGivesControlsBack();

private:
    // Switches design mode on for what stands on the stage at that moment.
    void startDesign();
    // Looks a widget up by name at any depth under the form and returns null when there is none.
    // Use it after a delete, a paste or an undo, when the pointers kept below may refer to
    // controls that have been freed.
    QWidget *control(const QString &name) const;

    // The registry and the clipboard live as long as the test object, unlike the widgets below,
    // which init() builds anew. That is why init() fills the registry once and empties the
    // clipboard each time.
    qiv::vcl::ClassRegistry m_registry;
    qiv::os::MemoryClipboard m_clipboard;
    QWidget *m_form = nullptr;
    TDsnStage *m_stage = nullptr;
    TTestPanel *m_panel = nullptr;
    TLabel *m_label = nullptr;
    TEdit *m_edit1 = nullptr;
    TEdit *m_edit2 = nullptr;
    QWidget *m_prototypes = nullptr;
    TTestPalette *m_palette = nullptr;
    TDsnDpRegister *m_controller = nullptr;
    // The step captions the picker was last offered. It stays empty when the picker was not
    // called, which noReadableUndoStepSaysSo relies on.
    QStringList m_pickerCaptions;
    // The picker's answer: a position in the list of captions offered, or empty for a cancelled
    // picker.
    std::optional<int> m_pickerAnswer;
};

void tst_TDsnRegister::init()
{
    // The registry outlives a single test, so finding TEdit in it means the classes are registered
    // already and must not be registered a second time.
    if (!m_registry.FindClass(u"TEdit")) {
        qiv::controls::registerControlClasses(m_registry);
        m_registry.RegisterClass<TTestPanel, QWidget>();
        m_registry.RegisterClass<TTestHolder>();
    }
    m_clipboard.setText(QString());
    m_form = new QWidget;
    m_form->setObjectName(QStringLiteral("fmEntry"));
    m_form->resize(640, 480);
    m_stage = new TDsnStage(m_form);
    m_stage->setObjectName(QStringLiteral("DsnStage1"));
    m_stage->setClassRegistry(&m_registry);
    m_stage->setGeometry(0, 0, 640, 480);
    m_panel = new TTestPanel(m_stage);
    m_panel->setObjectName(QStringLiteral("Panel1"));
    m_panel->setGeometry(200, 100, 200, 150);
    m_label = new TLabel(m_panel);
    m_label->setObjectName(QStringLiteral("Label1"));
    // With auto size off the label keeps the 60 x 20 set next, whatever its caption and font would
    // ask for.
    m_label->SetAutoSize(false);
    m_label->setGeometry(10, 10, 60, 20);
    m_edit1 = new TEdit(m_stage);
    m_edit1->setObjectName(QStringLiteral("Edit1"));
    m_edit1->setGeometry(16, 16, 100, 24);
    m_edit2 = new TEdit(m_stage);
    m_edit2->setObjectName(QStringLiteral("Edit2"));
    m_edit2->setGeometry(16, 64, 100, 24);
    // Child widgets count as visible only while their window is shown, and tests check the
    // visibility of handles. Controls made before this call appear with the form; one added later
    // needs a show() of its own.
    m_form->show();

    // The prototypes live on a window of their own, as on the inspector's hidden panel.
    m_prototypes = new QWidget;
    // Being a window apart from the form, it keeps the prototypes out of reach of control(), which
    // searches under the form.
    m_prototypes->setObjectName(QStringLiteral("fmInspector"));
    auto *edit = new TEdit(m_prototypes);
    edit->setObjectName(QStringLiteral("Dpst_TEdit"));
    edit->setText(QStringLiteral("原型"));
    edit->setGeometry(0, 0, 50, 20);
    auto *button = new TButton(m_prototypes);
    button->setObjectName(QStringLiteral("Dpst_TButton"));
    // The caption equals the object name on purpose: placedControlShowsItsOwnName checks that such
    // a caption is replaced, while the edit's differing text is kept.
    button->setText(QStringLiteral("Dpst_TButton"));
    button->setGeometry(0, 0, 50, 50);
    m_palette = new TTestPalette(m_prototypes);

    m_controller = new TDsnDpRegister(m_form);
    m_controller->SetDsnStage(m_stage);
    m_controller->SetDsnPanel(m_palette);
    m_pickerCaptions.clear();
    m_pickerAnswer.reset();
    // Stands where the picker dialog would open, so that an undo runs without waiting for a user.
    // It notes the captions offered and returns the answer set by the test; since the answer is
    // reset above, a test that sets none cancels.
    m_controller->setUndoPicker([this](QWidget *, const QStringList &captions, int) {
        m_pickerCaptions = captions;
        return m_pickerAnswer;
    });
    startDesign();
}

void tst_TDsnRegister::cleanup()
{
    // The form goes first, while the palette handed to the controller still exists on the
    // prototypes' window. A test that has deleted the form itself sets the pointer to null, which
    // makes this delete do nothing.
    delete m_form;
    delete m_prototypes;
    flushDeletes();
    // The last pressed control is kept by the class, not by one controller, so it would carry over
    // to the next test and point to a control freed above.
    TDsnRegister::setLastPressed(nullptr);
}

void tst_TDsnRegister::startDesign()
{
    m_controller->SetDesigning(true);
}

QWidget *tst_TDsnRegister::control(const QString &name) const
{
    return m_form->findChild<QWidget *>(name);
}

void tst_TDsnRegister::placingSnapsToGrid_data()
{
    QTest::addColumn<QString>("on");
    QTest::addColumn<QPoint>("from");
    QTest::addColumn<QPoint>("to");
    QTest::addColumn<QString>("parent");
    QTest::addColumn<QRect>("bounds");
    // Both ends are cut down to the grid of 8: (3, 3) becomes (0, 0) and (20, 13) becomes (16, 8),
    // so the control measures 16 x 8.
    QTest::newRow("down and right") << "DsnStage1" << QPoint(3, 3) << QPoint(20, 13) << "DsnStage1" << QRect(0, 0, 16, 8);
    // The ends snap to (40, 40) and (8, 16). The rectangle is put in order afterwards: it starts
    // at the smaller corner, (8, 16), and measures 32 x 24.
    QTest::newRow("up and left") << "DsnStage1" << QPoint(41, 45) << QPoint(13, 21) << "DsnStage1"
                                 << QRect(8, 16, 32, 24);
    // What is not dragged is the prototype's: a click places it at its own size.
    QTest::newRow("click without drag") << "DsnStage1" << QPoint(30, 30) << QPoint(30, 30) << "DsnStage1"
                                        << QRect(24, 24, 50, 20);
    // The two directions are decided apart. From 24 to 56 across gives a width of 32; 30 and 31
    // both snap to 24, so nothing was dragged downward and the prototype's height of 20 is used.
    QTest::newRow("along a line") << "DsnStage1" << QPoint(30, 30) << QPoint(60, 31) << "DsnStage1"
                                  << QRect(24, 24, 32, 20);
    // The reverse case: no width was dragged, so the prototype's 50 is used, while the height of
    // 24 comes from dragging from 24 up to 0, which also puts the top at 0.
    QTest::newRow("up a line") << "DsnStage1" << QPoint(30, 30) << QPoint(31, 5) << "DsnStage1"
                               << QRect(24, 0, 50, 24);
    // The grid starts at the panel's corner. (19, 19) snaps to (16, 16) and (43, 35) to (40, 32),
    // both in the panel's coordinates, which gives 24 x 16. In the last row the same arithmetic
    // runs in stage coordinates: a press at (5, 5) on Edit1, which stands at (16, 16), is (21, 21)
    // on the stage and snaps to (16, 16).
    QTest::newRow("into a panel") << "Panel1" << QPoint(19, 19) << QPoint(43, 35) << "Panel1" << QRect(16, 16, 24, 16);
    // A control that holds no controls places beside itself, in its parent.
    QTest::newRow("on an edit") << "Edit1" << QPoint(5, 5) << QPoint(30, 20) << "DsnStage1" << QRect(16, 16, 24, 16);
}

void tst_TDsnRegister::placingSnapsToGrid()
{
    QFETCH(QString, on);
    QFETCH(QPoint, from);
    QFETCH(QPoint, to);
    QFETCH(QString, parent);
    QFETCH(QRect, bounds);
    m_palette->SelectPrototype(m_prototypes->findChild<QObject *>(QStringLiteral("Dpst_TEdit")));
    drag(control(on), from, to);

    // The name is the class name without its T and the first free number; Edit1 and Edit2 are
    // taken by the form, so the new control is Edit3.
    auto *made = qobject_cast<TEdit *>(control(QStringLiteral("Edit3")));
    QVERIFY(made);
    QCOMPARE(made->parentWidget(), control(parent));
    QCOMPARE(made->geometry(), bounds);
    QCOMPARE(made->text(), QStringLiteral("原型"));
    // The placed control is designed at once, without design mode being restarted: it has its
    // agent, it is the whole selection, and the palette has gone back to the arrow.
    QVERIFY(m_controller->agentOf(made));
    QCOMPARE(m_controller->selectedControls(), QList<QWidget *>({made}));
    QCOMPARE(m_palette->SelectedPrototype(), nullptr);
    QCOMPARE(m_palette->arrowPresses, 1);
    // The prototype keeps its name.
    QVERIFY(m_prototypes->findChild<QObject *>(QStringLiteral("Dpst_TEdit")));
}

void tst_TDsnRegister::placedControlShowsItsOwnName()
{
    // The prototype's caption is its own name; the placed button's is its new one.
    m_palette->SelectPrototype(m_prototypes->findChild<QObject *>(QStringLiteral("Dpst_TButton")));
    // A click drags neither width nor height, so the button gets the prototype's 50 x 50, at (100,
    // 300) cut down to (96, 296).
    click(m_stage, QPoint(100, 300));
    auto *made = qobject_cast<TButton *>(control(QStringLiteral("Button1")));
    QVERIFY(made);
    QCOMPARE(made->text(), QStringLiteral("Button1"));
    QCOMPARE(made->geometry(), QRect(96, 296, 50, 50));
    // A prototype's caption of its own stays.
    m_palette->SelectPrototype(m_prototypes->findChild<QObject *>(QStringLiteral("Dpst_TEdit")));
    click(m_stage, QPoint(100, 400));
    QCOMPARE(qobject_cast<TEdit *>(control(QStringLiteral("Edit3")))->text(), QStringLiteral("原型"));
}

void tst_TDsnRegister::dragMovesByWholeGridSteps_data()
{
    QTest::addColumn<QPoint>("from");
    QTest::addColumn<QPoint>("to");
    QTest::addColumn<QPoint>("moved");
    // From and to are snapped on their own and the difference is the way moved: 5 becomes 0 and 22
    // becomes 16, so x moves by 16; 5 becomes 0 and 14 becomes 8, so y moves by 8.
    QTest::newRow("whole steps") << QPoint(5, 5) << QPoint(22, 14) << QPoint(16, 8);
    // Two pixels are enough to move by a whole step, because 7 snaps to 0 and 9 to 8. In the next
    // row 1 and 6 both snap to 0 and five pixels move nothing.
    QTest::newRow("a few pixels across a grid line") << QPoint(7, 7) << QPoint(9, 9) << QPoint(8, 8);
    QTest::newRow("within one step") << QPoint(1, 1) << QPoint(6, 6) << QPoint(0, 0);
    // The grid truncates toward zero, so a drag left of the control's edge snaps to 0 first.
    QTest::newRow("up and left") << QPoint(20, 20) << QPoint(-12, 3) << QPoint(-24, -16);
}

void tst_TDsnRegister::dragMovesByWholeGridSteps()
{
    QFETCH(QPoint, from);
    QFETCH(QPoint, to);
    QFETCH(QPoint, moved);
    // The points are relative to the control. In the last row x goes from 20, snapped to 16, to
    // -12, snapped to -8, which is 24 to the left; y goes from 16 to 0. The control ends at (16,
    // 24).
    m_edit1->setGeometry(40, 40, 100, 24);
    drag(m_edit1, from, to);
    QCOMPARE(m_edit1->pos(), QPoint(40, 40) + moved);
    QCOMPARE(m_controller->selectedControls(), QList<QWidget *>({m_edit1}));
}

void tst_TDsnRegister::multiSelectionMovesTogether()
{
    click(m_edit1);
    click(m_edit2, QPoint(2, 2), Qt::ShiftModifier);
    QCOMPARE(m_controller->selectedControls(), QList<QWidget *>({m_edit1, m_edit2}));
    // The press on a control that is already selected must keep the whole selection, or Edit1
    // would stay behind. Both edits move by the same (16, 8): 4 snaps to 0, 20 to 16 and 12 to 8.
    drag(m_edit2, QPoint(4, 4), QPoint(20, 12));
    QCOMPARE(m_edit1->pos(), QPoint(32, 24));
    QCOMPARE(m_edit2->pos(), QPoint(32, 72));
    QCOMPARE(m_controller->selectedControls().size(), 2);
    // A control outside the selection is selected alone.
    click(m_panel);
    QCOMPARE(m_controller->selectedControls(), QList<QWidget *>({m_panel}));
    // Shift+click on a selected control takes it out again.
    click(m_edit1, QPoint(2, 2), Qt::ShiftModifier);
    click(m_panel, QPoint(2, 2), Qt::ShiftModifier);
    QCOMPARE(m_controller->selectedControls(), QList<QWidget *>({m_edit1}));
}

void tst_TDsnRegister::mixedParentsNeverMoveTogether()
{
    click(m_label);
    click(m_edit1, QPoint(2, 2), Qt::ShiftModifier);
    QCOMPARE(m_controller->selectedControls(), QList<QWidget *>({m_label, m_edit1}));
    QVERIFY(!m_controller->SameParent());
    // Selecting controls of different parents is allowed, but such a selection can be neither
    // copied nor cut: Cut() must leave both controls where they are instead of deleting what it
    // could not copy.
    QVERIFY(!m_stage->CanCopy());
    m_stage->Cut();
    QVERIFY(control(QStringLiteral("Label1")) && control(QStringLiteral("Edit1")));

    // Label1 lies in the panel and Edit1 on the stage, so one distance would mean different things
    // to them. The drag drops the selection down to the control under the pointer and moves that
    // one alone.
    drag(m_edit1, QPoint(4, 4), QPoint(20, 4));
    QCOMPARE(m_label->pos(), QPoint(10, 10));
    QCOMPARE(m_edit1->pos(), QPoint(32, 16));
    QCOMPARE(m_controller->selectedControls(), QList<QWidget *>({m_edit1}));
}

void tst_TDsnRegister::refusedControlIsNeitherSelectedNorMoved()
{
    // An answer other than the one handed in refuses the selection here. The count of -1 checked
    // below means no selection was made at all since design mode began, as opposed to 0 for a
    // selection that was emptied.
    m_stage->OnSelectQuery = [this](QObject *, QObject *component, TSelectAccept &answer) {
        if (component == m_edit2)
            answer = saCreate;
    };
    m_stage->OnMoveQuery = [this](QObject *, QObject *component, bool &canMove) { canMove = component != m_edit1; };
    click(m_edit2);
    QCOMPARE(m_controller->targetsCount(), -1);
    // Edit1 may be selected but not moved. Dragged together with the panel it stays at (16, 16),
    // while the panel goes from 200 to 216; one refusal does not stop the others.
    click(m_edit1);
    click(m_panel, QPoint(2, 2), Qt::ShiftModifier);
    drag(m_panel, QPoint(2, 2), QPoint(18, 2));
    QCOMPARE(m_edit1->pos(), QPoint(16, 16));
    QCOMPARE(m_panel->pos(), QPoint(216, 100));
}

void tst_TDsnRegister::nudgeStaysInsideParent_data()
{
    QTest::addColumn<QRect>("bounds");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QRect>("after");
    // The modifiers are kept as plain int because the column is declared as int; the test turns
    // them back into Qt flags.
    const int ctrl = Qt::ControlModifier;
    const int shift = Qt::ShiftModifier;
    QTest::newRow("ctrl moves") << QRect(16, 16, 100, 24) << int(Qt::Key_Left) << ctrl << QRect(15, 16, 100, 24);
    // 540 + 100 is 640, the full width of the stage, so one more pixel to the right would leave
    // it. The shift row with the same bounds checks the same edge for sizing.
    QTest::newRow("ctrl at the right edge stays") << QRect(540, 16, 100, 24) << int(Qt::Key_Right) << ctrl
                                                  << QRect(540, 16, 100, 24);
    QTest::newRow("ctrl at the top stays") << QRect(16, 0, 100, 24) << int(Qt::Key_Up) << ctrl << QRect(16, 0, 100, 24);
    QTest::newRow("shift sizes") << QRect(16, 16, 100, 24) << int(Qt::Key_Down) << shift << QRect(16, 16, 100, 25);
    QTest::newRow("shift keeps one pixel") << QRect(16, 16, 1, 24) << int(Qt::Key_Left) << shift << QRect(16, 16, 1, 24);
    QTest::newRow("shift at the right edge stays") << QRect(540, 16, 100, 24) << int(Qt::Key_Right) << shift
                                                   << QRect(540, 16, 100, 24);
    // With both keys held one arrow does two things in turn: x goes from 16 to 17, then the width
    // from 100 to 101.
    QTest::newRow("both move then size") << QRect(16, 16, 100, 24) << int(Qt::Key_Right) << (ctrl | shift)
                                         << QRect(17, 16, 101, 24);
    QTest::newRow("plain arrow changes nothing") << QRect(16, 16, 100, 24) << int(Qt::Key_Right) << 0
                                                 << QRect(16, 16, 100, 24);
}

void tst_TDsnRegister::nudgeStaysInsideParent()
{
    QFETCH(QRect, bounds);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QRect, after);
    m_edit1->setGeometry(bounds);
    click(m_edit1);
    // The nudge is done when the key is released, one pixel for one release and without regard to
    // the grid. The key goes to the stage, not to the selected control.
    QTest::keyRelease(m_stage, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(m_edit1->geometry(), after);
}

void tst_TDsnRegister::deleteFreesInnermostFirst()
{
    QStringList freed;
    connect(m_label, &QObject::destroyed, this, [&freed] { freed << QStringLiteral("Label1"); });
    connect(m_panel, &QObject::destroyed, this, [&freed] { freed << QStringLiteral("Panel1"); });
    click(m_panel);
    // The panel is selected before the label, so freeing in the order of selection would take the
    // panel first. Qt would then delete the label along with it as its child, and the label's own
    // turn would meet a freed object.
    click(m_label, QPoint(2, 2), Qt::ShiftModifier);
    QCOMPARE(m_controller->selectedControls(), QList<QWidget *>({m_panel, m_label}));
    QTest::keyRelease(m_stage, Qt::Key_Delete);
    QCOMPARE(freed, QStringList({"Label1", "Panel1"}));
    // The caption joins the names in the order of freeing, without a separator, and the whole
    // deletion is one step. The count afterwards is 0, not -1, because a selection had been made.
    QCOMPARE(m_controller->undoCaptions(), QStringList({"Label1Panel1 删除"}));
    QCOMPARE(m_controller->targetsCount(), 0);
}

void tst_TDsnRegister::deleteQueryKeepsRefusedControls()
{
    QList<QObject *> asked;
    m_stage->OnDeleteQuery = [&asked, this](QObject *, QObject *component, bool &canDelete) {
        asked << component;
        canDelete = component != m_edit1;
    };
    click(m_edit1);
    click(m_edit2, QPoint(2, 2), Qt::ShiftModifier);
    m_stage->Delete();
    // The controls are asked in reverse order of selection. A refused one stays on the stage, and
    // the caption names only what was really deleted.
    QCOMPARE(asked, QList<QObject *>({m_edit2, m_edit1}));
    QVERIFY(control(QStringLiteral("Edit1")));
    QVERIFY(!control(QStringLiteral("Edit2")));
    QCOMPARE(m_controller->undoCaptions(), QStringList({"Edit2 删除"}));
}

void tst_TDsnRegister::pasteTarget_data()
{
    QTest::addColumn<QString>("selection");
    QTest::addColumn<QString>("target"); // empty: nothing is pasted
    // The stage is the target when a selection has been emptied, a single container when it alone
    // is selected. In the last row no selection was made since design mode began, a count of -1
    // rather than 0, and nothing is pasted.
    QTest::newRow("nothing selected") << "none" << "DsnStage1";
    QTest::newRow("one panel") << "Panel1" << "Panel1";
    QTest::newRow("one edit") << "Edit1" << "";
    QTest::newRow("two controls") << "Edit1+Edit2" << "";
    QTest::newRow("no selection made yet") << "design start" << "";
}

void tst_TDsnRegister::pasteTarget()
{
    QFETCH(QString, selection);
    QFETCH(QString, target);
    click(m_edit2);
    QTest::keyClick(m_stage, Qt::Key_C, Qt::ControlModifier);
    QVERIFY(m_clipboard.hasFormat(QStringLiteral("Dsn_ClipboardFormat")));

    if (selection == QLatin1String("none")) {
        m_controller->ClearSelection();
    } else if (selection == QLatin1String("design start")) {
        // Restarting design mode brings the count back to -1, which ClearSelection() in the branch
        // above does not do. The copied block stays on the clipboard, so a refusal to paste is due
        // to the selection alone.
        m_controller->SetDesigning(false);
        m_controller->SetDesigning(true);
    } else {
        const QStringList names = selection.split(QLatin1Char('+'));
        click(control(names.first()));
        for (const QString &name : names.mid(1))
            click(control(name), QPoint(2, 2), Qt::ShiftModifier);
    }
    // CanPaste() must agree with what Ctrl+V then does, both when it pastes and when it does not.
    QCOMPARE(m_stage->CanPaste(), !target.isEmpty());
    QTest::keyClick(m_stage, Qt::Key_V, Qt::ControlModifier);

    QWidget *pasted = control(QStringLiteral("Edit3"));
    if (target.isEmpty()) {
        QVERIFY(!pasted);
        return;
    }
    QVERIFY(pasted);
    QCOMPARE(pasted->parentWidget(), control(target));
    // The copy keeps the position of Edit2 within its new parent. It fits the 200 x 150 panel
    // unchanged, as it reaches to 16 + 100 = 116 and 64 + 24 = 88.
    QCOMPARE(pasted->geometry(), QRect(16, 64, 100, 24));
    QVERIFY(m_controller->agentOf(pasted));
    QCOMPARE(m_controller->undoCaptions(), QStringList({target + QStringLiteral(" 粘贴")}));
    // Recording the step saved the stage, which clears the selection.
    QCOMPARE(m_controller->targetsCount(), 0);
}

void tst_TDsnRegister::pastedControlIsPulledInAndRenamed()
{
    auto *button = new TButton(m_stage);
    button->setObjectName(QStringLiteral("Button1"));
    button->setGeometry(500, 10, 100, 30);
    // The button was added after design mode had begun and has no agent yet. Starting it again
    // covers the button, so that the click below can select it.
    m_controller->SetDesigning(false);
    m_controller->SetDesigning(true);
    click(button);
    m_stage->Copy();
    click(m_panel);
    m_stage->Paste();
    auto *pasted = qobject_cast<TButton *>(control(QStringLiteral("Button2")));
    QVERIFY(pasted);
    QCOMPARE(pasted->parentWidget(), m_panel);
    // At x = 500 the copy would lie outside the panel, which is 200 wide. It is pulled in until
    // its right edge meets the panel's: 200 - 100 = 100. The y of 10 already fits and is kept.
    QCOMPARE(pasted->geometry(), QRect(100, 10, 100, 30));

    // A damaged block is refused, not read past its end.
    QByteArray block = m_clipboard.data(QStringLiteral("Dsn_ClipboardFormat"));
    // Changing the first byte is enough for the block to be refused. The data still carries the
    // right clipboard format, so the check has to look at the contents. The selection is cleared
    // first so that the stage is a valid target and the error can only come from the block.
    block[0] = char(0x7F);
    m_clipboard.setData(QStringLiteral("Dsn_ClipboardFormat"), block);
    m_controller->ClearSelection();
    QVERIFY_THROWS_EXCEPTION(EReadError, m_controller->PasteFromClipboard());
}

void tst_TDsnRegister::undoListsStepsAndRestoresFirst()
{
    // The four steps below are recorded by this call, by the delete and by the two pastes. Copying
    // records none.
    m_controller->SaveUndoStep(QStringLiteral("开始设计状态"));
    click(m_edit1);
    QTest::keyRelease(m_stage, Qt::Key_Delete);
    click(m_edit2);
    m_stage->Copy();
    click(m_stage, QPoint(600, 400)); // a click on the bare stage clears the selection
    QCOMPARE(m_controller->targetsCount(), 0);
    // The second paste needs no click in between: recording the first one clears the selection, so
    // the stage is the target again.
    m_stage->Paste();
    m_stage->Paste();
    const QStringList captions{"开始设计状态", "Edit1 删除", "DsnStage1 粘贴", "DsnStage1 粘贴"};
    QCOMPARE(m_controller->undoCaptions(), captions);
    for (int step = 0; step < 4; ++step)
        QVERIFY(QFileInfo::exists(m_controller->undoStepPath(step)));
    // The first paste took the name the delete freed.
    QCOMPARE(control(QStringLiteral("Edit1"))->pos(), QPoint(16, 64));
    QVERIFY(control(QStringLiteral("Edit3")));

    // Cancelled, nothing changes.
    QTest::keyClick(m_stage, Qt::Key_Z, Qt::ControlModifier);
    // The answer is still empty here, which cancels the picker. The captions show that it was
    // asked nevertheless.
    QCOMPARE(m_pickerCaptions, captions);
    QVERIFY(control(QStringLiteral("Edit3")));

    // Position 0 is the state before the delete, so the first Edit1 is back at (16, 16) and both
    // pasted controls are gone. Edit1 is looked up again by name, because m_edit1 was freed by the
    // delete.
    m_pickerAnswer = 0;
    QTest::keyClick(m_stage, Qt::Key_Z, Qt::ControlModifier);
    QWidget *edit1 = control(QStringLiteral("Edit1"));
    QVERIFY(edit1);
    QCOMPARE(edit1->geometry(), QRect(16, 16, 100, 24));
    QVERIFY(!control(QStringLiteral("Edit3")));
    QVERIFY(m_stage->Designing());
    QVERIFY(m_controller->agentOf(edit1));
    QCOMPARE(TDsnRegister::lastRestoredStep(), 0);
    // Restoring keeps every step.
    QCOMPARE(m_controller->undoCaptions(), captions);

    // Clearing drops the recorded steps and also removes their files.
    m_controller->ClearUndo();
    QVERIFY(m_controller->undoCaptions().isEmpty());
    for (int step = 0; step < 4; ++step)
        QVERIFY(!QFileInfo::exists(m_controller->undoStepPath(step)));
}

void tst_TDsnRegister::undoStepsGoWithFormFreedInDesignMode()
{
    m_controller->SaveUndoStep(QStringLiteral("开始设计状态"));
    // The folder is noted while the controller can still be asked for it; the form is deleted
    // below.
    const QString folder = QFileInfo(m_controller->undoStepPath(0)).absolutePath();
    QVERIFY(QFileInfo::exists(m_controller->undoStepPath(0)));
    // A second controller keeps its own steps: its step 0 is another file.
    TDsnRegister other;
    // Attaching the second controller to the same stage displaces the first one there. It is
    // detached again and the stage given back to m_controller before the form goes, so that
    // freeing the form ends the design through its proper controller.
    other.SetDsnStage(m_stage);
    other.SaveUndoStep(QStringLiteral("开始设计状态"));
    QVERIFY(other.undoStepPath(0) != m_controller->undoStepPath(0));
    other.SetDsnStage(nullptr);
    m_stage->setController(m_controller);

    delete m_form;
    // cleanup() deletes m_form too, and must find null here.
    m_form = nullptr;
    QVERIFY(!QDir(folder).exists());
}

void tst_TDsnRegister::undoStepsOfAKilledRunGoAtTheNextStart()
{
    // The program's own temporary folder, which no other program shares.
    QTemporaryDir temp;
    const QString before = appPaths().TempPath;
    appPaths().TempPath = temp.path();
    // A failed QVERIFY returns from the function at once; the guard puts the path back in that
    // case too. It is declared after the temporary folder, so the path is restored before that
    // folder is removed.
    const auto restore = qScopeGuard([&] { appPaths().TempPath = before; });
    m_controller->SaveUndoStep(QStringLiteral("开始设计状态"));
    // The steps lie in a folder of their own directly below the temporary path: the parent of the
    // step file's folder must be that path.
    QCOMPARE(QFileInfo(QFileInfo(m_controller->undoStepPath(0)).absolutePath()).absolutePath(), QFileInfo(temp.path()).absoluteFilePath());
    const QString live = QFileInfo(m_controller->undoStepPath(0)).absolutePath();
    // What a run killed while designing leaves: its folder with a step, and its lock naming a
    // process that is gone.
    QProcess gone;
    gone.start(QStringLiteral("true"), QStringList());
    QVERIFY(gone.waitForFinished());
    // QProcess reports 0 once the program has ended, and 999999 is then used as the id.
    const qint64 deadPid = gone.processId() > 0 ? gone.processId() : 999999;
    QTemporaryDir killed(qiv::designer::UndoFolder::base() + QStringLiteral("/qiv-undo-XXXXXX"));
    // Removing this folder is the job of the function under test, so QTemporaryDir must not do it.
    // The guard below clears it away if the test ends before that.
    killed.setAutoRemove(false);
    const auto cleanup = qScopeGuard([&] { QDir(killed.path()).removeRecursively(); });
    QFile step(killed.filePath(QStringLiteral("0.stream")));
    QVERIFY(step.open(QIODevice::WriteOnly));
    step.write("TPF0");
    step.close();
    const QString lockPath = killed.filePath(QStringLiteral("owner.lock"));
    QByteArray owner;
    {
        // A real lock is taken to get a lock file with genuine contents. It has to be read inside
        // this block, because QLockFile deletes the file when the lock is released.
        QLockFile lock(lockPath);
        QVERIFY(lock.tryLock(0));
        QFile held(lockPath);
        QVERIFY(held.open(QIODevice::ReadOnly));
        owner = held.readAll();
    }
    // The process id is the first line of the lock file, and the rest names the program and the
    // machine. Keeping everything from the first line break on and replacing the id makes it a
    // lock of this machine whose owner is gone.
    owner = QByteArray::number(deadPid) + owner.mid(owner.indexOf('\n'));
    QFile forged(lockPath);
    QVERIFY(forged.open(QIODevice::WriteOnly));
    forged.write(owner);
    forged.close();

    // A link named like an undo folder, to somebody's folder with no lock in it and untouched for
    // long, as another account can leave in a shared temporary folder: neither followed nor removed.
    QTemporaryDir victim;
    QFile kept(victim.filePath(QStringLiteral("private.txt")));
    QVERIFY(kept.open(QIODevice::WriteOnly));
    kept.write("mine");
    kept.close();
    const timeval longAgo[2] = {{QDateTime::currentSecsSinceEpoch() - 2 * 86400, 0}, {QDateTime::currentSecsSinceEpoch() - 2 * 86400, 0}};
    // The age is set after the file was written, because creating a file in a folder renews the
    // folder's time. Two days are 2 * 86400 = 172800 seconds.
    QVERIFY(::utimes(QFile::encodeName(victim.path()).constData(), longAgo) == 0);
    const QString link = qiv::designer::UndoFolder::base() + QStringLiteral("/qiv-undo-link");
    QVERIFY(QFile::link(victim.path(), link));
    // Removes the link itself, not the folder it leads to.
    const auto unlink = qScopeGuard([&] { QFile::remove(link); });

    // One folder counts as abandoned: the one whose lock names the ended process. The live
    // design's folder is still held by its controller, and the link is passed over. The second
    // call at the end finds nothing left to remove.
    QCOMPARE(qiv::designer::UndoFolder::removeAbandoned(), 1);
    QVERIFY(!QDir(killed.path()).exists());
    QVERIFY(QFileInfo::exists(victim.filePath(QStringLiteral("private.txt"))));
    // The steps of the design still open stay, and still undo.
    QVERIFY(QFileInfo::exists(m_controller->undoStepPath(0)));
    QVERIFY(QDir(live).exists());
    QCOMPARE(qiv::designer::UndoFolder::removeAbandoned(), 0);
}

void tst_TDsnRegister::unreadableUndoStepIsNeverOffered_data()
{
    QTest::addColumn<QByteArray>("spoiled"); // empty: the file is removed
    QTest::newRow("removed") << QByteArray();
    // The length is given because a zero byte would otherwise end the text: 16 characters and the
    // literal's closing zero make 17 bytes. The literal is split before Edit1 because E and d are
    // hex digits and would be read as part of the \x05 escape.
    QTest::newRow("cut short") << QByteArray("TPF0\x05TEdit\x05" "Edit1", 17);
    // 16 characters, three zeros and the literal's own closing zero make 20 bytes. It is complete
    // in form, with four zeros where the row above has one, so it is the class name that makes it
    // unreadable.
    QTest::newRow("unknown class") << QByteArray("TPF0\x05TNone\x05None1\x00\x00\x00", 20);
}

void tst_TDsnRegister::unreadableUndoStepIsNeverOffered()
{
    QFETCH(QByteArray, spoiled);
    m_controller->SaveUndoStep(QStringLiteral("开始设计状态"));
    // Edit1 is at (16, 16) in step 0, at (48, 200) in step 1 and at (300, 300) on the stage when
    // undo is called, so its position afterwards tells which step was restored.
    m_edit1->move(48, 200);
    m_controller->SaveUndoStep(QStringLiteral("Edit1 移动"));
    m_edit1->move(300, 300);
    QFile step(m_controller->undoStepPath(0));
    if (spoiled.isEmpty()) {
        QVERIFY(step.remove());
    } else {
        QVERIFY(step.open(QIODevice::WriteOnly | QIODevice::Truncate));
        step.write(spoiled);
        step.close();
    }
    m_pickerAnswer = 0;
    m_controller->Undo();
    // With step 0 unreadable the picker gets one caption, and answer 0 picks step 1. The position
    // in the offered list has to be turned back into the step's own number, which
    // lastRestoredStep() then reports as 1.
    QCOMPARE(m_pickerCaptions, QStringList{QStringLiteral("Edit1 移动")});
    QWidget *edit1 = control(QStringLiteral("Edit1"));
    QVERIFY(edit1);
    QCOMPARE(edit1->pos(), QPoint(48, 200));
    QCOMPARE(TDsnRegister::lastRestoredStep(), 1);
    // The spoiled step stays recorded, and is still not offered.
    QCOMPARE(m_controller->undoCaptions().size(), 2);
    m_pickerAnswer.reset();
    m_controller->Undo();
    QCOMPARE(m_pickerCaptions, QStringList{QStringLiteral("Edit1 移动")});
}

void tst_TDsnRegister::noReadableUndoStepSaysSo()
{
    qiv::ui::ScriptedAnswers answers;
    m_controller->SaveUndoStep(QStringLiteral("开始设计状态"));
    QVERIFY(QFile::remove(m_controller->undoStepPath(0)));
    m_edit1->move(300, 300);
    // The message is answered ahead of time, so no dialog waits for a user. An answer for the
    // picker is set as well, yet it must not be used: with no step to offer, the picker is not
    // called.
    answers.answer(QStringLiteral("designer.noUndoStep"), qiv::ui::IDOK);
    m_pickerAnswer = 0;
    QTest::keyClick(m_stage, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(answers.askedContexts(), QStringList{QStringLiteral("designer.noUndoStep")});
    QVERIFY(m_pickerCaptions.isEmpty());
    QCOMPARE(m_edit1->pos(), QPoint(300, 300));
    QVERIFY(m_stage->Designing());
}

void tst_TDsnRegister::failedUndoKeepsLayoutAndDesignMode()
{
    m_controller->SaveUndoStep(QStringLiteral("开始设计状态"));
    // Every class of this layout is known and every record complete, so the step is offered; a
    // control nested in a component that is no control cannot be made, so reading it fails.
    QBuffer layout;
    layout.open(QIODevice::WriteOnly);
    {
        // The writer lives in a block of its own, so it is finished before the bytes are taken
        // from the buffer.
        TWriter writer(&layout);
        writer.WriteSignature();
        writer.WriteStr(QStringLiteral("TTestHolder"));
        writer.WriteStr(QStringLiteral("Holder1"));
        // Ends the holder's properties; what follows is its children. Edit9 then needs two list
        // ends, for its properties and its children, the next one ends the holder's children and
        // the last one the list of top components.
        writer.WriteListEnd();
        writer.WriteStr(QStringLiteral("TEdit"));
        writer.WriteStr(QStringLiteral("Edit9"));
        writer.WriteListEnd();
        writer.WriteListEnd();
        writer.WriteListEnd();
        writer.WriteListEnd();
    }
    QFile step(m_controller->undoStepPath(0));
    QVERIFY(step.open(QIODevice::WriteOnly | QIODevice::Truncate));
    step.write(layout.data());
    step.close();
    click(m_edit1);
    m_edit1->move(48, 200);
    m_pickerAnswer = 0;
    // The error is caught by hand, not with QVERIFY_THROWS_EXCEPTION, because its message has to
    // name the step's file.
    try {
        m_controller->Undo();
        QFAIL("no error");
    } catch (const EReadError &e) {
        QCOMPARE(e.Message, m_controller->undoStepPath(0) + QStringLiteral(" can not be read"));
    }
    QCOMPARE(m_pickerCaptions, QStringList{QStringLiteral("开始设计状态")});
    QWidget *edit1 = control(QStringLiteral("Edit1"));
    QVERIFY(edit1);
    // The failed undo keeps the stage as it was when called: Edit1 is at (48, 200), where it was
    // moved after the step was recorded. The half-read holder and edit are gone again, design mode
    // is still on and the step stays recorded.
    QCOMPARE(edit1->geometry(), QRect(48, 200, 100, 24));
    QVERIFY(control(QStringLiteral("Edit2")));
    QVERIFY(control(QStringLiteral("Label1")));
    QVERIFY(!m_form->findChild<QObject *>(QStringLiteral("Holder1")));
    QVERIFY(!control(QStringLiteral("Edit9")));
    QVERIFY(m_stage->Designing());
    QVERIFY(m_controller->agentOf(edit1));
    QVERIFY(handlesOn(m_stage).isEmpty());
    QCOMPARE(m_controller->undoCaptions().size(), 1);
}

void tst_TDsnRegister::widgetOfUnknownClassStaysOutOfUndoSteps()
{
    // The form's own title label: a widget on the stage that no layout can name.
    auto *title = new QLabel(QStringLiteral("商品录入"), m_stage);
    title->move(250, 20);
    m_controller->SaveUndoStep(QStringLiteral("开始设计状态"));
    m_edit1->move(300, 300);
    m_pickerAnswer = 0;
    m_controller->Undo();
    QCOMPARE(control(QStringLiteral("Edit1"))->pos(), QPoint(16, 16));
    QVERIFY(!m_stage->childControls().contains(title));
    QCOMPARE(title->parentWidget(), m_stage);
    // The label is the same object as before and is there once, so the undo neither deleted it nor
    // made a second one.
    QCOMPARE(m_stage->findChildren<QLabel *>(Qt::FindDirectChildrenOnly).count(title), 1);
}

void tst_TDsnRegister::undoPickerOkNeedsHighlightedStep()
{
    TgetundoForm form;
    // Position 5 does not exist in a list of two, so nothing is highlighted and OK is disabled
    // until the user picks a step.
    form.setSteps({"开始设计状态", "Edit1 删除"}, 5);
    QCOMPARE(form.highlighted(), -1);
    QVERIFY(!form.BitBtn1->isEnabled());
    form.show();
    QListWidgetItem *item = form.ListBox1->item(1);
    QTest::mouseClick(form.ListBox1->viewport(), Qt::LeftButton, {},
                      form.ListBox1->visualItemRect(item).center());
    QCOMPARE(form.highlighted(), 1);
    QVERIFY(form.BitBtn1->isEnabled());
    // Filling the list again with a valid position highlights that step at once, and OK needs no
    // click.
    form.setSteps({"开始设计状态"}, 0);
    QVERIFY(form.BitBtn1->isEnabled());
    QCOMPARE(form.windowTitle(), QStringLiteral("选择Undo"));
}

void tst_TDsnRegister::undoPickerIsFixedWithoutFrameButtons()
{
    TgetundoForm form;
    form.setSteps({"开始设计状态", "Edit1 删除"}, 0);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    // No window manager's frame: the picker draws its own caption over a client area of its size.
    const QRect client = qiv::controls::CaptionBar::clientRect(&form);
    QCOMPARE(client.size(), QSize(344, 275));
    // Equal minimum and maximum sizes keep the window from being resized.
    QCOMPARE(form.minimumSize(), form.maximumSize());
    const Qt::WindowFlags frameButtons = Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
        | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint;
    QCOMPARE(form.windowFlags() & frameButtons, Qt::WindowFlags());
    // The flags are checked on the native window as well as on the widget, because that is what
    // the window system is told.
    QCOMPARE(form.windowHandle()->flags() & frameButtons, Qt::WindowFlags());
    QVERIFY(form.windowHandle()->flags().testFlag(Qt::FramelessWindowHint));
    const QPoint origin = client.topLeft();
    // The client area begins below the drawn caption. Taking its corner off gives positions within
    // the client area, which do not depend on the caption's height.
    QCOMPARE(form.ListBox1->geometry().translated(-origin), QRect(24, 8, 209, 257));
    QCOMPARE(form.BitBtn1->geometry().translated(-origin), QRect(248, 64, 75, 25));
    QCOMPARE(form.BitBtn2->geometry().translated(-origin), QRect(248, 120, 75, 25));
}

void tst_TDsnRegister::bandSelectsWhatItTouches_data()
{
    QTest::addColumn<QString>("on");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QPoint>("from");
    QTest::addColumn<QPoint>("to");
    QTest::addColumn<QStringList>("selected");
    // Edit1 begins at (16, 16), so a band ending at (20, 20) covers a corner of it: touching is
    // enough.
    QTest::newRow("partly covering one") << "DsnStage1" << 0 << QPoint(2, 2) << QPoint(20, 20) << QStringList{"Edit1"};
    QTest::newRow("drawn up and left") << "DsnStage1" << 0 << QPoint(60, 75) << QPoint(2, 2)
                                       << QStringList{"Edit1", "Edit2"};
    // Without Ctrl a press on a control would start moving it; with Ctrl it starts a band in the
    // control's container.
    QTest::newRow("ctrl on a control") << "Edit2" << int(Qt::ControlModifier) << QPoint(2, 2) << QPoint(4, 10)
                                       << QStringList{"Edit2"};
    QTest::newRow("a click selects nothing") << "DsnStage1" << 0 << QPoint(603, 405) << QPoint(603, 405)
                                             << QStringList{};
    // The band also crosses Label1, which on the stage starts at (210, 110), but the label belongs
    // to the panel and not to the stage the band is drawn on.
    QTest::newRow("only the container's own") << "DsnStage1" << 0 << QPoint(150, 50) << QPoint(260, 130)
                                              << QStringList{"Panel1"};
    QTest::newRow("refused left out") << "DsnStage1" << 0 << QPoint(2, 2) << QPoint(250, 250)
                                      << QStringList{"Panel1", "Edit1"};
}

void tst_TDsnRegister::bandSelectsWhatItTouches()
{
    QFETCH(QString, on);
    QFETCH(int, modifiers);
    QFETCH(QPoint, from);
    QFETCH(QPoint, to);
    QFETCH(QStringList, selected);
    if (QByteArray(QTest::currentDataTag()) == "refused left out") {
        m_stage->OnSelectQuery = [this](QObject *, QObject *component, TSelectAccept &answer) {
            if (component == m_edit2)
                answer = saCreate;
        };
    }
    // The panel is selected first, so that rows without Panel1 in their result show that a band
    // replaces the earlier selection.
    click(m_panel); // an earlier selection goes
    QWidget *widget = control(on);
    const auto mods = Qt::KeyboardModifiers(modifiers);
    QTest::mousePress(widget, Qt::LeftButton, mods, from);
    sendMove(widget, to, Qt::LeftButton, mods);
    // The band exists from the first real move until the release. A plain click draws none, so
    // that row skips the check.
    if (from != to)
        QCOMPARE(m_controller->bandRects().size(), 1);
    QTest::mouseRelease(widget, Qt::LeftButton, mods, to);
    QVERIFY(m_controller->bandRects().isEmpty());

    QStringList names;
    for (QWidget *w : m_controller->selectedControls())
        names << w->objectName();
    // The names come in the stage's child order, panel, then Edit1, then Edit2, not in the order
    // the band meets them.
    QCOMPARE(names, selected);
    QCOMPARE(m_edit1->pos(), QPoint(16, 16));
    QCOMPARE(m_edit2->pos(), QPoint(16, 64));
}

void tst_TDsnRegister::clickOnComboEditPartSelectsCombo()
{
    auto *combo = new TComboBox(m_stage);
    combo->setObjectName(QStringLiteral("ComboBox1"));
    combo->SetStyle(TComboBox::csDropDown);
    combo->setGeometry(300, 300, 120, 24);
    // The form is already shown, and a child added to a visible parent stays hidden until it is
    // shown itself.
    combo->show();
    m_controller->SetDesigning(false);
    m_controller->SetDesigning(true);
    QVERIFY(combo->lineEdit());
    combo->lineEdit()->setText(QStringLiteral("不变"));

    // The combo's edit part is a widget of its own and gets the mouse events, but the selection
    // and the drag have to act on the combo that owns it.
    click(combo->lineEdit(), QPoint(4, 4));
    QCOMPARE(m_controller->selectedControls(), QList<QWidget *>({combo}));
    QTest::keyClicks(m_stage, QStringLiteral("x"));
    QCOMPARE(combo->lineEdit()->text(), QStringLiteral("不变"));
    drag(combo->lineEdit(), QPoint(4, 4), QPoint(20, 4));
    QCOMPARE(combo->pos(), QPoint(316, 300));
}

void tst_TDsnRegister::oneSelectedHasEightHandlesSeveralHaveMarks()
{
    click(m_edit1);
    QList<TSmallRect *> handles = handlesOn(m_stage);
    QCOMPARE(handles.size(), 8);
    // A handle must be both active and visible; this is the state for a single selection.
    for (TSmallRect *handle : handles) {
        QVERIFY(handle->active());
        QVERIFY(handle->isVisible());
    }
    const auto rightBottom = std::find_if(handles.begin(), handles.end(),
                                          [](TSmallRect *h) { return h->position() == TSmallRect::RightBottom; });
    // A handle is 6 x 6 and sticks out of the control by 2: its x is 16 + 100 - 6 + 2 = 112, so it
    // reaches to 118, while the control ends at 116.
    QCOMPARE((*rightBottom)->geometry(), QRect(16 + 100 - 6 + 2, 16 + 24 - 6 + 2, 6, 6));

    click(m_edit2, QPoint(2, 2), Qt::ShiftModifier);
    // With more than one control selected there is nothing to size, so the handles go and marks
    // drawn by the overlay take their place. Going back to one selected control below reverses
    // this.
    QVERIFY(handlesOn(m_stage).isEmpty());
    QCOMPARE(m_controller->overlay()->markedControls(), QList<QWidget *>({m_edit1, m_edit2}));

    // A label in a panel is marked there too; its panel holds no handles.
    click(m_label, QPoint(2, 2), Qt::ShiftModifier);
    QCOMPARE(m_controller->overlay()->markedControls().size(), 3);
    QVERIFY(handlesOn(m_panel).isEmpty());

    click(m_label, QPoint(2, 2), Qt::ShiftModifier);
    click(m_edit2, QPoint(2, 2), Qt::ShiftModifier);
    QVERIFY(m_controller->overlay()->markedControls().isEmpty());
    handles = handlesOn(m_stage);
    QCOMPARE(handles.size(), 8);
    QVERIFY(std::all_of(handles.begin(), handles.end(), [](TSmallRect *h) { return h->active(); }));
}

void tst_TDsnRegister::handleDragResizesOnGrid()
{
    m_edit1->setGeometry(10, 10, 100, 50);
    click(m_edit1);
    const QList<TSmallRect *> handles = handlesOn(m_stage);
    const auto find = [&handles](TSmallRect::Position p) {
        return *std::find_if(handles.begin(), handles.end(), [p](TSmallRect *h) { return h->position() == p; });
    };
    TSmallRect *rightBottom = find(TSmallRect::RightBottom);
    // The drag is cut to grid steps, not the resulting bounds: 1 to 18 gives 16 and 1 to 10 gives
    // 8, so 100 x 50 becomes 116 x 58, though 116 is no multiple of 8.
    drag(rightBottom, QPoint(1, 1), QPoint(18, 10));
    QCOMPARE(m_edit1->geometry(), QRect(10, 10, 116, 58));
    // The handles follow the new bounds.
    QCOMPARE(rightBottom->pos(), QPoint(10 + 116 - 6 + 2, 10 + 58 - 6 + 2));

    // Dragged below the bottom edge, the top handle flips the control downward.
    drag(find(TSmallRect::TopMiddle), QPoint(0, 0), QPoint(0, 80));
    // The bottom edge stays at 10 + 58 = 68. The top is dragged to 10 + 80 = 90, beyond it, so the
    // two change places: the control now runs from 68 to 90 and is 22 high.
    QCOMPARE(m_edit1->geometry(), QRect(10, 68, 116, 22));

    // The calculation alone, with no grid. The left edge goes to 10 + 120 = 130, past the right
    // one at 110, so x is 110 and the width 20. The top goes to 18 and leaves a height of 42.
    QCOMPARE(TSmallRect::resized(TSmallRect::LeftTop, QRect(10, 10, 100, 50), 120, 8), QRect(110, 18, 20, 42));
}

void tst_TDsnRegister::pointerStaysInsideTheContainer_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("on");
    QTest::addColumn<QPoint>("from");
    QTest::addColumn<QPoint>("to"); // outside the container, in the coordinates of "on"
    QTest::addColumn<QString>("container");
    QTest::addColumn<QString>("result"); // the control whose bounds must lie in the container
    QTest::newRow("placing") << "place" << "DsnStage1" << QPoint(600, 440) << QPoint(760, 560) << "DsnStage1"
                             << "Edit3";
    // (300, 200) is outside the panel but still on the stage, at (500, 300), so this row shows
    // that the panel itself sets the limit.
    QTest::newRow("placing into a panel") << "place" << "Panel1" << QPoint(150, 100) << QPoint(300, 200) << "Panel1"
                                          << "Edit3";
    QTest::newRow("moving") << "move" << "Edit1" << QPoint(5, 5) << QPoint(-100, -100) << "DsnStage1" << "Edit1";
    QTest::newRow("moving in a panel") << "move" << "Label1" << QPoint(5, 5) << QPoint(-50, -50) << "Panel1"
                                       << "Label1";
    QTest::newRow("band") << "band" << "DsnStage1" << QPoint(300, 300) << QPoint(800, 600) << "DsnStage1" << QString();
    QTest::newRow("resizing") << "handle" << "Edit1" << QPoint(1, 1) << QPoint(900, 900) << "DsnStage1" << "Edit1";
}

void tst_TDsnRegister::pointerStaysInsideTheContainer()
{
    QFETCH(QString, kind);
    QFETCH(QString, on);
    QFETCH(QPoint, from);
    QFETCH(QPoint, to);
    QFETCH(QString, container);
    QFETCH(QString, result);
    QWidget *widget = control(on);
    if (kind == QLatin1String("handle")) {
        click(widget);
        const QList<TSmallRect *> handles = handlesOn(widget->parentWidget());
        // From here on the drag acts on the handle, and the row's points are relative to it, not
        // to the control.
        widget = *std::find_if(handles.begin(), handles.end(),
                               [](TSmallRect *h) { return h->position() == TSmallRect::RightBottom; });
    }
    if (kind == QLatin1String("place"))
        m_palette->SelectPrototype(m_prototypes->findChild<QObject *>(QStringLiteral("Dpst_TEdit")));
    const Qt::KeyboardModifiers modifiers = kind == QLatin1String("band") ? Qt::ControlModifier : Qt::NoModifier;
    QWidget *frame = control(container);
    // Taken in screen coordinates before the press, because the cursor's position is compared with
    // it on the screen.
    const QRect frameOnScreen(frame->mapToGlobal(QPoint(0, 0)), frame->size());

    QTest::mousePress(widget, Qt::LeftButton, modifiers, from);
    const QPoint outside = widget->mapToGlobal(to);
    QVERIFY(!frameOnScreen.contains(outside));
    // The move event alone does not move the real cursor, and the limit is checked on the real
    // cursor, so it is placed outside first.
    QCursor::setPos(outside);
    sendMove(widget, to, Qt::LeftButton, modifiers);
    // The pointer is back on the container's edge, and so is what the drag draws.
    QVERIFY2(frameOnScreen.contains(QCursor::pos()), qPrintable(QStringLiteral("%1,%2").arg(QCursor::pos().x()).arg(QCursor::pos().y())));
    if (kind == QLatin1String("band")) {
        QCOMPARE(m_controller->bandRects().size(), 1);
        QVERIFY(frame->rect().contains(m_controller->bandRects().first()));
    }
    // The limit on the cursor lasts as long as the drag. The release is also sent at the outside
    // point, and the control must still end up inside.
    QTest::mouseRelease(widget, Qt::LeftButton, modifiers, to);
    // Let go with the drag.
    QVERIFY(qiv::designer::CursorClip::clipRect().isEmpty());
    if (!result.isEmpty()) {
        QWidget *made = control(result);
        QVERIFY(made);
        QCOMPARE(made->parentWidget(), frame);
        QVERIFY2(frame->rect().contains(made->geometry()),
                 qPrintable(QStringLiteral("%1,%2 %3x%4")
                                .arg(made->x())
                                .arg(made->y())
                                .arg(made->width())
                                .arg(made->height())));
    }
}

void tst_TDsnRegister::handlesNeverWrittenIntoLayout()
{
    QBuffer plain;
    plain.open(QIODevice::WriteOnly);
    // Saves the layout with design mode off as the measure for the second save, which happens with
    // a control selected and its handles showing.
    m_controller->SetDesigning(false);
    m_stage->SaveToStream(plain);
    m_controller->SetDesigning(true);

    click(m_edit1);
    QCOMPARE(handlesOn(m_stage).size(), 8);
    // Even present on the stage, handles and the overlay are no part of the layout.
    QList<QWidget *> written = m_stage->childControls();
    // The list has the stage's own children in order of creation. Label1 is missing because it
    // belongs to the panel.
    QCOMPARE(written, QList<QWidget *>({m_panel, m_edit1, m_edit2}));
    QBuffer designed;
    designed.open(QIODevice::WriteOnly);
    m_stage->SaveToStream(designed);
    // Compared as hex text, so that a difference is shown as readable bytes. Saving also gave up
    // the selection, hence the count of 0.
    QCOMPARE(designed.data().toHex(' '), plain.data().toHex(' '));
    QCOMPARE(m_controller->targetsCount(), 0);
}

void tst_TDsnRegister::selectionCountFollowsDesignPeriod()
{
    // The count has three kinds of value: -1 before the first selection and outside design mode, 0
    // once a selection was emptied, and otherwise the number selected. pasteTarget depends on the
    // difference between -1 and 0.
    QCOMPARE(m_stage->TargetsCount(), -1);
    click(m_edit1);
    QCOMPARE(m_stage->TargetsCount(), 1);
    QCOMPARE(m_stage->Targets(0), m_edit1);
    // An index past the last selected control gives null.
    QCOMPARE(m_stage->Targets(1), nullptr);
    m_controller->ClearSelection();
    QCOMPARE(m_stage->TargetsCount(), 0);
    // A selected control freed from elsewhere leaves the selection.
    click(m_edit2);
    delete m_edit2;
    m_edit2 = nullptr;
    QCOMPARE(m_stage->TargetsCount(), 0);
    m_controller->SetDesigning(false);
    QCOMPARE(m_stage->TargetsCount(), -1);
}

void tst_TDsnRegister::designModeOffGivesControlsBack()
{
    // In design mode the edit shows the stage's arrow; its own text cursor must come back when
    // design mode ends.
    QCOMPARE(m_edit1->cursor().shape(), Qt::ArrowCursor);
    QVERIFY(m_palette->active);
    m_controller->SetDesigning(false);
    QVERIFY(!m_palette->active);
    QVERIFY(!m_stage->Designing());
    QVERIFY(!m_controller->agentOf(m_edit1));
    QCOMPARE(m_edit1->cursor().shape(), Qt::IBeamCursor);
    click(m_edit1);
    QCOMPARE(m_controller->targetsCount(), -1);
    // A covered control's own mouse moves reach nothing while no button went down on it.
    m_controller->SetDesigning(true);
    sendMove(m_edit1, QPoint(30, 5), Qt::NoButton);
    QCOMPARE(m_controller->targetsCount(), -1);
}

void tst_TDsnRegister::pageControlTabSwitchesPageAndSelects()
{
    auto *pages = new TPageControles(m_stage);
    pages->setObjectName(QStringLiteral("PageControles1"));
    pages->setGeometry(300, 280, 300, 180);
    // The sheets are made without a parent and get one from addSheet().
    auto *sheet1 = new TTabSheetes;
    sheet1->setObjectName(QStringLiteral("TabSheetes1"));
    sheet1->SetCaption(QStringLiteral("第一页"));
    auto *sheet2 = new TTabSheetes;
    sheet2->setObjectName(QStringLiteral("TabSheetes2"));
    sheet2->SetCaption(QStringLiteral("第二页"));
    pages->addSheet(sheet1);
    pages->addSheet(sheet2);
    pages->show();
    m_controller->SetDesigning(false);
    m_controller->SetDesigning(true);
    QCOMPARE(pages->currentIndex(), 0);
    // The pages sit in the control's page stack, and are covered on their own.
    QVERIFY(m_controller->agentOf(sheet2));

    QTabBar *tabs = pages->findChild<QTabBar *>();
    QVERIFY(tabs);
    // One click does two things: it turns to the second page and selects the page control. The
    // sheet lies in front only after that, so the click on it below has to come second.
    click(tabs, tabs->tabRect(1).center());
    QCOMPARE(pages->currentIndex(), 1);
    QCOMPARE(m_controller->selectedControls(), QList<QWidget *>({pages}));
    click(sheet2, QPoint(10, 10));
    QCOMPARE(m_controller->selectedControls(), QList<QWidget *>({sheet2}));
}

void tst_TDsnRegister::stageEventsReportCreatedAndDoubleClicked()
{
    QList<QObject *> created;
    QList<QObject *> doubleClicked;
    m_stage->OnControlCreate = [&created](QObject *, QObject *component) { created << component; };
    m_stage->OnCoverDblClick = [&doubleClicked](QObject *, QObject *component) { doubleClicked << component; };
    m_palette->SelectPrototype(m_prototypes->findChild<QObject *>(QStringLiteral("Dpst_TEdit")));
    drag(m_stage, QPoint(300, 300), QPoint(400, 330));
    QWidget *made = control(QStringLiteral("Edit3"));
    QVERIFY(made);
    // Reported later, once the drop is done.
    QVERIFY(created.isEmpty());
    // The report is a posted event, so it must be delivered by hand here. A handler thus runs
    // after the drop has ended and may work with a finished control.
    QCoreApplication::sendPostedEvents();
    QCOMPARE(created, QList<QObject *>({made}));

    QTest::mouseDClick(m_edit1, Qt::LeftButton, {}, QPoint(3, 3));
    QCOMPARE(doubleClicked, QList<QObject *>({m_edit1}));
    QCOMPARE(m_edit1->selectedText(), QString());
}

void tst_TDsnRegister::inspectorFollowsSelection()
{
    TTestInspector inspector;
    // The part before the bar is the property's name, the part after it the text shown.
    // CommonNames() below returns the names.
    inspector.SetSelfProps({"Name|名称", "Left|左", "Width|宽"});
    // Name is left out as soon as several controls are selected, since names are unique: it is
    // listed for Edit1 alone and missing once Edit2 joins.
    inspector.SetOutProps({"Name"});
    // The inspector is attached while design mode is off and becomes active when it starts.
    m_controller->SetDesigning(false);
    m_controller->SetDsnInspector(&inspector);
    m_controller->SetDesigning(true);
    QVERIFY(inspector.Active());
    QCOMPARE(inspector.StageHandle(), m_stage);
    QCOMPARE(inspector.controller(), m_controller);

    click(m_edit1);
    TMultiProps *props = inspector.propertySet();
    QVERIFY(props);
    QCOMPARE(props->CommonNames(), QStringList({"Name", "Left", "Width"}));
    QCOMPARE(props->CommonValues(), QStringList({"Edit1", "16", "100"}));
    click(m_edit2, QPoint(2, 2), Qt::ShiftModifier);
    QCOMPARE(props->CommonNames(), QStringList({"Left", "Width"}));
    drag(m_edit2, QPoint(2, 2), QPoint(18, 2));
    // Both edits had Left 16 and moved by 16, so they still share one value and it is shown as 32.
    QCOMPARE(props->CommonValues(), QStringList({"32", "100"}));
    const int updates = inspector.updates;
    QVERIFY(updates > 0);

    // One entry is written to both selected controls. A text that is no number is refused with an
    // error.
    inspector.SetPropValue(QStringLiteral("Width"), QStringLiteral("120"));
    QCOMPARE(m_edit1->width(), 120);
    QCOMPARE(m_edit2->width(), 120);
    QCOMPARE(props->CommonValues(), QStringList({"32", "120"}));
    QVERIFY_THROWS_EXCEPTION(EPropertyError, inspector.SetPropValue(QStringLiteral("Width"), QStringLiteral("宽")));

    inspector.SelectComponent(m_edit2);
    QCOMPARE(m_controller->selectedControls(), QList<QWidget *>({m_edit2}));
    m_controller->SetDesigning(false);
    QVERIFY(!inspector.Active());
    QCOMPARE(inspector.propertySet(), nullptr);
    // The inspector is local to this test and is freed before the controller, which must let go of
    // it first. The property set went when design mode ended, so props is no longer valid by now.
    m_controller->SetDsnInspector(nullptr);
}

void tst_TDsnRegister::uncoveredPanelCannotBeSelected()
{
    m_stage->OnCoverQuery = [this](QObject *, QObject *component, TCoverAccept &answer) {
        if (component == m_panel)
            answer = caNoAccept;
    };
    // The question whether a control may be covered is asked when design mode starts, so the
    // handler has to be in place before the restart.
    m_controller->SetDesigning(false);
    m_controller->SetDesigning(true);
    QVERIFY(!m_controller->agentOf(m_panel));
    // Refusing a container leaves out what lies in it as well, though the handler refuses the
    // panel alone.
    QVERIFY(!m_controller->agentOf(m_label));
    click(m_label);
    click(m_panel, QPoint(150, 100));
    QCOMPARE(m_controller->targetsCount(), -1);
    // Controls it does not refuse are designed as ever.
    click(m_edit1);
    QCOMPARE(m_controller->targetsCount(), 1);
}

void tst_TDsnRegister::rightClickSelectsButBareStageKeepsSelection()
{
    click(m_edit1);
    click(m_edit2, QPoint(2, 2), Qt::ShiftModifier);
    // A left click on the bare stage empties the selection; a right click there keeps it. On a
    // control, the right button keeps a selection the control belongs to and otherwise selects
    // that control alone.
    QTest::mouseClick(m_stage, Qt::RightButton, {}, QPoint(600, 400));
    QCOMPARE(m_controller->selectedControls(), QList<QWidget *>({m_edit1, m_edit2}));
    QTest::mouseClick(m_edit2, Qt::RightButton, {}, QPoint(3, 3));
    QCOMPARE(m_controller->selectedControls(), QList<QWidget *>({m_edit1, m_edit2}));
    QTest::mouseClick(m_panel, Qt::RightButton, {}, QPoint(3, 3));
    QCOMPARE(m_controller->selectedControls(), QList<QWidget *>({m_panel}));
}

// The macro supplies main() with a QApplication, which widgets need. The .moc include after it is
// required because classes with Q_OBJECT are declared in a source file and not in a header.
QTEST_MAIN(tst_TDsnRegister)
#include "tst_TDsnRegister.moc"
