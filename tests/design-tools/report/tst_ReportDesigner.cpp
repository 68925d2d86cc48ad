#include "design-tools/report/ReportCanvas.h"
#include "design-tools/report/ReportDesigner.h"
#include "design-tools/report/TReportDlgForm.h"
#include "tests/report/ReportFixture_helper.h"

#include "platform/data/TClientDataSet.h"
#include "platform/report/ReportLayoutFile.h"
#include "platform/ui/ScriptedAnswers.h"

#include <QtCore/QTemporaryDir>
#include <QtGui/QAction>
#include <QtGui/QInputMethodEvent>
#include <QtGui/QUndoStack>
#include <QtTest/QtTest>
#include <QtWidgets/QDoubleSpinBox>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QToolBar>

using namespace qiv::report;
using qiv::designtools::ReportDesigner;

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

private:
    QPoint onPage(const QPointF &point) const;
    std::unique_ptr<TClientDataSet> m_records;
    std::unique_ptr<TReportDlgForm> m_form;
    std::unique_ptr<ReportDesigner> m_designer;
    QTemporaryDir m_dir;
};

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

void tst_ReportDesigner::cleanup()
{
    m_designer.reset();
    m_form.reset();
}

QPoint tst_ReportDesigner::onPage(const QPointF &point) const
{
    // Scrolls the point into view; canvas coordinates are design units.
    auto *scroll = m_designer->findChild<QScrollArea *>();
    scroll->ensureVisible(int(point.x()), int(point.y()), 50, 50);
    return point.toPoint();
}

void tst_ReportDesigner::doubleClickedFieldBecomesAMemoInTheSelectedBand()
{
    const int objects = int(m_designer->layout().pages[0].objects.size());
    // Select the summary band by clicking on it, off its memo.
    QTest::mouseClick(m_designer->canvas(), Qt::LeftButton, {}, onPage(QPointF(700, 270)));
    QCOMPARE(m_designer->selectedBand(), 4);
    QListWidget *fields = m_designer->fieldList();
    QCOMPARE(fields->count(), 4);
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

void tst_ReportDesigner::objectsMoveAndSizeWithTheMouse()
{
    QWidget *canvas = m_designer->canvas();
    // The title memo at 300,55 180x20: drag its middle 40 right and 3 down.
    const QRectF before = m_designer->layout().pages[0].objects[0].rect;
    QTest::mousePress(canvas, Qt::LeftButton, {}, onPage(QPointF(390, 65)));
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
    m_designer->undoStack()->undo();
    m_designer->undoStack()->undo();
    QCOMPARE(m_designer->layout().pages[0].objects[0].rect, before);
}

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
    QCOMPARE(page.bandOf(page.objects[2]), 2);
    QCOMPARE(page.objects[1].rect.top(), 105.0); // the header's stay
}

void tst_ReportDesigner::propertyPanelEditsTheSelection()
{
    QTest::mouseClick(m_designer->canvas(), Qt::LeftButton, {}, onPage(QPointF(390, 65)));
    auto *width = m_designer->findChild<QDoubleSpinBox *>(QStringLiteral("width"));
    QVERIFY(width->isVisible());
    width->selectAll();
    QTest::keyClicks(width, QStringLiteral("250"));
    QTest::keyClick(width, Qt::Key_Return);
    QCOMPARE(m_designer->layout().pages[0].objects[0].rect.width(), 250.0);
    auto *text = m_designer->findChild<QPlainTextEdit *>(QStringLiteral("text"));
    text->setFocus();
    text->selectAll();
    // Chinese text arrives as an input method commits it.
    QInputMethodEvent typed;
    typed.setCommitString(QStringLiteral("月报"));
    QCoreApplication::sendEvent(text, &typed);
    QCOMPARE(m_designer->layout().pages[0].objects[0].text, QStringLiteral("月报"));
}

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
    QVERIFY(m_designer->loadFrom(file));
    QCOMPARE(m_designer->layout().pages[0].bands.size(), 5);
    QCOMPARE(m_designer->undoStack()->count(), 0);
}

void tst_ReportDesigner::brokenFileIsRefusedAndTheLayoutStays()
{
    const QString file = m_dir.filePath(QStringLiteral("坏.qrp"));
    QFile broken(file);
    QVERIFY(broken.open(QIODevice::WriteOnly));
    broken.write("<QivReport version=\"1\"><Page><Memo align=\"99\"/></Page></QivReport>");
    broken.close();
    const ReportLayout before = m_designer->layout();
    qiv::ui::ScriptedAnswers answers;
    answers.answer(QStringLiteral("report.loadFailed"), qiv::ui::IDOK);
    QVERIFY(!m_designer->loadFrom(file));
    QVERIFY(m_designer->layout() == before);
    QVERIFY(m_form->FileName() != file);
}

QTEST_MAIN(tst_ReportDesigner)
#include "tst_ReportDesigner.moc"
