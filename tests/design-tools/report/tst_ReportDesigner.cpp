/*
 * Drives a report designer window with synthetic mouse, key, input method and drop events, then
 * checks the layout, the undo stack and the files that result. Before a test, init() builds a
 * sales data set, a form holding the sales layout and a shown designer on that form; cleanup()
 * takes the designer and the form down again. Tests reach the canvas through onPage() and the
 * buttons through clickTool(), then read layout() back. Questions are answered by a
 * ScriptedAnswers object set up before the action, and dialogs by a callback registered
 * beforehand, because the click does not return until the dialog is closed.
 */
#include "design-tools/report/ReportCanvas.h"
#include "design-tools/report/ReportDesigner.h"
#include "design-tools/report/TReportDlgForm.h"
#include "tests/core/ModalDriver_helper.h"
#include "tests/report/ReportFixture_helper.h"
#include "tests/text/FifoPartner_helper.h"
#include "tests/text/FileBytes_helper.h"

#include "core/DesignStore.h"

#include "platform/data/TClientDataSet.h"
#include "platform/data/TFieldDefs.h"
#include "platform/report/ReportLayoutFile.h"
#include "platform/text/RegularFile.h"
#include "platform/ui/ScriptedAnswers.h"

#include <QtCore/QMimeData>
#include <QtCore/QDir>
#include <QtCore/QScopeGuard>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>
#include <QtGui/QAction>
#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>
#include <QtGui/QDropEvent>
#include <QtGui/QInputMethodEvent>
#include <QtGui/QTextCursor>
#include <QtGui/QTextDocument>
#include <QtGui/QUndoStack>
#include <QtTest/QtTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDoubleSpinBox>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabBar>
#include <QtWidgets/QTextEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QToolBar>

#include <memory>

#include <sys/stat.h>
#include <unistd.h>

using namespace qiv::report;
using qiv::designtools::ReportDesigner;

// QtTest runs the private slots in the order declared here, and a slot with a _data twin once per
// row; init() and cleanup() surround each of those runs. A QVERIFY or QCOMPARE that fails returns
// from the function it stands in, so a failure inside a helper or a dialog callback marks the test
// as failed but lets the test's own body go on.
class tst_ReportDesigner : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void doubleClickedFieldBecomesAMemoInTheSelectedBand();
    void objectsMoveAndSizeWithTheMouse();
    void bandCarriesItsObjects();
    void propertyPanelEditsTheSelection();
    void deletingABandTakesItsObjects();
    void saveAndLoadKeepTheLayout();
    void brokenFileIsRefusedAndTheLayoutStays();
    void saveWritesNoPlantedLink_data();
    void saveWritesNoPlantedLink();
    void openReadsOnlyAPlainFile_data();
    void openReadsOnlyAPlainFile();
    void everyPageIsEditedAddedAndRemoved();
    void closingAsksToSaveTheLayout_data();
    void closingAsksToSaveTheLayout();
    void openingAnotherLayoutAsksFirst();
    void saveAsRefusesNamesThatShowAsOthers_data();
    void saveAsRefusesNamesThatShowAsOthers();
    void saveAsRefusesAReportFolderThatIsNone_data();
    void saveAsRefusesAReportFolderThatIsNone();
    void paletteAddsEveryKindOfObject();
    void richTextIsEditedAsItLooks();
    void deepRichTextShowsAsPlainTextAndSaysSo();
    void toolBarStaysPutAsStepsAreNamed();
    void objectsGoOnlyIntoBands_data();
    void objectsGoOnlyIntoBands();
    void paletteObjectsGoBesideTheSelectionClearOfOthers();
    void aPictureShowsItsFile();
    void aNewCrossTabSumsTheFirstNumber();
    void enterConfirmsABoxOfTheRichTextPanel();
    void anotherProgramsSaveIsAskedAbout_data();
    void anotherProgramsSaveIsAskedAbout();
    void aDesignerAloneIsAskedNothing();

private:
    QPoint onPage(const QPointF &point) const;
    void clickTool(const char *name);
    // The form points at the records and the designer at the form. Members are destroyed in
    // reverse order of declaration, so this order takes the designer down first even if cleanup()
    // has not run.
    std::unique_ptr<TClientDataSet> m_records;
    std::unique_ptr<TReportDlgForm> m_form;
    std::unique_ptr<ReportDesigner> m_designer;
    // One folder for the whole run, since the test object lives through all of its slots. Files
    // saved by one test or row are still there for the next, so a test that counts or compares
    // folder contents has to take a listing first.
    QTemporaryDir m_dir;
};

// The form receives its data set and layout before the designer is built on it, so the designer
// opens with the sales layout: five bands on one page, the title memo being object 0. The wait
// matters because the tests click on laid out widgets and read isVisible(). When it fails, QtTest
// skips the test function.
void tst_ReportDesigner::init()
{
    m_records = qiv::test::salesRecords(5);
    m_form = std::make_unique<TReportDlgForm>();
    m_form->setDataSet(m_records.get(), false);
    m_form->AfrReport() = qiv::test::salesLayout();
    m_designer = std::make_unique<ReportDesigner>(m_form.get(), m_dir.path());
    m_designer->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_designer.get()));
}

// The designer was given the bare form pointer, so it has to go first. The records stay until the
// next init() assigns new ones, by which time the form that pointed at them is gone.
void tst_ReportDesigner::cleanup()
{
    m_designer.reset();
    m_form.reset();
}

// Turns a design point into the canvas position for a mouse event. One design unit is one canvas
// pixel, so rounding is the whole conversion: 390,65 stays 390,65. The later points of a drag are
// passed without this call, so that the page does not scroll while the button is down.
QPoint tst_ReportDesigner::onPage(const QPointF &point) const
{
    // Scrolls the point into view; canvas coordinates are design units.
    auto *scroll = m_designer->findChild<QScrollArea *>();
    // The last two arguments are margins: 50 pixels around the point are brought into view too,
    // where the page has them.
    scroll->ensureVisible(int(point.x()), int(point.y()), 50, 50);
    return point.toPoint();
}

// Clicks the button that shows the named action, as a user would, instead of triggering the
// action. The action has to be a child of the tool bar it sits on, because that parent is asked
// for the button. If the click opens a modal dialog, this call returns only after the dialog has
// closed.
void tst_ReportDesigner::clickTool(const char *name)
{
    // On the tool bar or the palette.
    QAction *action = m_designer->findChild<QAction *>(QLatin1String(name));
    QVERIFY2(action, name);
    auto *bar = qobject_cast<QToolBar *>(action->parent());
    QVERIFY(bar);
    QTest::mouseClick(bar->widgetForAction(action), Qt::LeftButton);
}

// A field double clicked in the list becomes a memo whose text is the field name in quotes and
// brackets, placed in the band selected before. The insertion has to be a single step, so that one
// undo removes the memo and one redo brings it back.
void tst_ReportDesigner::doubleClickedFieldBecomesAMemoInTheSelectedBand()
{
    const int objects = int(m_designer->layout().pages[0].objects.size());
    // Select the summary band by clicking on it, off its memo.
    QTest::mouseClick(m_designer->canvas(), Qt::LeftButton, {}, onPage(QPointF(700, 270)));
    // Bands are counted from 0 in the order of the layout, so 4 is the fifth, the summary band at
    // 250 to 280, in which y 270 lies.
    QCOMPARE(m_designer->selectedBand(), 4);
    QListWidget *fields = m_designer->fieldList();
    QCOMPARE(fields->count(), 4);
    // Mouse events go to the viewport, because the item rectangle is given in its coordinates and
    // not in those of the list widget.
    const QRect cell = fields->visualItemRect(fields->item(3));
    QTest::mouseClick(fields->viewport(), Qt::LeftButton, {}, cell.center());
    QTest::mouseDClick(fields->viewport(), Qt::LeftButton, {}, cell.center());
    const ReportPage &page = m_designer->layout().pages[0];
    QCOMPARE(page.objects.size(), objects + 1);
    QCOMPARE(page.objects.last().text, QStringLiteral("[\"金额\"]"));
    QCOMPARE(page.bandOf(page.objects.last()), 4);
    m_designer->undoStack()->undo();
    QCOMPARE(m_designer->layout().pages[0].objects.size(), objects);
    m_designer->undoStack()->redo();
    QCOMPARE(m_designer->layout().pages[0].objects.size(), objects + 1);
}

