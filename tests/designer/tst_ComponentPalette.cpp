/*
 * Drives the component palette with real mouse events against a small form that has a stage and a
 * controller. A press on a palette button picks a prototype, a drag on the stage places a clone of
 * it, and the palette then falls back to its arrow. The buttons work only in design mode, so tests
 * that place something call SetDesigning(true) first. The other tests look at the palette itself:
 * its pages, pictures, starting values, colours and scrolling. init builds form, controller and
 * palette anew for each test, and cleanup removes them.
 */
#include "designer/palette/ComponentPalette.h"
#include "designer/palette/DesignClasses.h"
#include "designer/palette/PalettePrototypes.h"
#include "designer/stage/TDsnDpRegister.h"
#include "designer/stage/DesignBitmaps.h"
#include "designer/stage/TDsnPanel.h"
#include "designer/stage/TDsnStage.h"
#include "designer/stage/TTargetList.h"

#include "controls/ControlClasses.h"
#include "platform/widgets/std/TStdCtrls.h"
#include "core/CoreClasses.h"
#include "platform/vcl/ClassRegistry.h"

#include "tests/designer/MouseDrag_helper.h"

#include <QtCore/QSet>
#include <QtGui/QMouseEvent>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QTabWidget>

using qiv::test::drag;

class tst_ComponentPalette : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void buttonsAreDisabledUntilDesignMode();
    void pressedButtonPlacesCloneOfItsPrototype();
    void arrowClearsThePrototype();
    void buttonWithoutPrototypePressesArrow();
    void shownPageIsTheControllersPalette();
    void pagesHoldTheirButtonsInOrder();
    void everyButtonShowsAPictureOfItsOwn();
    void prototypesKeepTheirStartingValues();
    void prototypesStartWithTheirClassColour_data();
    void prototypesStartWithTheirClassColour();
    void buttonsFitWithoutVerticalScrolling();

private:
    // Owns the stage, the edit and the controller as its children; deleting it deletes them.
    QWidget *m_form = nullptr;
    TDsnStage *m_stage = nullptr;
    // Takes the name Edit1, so the first edit placed from the palette becomes Edit2.
    TEdit *m_edit = nullptr;
    TDsnDpRegister *m_controller = nullptr;
    // Has no parent, so cleanup must delete it itself.
    ComponentPalette *m_palette = nullptr;
};

void tst_ComponentPalette::initTestCase()
{
    // The palette that init creates needs the classes of its prototypes registered, so this has to
    // run before the first init.
    qiv::vcl::ClassRegistry &registry = qiv::vcl::ClassRegistry::global();
    qiv::core::registerCoreClasses(registry);
    qiv::controls::registerControlClasses(registry);
    qiv::designer::RegisterDesignClasses(registry);
}

// Runs before each test and before each row of a data-driven one, so no test sees the pressed
// button or shown page that another left behind.
void tst_ComponentPalette::init()
{
    m_form = new QWidget;
    m_form->setObjectName(QStringLiteral("fmEntry"));
    m_form->resize(640, 480);
    m_stage = new TDsnStage(m_form);
    m_stage->setObjectName(QStringLiteral("DsnStage1"));
    m_stage->setGeometry(0, 0, 640, 480);
    m_edit = new TEdit(m_stage);
    m_edit->setObjectName(QStringLiteral("Edit1"));
    m_edit->setGeometry(16, 16, 100, 24);
    m_form->show();
    m_controller = new TDsnDpRegister(m_form);
    m_controller->SetDsnStage(m_stage);
    m_palette = new ComponentPalette;
    m_palette->show();
    // Binding comes last, when the controller already has its stage. Design mode is still off,
    // which buttonsAreDisabledUntilDesignMode relies on.
    m_palette->bindController(m_controller);
}

