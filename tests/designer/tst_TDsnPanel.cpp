/*
 * Checks how TDsnPanel reacts when controls land on it and when its buttons leave it, by comparing
 * names, parents, geometry and glyphs afterwards. init builds a fresh form, stage, palette and
 * controller and ends in design mode; tests then drop controls, mostly with put, and let
 * runNotices deliver what was posted. Behind the results stands the palette's notice toggle: a
 * notice runs while it is set, is skipped while it is clear, and flips it in both cases. A drop
 * that becomes a prototype thus uses two notices, the drop and the palette's own move of the
 * control, and leaves the toggle set for the next drop.
 */
#include "designer/palette/ComponentPalette.h"
#include "designer/stage/DesignBitmaps.h"
#include "designer/palette/DesignClasses.h"
#include "designer/stage/TDsnDpRegister.h"
#include "designer/stage/TDsnPanel.h"
#include "designer/stage/TDsnStage.h"

#include "controls/ControlClasses.h"
#include "platform/widgets/vcl/TBitmap.h"
#include "platform/widgets/std/TExtCtrls.h"
#include "platform/widgets/std/TStdCtrls.h"
#include "core/CoreClasses.h"
#include "platform/vcl/ClassRegistry.h"
#include "platform/vcl/Component.h"

#include "tests/designer/MouseDrag_helper.h"

#include <QtTest/QTest>
#include <QtWidgets/QLabel>

using qiv::test::drag;
using qiv::vcl::findOwnedComponent;

// A palette standing on a form that is itself in design mode: controls dropped onto it become
// prototypes with palette buttons of their own.
class tst_TDsnPanel : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void droppedControlBecomesPrototypeWithButton();
    void buttonsFillRowByRow_data();
    void buttonsFillRowByRow();
    void namesAreMadeFree();
    void glyphAndCaptionFollowTheClass_data();
    void glyphAndCaptionFollowTheClass();
    void anArrowOfItsOwnIsKept();
    void everySecondNoticeIsSkipped();
    void atRunTimeNoticesOnlyFlipTheToggle();
    void takingAButtonOutFreesItsPrototypeWhileDesigning();
    void takingAButtonOutAtRunTimeKeepsItsPrototype();

private:
    // A control of that class put straight onto the palette, and the notices run.
    QWidget *put(const char *className, const QString &name);
    static void runNotices();
    // The program's bitmap of that name as the button's glyph holds it.
    static QImage glyph(const QWidget *button, const char *name);

    QWidget *m_form = nullptr;
    TDsnStage *m_stage = nullptr;
    TDsnPanel *m_panel = nullptr;
    TDsnDpRegister *m_controller = nullptr;
};

void tst_TDsnPanel::initTestCase()
{
    // The registry is global, so filling it once serves all tests. put finds its classes here by
    // name and returns null for one that is not registered.
    qiv::vcl::ClassRegistry &registry = qiv::vcl::ClassRegistry::global();
    qiv::core::registerCoreClasses(registry);
    qiv::controls::registerControlClasses(registry);
    qiv::designer::RegisterDesignClasses(registry);
}

void tst_TDsnPanel::init()
{
    m_form = new QWidget;
    m_form->setObjectName(QStringLiteral("InspectorFm"));
    m_form->resize(640, 480);
    m_stage = new TDsnStage(m_form);
    m_stage->setObjectName(QStringLiteral("DsnStage1"));
    m_stage->setGeometry(0, 0, 640, 480);
    m_panel = new TDsnPanel(m_stage);
    m_panel->setObjectName(QStringLiteral("DsnPanel1"));
    m_panel->setGeometry(16, 16, 300, 200);
    m_form->show();
    m_controller = new TDsnDpRegister(m_form);
    m_controller->SetDsnStage(m_stage);
    // Notices left from building the form are delivered before design mode starts, so none of them
    // is mistaken for a drop. The tests count on the toggle being set at this point.
    runNotices();
    m_controller->SetDesigning(true);
}