// A drag changes position or size by exactly the distance of the mouse, and counts as one undo
// step however many moves it consists of.
void tst_ReportDesigner::objectsMoveAndSizeWithTheMouse()
{
    QWidget *canvas = m_designer->canvas();
    // The title memo at 300,55 180x20: drag its middle 40 right and 3 down.
    const QRectF before = m_designer->layout().pages[0].objects[0].rect;
    QTest::mousePress(canvas, Qt::LeftButton, {}, onPage(QPointF(390, 65)));
    // Two moves between press and release imitate a real drag. From 390,65 to 430,68 the whole way
    // is 40 right and 3 down, which is what the memo has to travel.
    QTest::mouseMove(canvas, QPoint(410, 66));
    QTest::mouseMove(canvas, QPoint(430, 68));
    QTest::mouseRelease(canvas, Qt::LeftButton, {}, QPoint(430, 68));
    QCOMPARE(m_designer->selectedObject(), 0);
    QCOMPARE(m_designer->layout().pages[0].objects[0].rect, before.translated(40, 3));
    // Its bottom-right corner sizes it.
    const QPointF corner = before.translated(40, 3).bottomRight() - QPointF(2, 2);
    QTest::mousePress(canvas, Qt::LeftButton, {}, corner.toPoint());
    QTest::mouseMove(canvas, (corner + QPointF(20, 10)).toPoint());
    QTest::mouseRelease(canvas, Qt::LeftButton, {}, (corner + QPointF(20, 10)).toPoint());
    QCOMPARE(m_designer->layout().pages[0].objects[0].rect.size(), before.size() + QSizeF(20, 10));
    // One undo for the sizing and one for the move. If each mouse move made a step of its own, two
    // undos would not lead back to the first rectangle.
    m_designer->undoStack()->undo();
    m_designer->undoStack()->undo();
    QCOMPARE(m_designer->layout().pages[0].objects[0].rect, before);
}

// Dragging a band by an empty spot takes the objects in it along and leaves those of other bands
// alone. The way is 20 down, so the data band goes from 150 to 170 and its bottom from 175 to 195,
// still above the page footer at 200.
void tst_ReportDesigner::bandCarriesItsObjects()
{
    QWidget *canvas = m_designer->canvas();
    // The data band 150..175, off its memos (they end at x 615).
    QTest::mousePress(canvas, Qt::LeftButton, {}, onPage(QPointF(700, 160)));
    QTest::mouseMove(canvas, QPoint(700, 180));
    QTest::mouseRelease(canvas, Qt::LeftButton, {}, QPoint(700, 180));
    const ReportPage &page = m_designer->layout().pages[0];
    QCOMPARE(page.bands[2].top, 170.0);
    QCOMPARE(page.objects[2].rect.top(), 170.0);
    // The memo has to belong to the band after the move as well, which fails if the band and its
    // objects travel different distances.
    QCOMPARE(page.bandOf(page.objects[2]), 2);
    QCOMPARE(page.objects[1].rect.top(), 105.0); // the header's stay
}

// Edits in the property panel go to the object selected on the canvas. The width is typed and
// confirmed with Return, while the text reaches the layout without a confirming key.
void tst_ReportDesigner::propertyPanelEditsTheSelection()
{
    QTest::mouseClick(m_designer->canvas(), Qt::LeftButton, {}, onPage(QPointF(390, 65)));
    auto *width = m_designer->findChild<QDoubleSpinBox *>(QStringLiteral("width"));
    QVERIFY(width->isVisible());
    // Selecting the old number first lets the typed digits replace it; otherwise they would be
    // added to it.
    width->selectAll();
    QTest::keyClicks(width, QStringLiteral("250"));
    QTest::keyClick(width, Qt::Key_Return);
    QCOMPARE(m_designer->layout().pages[0].objects[0].rect.width(), 250.0);
    // The font box shows an installed font in place of 宋体; the memo keeps its own.
    QCOMPARE(m_designer->layout().pages[0].objects[0].fontName, QStringLiteral("宋体"));
    auto *text = m_designer->findChild<QPlainTextEdit *>(QStringLiteral("text"));
    text->setFocus();
    text->selectAll();
    // Chinese text arrives as an input method commits it.
    QInputMethodEvent typed;
    typed.setCommitString(QStringLiteral("月报"));
    // The event is sent directly, so the result does not depend on an input method being installed
    // where the test runs.
    QCoreApplication::sendEvent(text, &typed);
    QCOMPARE(m_designer->layout().pages[0].objects[0].text, QStringLiteral("月报"));
}

// The header band at 100 to 130 is removed together with its four memos. The objects of the other
// four bands stay, which the count and the positions show together.
void tst_ReportDesigner::deletingABandTakesItsObjects()
{
    QTest::mouseClick(m_designer->canvas(), Qt::LeftButton, {}, onPage(QPointF(700, 110)));
    QCOMPARE(m_designer->selectedBand(), 1);
    const int objects = int(m_designer->layout().pages[0].objects.size());
    auto *bar = m_designer->findChild<QToolBar *>();
    QTest::mouseClick(bar->widgetForAction(bar->findChild<QAction *>(QStringLiteral("delete"))), Qt::LeftButton);
    const ReportPage &page = m_designer->layout().pages[0];
    QCOMPARE(page.bands.size(), 4);
    QCOMPARE(page.objects.size(), objects - 4);
    for (const ReportObject &o : page.objects)
        QVERIFY(o.rect.top() < 100 || o.rect.top() >= 130);
}

// The file holds the layout but not its title, which belongs to the caller. A stored layout is
// therefore compared only after the title has been put back. Saving also gives the form the file
// name and marks the undo stack clean.
void tst_ReportDesigner::saveAndLoadKeepTheLayout()
{
    m_form->AfrReport().title = QStringLiteral("调用者的标题");
    const QString file = m_dir.filePath(QStringLiteral("设计.qrp"));
    QVERIFY(m_designer->saveTo(file));
    QCOMPARE(m_form->FileName(), file);
    QVERIFY(m_designer->undoStack()->isClean());
    ReportLayout stored = ReportLayoutFile::load(file);
    QVERIFY(stored.title.isEmpty());
    stored.title = m_form->AfrReport().title;
    QVERIFY(stored == m_form->AfrReport());

    m_designer->addBand(BandType::PageHeader);
    QVERIFY(!m_designer->undoStack()->isClean());
    // Loading replaces the layout with its unsaved sixth band, so the page is back to five, and
    // empties the undo stack: the old steps would not fit the layout now shown.
    QVERIFY(m_designer->loadFrom(file));
    QCOMPARE(m_designer->layout().pages[0].bands.size(), 5);
    QCOMPARE(m_designer->undoStack()->count(), 0);
}

// A file that cannot be read as a layout is refused with one message, and neither the layout shown
// nor the form's file name changes.
void tst_ReportDesigner::brokenFileIsRefusedAndTheLayoutStays()
{
    const QString file = m_dir.filePath(QStringLiteral("坏.qrp"));
    QFile broken(file);
    QVERIFY(broken.open(QIODevice::WriteOnly));
    // This is well formed XML, so the refusal has to come from checking the content of the report
    // and not from the XML reader.
    broken.write("<QivReport version=\"1\"><Page><Memo align=\"99\"/></Page></QivReport>");
    broken.close();
    const ReportLayout before = m_designer->layout();
    qiv::ui::ScriptedAnswers answers;
    answers.answer(QStringLiteral("report.loadFailed"), qiv::ui::IDOK);
    QVERIFY(!m_designer->loadFrom(file));
    QVERIFY(m_designer->layout() == before);
    QVERIFY(m_form->FileName() != file);
}

// The planted column names what takes the place of the saved file, and the reason is a piece of
// the text that the failure message has to contain.
void tst_ReportDesigner::saveWritesNoPlantedLink_data()
{
    QTest::addColumn<QString>("planted");
    QTest::addColumn<QString>("reason"); // empty: saved
    QTest::newRow("the layout's own file") << "nothing" << QString();
    QTest::newRow("a link to a colleague's private file") << "link" << QStringLiteral("符号链接");
    QTest::newRow("a link to nowhere") << "dangling link" << QStringLiteral("符号链接");
    QTest::newRow("a second name of a colleague's private file") << "hard link" << QStringLiteral("链接");
}

