/*
 * Drives a ReportPreview window the way a user does, through tool bar clicks, key presses and
 * dialogs, and checks the pages, files and message boxes that come of it. Before each test or data
 * row a three-page sales report of 100 records is prepared and shown in a fresh preview, which is
 * dropped again afterwards. Questions and message boxes get their answers from ScriptedAnswers,
 * matched by a context string, while real dialogs are filled in by an onModal callback. Both have
 * to be set up before the click that needs them, since the dialog runs inside that click. The file
 * tests then read back the bytes on disk, including those of a file that must stay untouched.
 */
#include "design-tools/report/ReportPageStrip.h"
#include "design-tools/report/ReportPreview.h"
#include "tests/core/ModalDriver_helper.h"
#include "tests/report/ReportFixture_helper.h"
#include "tests/text/FifoPartner_helper.h"
#include "tests/ui/PdfPages_helper.h"

#include "platform/data/TClientDataSet.h"
#include "platform/report/ReportEngine.h"
#include "platform/report/ReportPainter.h"
#include "platform/text/Codec.h"
#include "platform/ui/ScriptedAnswers.h"

#include <QtCore/QTemporaryDir>
#include <QtGui/QAction>
#include <QtTest/QtTest>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QToolBar>
#include <QtWidgets/QToolButton>

#include <memory>

#include <unistd.h>

using namespace qiv::report;
using qiv::designtools::ReportPreview;

// QtTest runs the private slots in the order declared, calls init() and cleanup() around each, and
// pairs a slot with the one of the same name ending in _data, running it once per row. click() is
// no slot, so it is not taken for a test.
class tst_ReportPreview : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void pageButtonsMoveThroughThePages();
    void zoomChangesThePageSize();
    void findMarksTheTextAndGoesOnFromIt();
    void saveWritesTheFormatOfTheSuffix_data();
    void saveWritesTheFormatOfTheSuffix();
    void saveAsksBeforeReplacingTheFileItWrites();
    void loadShowsPagesSavedBefore();
    void brokenPagesFileKeepsThePagesShown();
    void onlyPlainFilesAreOpenedOrWritten_data();
    void onlyPlainFilesAreOpenedOrWritten();
    void helpTellsWhatTheButtonsDo();
    void printToAFileGoesThroughTheSpool_data();
    void printToAFileGoesThroughTheSpool();

private:
    void click(const char *action);
    // Made in init() and dropped in cleanup(), so page, zoom, found item and loaded pages never
    // carry over from one test or row to the next.
    std::unique_ptr<ReportPreview> m_preview;
};

// The engine and the records pointer are locals that end here, while the preview keeps working on
// the prepared report. The 100 records fill three pages, a count many tests rely on, so another
// number of records or another layout changes their expected values. If the QVERIFY fails, QtTest
// skips the test itself.
void tst_ReportPreview::init()
{
    auto records = qiv::test::salesRecords(100);
    ReportEngine engine;
    engine.addDataSource(QStringLiteral("AfrDBDataset"), records.get());
    m_preview = std::make_unique<ReportPreview>();
    m_preview->resize(900, 700);
    m_preview->setReport(engine.prepare(qiv::test::salesLayout()));
    m_preview->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_preview.get()));
}

void tst_ReportPreview::cleanup()
{
    m_preview.reset();
}

// Finds the action by object name and clicks its real button, so a button that is disabled or not
// wired up shows as a failing test. A failing QVERIFY in here returns from click() only; the
// calling test is marked failed but runs on.
void tst_ReportPreview::click(const char *action)
{
    auto *bar = m_preview->findChild<QToolBar *>();
    QAction *a = bar->findChild<QAction *>(QLatin1String(action));
    QVERIFY2(a, action);
    QWidget *button = bar->widgetForAction(a);
    QVERIFY(button);
    QTest::mouseClick(button, Qt::LeftButton);
}

void tst_ReportPreview::pageButtonsMoveThroughThePages()
{
    auto *label = m_preview->findChild<QLabel *>(QStringLiteral("pageLabel"));
    QCOMPARE(m_preview->currentPage(), 1);
    QCOMPARE(label->text(), QStringLiteral("第 1 页 / 共 3 页"));
    click("nextPage");
    QCOMPARE(m_preview->currentPage(), 2);
    click("lastPage");
    QCOMPARE(m_preview->currentPage(), 3);
    QCOMPARE(label->text(), QStringLiteral("第 3 页 / 共 3 页"));
    // Already on page 3 of 3: another step forward must stay there, not wrap round or run past the
    // end.
    click("nextPage");
    QCOMPARE(m_preview->currentPage(), 3);
    click("priorPage");
    QCOMPARE(m_preview->currentPage(), 2);
    click("firstPage");
    QCOMPARE(m_preview->currentPage(), 1);
}