void tst_TDsnPanel::cleanup()
{
    // The stage, palette and controller were built on the form, so only the form is deleted here.
    // The deferred deletions are flushed afterwards so that none is left over for the next test.
    delete m_form;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void tst_TDsnPanel::runNotices()
{
    QCoreApplication::sendPostedEvents();
    QCoreApplication::sendPostedEvents();
    // Deferred deletions are asked for by type, because the plain calls above leave them waiting
    // when no event loop is running.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

QImage tst_TDsnPanel::glyph(const QWidget *button, const char *name)
{
    // The bitmap is laid on the button's own face colour, as the expected glyph depends on it. The
    // conversion matters because two QImages of different formats do not compare equal.
    return qiv::designer::glyphOnFace(qiv::designer::designBitmap(QString::fromLatin1(name)),
                                      button->palette().color(QPalette::Button))
        .convertToFormat(QImage::Format_RGB32);
}

QWidget *tst_TDsnPanel::put(const char *className, const QString &name)
{
    const auto *entry = qiv::vcl::ClassRegistry::global().FindClass(QString::fromLatin1(className));
    auto *control = entry ? qobject_cast<QWidget *>(entry->factory(m_panel)) : nullptr;
    if (!control)
        return nullptr;
    // The name and size are set before the notices run, so the palette handles a finished control.
    // The returned pointer stays good when the control becomes a prototype, though its name and
    // parent have changed by then.
    control->setObjectName(name);
    control->setGeometry(0, 0, 40, 20);
    control->show();
    runNotices();
    return control;
}

void tst_TDsnPanel::droppedControlBecomesPrototypeWithButton()
{
    // Dropped from the program's own palette by a drag inside the designed one.
    ComponentPalette tools;
    tools.show();
    tools.bindController(m_controller);
    // Picks the tool first; the drag that follows then draws the control within the 300 by 200
    // palette.
    QTest::mouseClick(tools.buttonFor(QStringLiteral("Dpst_TEdit")), Qt::LeftButton);
    drag(m_panel, QPoint(120, 120), QPoint(180, 150));
    runNotices();

    auto *holder = qobject_cast<TPanel *>(findOwnedComponent(m_form, u"DsnDpstPanel"));
    QVERIFY(holder);
    QCOMPARE(holder->parentWidget(), m_stage);
    // The holder spans -100 to -50 both ways, wholly outside the stage's visible area, so
    // prototypes parked in it are not seen.
    QCOMPARE(holder->geometry(), QRect(-100, -100, 50, 50));

    auto *arrow = qobject_cast<TArrowButton *>(findOwnedComponent(m_form, u"ArrowButton1"));
    QVERIFY(arrow);
    QCOMPARE(arrow->parentWidget(), m_panel);
    QCOMPARE(m_panel->arrowButton(), arrow);
    QCOMPARE(arrow->geometry(), QRect(8, 8, 90, 50));
    QCOMPARE(arrow->GroupIndex(), kPaletteGroupIndex);
    QCOMPARE(arrow->Glyph()->image(), glyph(arrow, "ARROWBUTTON"));

    auto *edit = qobject_cast<TEdit *>(findOwnedComponent(m_form, u"Dpst_TEdit"));
    QVERIFY(edit);
    QCOMPARE(edit->parentWidget(), holder);
    // The prototype fills the holder; the 60 by 30 area of the drag is not kept.
    QCOMPARE(edit->geometry(), QRect(0, 0, 50, 50));
    // Nothing is left on the palette but its buttons.
    QCOMPARE(m_panel->findChildren<TEdit *>().size(), 0);

    auto *button = qobject_cast<TDsnButton *>(findOwnedComponent(m_form, u"DsnButton1"));
    QVERIFY(button);
    QCOMPARE(button->parentWidget(), m_panel);
    QCOMPARE(button->panel(), m_panel);
    QCOMPARE(m_panel->buttons(), QList<TDsnButton *>{button});
    QCOMPARE(button->GeneName(), QStringLiteral("Dpst_TEdit"));
    QCOMPARE(button->prototype(), edit);
    // The arrow takes the first slot, from 8 to 98, so the first button starts at 98.
    QCOMPARE(button->geometry(), QRect(98, 8, 90, 50));
    QCOMPARE(button->GroupIndex(), kPaletteGroupIndex);
    // The palette's own notice of the move was the skipped one.
    QVERIFY(m_panel->noticeToggle());
    // The new controls are the form's like any placed one: a click selects them.
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(4, 4));
    QCOMPARE(m_controller->selectedControls(), QList<QWidget *>{button});
}

void tst_TDsnPanel::buttonsFillRowByRow_data()
{
    // Slots start at 8 and follow each other without a gap, rows are 50 high, and the arrow is
    // slot 0. The expected rectangle is that of the last button dropped.
    QTest::addColumn<int>("paletteWidth");
    QTest::addColumn<int>("btnWidth");
    QTest::addColumn<int>("drops");
    QTest::addColumn<QRect>("lastButton");
    QTest::addColumn<int>("widthAfter");
    // The arrow counts: three to a row of 300 pixels.
    QTest::newRow("second in row one") << 300 << 90 << 2 << QRect(188, 8, 90, 50) << 300;
    // The arrow and two buttons end at 8 + 3 * 90 = 278. A fourth slot would end at 368, past 300,
    // so it moves to x 8 and y 8 + 50 = 58.
    QTest::newRow("fourth starts row two") << 300 << 90 << 3 << QRect(8, 58, 90, 50) << 300;
    QTest::newRow("fifth in row two") << 300 << 90 << 4 << QRect(98, 58, 90, 50) << 300;
    // One button needs 90 + 24 = 114, so the palette grows from 50 to that. A second slot would
    // end at 188, so the first button goes below the arrow.
    QTest::newRow("narrow palette widened") << 50 << 90 << 1 << QRect(8, 58, 90, 50) << 114;
    // Seven slots end at 8 + 7 * 40 = 288 and fit; the eighth would end at 328. With the arrow as
    // the first, the seventh button opens row two.
    QTest::newRow("narrow buttons") << 300 << 40 << 7 << QRect(8, 58, 40, 50) << 300;
}

void tst_TDsnPanel::buttonsFillRowByRow()
{
    QFETCH(int, paletteWidth);
    QFETCH(int, btnWidth);
    QFETCH(int, drops);
    QFETCH(QRect, lastButton);
    QFETCH(int, widthAfter);
    m_panel->resize(paletteWidth, 200);
    m_panel->SetBtnWidth(btnWidth);
    for (int i = 1; i <= drops; ++i)
        QVERIFY(put("TLabel", QStringLiteral("Label%1").arg(i)));
    QCOMPARE(int(m_panel->buttons().size()), drops);
    QCOMPARE(m_panel->buttons().last()->geometry(), lastButton);
    QCOMPARE(m_panel->width(), widthAfter);
    QCOMPARE(m_panel->arrowButton()->geometry(), QRect(8, 8, btnWidth, 50));
}

void tst_TDsnPanel::namesAreMadeFree()
{
    // Names the form holds already, in any case.
    for (const char *taken : {"Dpst_TEdit", "dsnbutton1", "ArrowButton1"}) {
        // A plain QObject owned by the form is enough to occupy a name; it need not be a control.
        auto *other = new QObject(m_form);
        other->setObjectName(QString::fromLatin1(taken));
    }
    QWidget *first = put("TEdit", QStringLiteral("Edit1"));
    QWidget *second = put("TEdit", QStringLiteral("Edit2"));
    // Prototype names grow by an X until free: Dpst_TEdit is taken, giving Dpst_TEditX, and the
    // second drop finds both taken and gets XX. Arrow and button names count upwards instead.
    QCOMPARE(first->objectName(), QStringLiteral("Dpst_TEditX"));
    QCOMPARE(second->objectName(), QStringLiteral("Dpst_TEditXX"));
    QCOMPARE(m_panel->arrowButton()->objectName(), QStringLiteral("ArrowButton2"));
    const QList<TDsnButton *> buttons = m_panel->buttons();
    QCOMPARE(buttons.size(), 2);
    // The lower-case dsnbutton1 blocks DsnButton1, since names are compared without regard to
    // case.
    QCOMPARE(buttons.at(0)->objectName(), QStringLiteral("DsnButton2"));
    QCOMPARE(buttons.at(0)->GeneName(), QStringLiteral("Dpst_TEditX"));
    QCOMPARE(buttons.at(1)->objectName(), QStringLiteral("DsnButton3"));
    QCOMPARE(buttons.at(1)->GeneName(), QStringLiteral("Dpst_TEditXX"));
}

void tst_TDsnPanel::glyphAndCaptionFollowTheClass_data()
{
    QTest::addColumn<QString>("className");
    QTest::addColumn<bool>("btnCaption");
    QTest::addColumn<QString>("bitmap");
    QTest::addColumn<QString>("caption");
    // The bitmap name is the class name in capitals, and the caption is the same without its
    // leading T.
    QTest::newRow("palette class") << "TEdit" << true << "TEDIT" << "EDIT";
    // No bitmap exists for this class, so the button falls back to the general one, while the
    // caption still comes from the class.
    QTest::newRow("class without a picture") << "TPanel" << true << "TCOMPONENT" << "PANEL";
    QTest::newRow("no captions") << "TDBGridEh" << false << "TDBGRIDEH" << "";
}

void tst_TDsnPanel::glyphAndCaptionFollowTheClass()
{
    QFETCH(QString, className);
    QFETCH(bool, btnCaption);
    QFETCH(QString, bitmap);
    QFETCH(QString, caption);
    m_panel->SetBtnCaption(btnCaption);
    QVERIFY(put(className.toLatin1().constData(), QStringLiteral("Dropped1")));
    // value(0) gives null on an empty list, so a missing button fails the check below instead of
    // crashing.
    TDsnButton *button = m_panel->buttons().value(0);
    QVERIFY(button);
    // Makes sure the expected picture exists, so the comparison below cannot pass on two blank
    // images.
    QVERIFY(!qiv::designer::designBitmap(bitmap).isNull());
    QCOMPARE(button->Glyph()->image(), glyph(button, bitmap.toLatin1().constData()));
    QCOMPARE(button->text(), caption);
    QCOMPARE(button->Layout(), 2);
    QCOMPARE(button->GeneName(), QStringLiteral("Dpst_") + className);
}

void tst_TDsnPanel::anArrowOfItsOwnIsKept()
{
    // Adding the arrow must not use up a notice. If it cleared the toggle, the drop below would be
    // skipped and no button would be made.
    auto *arrow = new TArrowButton(m_panel);
    arrow->setObjectName(QStringLiteral("ArrowButton7"));
    QVERIFY(put("TButton", QStringLiteral("Button1")));
    QCOMPARE(m_panel->findChildren<TArrowButton *>().size(), 1);
    QVERIFY(!findOwnedComponent(m_form, u"ArrowButton1"));
    // It is counted all the same.
    QCOMPARE(m_panel->buttons().first()->geometry(), QRect(98, 8, 90, 50));
}

void tst_TDsnPanel::everySecondNoticeIsSkipped()
{
    QVERIFY(m_panel->noticeToggle());
    // A notice the palette did not cause itself, while the toggle is clear, is skipped.
    m_panel->PaletteNotice(nullptr);
    QVERIFY(!m_panel->noticeToggle());
    // The skipped control stays on the palette as an ordinary child, and the skip sets the toggle
    // again.
    QWidget *skipped = put("TMemo", QStringLiteral("Memo1"));
    QVERIFY(m_panel->noticeToggle());
    QCOMPARE(skipped->parentWidget(), m_panel);
    QVERIFY(m_panel->buttons().isEmpty());
    // Taking it out is the next notice, and it runs (with nothing left to move).
    skipped->setParent(m_stage);
    runNotices();
    QVERIFY(!m_panel->noticeToggle());
    QVERIFY(m_panel->buttons().isEmpty());
    // The next drop is skipped again, the one after it made into a prototype.
    QWidget *again = put("TMemo", QStringLiteral("Memo2"));
    QCOMPARE(again->parentWidget(), m_panel);
    // This drop runs and the move it causes is skipped. Memo2 is not picked up along with it,
    // hence one button and a prototype name without an X.
    QWidget *made = put("TMemo", QStringLiteral("Memo3"));
    QCOMPARE(made->objectName(), QStringLiteral("Dpst_TMemo"));
    QCOMPARE(m_panel->buttons().size(), 1);
}

void tst_TDsnPanel::atRunTimeNoticesOnlyFlipTheToggle()
{
    m_controller->SetDesigning(false);
    QWidget *first = put("TEdit", QStringLiteral("Edit1"));
    // One drop flips the toggle once here, because nothing is moved off the palette to cause a
    // second notice.
    QVERIFY(!m_panel->noticeToggle());
    QWidget *second = put("TLabel", QStringLiteral("Label1"));
    QVERIFY(m_panel->noticeToggle());
    // Palette buttons and plain widgets that are not the form's controls are no notice.
    auto *button = new TDsnButton(m_panel);
    button->setObjectName(QStringLiteral("DsnButton9"));
    runNotices();
    QVERIFY(m_panel->noticeToggle());
    QCOMPARE(first->parentWidget(), m_panel);
    QCOMPARE(first->objectName(), QStringLiteral("Edit1"));
    QCOMPARE(second->parentWidget(), m_panel);
    QVERIFY(!findOwnedComponent(m_form, u"DsnDpstPanel"));
    QVERIFY(!m_panel->findChild<TArrowButton *>());
    // The list includes a button added by hand, with no prototype behind it.
    QCOMPARE(m_panel->buttons(), QList<TDsnButton *>{button});
}

void tst_TDsnPanel::takingAButtonOutFreesItsPrototypeWhileDesigning()
{
    QVERIFY(put("TEdit", QStringLiteral("Edit1")));
    QVERIFY(put("TLabel", QStringLiteral("Label1")));
    auto *edit = findOwnedComponent(m_form, u"Dpst_TEdit");
    // A QPointer turns null when its object is destroyed, which tells real deletion apart from a
    // mere change of name or owner.
    QPointer<QObject> label = findOwnedComponent(m_form, u"Dpst_TLabel");
    QVERIFY(edit && label);
    // Deleted in the designer.
    m_controller->SelectOnly(m_panel->buttons().first());
    m_controller->DeleteSelection();
    runNotices();
    QVERIFY(!findOwnedComponent(m_form, u"Dpst_TEdit"));
    QCOMPARE(m_panel->buttons().size(), 1);
    // Handed to another parent.
    TDsnButton *labelButton = m_panel->buttons().first();
    // Only the prototype goes; the button lives on under the stage and reports no palette.
    labelButton->setParent(m_stage);
    runNotices();
    QVERIFY(!label);
    QVERIFY(m_panel->buttons().isEmpty());
    QCOMPARE(labelButton->panel(), nullptr);
    // Deleting a prototype and its button together frees each once.
    QVERIFY(put("TButton", QStringLiteral("Button1")));
    auto *prototype = qobject_cast<QWidget *>(findOwnedComponent(m_form, u"Dpst_TButton"));
    QVERIFY(prototype);
    // The prototype is deleted by hand before any notices run, so removing the button must not
    // free it on the spot, and the later clean-up must cope with its being gone.
    delete m_panel->buttons().first();
    delete prototype;
    runNotices();
    QVERIFY(m_panel->buttons().isEmpty());
}

void tst_TDsnPanel::takingAButtonOutAtRunTimeKeepsItsPrototype()
{
    QVERIFY(put("TEdit", QStringLiteral("Edit1")));
    // Switched off only after the drop, since a prototype is made in design mode alone.
    m_controller->SetDesigning(false);
    delete m_panel->buttons().first();
    runNotices();
    QVERIFY(findOwnedComponent(m_form, u"Dpst_TEdit"));
    QVERIFY(m_panel->buttons().isEmpty());
}

// QTEST_MAIN supplies the application object that widgets need. The moc include after it is
// required because the Q_OBJECT class is declared in a source file.
QTEST_MAIN(tst_TDsnPanel)
#include "tst_TDsnPanel.moc"