// A colleague's 保存 writes the layout he opened: a link a member put in its place in the shared
// reports' folder makes it overwrite no private file of his.
void tst_ReportDesigner::saveWritesNoPlantedLink()
{
    QFETCH(QString, planted);
    QFETCH(QString, reason);
    QTemporaryDir shared;
    const QString folder = shared.filePath(QStringLiteral("报表"));
    QVERIFY(QDir().mkpath(folder));
    const QString file = QDir(folder).filePath(QStringLiteral("月报.qrp"));
    // The designer saves here first, so the file is its own by the time something else is put in
    // its place. The later click on the save button then needs no file dialog.
    QVERIFY(m_designer->saveTo(file));
    QTemporaryDir home;
    const QString privateFile = home.filePath(QStringLiteral("私人.txt"));
    {
        // The inner block closes the file, which writes its bytes out before it is linked and read
        // again below.
        QFile own(privateFile);
        QVERIFY(own.open(QIODevice::WriteOnly));
        own.write("私人的");
    }
    // The saved file has to be removed first, because neither link() nor symlink() replaces a name
    // that exists. The system calls are used directly since they make both kinds of link; they
    // take file names as bytes, hence encodeName().
    if (planted != QLatin1String("nothing")) {
        QVERIFY(QFile::remove(file));
        const QByteArray from = QFile::encodeName(privateFile), to = QFile::encodeName(file);
        if (planted == QLatin1String("hard link"))
            QCOMPARE(::link(from.constData(), to.constData()), 0);
        else if (planted == QLatin1String("link"))
            QCOMPARE(::symlink(from.constData(), to.constData()), 0);
        else
            QCOMPARE(::symlink(QFile::encodeName(home.filePath(QStringLiteral("没有"))).constData(), to.constData()), 0);
    }
    // Leaves an unsaved step, so that the clean state of the undo stack tells a save that worked
    // from one that was refused.
    m_designer->addBand(BandType::PageHeader);
    qiv::ui::ScriptedAnswers answers;
    answers.answer(QStringLiteral("reportDesigner.saveFailed"), qiv::ui::IDOK);
    auto *bar = m_designer->findChild<QToolBar *>();
    QTest::mouseClick(bar->widgetForAction(m_designer->findChild<QAction *>(QStringLiteral("save"))), Qt::LeftButton);
    QFile own(privateFile);
    QVERIFY(own.open(QIODevice::ReadOnly));
    QCOMPARE(own.readAll(), QByteArray("私人的"));
    // For the link to nowhere, a save that followed it would create the target. The name therefore
    // has to stay free in the other rows and in that one.
    QVERIFY(!QFile::exists(home.filePath(QStringLiteral("没有"))));
    if (reason.isEmpty()) {
        QCOMPARE(answers.askedContexts(), QStringList());
        // Five bands of the sales layout and the one added above make six, so the file holds the
        // second save and not the first.
        QCOMPARE(ReportLayoutFile::load(file).pages[0].bands.size(), 6);
        QVERIFY(m_designer->undoStack()->isClean());
        return;
    }
    QCOMPARE(answers.askedContexts(), QStringList{QStringLiteral("reportDesigner.saveFailed")});
    QVERIFY2(answers.asked().first().text.contains(reason), qPrintable(answers.asked().first().text));
    QVERIFY(!m_designer->undoStack()->isClean());
    // The planted entry is left as it was: a symbolic link is still one, not a regular file put in
    // its place. A hard link is an ordinary directory entry and does not show as a symbolic link.
    QCOMPARE(QFileInfo(file).isSymLink(), planted != QLatin1String("hard link"));
}

// Three paths on which a plain open and read might not end: a FIFO waits for a writer, a link
// leads to one, and the device delivers bytes without end.
void tst_ReportDesigner::openReadsOnlyAPlainFile_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("FIFO") << "FIFO";
    QTest::newRow("link to a FIFO") << "link to a FIFO";
    QTest::newRow("endless device") << "/dev/zero";
}

// Opening such a path has to fail with the usual message and return at once. The layout shown
// stays as it was.
void tst_ReportDesigner::openReadsOnlyAPlainFile()
{
    QFETCH(QString, kind);
    QTemporaryDir dir;
    QString file = dir.filePath(QStringLiteral("月报.qrp"));
    // A reader waiting on the FIFO is let go (and counted) instead of holding the designer for good.
    const std::unique_ptr<qiv::test::FifoPartner> partner = qiv::test::plantUnreadable(file, kind);
    // The helper either returns a partner for the FIFO it planted or, for the device, leaves its
    // path in file. The check makes sure that one of the two happened before the real test begins.
    QVERIFY(partner || file == kind);
    const ReportLayout before = m_designer->layout();
    qiv::ui::ScriptedAnswers answers;
    answers.answer(QStringLiteral("report.loadFailed"), qiv::ui::IDOK);
    QVERIFY(!m_designer->loadFrom(file));
    QCOMPARE(answers.askedContexts(), QStringList{QStringLiteral("report.loadFailed")});
    QVERIFY(m_designer->layout() == before);
    if (partner)
        QCOMPARE(partner->readersMet(), 0);
}

// Follows one layout through the life of its pages: choosing by tab, editing, adding, removing,
// undoing, saving. Each part builds on the pages the part before it left.
void tst_ReportDesigner::everyPageIsEditedAddedAndRemoved()
{
    // A second page of its own: a band and one memo.
    ReportLayout layout = qiv::test::salesLayout();
    ReportPage second;
    // The band reaches from 60 to 100 and the memo from 70 to 90, which leaves room to move the
    // memo 5 down, to 75 to 95, without leaving the band.
    second.bands = {{BandType::ReportTitle, 60, 40, {}, {}}};
    ReportObject memo;
    memo.rect = QRectF(100, 70, 120, 20);
    memo.text = QStringLiteral("第二页");
    second.objects = {memo};
    layout.pages.append(second);
    m_designer->applyLayout(layout, 0);
    QTabBar *tabs = m_designer->pageTabs();
    QCOMPARE(tabs->count(), 2);
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center());
    QCOMPARE(m_designer->currentPage(), 1);
    // The memo of the second page moves with the mouse; the first page stays as it was.
    QWidget *canvas = m_designer->canvas();
    QTest::mousePress(canvas, Qt::LeftButton, {}, onPage(QPointF(160, 80)));
    QTest::mouseMove(canvas, QPoint(180, 82));
    QTest::mouseMove(canvas, QPoint(200, 85));
    QTest::mouseRelease(canvas, Qt::LeftButton, {}, QPoint(200, 85));
    // Taken at 160,80 and let go at 200,85, the memo goes 40 right and 5 down, from 100,70 to
    // 140,75. The first page is compared as a whole, so an edit that reached the wrong page would
    // show.
    QCOMPARE(m_designer->layout().pages[1].objects[0].rect, QRectF(140, 75, 120, 20));
    QVERIFY(m_designer->layout().pages[0] == qiv::test::salesLayout().pages[0]);
    // A band added here belongs to this page.
    m_designer->addBand(BandType::PageFooter);
    QCOMPARE(m_designer->layout().pages[1].bands.size(), 2);
    QCOMPARE(m_designer->layout().pages[0].bands.size(), 5);

    // A new page is put at the end and becomes the current one, here index 2, and the tab bar has
    // to follow the layout in count and in choice.
    clickTool("addPage");
    QCOMPARE(m_designer->layout().pages.size(), 3);
    QCOMPARE(m_designer->currentPage(), 2);
    QCOMPARE(tabs->count(), 3);
    QCOMPARE(tabs->currentIndex(), 2);
    QVERIFY(m_designer->layout().pages[2].objects.isEmpty());
    // A new page has no band yet for an object to go into.
    {
        // The block ends this script before the other ScriptedAnswers further down is made.
        qiv::ui::ScriptedAnswers answers;
        answers.answer(QStringLiteral("reportDesigner.outsideBands"), qiv::ui::IDOK);
        clickTool("addMemo");
        QCOMPARE(answers.askedContexts(), QStringList{QStringLiteral("reportDesigner.outsideBands")});
    }
    QVERIFY(m_designer->layout().pages[2].objects.isEmpty());
    m_designer->addBand(BandType::MasterData);
    clickTool("addMemo");
    QCOMPARE(m_designer->layout().pages[2].objects.size(), 1);

    // The first page goes; undo brings it back and shows it.
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(0).center());
    clickTool("removePage");
    QCOMPARE(m_designer->layout().pages.size(), 2);
    // With the first page gone, the pages behind it move up by one, so the memo of the former
    // second page is now found at index 0.
    QCOMPARE(m_designer->layout().pages[0].objects[0].text, QStringLiteral("第二页"));
    m_designer->undoStack()->undo();
    QCOMPARE(m_designer->layout().pages.size(), 3);
    QCOMPARE(m_designer->currentPage(), 0);
    QCOMPARE(m_designer->layout().pages[0].bands.size(), 5);

    // Every page is saved and read back.
    const QString file = m_dir.filePath(QStringLiteral("三页.qrp"));
    QVERIFY(m_designer->saveTo(file));
    const ReportLayout stored = ReportLayoutFile::load(file);
    QCOMPARE(stored.pages.size(), 3);
    QCOMPARE(stored.pages[1].objects[0].rect, QRectF(140, 75, 120, 20));
    QCOMPARE(stored.pages[2].objects.size(), 1);

    // The last page cannot go.
    ReportLayout one;
    one.pages = {ReportPage()};
    // Starts again from a layout of one page. Removing it has to be refused with a message, since
    // the designer needs a page to show.
    m_designer->applyLayout(one, 0);
    qiv::ui::ScriptedAnswers answers;
    answers.answer(QStringLiteral("reportDesigner.lastPage"), qiv::ui::IDOK);
    clickTool("removePage");
    QCOMPARE(answers.askedContexts(), QStringList{QStringLiteral("reportDesigner.lastPage")});
    QCOMPARE(m_designer->layout().pages.size(), 1);
}

