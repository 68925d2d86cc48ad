// The boxes a write of the node tree shows when another program wrote first, on a real X display
// (the one the test command starts, QIV_TEST_DISPLAY): what a fast typist goes on typing as the
// box comes up (the next name and Enter, meant for the tree) answers none of them and lands
// nowhere; the box waits for an answer given once it could be seen.

#include "app/Startup.h"
#include "tests/app/TestDisplay_helper.h"
#include "tests/core/TwoPrograms_helper.h"
#include "tests/ui/Typist_helper.h"

#include "core/GlobalState.h"
#include "core/NodeRepository.h"
#include "core/TCustomAdvDBTreeView.h"

#include "platform/data/SqlConnection.h"
#include "platform/data/TDataSource.h"
#include "platform/data/TTable.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtGui/QInputMethodEvent>
#include <QtTest/QTest>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMessageBox>

#include <memory>

using qiv::core::NodeRepository;
using qiv::core::NodeRow;

namespace {

const QString kCells = QStringLiteral("aq_Cells");

// Watches for the next box: looked at a while after it came up (what was typed ahead has been
// delivered by then), then closed by a click on its escape button, as the user answers it.
class BoxWatch : public QObject
{
public:
    BoxWatch()
    {
        m_poll.setInterval(50);
        connect(&m_poll, &QTimer::timeout, this, [this] { look(); });
        m_poll.start();
    }
    bool seenOpen = false;
    bool answeredEarly = false;
    QString text;

private:
    void look()
    {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box) {
            // A box that closed before it was looked at was answered by what was typed ahead.
            answeredEarly = answeredEarly || (m_box.isNull() && m_since.isValid());
            return;
        }
        if (box != m_box) {
            m_box = box;
            m_since.start();
            return;
        }
        if (m_since.elapsed() < 1500)
            return;
        m_poll.stop();
        seenOpen = box->isVisible() && !box->clickedButton();
        text = box->text();
        QTest::mouseClick(box->escapeButton(), Qt::LeftButton);
    }

    QTimer m_poll;
    QPointer<QMessageBox> m_box;
    QElapsedTimer m_since;
};

} // namespace

class tst_StoreBoxTypedAhead : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void keysTypedAheadAnswerNoBoxOfTheStore_data();
    void keysTypedAheadAnswerNoBoxOfTheStore();

private:
    qiv::test::TwoPrograms m_programs{QStringLiteral("typedahead")};
    std::unique_ptr<TTable> m_cells;
    std::unique_ptr<TDataSource> m_source;
    std::unique_ptr<QWidget> m_window;
};

void tst_StoreBoxTypedAhead::initTestCase()
{
    qiv::app::installProgramServices();
}

// Folder 1 (销售) holds the web node 9 (主页) and the folder 4 (订单); new ids come from past them.
void tst_StoreBoxTypedAhead::init()
{
    QString why;
    if (!m_programs.setUp(QStringLiteral("sqlite"), {kCells, QStringLiteral("aq_setup")}, &why))
        QFAIL(qPrintable(why));
    appSettings().CompanyName = QStringLiteral("测试公司");
    appUser().IsAdmin = true;
    NodeRepository repo(qiv::test::TwoPrograms::mine(), kCells);
    for (const NodeRow &row : {NodeRow{1, 0, QStringLiteral("销售"), 0, 0, QString(), 0},
                               NodeRow{4, 1, QStringLiteral("订单"), 0, 0, QString(), 0},
                               NodeRow{9, 1, QStringLiteral("主页"), 6, 1, QString(), 0}})
        repo.saveRow(row);
    m_programs.other()->execCommand(QStringLiteral("INSERT INTO aq_setup (key_name, lastvalue) VALUES (?, ?)"),
                                    {appSettings().CompanyName, QStringLiteral("100")});
    m_cells = std::make_unique<TTable>();
    m_cells->SetDatabaseName(qiv::test::TwoPrograms::mine());
    m_cells->SetTableName(kCells);
    m_cells->Open();
    m_source = std::make_unique<TDataSource>();
    m_source->SetDataSet(m_cells.get());
    m_window = std::make_unique<QWidget>();
    m_window->setGeometry(100, 100, 420, 420);
}