void tst_ReportPreview::zoomChangesThePageSize()
{
    auto *strip = m_preview->findChild<qiv::designtools::ReportPageStrip *>();
    auto *zoom = m_preview->findChild<QComboBox *>(QStringLiteral("zoom"));
    const int atFull = strip->width();
    // The key presses below step down the list one entry at a time, so this test depends on the
    // order of the entries: 150%, 200%, page width, whole page.
    zoom->setFocus();
    QTest::keyClick(zoom, Qt::Key_Down); // 150%
    QCOMPARE(m_preview->zoom(), 1.5);
    QVERIFY(strip->width() > atFull);
    QTest::keyClick(zoom, Qt::Key_Down); // 200%
    QTest::keyClick(zoom, Qt::Key_Down); // the page's width
    const int view = m_preview->findChild<QScrollArea *>()->viewport()->width();
    // Fitting to the width goes through a rounded zoom factor, so the strip may differ from the
    // viewport by up to 2 pixels.
    QVERIFY2(std::abs(strip->width() - view) <= 2, qPrintable(QStringLiteral("%1 %2").arg(strip->width()).arg(view)));
    QTest::keyClick(zoom, Qt::Key_Down); // the whole page
    // At 900 by 700 the window is too low for a whole page at full size, so the fitted zoom has to
    // come out below 1.
    QVERIFY(m_preview->zoom() < 1.0);
}

void tst_ReportPreview::findMarksTheTextAndGoesOnFromIt()
{
    qiv::ui::ScriptedAnswers answers;
    answers.answerInput(QStringLiteral("reportPreview.find"), QStringLiteral("货品7"));
    click("find");
    // 货品7 on page 1, then 货品70..79 on page 2 (rows 39-78) and page 3.
    QCOMPARE(m_preview->foundItem().first, 0);
    // foundItem() is a pair of page index and item index, both counted from 0, while currentPage()
    // counts from 1. A hit on the first page is therefore 0 here and page 1 there.
    QCOMPARE(m_preview->report().pages[0].items[m_preview->foundItem().second].text, QStringLiteral("货品7"));
    // The same text again goes on after the last hit instead of finding it anew. The match is on
    // part of the text, so the next hit is 货品70: page 2 holds rows 39 to 78, hence index 1 and
    // current page 2.
    QVERIFY(m_preview->find(QStringLiteral("货品7")));
    QCOMPARE(m_preview->foundItem().first, 1);
    QCOMPARE(m_preview->currentPage(), 2);
    QCOMPARE(m_preview->report().pages[1].items[m_preview->foundItem().second].text, QStringLiteral("货品70"));

    answers.answer(QStringLiteral("reportPreview.notFound"), qiv::ui::IDOK);
    QVERIFY(!m_preview->find(QStringLiteral("没有这个")));
    QCOMPARE(answers.askedContexts().last(), QStringLiteral("reportPreview.notFound"));
    // A failed search also clears the earlier hit: -1 means that nothing is marked.
    QCOMPARE(m_preview->foundItem().first, -1);
}

void tst_ReportPreview::saveWritesTheFormatOfTheSuffix_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("start");
    QTest::newRow("pdf") << QStringLiteral("清单.pdf") << QByteArray("%PDF");
    // Title and column heads are compared as bytes in the ANSI code page with CRLF line ends. The
    // csv and text rows differ only in the separator, a semicolon against a tab.
    QTest::newRow("csv") << QStringLiteral("清单.csv") << qiv::text::toAnsi(QStringLiteral("销售清单\r\n编号;名称"));
    QTest::newRow("text") << QStringLiteral("清单.txt") << qiv::text::toAnsi(QStringLiteral("销售清单\r\n编号\t名称"));
    QTest::newRow("html") << QStringLiteral("清单.htm") << QByteArray("<!DOCTYPE html>");
    QTest::newRow("rtf") << QStringLiteral("清单.rtf") << QByteArray("{\\rtf1");
    QTest::newRow("pages") << QStringLiteral("清单.qpp") << QByteArray("<?xml");
}