// The closes and saved columns are separate because they do not go together: answering no closes
// without a file, while cancelling the name after yes does neither.
void tst_ReportDesigner::closingAsksToSaveTheLayout_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<QString>("typedName"); // in the save dialog; empty: cancelled
    QTest::addColumn<bool>("closes");
    QTest::addColumn<bool>("saved");
    QTest::newRow("yes: a name is asked and the layout saved") << int(qiv::ui::IDYES) << QStringLiteral("关闭时保存") << true << true;
    QTest::newRow("yes, then the name cancelled: stays open") << int(qiv::ui::IDYES) << QString() << false << false;
    QTest::newRow("no: closes without saving") << int(qiv::ui::IDNO) << QString() << true << false;
    QTest::newRow("cancel: stays open") << int(qiv::ui::IDCANCEL) << QString() << false << false;
}

// Closing a changed report asks one question, and whether the window goes depends on the answer
// and, after yes, on the file dialog too. A save given up halfway has to leave the window open, or
// the work would be lost.
void tst_ReportDesigner::closingAsksToSaveTheLayout()
{
    QFETCH(int, answer);
    QFETCH(QString, typedName);
    QFETCH(bool, closes);
    QFETCH(bool, saved);
    // A new report: built here, never saved, no name yet.
    QVERIFY(m_form->FileName().isEmpty());
    // Modified although no step was made here: a report without a file counts as unsaved from the
    // start, so the undo stack alone cannot tell.
    QVERIFY(m_designer->isModified());
    qiv::ui::ScriptedAnswers answers;
    answers.answer(QStringLiteral("reportDesigner.saveChanges"), answer);
    if (answer == qiv::ui::IDYES)
        qiv::test::onModal<QFileDialog>([&](QFileDialog *dialog) {
            QCOMPARE(dialog->directory().absolutePath(), QDir(m_dir.path()).absolutePath());
            if (typedName.isEmpty()) {
                dialog->reject();
                return;
            }
            auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
            QVERIFY(name);
            // The name is typed without a suffix, and the file is then looked for with .qrp, so
            // the save has to add it.
            name->setText(typedName);
            QTest::keyClick(name, Qt::Key_Return);
        }, m_designer.get());
    clickTool("close");
    QCOMPARE(answers.askedContexts(), QStringList{QStringLiteral("reportDesigner.saveChanges")});
    QCOMPARE(answers.asked()[0].text, QStringLiteral("报表已修改，是否保存？"));
    QCOMPARE(m_designer->isVisible(), !closes);
    // In the rows without a typed name this is just .qrp in the folder, a file that may not come
    // into being either.
    const QString file = m_dir.filePath(typedName + QStringLiteral(".qrp"));
    QCOMPARE(QFileInfo::exists(file), saved);
    if (saved) {
        QCOMPARE(m_form->FileName(), file);
        QCOMPARE(ReportLayoutFile::load(file).pages[0].objects.size(), m_form->AfrReport().pages[0].objects.size());
    }
    if (!closes) {
        // Saved now, it closes without a question.
        QVERIFY(m_designer->saveTo(m_dir.filePath(QStringLiteral("后来.qrp"))));
        QVERIFY(!m_designer->isModified());
        clickTool("close");
        // The count covers the whole test. It is still 1, so the second close asked nothing.
        QCOMPARE(answers.asked().size(), 1);
        QVERIFY(!m_designer->isVisible());
    }
}

// The open button asks about unsaved changes before it asks for a file. Cancel has to end the
// matter there, without a file dialog; no goes on to the dialog and drops the layout.
void tst_ReportDesigner::openingAnotherLayoutAsksFirst()
{
    ReportLayout other;
    // Two empty pages are enough to tell this layout from the sales layout, which has one.
    other.pages = {ReportPage(), ReportPage()};
    const QString file = m_dir.filePath(QStringLiteral("另一个.qrp"));
    ReportLayoutFile::save(other, file);
    qiv::ui::ScriptedAnswers answers;
    // Cancelled: the layout stays, no file is asked for.
    answers.answer(QStringLiteral("reportDesigner.saveChanges"), qiv::ui::IDCANCEL);
    clickTool("open");
    QCOMPARE(answers.askedContexts(), QStringList{QStringLiteral("reportDesigner.saveChanges")});
    QCOMPARE(m_designer->layout().pages.size(), 1);
    // Not saved: the other layout is opened.
    answers.answer(QStringLiteral("reportDesigner.saveChanges"), qiv::ui::IDNO);
    qiv::test::onModal<QFileDialog>([&](QFileDialog *dialog) {
        auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        QVERIFY(name);
        // A full path is typed, so the result does not depend on the folder in which the dialog
        // starts.
        name->setText(file);
        QTest::keyClick(name, Qt::Key_Return);
    }, m_designer.get());
    clickTool("open");
    QCOMPARE(answers.asked().size(), 2);
    QCOMPARE(m_designer->layout().pages.size(), 2);
    QCOMPARE(m_form->FileName(), file);
}

void tst_ReportDesigner::saveAsRefusesAReportFolderThatIsNone_data()
{
    QTest::addColumn<QString>("planted"); // what stands at 报表/ in the data folder
    QTest::addColumn<QString>("reason");
    QTest::newRow("FIFO") << "FIFO" << QStringLiteral("不是文件夹");
    QTest::newRow("link to a colleague's folder") << "link" << QStringLiteral("符号链接");
    QTest::newRow("plain file") << "file" << QStringLiteral("不是文件夹");
}

// A member put something else in place of the data folder's 报表/: 另存为 says so in the box the
// save gives, and opens no file dialog (which would start in the working folder or the member's).
void tst_ReportDesigner::saveAsRefusesAReportFolderThatIsNone()
{
    QFETCH(QString, planted);
    QFETCH(QString, reason);
    QTemporaryDir home;
    const QString reports = m_dir.filePath(QStringLiteral("报表"));
    // The folder is shared by the tests, so the planted entry has to go even when a check fails
    // and returns early. For the link, remove() takes away the link and not the folder it leads
    // to.
    const auto removed = qScopeGuard([&] { QFile::remove(reports); });
    if (planted == QLatin1String("FIFO"))
        QCOMPARE(::mkfifo(QFile::encodeName(reports).constData(), 0600), 0);
    else if (planted == QLatin1String("link"))
        QVERIFY(QFile::link(home.path(), reports));
    else
        QVERIFY(qiv::test::writeBytes(reports, "不是文件夹"));
    const qiv::text::HeldFolder held(m_dir.path());
    QVERIFY(held.isHeld());
    // The new designer is built on the same form before the assignment destroys the one from
    // init(). It takes the planted path, with a slash at the end, as its report folder.
    m_designer = std::make_unique<ReportDesigner>(m_form.get(), reports + QLatin1Char('/'));
    m_designer->show();
    // A file dialog that opens anyway is recorded and sent away, so the test goes on.
    bool dialogOpened = false;
    QTimer watch;
    // A modal dialog runs an event loop of its own, in which this timer goes on firing every 10
    // milliseconds. Without it a dialog opened by mistake would hold the test inside clickTool()
    // instead of failing it.
    connect(&watch, &QTimer::timeout, [&] {
        if (auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget())) {
            dialogOpened = true;
            dialog->reject();
        }
    });
    watch.start(10);
    qiv::ui::ScriptedAnswers answers;
    answers.answer(QStringLiteral("reportDesigner.saveFailed"), qiv::ui::IDOK);
    clickTool("saveAs");
    watch.stop();
    QVERIFY(!dialogOpened);
    QCOMPARE(answers.askedContexts(), QStringList{QStringLiteral("reportDesigner.saveFailed")});
    const QString said = answers.asked().first().text;
    QVERIFY2(said.contains(reason) && said.contains(QStringLiteral("报表")), qPrintable(said));
    QVERIFY(m_form->FileName().isEmpty());
    // Matters for the link row: nothing may be written into the folder the link leads to, hidden
    // files included.
    QCOMPARE(QDir(home.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());
}

// The reason is the code point that the message has to name, as the character itself cannot be
// seen. In the second row the direction override turns the last two characters around, so the name
// shows like the plain one in the first row.
void tst_ReportDesigner::saveAsRefusesNamesThatShowAsOthers_data()
{
    QTest::addColumn<QString>("typedName");
    QTest::addColumn<QString>("reason"); // empty: saved under that name
    QTest::newRow("plain name") << QStringLiteral("月度销售") << QString();
    QTest::newRow("direction override") << QStringLiteral("月度\u202E售销") << QStringLiteral("U+202E");
    QTest::newRow("zero-width space") << QStringLiteral("月度\u200B销售") << QStringLiteral("U+200B");
    QTest::newRow("Hangul filler") << QStringLiteral("月度销售\u3164") << QStringLiteral("U+3164");
    QTest::newRow("control character") << QStringLiteral("月度\u0007销售") << QStringLiteral("U+0007");
}