void tst_StoreBoxTypedAhead::cleanup()
{
    m_window.reset();
    m_source.reset();
    m_cells.reset();
    m_programs.tearDown();
    appUser().IsAdmin = false;
    appSettings().CompanyName.clear();
}

void tst_StoreBoxTypedAhead::keysTypedAheadAnswerNoBoxOfTheStore_data()
{
    // What the other program did first, what this one then does in its tree, and the box that
    // says so (by a word of its text).
    QTest::addColumn<QString>("mine");
    QTest::addColumn<QString>("said");
    QTest::newRow("a rename of a node renamed elsewhere") << "rename" << "已被其他程序修改并保存";
    QTest::newRow("a delete of a folder added to elsewhere") << "delete" << "其他程序在这之后加入了";
    QTest::newRow("a node added to a folder deleted elsewhere") << "add" << "已不存在";
}

void tst_StoreBoxTypedAhead::keysTypedAheadAnswerNoBoxOfTheStore()
{
    QFETCH(QString, mine);
    QFETCH(QString, said);
    auto *tree = new TAdvDBTreeView(m_window.get());
    tree->resize(m_window->size());
    tree->SetDisplayFile(true);
    tree->SetConfirmOptions({});
    tree->SetDataSource(m_source.get());
    m_window->show();
    m_window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    tree->expandAll();
    tree->setFocus();

    NodeRepository theirs(qiv::test::TwoPrograms::theirs(), kCells);
    const int rowsBefore = int(theirs.allRows().size());
    qiv::test::Typist typist;
    BoxWatch watch;
    if (mine == QLatin1String("rename")) {
        const NodeRow read = *theirs.row(9);
        NodeRow row = read;
        row.display = QStringLiteral("他的主页");
        theirs.saveRow(row, read);
        tree->SelectNode(9);
        QTest::keyClick(tree, Qt::Key_F2);
        auto *editor = tree->viewport()->findChild<QLineEdit *>();
        QVERIFY(editor);
        editor->selectAll();
        QInputMethodEvent typed;
        typed.setCommitString(QStringLiteral("我的主页"));
        QCoreApplication::sendEvent(editor, &typed);
        // The name is committed, and the typist goes on with the next one.
        QTest::keyClick(editor, Qt::Key_Return);
        typist.queue(QStringLiteral("xinjian Enter"));
    } else if (mine == QLatin1String("delete")) {
        theirs.insertRow({20, 4, QStringLiteral("新订单"), 0, 0, QString(), 0}, std::nullopt, {});
        tree->SelectNode(1);
        typist.queue(QStringLiteral("xinjian Enter"));
        tree->DeleteNode();
    } else {
        theirs.deleteRows({4});
        typist.queue(QStringLiteral("xinjian Enter"));
        QVERIFY(!tree->AddChildNode(tree->FindNode(4), 0, QStringLiteral("新订单")));
    }
    QTRY_VERIFY_WITH_TIMEOUT(!watch.text.isEmpty() && !QApplication::activeModalWidget(), 20000);
    QVERIFY2(!watch.answeredEarly, "a key typed ahead answered the box before it could be seen");
    QVERIFY2(watch.seenOpen, "the box was answered by keys typed ahead");
    QVERIFY2(watch.text.contains(said), qPrintable(watch.text));
    // Nothing typed ahead reached the tree: no node is named with it, none was deleted or added.
    QTRY_VERIFY(!QApplication::activeModalWidget());
    for (const NodeRow &row : theirs.allRows())
        QVERIFY2(!row.display.contains(QStringLiteral("xinjian")), qPrintable(row.display));
    const int rowsNow = int(theirs.allRows().size());
    QCOMPARE(rowsNow, mine == QLatin1String("add") ? rowsBefore - 1 : mine == QLatin1String("delete") ? rowsBefore + 1 : rowsBefore);
}

int main(int argc, char **argv)
{
    if (!qiv::test::useTestDisplay())
        return 1;
    QApplication app(argc, argv);
    tst_StoreBoxTypedAhead test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_StoreBoxTypedAhead.moc"