void tst_ComponentPalette::cleanup()
{
    // The palette goes first, while the controller it is bound to still exists; the controller
    // dies with the form.
    delete m_palette;
    delete m_form;
    // Objects handed to deleteLater would otherwise wait for an event loop and could live on into
    // the next test.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void tst_ComponentPalette::buttonsAreDisabledUntilDesignMode()
{
    auto *panel = m_palette->panels().first();
    QVERIFY(!panel->buttons().isEmpty());
    for (TDsnButton *button : panel->buttons())
        QVERIFY(!button->isEnabled());
    QVERIFY(!m_palette->arrows().first()->isEnabled());
    m_controller->SetDesigning(true);
    for (TDsnButton *button : panel->buttons())
        QVERIFY(button->isEnabled());
    // Entering design mode presses the arrow, so the first click on the stage selects and does not
    // place.
    QVERIFY(m_palette->arrows().first()->Down());
    m_controller->SetDesigning(false);
    for (TDsnButton *button : panel->buttons())
        QVERIFY(!button->isEnabled());
    // Leaving design mode must not leave a prototype picked, or it would be waiting when design
    // mode is next entered.
    QCOMPARE(panel->SelectedPrototype(), nullptr);
}

void tst_ComponentPalette::pressedButtonPlacesCloneOfItsPrototype()
{
    m_controller->SetDesigning(true);
    TDsnButton *button = m_palette->buttonFor(QStringLiteral("Dpst_TEdit"));
    QVERIFY(button);
    // A real click, not a call to a setter, so the path from the button through its panel to the
    // prototype is tested as well.
    QTest::mouseClick(button, Qt::LeftButton);
    QVERIFY(button->Down());
    TDsnPanel *panel = m_palette->panels().first();
    QCOMPARE(panel->SelectedPrototype(), m_palette->prototype(QStringLiteral("Dpst_TEdit")));
    // A drag up and to the left still gives the rectangle between the two points.
    drag(m_stage, QPoint(260, 130), QPoint(150, 100));
    auto *made = m_stage->findChild<TEdit *>(QStringLiteral("Edit2"));
    QVERIFY(made);
    // The edges go down to multiples of 8: left 150 to 144, top 100 to 96, right 260 to 256,
    // bottom 130 to 128. That gives a width of 256 - 144 = 112 and a height of 128 - 96 = 32.
    QCOMPARE(made->geometry(), QRect(144, 96, 112, 32));
    // Everything the prototype stores but its name and bounds; the text that was the prototype's
    // name is the new control's.
    QCOMPARE(made->text(), QStringLiteral("Edit2"));
    QCOMPARE(m_controller->selectedControls(), QList<QWidget *>{made});
    // One press places one control: after the drag the arrow is down again and the prototype is
    // cleared.
    QVERIFY(m_palette->arrows().first()->Down());
    QVERIFY(!button->Down());
    QCOMPARE(panel->SelectedPrototype(), nullptr);
    // The prototype is still there, with its name.
    QVERIFY(m_palette->prototype(QStringLiteral("Dpst_TEdit")));
}

void tst_ComponentPalette::arrowClearsThePrototype()
{
    m_controller->SetDesigning(true);
    QTest::mouseClick(m_palette->buttonFor(QStringLiteral("Dpst_TButton")), Qt::LeftButton);
    TDsnPanel *panel = m_palette->panels().first();
    QVERIFY(panel->SelectedPrototype());
    QTest::mouseClick(m_palette->arrows().first(), Qt::LeftButton);
    QVERIFY(m_palette->arrows().first()->Down());
    QCOMPARE(panel->SelectedPrototype(), nullptr);
    // The next click selects instead of placing.
    const int before = int(m_stage->childControls().size());
    // The click lands on an existing control, inside its 100 x 24 area. The count of controls
    // shows that nothing was placed, the selection that the click did its usual work.
    QTest::mouseClick(m_edit, Qt::LeftButton, {}, QPoint(4, 4));
    QCOMPARE(int(m_stage->childControls().size()), before);
    QCOMPARE(m_controller->selectedControls(), QList<QWidget *>{m_edit});
}

void tst_ComponentPalette::buttonWithoutPrototypePressesArrow()
{
    TDsnPanel *panel = m_palette->panels().first();
    // Creating the button with the panel as parent is enough to get it into buttons(), and so to
    // have design mode enable it.
    auto *orphan = new TDsnButton(panel);
    orphan->SetGeneName(QStringLiteral("Dpst_TNothing"));
    orphan->setGeometry(0, 0, 30, 30);
    QVERIFY(panel->buttons().contains(orphan));
    m_controller->SetDesigning(true);
    QVERIFY(orphan->isEnabled());
    // The button is enabled and can be pressed, but its name leads to no prototype. It must not
    // stay down, since a drag would then have nothing to clone.
    QTest::mouseClick(orphan, Qt::LeftButton);
    QVERIFY(!orphan->Down());
    QVERIFY(m_palette->arrows().first()->Down());
    QCOMPARE(panel->SelectedPrototype(), nullptr);
}

void tst_ComponentPalette::shownPageIsTheControllersPalette()
{
    m_controller->SetDesigning(true);
    QCOMPARE(m_controller->DsnPanel(), m_palette->panels().at(0));
    // Changing the page is all the test does; the palette has to hand the new panel and its arrow
    // to the controller by itself.
    m_palette->PageControl2->setCurrentIndex(2);
    QCOMPARE(m_controller->DsnPanel(), m_palette->panels().at(2));
    QCOMPARE(m_controller->ArrowButton(), m_palette->arrows().at(2));
    // Only the shown page may be active, otherwise a prototype picked on a hidden page could still
    // decide what a drag places.
    QVERIFY(!m_palette->panels().at(0)->active());
    QVERIFY(m_palette->panels().at(2)->active());
    for (TDsnButton *button : m_palette->panels().at(0)->buttons())
        QVERIFY(!button->isEnabled());
    TDsnButton *grid = m_palette->buttonFor(QStringLiteral("Dpst_TQivDBGrid"));
    QVERIFY(grid->isEnabled());
    QTest::mouseClick(grid, Qt::LeftButton);
    drag(m_stage, QPoint(200, 200), QPoint(400, 320));
    // Looked up as a plain QWidget, so the grid's header is not needed here; the class is checked
    // by its name below. The object name is the class name without its T, with the first free
    // number.
    QWidget *made = m_stage->findChild<QWidget *>(QStringLiteral("QivDBGrid1"));
    QVERIFY(made);
    QCOMPARE(QByteArray(made->metaObject()->className()), QByteArray("TQivDBGrid"));
}

void tst_ComponentPalette::pagesHoldTheirButtonsInOrder()
{
    const QStringList captions = {QStringLiteral("基本控件"), QStringLiteral("基本控件二"), QStringLiteral("数据控件")};
    // The numbers belong to the captions above by position and add up to the 59 checked at the
    // end. A button added to a page changes both its entry and the total.
    const QList<int> counts = {20, 21, 18};
    QCOMPARE(m_palette->PageControl2->count(), 3);
    int total = 0;
    for (int page = 0; page < 3; ++page) {
        QCOMPARE(m_palette->PageControl2->tabText(page), captions.at(page));
        const QList<TDsnButton *> buttons = m_palette->panels().at(page)->buttons();
        QCOMPARE(int(buttons.size()), counts.at(page));
        total += int(buttons.size());
        // Side by side from the arrow on, each with its hint.
        for (int i = 1; i < buttons.size(); ++i)
            QVERIFY(buttons.at(i)->x() > buttons.at(i - 1)->x());
        // Together with the loop above this puts every button of the page to the right of the
        // arrow.
        QVERIFY(buttons.first()->x() > m_palette->arrows().at(page)->x());
    }
    QCOMPARE(total, 59);
    QCOMPARE(m_palette->buttonFor(QStringLiteral("Dpst_TDBGridEhX"))->Hint(), QStringLiteral("DBGRIDEH"));
}

void tst_ComponentPalette::everyButtonShowsAPictureOfItsOwn()
{
    // Every class the palette places has a picture, and one that is no letter: it shows drawing
    // in more than two colours.
    for (const QString &className : qiv::designer::paletteClassNames())
        QVERIFY2(qiv::designer::designBitmapClasses().contains(className), qPrintable(className));
    for (TDsnPanel *panel : m_palette->panels()) {
        // Starts empty for each panel, so the same picture may appear on two different pages.
        QList<QImage> seen;
        for (TDsnButton *button : panel->buttons()) {
            // pixmap() returns the normal state of the icon, so the greying of disabled buttons
            // outside design mode does not affect the colours. One format for all pictures lets
            // QImage compare them pixel by pixel.
            const QImage picture = button->icon().pixmap(QSize(24, 24)).toImage().convertToFormat(QImage::Format_ARGB32);
            QVERIFY2(!picture.isNull(), qPrintable(button->GeneName()));
            QSet<QRgb> colours;
            for (int y = 0; y < picture.height(); ++y)
                for (int x = 0; x < picture.width(); ++x)
                    colours.insert(picture.pixel(x, y));
            // Counts distinct ARGB values, a transparent ground included, and needs at least four
            // of them.
            QVERIFY2(colours.size() > 3, qPrintable(button->GeneName()));
            // No two buttons of a page look alike.
            QVERIFY2(!seen.contains(picture), qPrintable(button->GeneName()));
            seen << picture;
        }
    }
}

void tst_ComponentPalette::prototypesKeepTheirStartingValues()
{
    // A missing prototype or property gives an invalid QVariant, which reads as 0 or an empty
    // string. No value expected below is 0 or empty, so such a gap fails the comparison without a
    // check of its own.
    auto value = [this](const char *name, const char *property) {
        QObject *p = m_palette->prototype(QString::fromLatin1(name));
        return p ? p->property(property) : QVariant();
    };
    QCOMPARE(value("Dpst_TLabel", "Width").toInt(), 66);
    QCOMPARE(value("Dpst_TLabel", "Height").toInt(), 12);
    QCOMPARE(value("Dpst_TEdit", "Height").toInt(), 20);
    // The line breaks are part of the starting text: the memo holds three lines.
    QCOMPARE(value("Dpst_TMemo", "Text").toString(), QStringLiteral("Dpst_T\nM\nemo"));
    QCOMPARE(value("Dpst_TSeSkinCheckBox", "Caption").toString(), QStringLiteral("CheckBox"));
    QCOMPARE(value("Dpst_TSeSkinCheckBox", "Spacing").toInt(), 5);
    QCOMPARE(value("Dpst_TDBCheckBox", "ValueChecked").toString(), QStringLiteral("True"));
    QCOMPARE(value("Dpst_TsncCurrencyEdit", "CurrencySymbol").toString(), QStringLiteral("￥"));
    QCOMPARE(value("Dpst_TMediaPlayer", "Width").toInt(), 253);
    QCOMPARE(value("Dpst_TDBNavigator", "Width").toInt(), 200);
    QCOMPARE(value("Dpst_TmxXPButton", "Distance").toInt(), 5);
    QCOMPARE(value("Dpst_TQivDBGrid", "DefaultRowHeight").toInt(), 16);
    QCOMPARE(value("Dpst_TButton", "Caption").toString(), QStringLiteral("Dpst_TButton"));
    // The prototypes are hidden and never on show.
    auto *label = qobject_cast<QWidget *>(m_palette->prototype(QStringLiteral("Dpst_TLabel")));
    QVERIFY(label && !label->isVisible());
}

void tst_ComponentPalette::prototypesStartWithTheirClassColour_data()
{
    QTest::addColumn<QString>("prototype");
    QTest::addColumn<int>("color");
    // A VCL system colour: the high bit marks the value as an index into the system colours, here
    // 5. The OR is done unsigned and then cast, which gives the negative int that the Color
    // property is compared with.
    const int clWindow = int(0x80000000u | 5);
    const int clBtnFace = int(0x80000000u | 15);
    // What the user types or picks in is drawn on the window's paper.
    for (const char *name : {"Dpst_TEdit", "Dpst_TMemo", "Dpst_TComboBox", "Dpst_TListBox", "Dpst_TCheckListBox",
                             "Dpst_TListView", "Dpst_TTreeView", "Dpst_TSeSkinEdit", "Dpst_TsncCurrencyEdit"})
        QTest::newRow(name) << QString::fromLatin1(name) << clWindow;
    // The rest shares the form's face.
    for (const char *name : {"Dpst_TButton", "Dpst_TLabel", "Dpst_TScrollBox", "Dpst_TRadioGroup", "Dpst_TSplitter"})
        QTest::newRow(name) << QString::fromLatin1(name) << clBtnFace;
}

void tst_ComponentPalette::prototypesStartWithTheirClassColour()
{
    QFETCH(QString, prototype);
    QFETCH(int, color);
    QObject *p = m_palette->prototype(prototype);
    QVERIFY2(p, qPrintable(prototype));
    // toInt() on a missing Color property would give 0, which is neither of the two expected
    // colours.
    QCOMPARE(p->property("Color").toInt(), color);
}

void tst_ComponentPalette::buttonsFitWithoutVerticalScrolling()
{
    // Narrower than the pages: the buttons scroll sideways, never up and down.
    m_palette->resize(400, m_palette->minimumHeight());
    // Delivers the layout and resize events still waiting, so the scroll bars and positions read
    // below are those of the new size.
    QCoreApplication::sendPostedEvents();
    auto *scroll = m_palette->findChild<QScrollArea *>(QStringLiteral("ScrollBox1"));
    QVERIFY(scroll);
    QVERIFY(scroll->horizontalScrollBar()->isVisible());
    QVERIFY(!scroll->verticalScrollBar()->isVisible());
    // Viewport and button have different parents, so both rectangles are taken in screen
    // coordinates before they are compared.
    const QRect shown(scroll->viewport()->mapToGlobal(QPoint(0, 0)), scroll->viewport()->size());
    TDsnButton *first = m_palette->panels().first()->buttons().first();
    // The whole button must lie in the visible area. A hidden vertical bar alone would not show
    // that its lower edge is cut off.
    QVERIFY(shown.contains(QRect(first->mapToGlobal(QPoint(0, 0)), first->size())));
}

QTEST_MAIN(tst_ComponentPalette)
#include "tst_ComponentPalette.moc"