// The report folder's lists and the cells show layouts by their file names: a name that shows as
// another's is refused before anything is written.
void tst_ReportDesigner::saveAsRefusesNamesThatShowAsOthers()
{
    QFETCH(QString, typedName);
    QFETCH(QString, reason);
    // Listed before the attempt because earlier tests left files here. Hidden files are included,
    // so that a temporary file left by a refused save would show too.
    const QStringList before = QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden);
    qiv::ui::ScriptedAnswers answers;
    answers.answer(QStringLiteral("reportDesigner.badFileName"), qiv::ui::IDOK);
    // A refused name brings the dialog back with that name to mend; here it is cancelled then.
    QString shownAgain;
    qiv::test::onModal<QFileDialog>([&](QFileDialog *dialog) {
        auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        QVERIFY(name);
        name->setText(typedName);
        if (!reason.isEmpty()) {
            // The second callback has to be in place before Return is pressed, because the refusal
            // and the dialog after it follow from that key. For a good name it is left out, as no
            // second dialog comes.
            qiv::test::onModal<QFileDialog>([&](QFileDialog *again) {
                shownAgain = again->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"))->text();
                again->reject();
            }, m_designer.get());
        }
        QTest::keyClick(name, Qt::Key_Return);
    }, m_designer.get());
    clickTool("saveAs");
    const QString file = m_dir.filePath(typedName + QStringLiteral(".qrp"));
    if (reason.isEmpty()) {
        QCOMPARE(answers.askedContexts(), QStringList());
        QVERIFY(QFileInfo::exists(file));
        QCOMPARE(m_form->FileName(), file);
        return;
    }
    QCOMPARE(answers.askedContexts(), QStringList{QStringLiteral("reportDesigner.badFileName")});
    QVERIFY2(answers.asked()[0].text.contains(reason), qPrintable(answers.asked()[0].text));
    QVERIFY2(answers.asked()[0].text.contains(QStringLiteral("报表文件名")), qPrintable(answers.asked()[0].text));
    // The name comes back with its suffix already added and with the refused character still in
    // it, so the user can correct it instead of typing it anew.
    QCOMPARE(shownAgain, typedName + QStringLiteral(".qrp"));
    QVERIFY(!QFileInfo::exists(file));
    QCOMPARE(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden), before);
    QVERIFY(m_form->FileName().isEmpty());
    QVERIFY(m_designer->isModified());
}

// Runs through objectKinds(), so a new kind is tested as soon as it is listed there; it then needs
// a palette action called add followed by its name. Afterwards three of the new objects are
// changed in the panel, and the whole layout goes through a file.
void tst_ReportDesigner::paletteAddsEveryKindOfObject()
{
    // Each kind from its palette button, into the selected band; the panel shows the rows it reads.
    QTest::mouseClick(m_designer->canvas(), Qt::LeftButton, {}, onPage(QPointF(700, 270)));
    QCOMPARE(m_designer->selectedBand(), 4);
    auto *form = m_designer->findChild<QFormLayout *>();
    auto *shape = m_designer->findChild<QComboBox *>(QStringLiteral("shape"));
    auto *symbology = m_designer->findChild<QComboBox *>(QStringLiteral("symbology"));
    auto *chartType = m_designer->findChild<QComboBox *>(QStringLiteral("chartType"));
    auto *columnField = m_designer->findChild<QComboBox *>(QStringLiteral("columnField"));
    Q_UNUSED(form);
    for (const EnumName<ObjectKind> &kind : objectKinds()) {
        const qsizetype before = m_designer->layout().pages[0].objects.size();
        // Adding an object selects it, so the summary band has to be chosen again before each
        // click.
        m_designer->select(-1, 4);
        // The joined name is a temporary that lives until the end of this full statement, which is
        // long enough for the call.
        clickTool((QByteArray("add") + kind.name).constData());
        const ReportPage &page = m_designer->layout().pages[0];
        QCOMPARE(page.objects.size(), before + 1);
        QCOMPARE(page.objects.last().kind, kind.value);
        QCOMPARE(page.bandOf(page.objects.last()), 4);
        // Within the summary band (250 to 280 at first; it grows when it is full across).
        QVERIFY(page.objects.last().rect.bottom() <= page.bands[4].top + page.bands[4].height);
        // New objects are appended, so the number of objects before the click is the index of the
        // new one.
        QCOMPARE(m_designer->selectedObject(), int(before));
        QCOMPARE(shape->isVisible(), kind.value == ObjectKind::Shape);
        QCOMPARE(symbology->isVisible(), kind.value == ObjectKind::BarCode);
        QCOMPARE(chartType->isVisible(), kind.value == ObjectKind::Chart);
        QCOMPARE(columnField->isVisible(), kind.value == ObjectKind::CrossTab);
    }
    // Searches from the end, so it finds the object added last of a kind.
    const auto last = [this](ObjectKind kind) {
        const QList<ReportObject> &objects = m_designer->layout().pages[0].objects;
        for (qsizetype i = objects.size() - 1; i >= 0; --i)
            if (objects[i].kind == kind)
                return int(i);
        return -1;
    };
    // The shape becomes an ellipse and the bar code a QR code, chosen in the panel with the keys.
    m_designer->select(last(ObjectKind::Shape), -1);
    shape->setFocus();
    // In a closed combo box the arrow keys change the choice directly. Two steps down from the
    // shape a new object starts with lead to the ellipse; for the bar code, End goes to the last
    // entry, the QR code.
    QTest::keyClick(shape, Qt::Key_Down);
    QTest::keyClick(shape, Qt::Key_Down);
    m_designer->select(last(ObjectKind::BarCode), -1);
    symbology->setFocus();
    QTest::keyClick(symbology, Qt::Key_End);
    // The cross-tab reads its columns from the city.
    m_designer->select(last(ObjectKind::CrossTab), -1);
    QCOMPARE(m_designer->layout().pages[0].objects[last(ObjectKind::CrossTab)].rowField, QStringLiteral("编号"));
    columnField->lineEdit()->setFocus();
    columnField->lineEdit()->selectAll();
    QInputMethodEvent typed;
    typed.setCommitString(QStringLiteral("城市"));
    QCoreApplication::sendEvent(columnField->lineEdit(), &typed);
    const ReportPage &page = m_designer->layout().pages[0];
    QCOMPARE(page.objects[last(ObjectKind::Shape)].shape, ShapeType::Ellipse);
    QCOMPARE(page.objects[last(ObjectKind::BarCode)].barcode, BarcodeType::QrCode);
    QCOMPARE(page.objects[last(ObjectKind::CrossTab)].columnField, QStringLiteral("城市"));
    // All of it is saved and read back as it is.
    const QString file = m_dir.filePath(QStringLiteral("各种对象.qrp"));
    QVERIFY(m_designer->saveTo(file));
    ReportLayout stored = ReportLayoutFile::load(file);
    // The title is not stored in the file, so it is taken over before the comparison; the rest has
    // to match as it stands.
    stored.title = m_designer->layout().title;
    QVERIFY(stored == m_designer->layout());
}

// The rich text editor starts with the object's own text, and what its OK button brings back,
// formatting included, is one undo step. The result is read through a QTextDocument, because the
// HTML that Qt writes differs from the short markup put in.
void tst_ReportDesigner::richTextIsEditedAsItLooks()
{
    clickTool("addRichText");
    const int index = m_designer->selectedObject();
    auto *edit = m_designer->findChild<QPushButton *>(QStringLiteral("editRichText"));
    QVERIFY(edit->isVisible());
    qiv::test::onModal<QDialog>([](QDialog *dialog) {
        QCOMPARE(dialog->objectName(), QStringLiteral("richTextEditor"));
        auto *text = dialog->findChild<QTextEdit *>(QStringLiteral("richText"));
        QCOMPARE(text->toPlainText(), QStringLiteral("富文本"));
        text->setFocus();
        QTest::keyClick(text, Qt::Key_End);
        QInputMethodEvent typed;
        typed.setCommitString(QStringLiteral("与斜体"));
        QCoreApplication::sendEvent(text, &typed);
        // With the cursor at the end of the six characters, two steps left with Shift select the
        // last two, so italic is given to them alone.
        QTest::keyClick(text, Qt::Key_Left, Qt::ShiftModifier);
        QTest::keyClick(text, Qt::Key_Left, Qt::ShiftModifier);
        auto *bar = dialog->findChild<QToolBar *>();
        QTest::mouseClick(bar->widgetForAction(bar->findChild<QAction *>(QStringLiteral("italic"))), Qt::LeftButton);
        QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("ok")), Qt::LeftButton);
    }, m_designer.get());
    QTest::mouseClick(edit, Qt::LeftButton);
    const QString html = m_designer->layout().pages[0].objects[index].text;
    QTextDocument document;
    document.setHtml(html);
    QCOMPARE(document.toPlainText(), QStringLiteral("富文本与斜体"));
    // "斜体" is italic, the bold of the start is kept.
    QTextCursor cursor(&document);
    // charFormat() gives the format of the character before the cursor. Position 5 therefore tells
    // about the fifth character, the first italic one, and position 1 about the first, which is
    // bold and upright.
    cursor.setPosition(5);
    QVERIFY(cursor.charFormat().fontItalic());
    cursor.setPosition(1);
    QVERIFY(cursor.charFormat().fontWeight() > QFont::Normal);
    QVERIFY(!cursor.charFormat().fontItalic());
    m_designer->undoStack()->undo();
    QCOMPARE(m_designer->layout().pages[0].objects[index].text, QStringLiteral("<b>富文本</b>"));
}