void tst_ReportPreview::saveWritesTheFormatOfTheSuffix()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, start);
    QTemporaryDir dir;
    QVERIFY(m_preview->saveTo(dir.filePath(name)));
    QFile file(dir.filePath(name));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY(file.readAll().startsWith(start));
    qiv::ui::ScriptedAnswers answers;
    answers.answer(QStringLiteral("reportPreview.saveFailed"), qiv::ui::IDOK);
    // The folder 无 does not exist in the fresh temporary directory, so the file cannot be created.
    // Whatever the format, saveTo() must then return false and show exactly one box.
    QVERIFY(!m_preview->saveTo(dir.filePath(QStringLiteral("无/") + name)));
    QCOMPARE(answers.askedContexts(), QStringList{QStringLiteral("reportPreview.saveFailed")});
}

void tst_ReportPreview::saveAsksBeforeReplacingTheFileItWrites()
{
    // The name typed has no suffix: the file written, and asked about, is the one with the suffix.
    QTemporaryDir dir;
    const QString written = dir.filePath(QStringLiteral("销售.pdf"));
    QFile kept(written);
    QVERIFY(kept.open(QIODevice::WriteOnly));
    kept.write("kept");
    kept.close();
    qiv::ui::ScriptedAnswers answers;
    answers.answer(QStringLiteral("reportPreview.replaceFile"), qiv::ui::IDNO);
    // The callback runs once the file dialog is up, so it has to be registered before
    // click("save"), which does not return until the dialog is closed. A QVERIFY inside leaves
    // only the callback.
    qiv::test::onModal<QFileDialog>([&](QFileDialog *dialog) {
        dialog->selectNameFilter(QStringLiteral("PDF 文件 (*.pdf)"));
        auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        QVERIFY(name);
        name->setText(dir.filePath(QStringLiteral("销售")));
        QTest::keyClick(name, Qt::Key_Return);
    });
    click("save");
    // One question in all, answered with No, and the old content is still there afterwards. The
    // text must name 销售.pdf, the path really written, not the 销售 that was typed.
    QCOMPARE(answers.askedContexts(), QStringList{QStringLiteral("reportPreview.replaceFile")});
    QCOMPARE(answers.asked().first().text,
             QStringLiteral("文件“%1”已经存在，要替换它吗？").arg(QDir::toNativeSeparators(written)));
    QVERIFY(kept.open(QIODevice::ReadOnly));
    QCOMPARE(kept.readAll(), QByteArray("kept"));
}

void tst_ReportPreview::loadShowsPagesSavedBefore()
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("销售页.qpp"));
    QVERIFY(m_preview->saveTo(file));
    // Another preview, with nothing prepared, opens the pages through its "load" button.
    ReportPreview other;
    other.resize(900, 700);
    other.show();
    QVERIFY(QTest::qWaitForWindowExposed(&other));
    qiv::test::onModal<QFileDialog>([&](QFileDialog *dialog) {
        auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        QVERIFY(name);
        name->setText(file);
        QTest::keyClick(name, Qt::Key_Return);
    });
    auto *bar = other.findChild<QToolBar *>();
    QTest::mouseClick(bar->widgetForAction(other.toolAction(QStringLiteral("load"))), Qt::LeftButton);
    QCOMPARE(other.pageCount(), 3);
    QCOMPARE(other.report().title, m_preview->report().title);
    // Comparing the painted images of the last page covers fonts, positions and lines at once,
    // which comparing texts would miss.
    QCOMPARE(ReportPainter::pageImage(other.report().pages[2], 1), ReportPainter::pageImage(m_preview->report().pages[2], 1));
    // The pages have no data behind them to lay out on other paper.
    QVERIFY(!other.toolAction(QStringLiteral("pageSetup"))->isEnabled());
    // Finding 货品100 on the last page, index 2, shows that the loaded pages still hold searchable
    // text and not just a picture.
    QVERIFY(other.find(QStringLiteral("货品100")));
    QCOMPARE(other.foundItem().first, 2);
}