// Rich text nested too deeply is shown as plain text in the page and in the editor, with a notice
// that says why. The notice goes once the text has been replaced by something shallow.
void tst_ReportDesigner::deepRichTextShowsAsPlainTextAndSaysSo()
{
    // Thirty nested tables froze the designer for minutes as soon as it drew them.
    const QString deep = QStringLiteral("<table><tr><td>").repeated(30) + QStringLiteral("表格深处");
    clickTool("addRichText");
    const int index = m_designer->selectedObject();
    // The deep text is put into a copy and written straight to a file, so the designer first meets
    // it when loading. The object keeps its place in the list, which is why index is still good
    // after the load.
    ReportLayout layout = m_designer->layout();
    layout.pages[0].objects[index].text = deep;
    const QString file = m_dir.filePath(QStringLiteral("深.qrp"));
    ReportLayoutFile::save(layout, file);
    {
        qiv::ui::ScriptedAnswers answers;
        answers.answer(QStringLiteral("reportDesigner.richTextAsPlainText"), qiv::ui::IDOK);
        QVERIFY(m_designer->loadFrom(file));
        QCOMPARE(answers.askedContexts(), QStringList{QStringLiteral("reportDesigner.richTextAsPlainText")});
        QVERIFY(answers.asked().first().text.contains(QStringLiteral("按纯文本显示")));
    }
    // Grabbing makes the canvas paint itself, so this line is where drawing the text as nested
    // tables would take its time.
    QVERIFY(!m_designer->canvas()->grab().isNull());
    m_designer->select(index, -1);
    auto *notice = m_designer->findChild<QLabel *>(QStringLiteral("richTextNotice"));
    QVERIFY(notice->isVisible());
    QVERIFY(notice->text().contains(QStringLiteral("表格嵌套")));

    // The editor shows the text plainly and says why; HTML pasted as deep comes in as text too.
    qiv::test::onModal<QDialog>([&](QDialog *dialog) {
        auto *text = dialog->findChild<QTextEdit *>(QStringLiteral("richText"));
        auto *said = dialog->findChild<QLabel *>(QStringLiteral("richTextNotice"));
        QVERIFY(said->isVisible());
        QCOMPARE(text->toPlainText(), QStringLiteral("表格深处"));
        text->clear();
        auto *mime = new QMimeData;
        // 5000 nested blocks without a table, to reach the other reason: the notice has to speak
        // of nested markup now and not of nested tables. The clipboard takes ownership of the mime
        // data.
        mime->setHtml(QStringLiteral("<div>").repeated(5000) + QStringLiteral("粘贴的"));
        QGuiApplication::clipboard()->setMimeData(mime);
        text->setFocus();
        QTest::keyClick(text, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(text->toPlainText(), QStringLiteral("粘贴的"));
        QVERIFY(said->text().contains(QStringLiteral("标记嵌套")));
        QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("ok")), Qt::LeftButton);
    }, m_designer.get());
    QTest::mouseClick(m_designer->findChild<QPushButton *>(QStringLiteral("editRichText")), Qt::LeftButton);
    QTextDocument stored;
    stored.setHtml(m_designer->layout().pages[0].objects[index].text);
    QCOMPARE(stored.toPlainText(), QStringLiteral("粘贴的"));
    QVERIFY(!notice->isVisible());
}

// The undo and redo buttons keep a fixed text and name the step in their tips only. Step names in
// the button text would change its width and push the buttons behind it aside while the user
// works.
void tst_ReportDesigner::toolBarStaysPutAsStepsAreNamed()
{
    QAction *preview = m_designer->findChild<QAction *>(QStringLiteral("preview"));
    auto *bar = qobject_cast<QToolBar *>(preview->parent());
    QVERIFY(bar);
    // Layout changes are posted as events. They are delivered before each of the two measurements,
    // so that both see the finished positions.
    QCoreApplication::sendPostedEvents();
    const QRect before = bar->widgetForAction(preview)->geometry();
    // A step with a long name done, then undone so that there is one to redo as well.
    QWidget *canvas = m_designer->canvas();
    QTest::mousePress(canvas, Qt::LeftButton, {}, onPage(QPointF(700, 160)));
    QTest::mouseMove(canvas, QPoint(700, 180));
    QTest::mouseRelease(canvas, Qt::LeftButton, {}, QPoint(700, 180));
    m_designer->select(-1, 4);
    clickTool("addMemo");
    // The stack now holds the band move as done and the insertion as undone, so both buttons have
    // a step to name.
    clickTool("undo");
    QCoreApplication::sendPostedEvents();
    QCOMPARE(bar->widgetForAction(preview)->geometry(), before);
    // The steps are named on the buttons' tips.
    QAction *undo = m_designer->findChild<QAction *>(QStringLiteral("undo"));
    QAction *redo = m_designer->findChild<QAction *>(QStringLiteral("redo"));
    QCOMPARE(undo->text(), QStringLiteral("撤销"));
    QCOMPARE(undo->toolTip(), QStringLiteral("撤销 移动栏"));
    QCOMPARE(redo->toolTip(), QStringLiteral("重做 插入"));
    clickTool("undo");
    QCOMPARE(m_designer->layout().pages[0].bands[2].top, 150.0);
    // No step is left after the second undo, so selecting the band in between was not recorded as
    // one.
    QVERIFY(!undo->isEnabled());
}

// The how column chooses the way an object gets into the page, and the meaning of at depends on
// it: the point where it is let go for drop and move, the new top in y for box. The palette rows
// do not use it.
void tst_ReportDesigner::objectsGoOnlyIntoBands_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<QPointF>("at");
    QTest::addColumn<int>("band"); // where the object lands; -1 refused
    // The bands: title 50-80, header 100-130, data 150-175, page footer 200-230, summary 250-280.
    QTest::newRow("field dropped on the data band") << "drop" << QPointF(650, 160) << 2;
    QTest::newRow("field dropped between two bands") << "drop" << QPointF(650, 90) << -1;
    QTest::newRow("field dropped below the last band") << "drop" << QPointF(650, 400) << -1;
    // Taken by its middle at 65 and let go at 92, the memo moves 27 down and its top lands at 82,
    // between the title's end at 80 and the header's start at 100. Let go at 110 instead, its top
    // is at 100, just inside the header.
    QTest::newRow("memo moved between two bands") << "move" << QPointF(390, 92) << -1;
    QTest::newRow("memo moved into another band") << "move" << QPointF(390, 110) << 1;
    // The property panel's "上" box: the memo's new top.
    QTest::newRow("memo's top typed between two bands") << "box" << QPointF(300, 85) << -1;
    QTest::newRow("memo's top typed below the last band") << "box" << QPointF(300, 500) << -1;
    QTest::newRow("memo's top typed into another band") << "box" << QPointF(300, 105) << 1;
    QTest::newRow("palette without a chosen band") << "palette" << QPointF() << 0;
    QTest::newRow("palette on a page without bands") << "bare" << QPointF() << -1;
}

// The same rule is checked for each way in: an object ends up wholly inside a band, or a message
// is shown and the layout does not change. There is no third outcome such as an object left
// between two bands.
void tst_ReportDesigner::objectsGoOnlyIntoBands()
{
    QFETCH(QString, how);
    QFETCH(QPointF, at);
    QFETCH(int, band);
    if (how == QLatin1String("bare")) {
        ReportLayout bare;
        bare.pages = {ReportPage()};
        m_designer->applyLayout(bare, 0);
    }
    const ReportLayout before = m_designer->layout();
    qiv::ui::ScriptedAnswers answers;
    answers.answer(QStringLiteral("reportDesigner.outsideBands"), qiv::ui::IDOK);
    // The index a new object will have, as it is appended. The branches that work on the title
    // memo set it to 0.
    int object = int(before.pages[0].objects.size());
    if (how == QLatin1String("drop")) {
        QMimeData data;
        data.setData(qiv::designtools::ReportCanvas::fieldMimeType(), QStringLiteral("金额").toUtf8());
        // The field list's drag entering the page and let go over it.
        QDragEnterEvent enter(onPage(at), Qt::CopyAction, &data, Qt::LeftButton, {});
        QCoreApplication::sendEvent(m_designer->canvas(), &enter);
        // The drag is accepted on entering the page even where a drop will be refused, since it
        // may still move on to a band. The decision comes with the drop.
        QVERIFY(enter.isAccepted());
        QDropEvent drop(QPointF(onPage(at)), Qt::CopyAction, &data, Qt::LeftButton, {});
        QCoreApplication::sendEvent(m_designer->canvas(), &drop);
    } else if (how == QLatin1String("move")) {
        // The title memo, 300,55 180x20, taken by its middle.
        object = 0;
        QWidget *canvas = m_designer->canvas();
        QTest::mousePress(canvas, Qt::LeftButton, {}, onPage(QPointF(390, 65)));
        QTest::mouseMove(canvas, QPointF(390, (65 + at.y()) / 2).toPoint());
        QTest::mouseMove(canvas, at.toPoint());
        QTest::mouseRelease(canvas, Qt::LeftButton, {}, at.toPoint());
    } else if (how == QLatin1String("box")) {
        object = 0;
        QTest::mouseClick(m_designer->canvas(), Qt::LeftButton, {}, onPage(QPointF(390, 65)));
        auto *top = m_designer->findChild<QDoubleSpinBox *>(QStringLiteral("top"));
        QVERIFY(top->isVisible());
        top->selectAll();
        QTest::keyClicks(top, QString::number(at.y()));
        QTest::keyClick(top, Qt::Key_Return);
        if (band < 0)
            QCOMPARE(top->value(), before.pages[0].objects[0].rect.top());
    } else {
        m_designer->select(-1, -1);
        clickTool("addMemo");
    }
    const ReportPage &page = m_designer->layout().pages[0];
    if (band < 0) {
        // Refused in words; the layout stays as it was.
        QCOMPARE(answers.askedContexts(), QStringList{QStringLiteral("reportDesigner.outsideBands")});
        QVERIFY(m_designer->layout() == before);
        return;
    }
    QVERIFY(answers.askedContexts().isEmpty());
    QVERIFY(object < page.objects.size());
    QCOMPARE(page.bandOf(page.objects[object]), band);
    // Within the band it went into.
    QVERIFY(page.objects[object].rect.bottom() <= page.bands[band].top + page.bands[band].height);
}

// With an object chosen, a palette click puts the new object into that object's band, where it
// meets none of the objects there.
void tst_ReportDesigner::paletteObjectsGoBesideTheSelectionClearOfOthers()
{
    QTest::mouseClick(m_designer->canvas(), Qt::LeftButton, {}, onPage(QPointF(700, 270)));
    QCOMPARE(m_designer->selectedBand(), 4);
    clickTool("addPicture");
    for (const char *tool : {"addBarCode", "addCrossTab", "addRichText"}) {
        QVERIFY(m_designer->selectedObject() >= 0);
        clickTool(tool);
    }
    // Four more than the band has room for across the paper: the last goes under the others, the
    // band grown for it.
    const ReportPage &page = m_designer->layout().pages[0];
    QVERIFY(page.bands[4].height > 30);
    const qsizetype added = 4;
    for (qsizetype i = page.objects.size() - added; i < page.objects.size(); ++i) {
        QCOMPARE(page.bandOf(page.objects[i]), 4);
        // As the page shows them: a cross-tab is a table of nine cells of its size.
        const auto shown = [&page](qsizetype k) { return qiv::designtools::ReportCanvas::shownRect(page.objects[k]); };
        // Each new object is compared with all others on the page, the old memos included.
        // shownRect() is used instead of the stored rectangle, because a cross-tab takes up more
        // of the page than the rectangle of its single cell.
        for (qsizetype j = 0; j < page.objects.size(); ++j)
            QVERIFY2(j == i || !shown(i).intersects(shown(j)),
                     qPrintable(QStringLiteral("%1 meets %2: %3,%4 %5x%6 and %7,%8 %9x%10")
                                    .arg(i).arg(j)
                                    .arg(page.objects[i].rect.left()).arg(page.objects[i].rect.top())
                                    .arg(page.objects[i].rect.width()).arg(page.objects[i].rect.height())
                                    .arg(page.objects[j].rect.left()).arg(page.objects[j].rect.top())
                                    .arg(page.objects[j].rect.width()).arg(page.objects[j].rect.height())));
    }
}

// A picture object of a file shows that picture in the page, not its file's name.
void tst_ReportDesigner::aPictureShowsItsFile()
{
    const QString file = m_dir.filePath(QStringLiteral("标志.png"));
    QImage red(20, 20, QImage::Format_RGB32);
    red.fill(Qt::red);
    QVERIFY(red.save(file));
    m_designer->select(-1, 4);
    clickTool("addPicture");
    auto *text = m_designer->findChild<QPlainTextEdit *>(QStringLiteral("text"));
    text->setFocus();
    text->selectAll();
    QInputMethodEvent typed;
    typed.setCommitString(file);
    QCoreApplication::sendEvent(text, &typed);
    const ReportObject &picture = m_designer->layout().pages[0].objects.last();
    QCOMPARE(picture.text, file);
    // Drawn square (as the picture is) from the object's left.
    const QImage shown = m_designer->canvas()->grab().toImage();
    // The middle of a square at the object's left whose side is the object's height. For an object
    // 30 high at 100,250 that would be 115,265. The middle of the whole object could lie outside a
    // picture that keeps its proportions.
    const QPoint middle = (picture.rect.topLeft() + QPointF(picture.rect.height() / 2, picture.rect.height() / 2)).toPoint();
    QCOMPARE(shown.pixelColor(middle), QColor(Qt::red));
}

// Over records whose last field is a date, a new cross-tab sums the first number that is neither
// its rows nor its columns.
void tst_ReportDesigner::aNewCrossTabSumsTheFirstNumber()
{
    m_designer.reset();
    auto records = std::make_unique<TClientDataSet>();
    records->FieldDefs()->Add(QStringLiteral("编号"), ftInteger);
    records->FieldDefs()->Add(QStringLiteral("名称"), ftString, 20);
    records->FieldDefs()->Add(QStringLiteral("金额"), ftFloat);
    records->FieldDefs()->Add(QStringLiteral("rq"), ftDate);
    records->CreateDataSet();
    m_form->setDataSet(records.get(), false);
    m_designer = std::make_unique<ReportDesigner>(m_form.get(), m_dir.path());
    m_designer->show();
    m_designer->select(-1, 4);
    clickTool("addCrossTab");
    const ReportObject &crossTab = m_designer->layout().pages[0].objects.last();
    QCOMPARE(crossTab.kind, ObjectKind::CrossTab);
    QCOMPARE(crossTab.rowField, QStringLiteral("编号"));
    QCOMPARE(crossTab.columnField, QStringLiteral("名称"));
    QCOMPARE(crossTab.valueField, QStringLiteral("金额"));
    // The records are local to this test. The designer goes and the form returns to the shared
    // data set before they are destroyed, so no pointer to them is left behind.
    m_designer.reset();
    m_form->setDataSet(m_records.get(), false);
}

// Enter in a box of the panel of a rich text takes the box's value and opens no editor.
void tst_ReportDesigner::enterConfirmsABoxOfTheRichTextPanel()
{
    m_designer->select(-1, 4);
    clickTool("addRichText");
    const int index = m_designer->selectedObject();
    QVERIFY(m_designer->findChild<QPushButton *>(QStringLiteral("editRichText"))->isVisible());
    // Shared with the timer's callback, which can still run after this function has returned early
    // from a failed check.
    const auto opened = std::make_shared<QStringList>();
    auto *left = m_designer->findChild<QDoubleSpinBox *>(QStringLiteral("left"));
    QVERIFY(left && left->isVisible());
    left->setFocus();
    left->selectAll();
    QTest::keyClicks(left, QStringLiteral("300"));
    // Queued before the key press. If Return opened the editor, this would run in the editor's own
    // event loop, note its name and close it; otherwise it runs in processEvents() below and finds
    // no modal window.
    QTimer::singleShot(0, this, [opened] {
        if (QWidget *modal = QApplication::activeModalWidget()) {
            *opened << modal->objectName();
            modal->close();
        }
    });
    QTest::keyClick(left, Qt::Key_Return);
    QCoreApplication::processEvents();
    QCOMPARE(*opened, QStringList());
    QCOMPARE(m_designer->layout().pages[0].objects[index].rect.left(), 300.0);
}