void tst_ReportPreview::brokenPagesFileKeepsThePagesShown()
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("坏.qpp"));
    QFile broken(file);
    QVERIFY(broken.open(QIODevice::WriteOnly));
    // Well-formed XML with the expected root, but with an element inside Page that the reader must
    // refuse. The box has to name it, so the user learns what is wrong with the file.
    broken.write("<QivPreparedReport version=\"1\"><Page><Gauge/></Page></QivPreparedReport>");
    broken.close();
    qiv::ui::ScriptedAnswers answers;
    answers.answer(QStringLiteral("reportPreview.loadFailed"), qiv::ui::IDOK);
    QVERIFY(!m_preview->loadFrom(file));
    QCOMPARE(answers.askedContexts(), QStringList{QStringLiteral("reportPreview.loadFailed")});
    QVERIFY2(answers.asked()[0].text.contains(QStringLiteral("Gauge")), qPrintable(answers.asked()[0].text));
    QCOMPARE(m_preview->pageCount(), 3);
    // Page setup still being enabled shows that the prepared report itself was kept, since pages
    // loaded from a file have it disabled.
    QVERIFY(m_preview->toolAction(QStringLiteral("pageSetup"))->isEnabled());
}

void tst_ReportPreview::onlyPlainFilesAreOpenedOrWritten_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("reason");
    const QString notPlain = QStringLiteral("不是普通文件");
    QTest::newRow("open, FIFO") << QStringLiteral("页.qpp") << "FIFO" << notPlain;
    QTest::newRow("open, link to a FIFO") << QStringLiteral("页.qpp") << "link to a FIFO" << notPlain;
    QTest::newRow("open, endless device") << QStringLiteral("页.qpp") << "/dev/zero" << notPlain;
    // Three names by two kinds of link give six save rows, so the pages, PDF and CSV formats are
    // each tried against both kinds.
    for (const QString &name : {QStringLiteral("页.qpp"), QStringLiteral("清单.pdf"), QStringLiteral("清单.csv")}) {
        QTest::addRow("save %s, link", qPrintable(name)) << name << "link" << QStringLiteral("符号链接");
        QTest::addRow("save %s, hard link", qPrintable(name)) << name << "hard link" << QStringLiteral("链接");
    }
}

// The pages are read from a plain file only and saved without writing another account's file
// through a link or a second name somebody put in the folder.
void tst_ReportPreview::onlyPlainFilesAreOpenedOrWritten()
{
    QFETCH(QString, name);
    QFETCH(QString, kind);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    QTemporaryDir elsewhere;
    QString file = dir.filePath(name);
    const QString other = elsewhere.filePath(QStringLiteral("私人文件"));
    {
        QFile own(other);
        QVERIFY(own.open(QIODevice::WriteOnly));
        own.write("私人的");
    }
    // A reader waiting on a FIFO is let go (and counted) instead of waiting for good.
    std::unique_ptr<qiv::test::FifoPartner> partner;
    const bool saving = kind == QLatin1String("link") || kind == QLatin1String("hard link");
    if (!saving) {
        partner = qiv::test::plantUnreadable(file, kind);
        // The device row has no partner; there the helper must have changed file to the device
        // path itself, which is why file is not const. For /dev/zero the check holds only if file
        // now equals "/dev/zero".
        QVERIFY(partner || file == kind);
    } else if (kind == QLatin1String("link")) {
        QCOMPARE(::symlink(QFile::encodeName(other).constData(), QFile::encodeName(file).constData()), 0);
    } else {
        // A hard link works only within one file system; both temporary directories are made under
        // the same temp path.
        QCOMPARE(::link(QFile::encodeName(other).constData(), QFile::encodeName(file).constData()), 0);
    }
    const QString context = saving ? QStringLiteral("reportPreview.saveFailed") : QStringLiteral("reportPreview.loadFailed");
    qiv::ui::ScriptedAnswers answers;
    answers.answer(context, qiv::ui::IDOK);
    QVERIFY(!(saving ? m_preview->saveTo(file) : m_preview->loadFrom(file)));
    QCOMPARE(answers.askedContexts(), QStringList{context});
    QVERIFY2(answers.asked()[0].text.contains(reason), qPrintable(answers.asked()[0].text));
    QCOMPARE(m_preview->pageCount(), 3);
    QFile own(other);
    QVERIFY(own.open(QIODevice::ReadOnly));
    QCOMPARE(own.readAll(), QByteArray("私人的"));
    // Zero readers met means the FIFO was refused before being opened for reading, not merely
    // given up after the partner let the reader go.
    if (partner)
        QCOMPARE(partner->readersMet(), 0);
}

void tst_ReportPreview::helpTellsWhatTheButtonsDo()
{
    qiv::ui::ScriptedAnswers answers;
    answers.answer(QStringLiteral("reportPreview.help"), qiv::ui::IDOK);
    click("help");
    QCOMPARE(answers.askedContexts(), QStringList{QStringLiteral("reportPreview.help")});
    // Every button of the tool bar is explained.
    const QString help = answers.asked()[0].text;
    // The captions are listed by hand, so a new button needs its caption added here to be covered.
    for (const char *button : {"查找", "页面设置", "打印", "打开", "保存", "关闭"})
        QVERIFY2(help.contains(QString::fromUtf8(button)), button);
}

void tst_ReportPreview::printToAFileGoesThroughTheSpool_data()
{
    QTest::addColumn<QString>("there");   // what stands at the name typed (qiv::test::plantInTheWay)
    QTest::addColumn<int>("answer");      // to the replace question; 0: none asked
    QTest::addColumn<QString>("reason");  // what the box says; empty: printed
    QTest::newRow("new file") << "nothing" << 0 << QString();
    // The cast keeps the value an int, as QtTest checks each value against the declared type of
    // its column.
    QTest::newRow("plain file, replaced") << "file" << int(qiv::ui::IDYES) << QString();
    QTest::newRow("link to a colleague's file") << "link" << 0 << QStringLiteral("符号链接");
    QTest::newRow("link to nowhere") << "link to nowhere" << 0 << QStringLiteral("符号链接");
    QTest::newRow("FIFO") << "FIFO" << 0 << QStringLiteral("不是普通文件");
}

// 打印 to a file typed into the print dialog: the pages arrive as a PDF through the spool, and
// whatever a member put at the name is refused in a box, without waiting on a FIFO and without
// writing a colleague's file.
void tst_ReportPreview::printToAFileGoesThroughTheSpool()
{
    QFETCH(QString, there);
    QFETCH(int, answer);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    QTemporaryDir elsewhere;
    QString file = dir.filePath(QStringLiteral("清单.pdf"));
    const QString other = elsewhere.filePath(QStringLiteral("precious.txt"));
    // Starts as true because the "nothing" row plants no obstacle and so never sets it.
    bool made = true;
    std::unique_ptr<qiv::test::FifoPartner> partner;
    if (there != QLatin1String("nothing"))
        partner = qiv::test::plantInTheWay(file, there, other, made);
    QVERIFY(made);
    qiv::ui::ScriptedAnswers answers;
    if (answer != 0)
        answers.answer(QStringLiteral("print.replaceFile"), answer);
    if (!reason.isEmpty())
        answers.answer(QStringLiteral("reportPreview.printFailed"), qiv::ui::IDOK);
    qiv::test::onModal<QDialog>([&](QDialog *dialog) {
        auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("filename"));
        // The name field must be enabled as the dialog opens, so no printer has to be picked first
        // to print to a file.
        QVERIFY(name && name->isEnabled());
        name->setText(file);
        // Only a direct child will do, so a button box deeper inside the dialog is not picked by
        // mistake.
        auto *buttons = dialog->findChild<QDialogButtonBox *>(QString(), Qt::FindDirectChildrenOnly);
        QVERIFY(buttons);
        QTest::mouseClick(buttons->button(QDialogButtonBox::Ok), Qt::LeftButton);
    });
    click("print");
    // Built from the row: the replace question if an answer is given, the failure box if a reason
    // is given. The links and the FIFO have answer 0, so they must be refused without first asking
    // whether to replace them.
    QStringList expected;
    if (answer != 0)
        expected << QStringLiteral("print.replaceFile");
    if (!reason.isEmpty())
        expected << QStringLiteral("reportPreview.printFailed");
    QCOMPARE(answers.askedContexts(), expected);
    if (reason.isEmpty()) {
        const QByteArray pdf = pdfBytes(file);
        QVERIFY(pdf.startsWith("%PDF"));
        QCOMPARE(pageCount(pdf), 3);
    } else {
        QVERIFY2(answers.asked().last().text.contains(reason), qPrintable(answers.asked().last().text));
    }
    if (there.contains(QLatin1String("link"))) {
        QFile own(other);
        QCOMPARE(own.open(QIODevice::ReadOnly) ? own.readAll() : QByteArray("<none>"),
                 there == QLatin1String("link") ? QByteArray("私人的") : QByteArray("<none>"));
    }
    // Not a single byte of the PDF may have reached the FIFO.
    if (partner)
        QCOMPARE(partner->received(), qint64(0));
}

// The class with Q_OBJECT is declared in this .cpp, so the moc output has to be included below,
// after the declaration, or linking fails.
QTEST_MAIN(tst_ReportPreview)
#include "tst_ReportPreview.moc"