namespace {

// Which layout a file or the designer holds: the other program's has two pages, this one's a
// sixth band on the sales layout's page.
QString whose(const ReportLayout &layout)
{
    if (layout.pages.size() == 2)
        return QStringLiteral("theirs");
    return layout.pages.value(0).bands.size() == 6 ? QStringLiteral("mine") : QStringLiteral("neither");
}

// A missing file is told apart before loading, so the removed rows can be checked with the same
// comparison as the others.
QString whoseFile(const QString &file)
{
    return QFileInfo::exists(file) ? whose(ReportLayoutFile::load(file)) : QStringLiteral("none");
}

} // namespace

// There is no row for reloading a removed file: the question does not offer that button when
// nothing is left to load, which the test checks as well.
void tst_ReportDesigner::anotherProgramsSaveIsAskedAbout_data()
{
    // What another program does to the layout's file between its open here and 保存; the answer,
    // and what the file and the designer then hold.
    QTest::addColumn<QString>("other");
    QTest::addColumn<int>("answer");
    QTest::addColumn<QString>("onFile");
    QTest::addColumn<QString>("held");
    using qiv::core::DesignStore;
    QTest::newRow("saved over it, 重新载入") << "saved" << int(DesignStore::Reload) << "theirs" << "theirs";
    QTest::newRow("saved over it, 覆盖") << "saved" << int(DesignStore::Overwrite) << "mine" << "mine";
    QTest::newRow("saved over it, 取消") << "saved" << int(DesignStore::BackToEdit) << "theirs" << "mine";
    QTest::newRow("wrote into it, 重新载入") << "wrote" << int(DesignStore::Reload) << "theirs" << "theirs";
    QTest::newRow("wrote into it, 覆盖") << "wrote" << int(DesignStore::Overwrite) << "mine" << "mine";
    QTest::newRow("removed it, 覆盖") << "removed" << int(DesignStore::Overwrite) << "mine" << "mine";
    QTest::newRow("removed it, 取消") << "removed" << int(DesignStore::BackToEdit) << "none" << "mine";
    QTest::newRow("made it where none was, 覆盖") << "made" << int(DesignStore::Overwrite) << "mine" << "mine";
    QTest::newRow("made it where none was, 重新载入") << "made" << int(DesignStore::Reload) << "theirs" << "theirs";
}

// Two programs, one layout file: 保存 writes only over the version this designer read, and asks
// about what the other program saved (or removed) meanwhile.
void tst_ReportDesigner::anotherProgramsSaveIsAskedAbout()
{
    QFETCH(QString, other);
    QFETCH(int, answer);
    QFETCH(QString, onFile);
    QFETCH(QString, held);
    // The program holds its data folder, which the reports' folder lies in.
    const qiv::text::HeldFolder dataFolder(m_dir.path());
    QVERIFY(dataFolder.isHeld());
    const QString file = m_dir.filePath(QStringLiteral("月报.qrp"));
    if (other == QLatin1String("made")) {
        // A new layout under a name where no file stands yet.
        m_form->SetFileName(file);
    } else {
        ReportLayoutFile::save(qiv::test::salesLayout(), file);
        // Loading makes the file's present state the version that this designer knows and later
        // compares with.
        QVERIFY(m_designer->loadFrom(file));
    }
    m_designer->addBand(BandType::PageHeader);
    QCOMPARE(whose(m_designer->layout()), QStringLiteral("mine"));

    // The sales layout with an empty second page, which whose() recognises by the page count.
    ReportLayout theirs = qiv::test::salesLayout();
    theirs.pages.append(ReportPage());
    if (other == QLatin1String("removed")) {
        QVERIFY(QFile::remove(file));
    } else if (other == QLatin1String("wrote")) {
        // Written in place: the same file, another content.
        QFile same(file);
        // Truncating and rewriting keeps the same file on disk, so a check that only looks for a
        // replaced file would miss the change. The file object closes at the end of the branch,
        // before the content is read below.
        QVERIFY(same.open(QIODevice::ReadWrite | QIODevice::Truncate));
        same.write(ReportLayoutFile::toXml(theirs));
    } else {
        ReportLayoutFile::save(theirs, file);
    }
    QCOMPARE(whoseFile(file), other == QLatin1String("removed") ? QStringLiteral("none") : QStringLiteral("theirs"));

    qiv::ui::ScriptedAnswers answers;
    answers.answer(QStringLiteral("design.changedElsewhere"), answer);
    clickTool("save");
    QCOMPARE(answers.askedContexts(), QStringList{QStringLiteral("design.changedElsewhere")});
    const qiv::ui::Question &asked = answers.asked().first();
    QVERIFY2(asked.text.contains(QStringLiteral("报表“月报.qrp”")), qPrintable(asked.text));
    const bool removed = other == QLatin1String("removed");
    QCOMPARE(asked.text.contains(QStringLiteral("删除")), removed);
    QCOMPARE(asked.buttons.contains(qiv::core::DesignStore::Reload), !removed);
    QCOMPARE(asked.buttonCaptions.value(qiv::core::DesignStore::Overwrite), QStringLiteral("覆盖"));
    // Going back to the layout is the default, so pressing Enter without reading loses neither
    // program's work.
    QCOMPARE(asked.defaultButton, int(qiv::core::DesignStore::BackToEdit));
    QCOMPARE(whoseFile(file), onFile);
    QCOMPARE(whose(m_designer->layout()), held);
    // Reloading and overwriting both leave the designer and the file alike. After going back, the
    // added band is still unsaved.
    QCOMPARE(m_designer->isModified(), answer == qiv::core::DesignStore::BackToEdit);
    QCOMPARE(m_designer->isVisible(), true);

    // Saved or reloaded, the designer holds the file's version: its next save asks nothing. Gone
    // back to the layout, it asks again, since the file is still the other program's.
    m_designer->addBand(BandType::PageFooter);
    if (answer == qiv::core::DesignStore::BackToEdit)
        answers.answer(QStringLiteral("design.changedElsewhere"), qiv::core::DesignStore::Overwrite);
    clickTool("save");
    // The count includes the first question, so 1 means that the second save asked nothing.
    QCOMPARE(answers.asked().size(), answer == qiv::core::DesignStore::BackToEdit ? 2 : 1);
    QVERIFY(!m_designer->isModified());
    // The designer's layout is copied and its title cleared before the comparison, because the
    // file does not hold the title.
    QVERIFY(ReportLayoutFile::load(file) == [&] {
        ReportLayout saved = m_designer->layout();
        saved.title.clear();
        return saved;
    }());
}

// One program alone opens, saves and saves again, through the form's own load as the report
// cells call it, with never a question; a layout saved under a new name (save as) is then the
// one its saves write over.
void tst_ReportDesigner::aDesignerAloneIsAskedNothing()
{
    const QString file = m_dir.filePath(QStringLiteral("独自.qrp"));
    ReportLayoutFile::save(qiv::test::salesLayout(), file);
    m_designer.reset();
    // The form loads the file before a designer exists, so the new designer has to learn from the
    // form which version was read. Otherwise its first save would take the file for somebody
    // else's.
    QVERIFY(m_form->LoadFromFile(file));
    m_designer = std::make_unique<ReportDesigner>(m_form.get(), m_dir.path());
    m_designer->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_designer.get()));
    qiv::ui::ScriptedAnswers answers;
    for (int i = 0; i < 3; ++i) {
        m_designer->addBand(BandType::PageHeader);
        clickTool("save");
        QVERIFY(!m_designer->isModified());
        // The sales layout has five bands and each round adds one before saving, so the file holds
        // 6, 7 and 8. The second and third rounds show that a save updates the version the
        // designer compares with.
        QCOMPARE(ReportLayoutFile::load(file).pages[0].bands.size(), 6 + i);
    }
    const QString copy = m_dir.filePath(QStringLiteral("副本.qrp"));
    ReportLayoutFile::save(ReportLayout(), copy);
    // The user chose to replace what stood under the new name.
    QVERIFY(m_designer->saveTo(copy));
    m_designer->addBand(BandType::PageHeader);
    clickTool("save");
    // The eight bands from the loop and the one added after the save under the new name make nine.
    QCOMPARE(ReportLayoutFile::load(copy).pages[0].bands.size(), 9);
    QCOMPARE(answers.askedContexts(), QStringList());
}

// Supplies main() with a QApplication, which widgets need. The moc output is included after it
// because the Q_OBJECT class is declared in a source file and not in a header.
QTEST_MAIN(tst_ReportDesigner)
#include "tst_ReportDesigner.moc"
