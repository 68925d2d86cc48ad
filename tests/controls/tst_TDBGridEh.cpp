#include "controls/grid/ColumnFooterKind.h"
#include "controls/grid/TDBGridEh.h"
#include "controls/grid/TIncEdit.h"
#include "controls/grid/TQivColumn.h"
#include "expr/StdFunctions.h"
#include "expr/TVLIFunctionLibrary.h"
#include "platform/data/TClientDataSet.h"
#include "platform/data/TDataSource.h"
#include "platform/data/TField.h"
#include "platform/data/TFieldDefs.h"
#include "platform/data/TNumericField.h"
#include "platform/os/Clipboard.h"
#include "platform/ui/ScriptedAnswers.h"
#include "platform/widgets/db/TDataSetAction.h"

#include <QtGui/QClipboard>
#include <QtGui/QColor>
#include <QtGui/QGuiApplication>
#include <QtGui/QImage>
#include <QtTest/QTest>

#include <cstdlib>
#include <map>
#include <memory>

using qiv::controls::toQColor;
using namespace qiv::controls;

namespace {

// One footer cell a case sets: its row, column, kind and text, and the text the grid shows for it.
struct FooterSpec
{
    int row;
    int column;
    int kind;
    QString text;
    QString shown;
};

// What one paint of the grid drew in the footer: per row and column, the cell and its text.
struct DrawnFooter
{
    QRect rect;
    QString text;
};

// The left and right ends of what is drawn in the rectangle on its background (the colour at its
// top left corner); -1, -1 when nothing is.
std::pair<int, int> inkSpan(const QImage &image, const QRect &rect)
{
    const QColor background = image.pixelColor(rect.topLeft());
    int left = -1, right = -1;
    for (int x = rect.left(); x <= rect.right(); ++x)
        for (int y = rect.top(); y <= rect.bottom(); ++y) {
            const QColor c = image.pixelColor(x, y);
            if (std::abs(c.red() - background.red()) + std::abs(c.green() - background.green())
                    + std::abs(c.blue() - background.blue()) > 120) {
                left = left < 0 ? x : left;
                right = x;
                break;
            }
        }
    return {left, right};
}

} // namespace

Q_DECLARE_METATYPE(QList<FooterSpec>)

// The browse grid's footer rows: each column's n-th footer drawn in the n-th row below the cells,
// in the footer's colour, scrolled with the columns, the cells ending above the footer.
class tst_TDBGridEh : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void footerRowsShowEachColumnsFooters_data();
    void footerRowsShowEachColumnsFooters();
    void footerRowsScrollWithTheColumns();
    void cellsEndAboveTheFooterRows();
    void sumFooterShowsLikeItsColumn_data();
    void sumFooterShowsLikeItsColumn();
    void searchEditorEditsItsOwnText_data();
    void searchEditorEditsItsOwnText();
    void footerPassLeavesTheRecordButtonsAsTheyWere();

private:
    // Paints the grid; what the footer drew, keyed by row and data column.
    std::map<std::pair<int, int>, DrawnFooter> paintFooter(QImage *shot = nullptr);
    TQivColumn *column(int index) const { return qobject_cast<TQivColumn *>(m_grid->Columns()->Items(index)); }

    std::unique_ptr<QWidget> m_form;
    TClientDataSet *m_data = nullptr;
    TDBGridEh *m_grid = nullptr;
};

void tst_TDBGridEh::initTestCase()
{
    if (!qiv::expr::functionLibrary().FindFunction("Sum"))
        RegisterStdFunctions();
}

// Four goods (编号, 名称, 金额 3, 5, 4, 6) in a grid of their three columns.
void tst_TDBGridEh::init()
{
    m_form = std::make_unique<QWidget>();
    m_form->resize(420, 300);
    m_data = new TClientDataSet(m_form.get());
    m_data->setObjectName(QStringLiteral("Goods"));
    m_data->FieldDefs()->Add(QStringLiteral("编号"), ftInteger);
    m_data->FieldDefs()->Add(QStringLiteral("名称"), ftString, 20);
    m_data->FieldDefs()->Add(QStringLiteral("金额"), ftInteger);
    m_data->CreateDataSet();
    int id = 0;
    for (int amount : {3, 5, 4, 6})
        m_data->AppendRecord({++id, QStringLiteral("物品%1").arg(id), amount});
    m_data->First();
    auto *source = new TDataSource(m_form.get());
    source->SetDataSet(m_data);
    m_grid = new TDBGridEh(m_form.get());
    m_grid->setGeometry(0, 0, 420, 300);
    for (const char *name : {"编号", "名称", "金额"})
        m_grid->Columns()->Add()->SetFieldName(QString::fromUtf8(name));
    while (m_grid->Columns()->Count() > 3)
        m_grid->Columns()->Delete(0);
    m_grid->SetDataSource(source);
    m_form->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
}

void tst_TDBGridEh::cleanup()
{
    m_form.reset();
}

std::map<std::pair<int, int>, DrawnFooter> tst_TDBGridEh::paintFooter(QImage *shot)
{
    std::map<std::pair<int, int>, DrawnFooter> drawn;
    // The grid hands each footer cell it paints to this event, after drawing it its own way.
    m_grid->OnDrawFooterCell = [&](QObject *, int dataCol, int row, TColumn *c, const QRect &rect, int) {
        drawn[{row, dataCol}] = {rect, m_grid->GetFooterValue(row, c)};
    };
    const QImage image = m_grid->viewport()->grab().toImage();
    m_grid->OnDrawFooterCell = nullptr;
    if (shot)
        *shot = image;
    return drawn;
}

void tst_TDBGridEh::footerRowsShowEachColumnsFooters_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<QList<FooterSpec>>("footers");
    QTest::newRow("one row, a sum") << 1 << QList<FooterSpec>{{0, 2, fkSum, "金额", "18"}};
    QTest::newRow("two rows, a sum and a count")
        << 2 << QList<FooterSpec>{{0, 2, fkSum, "金额", "18"}, {1, 1, fkCount, "编号", "4"}};
    QTest::newRow("three rows of every kind")
        << 3
        << QList<FooterSpec>{{0, 0, fkStaticText, "合计", "合计"}, {0, 2, fkSum, "金额", "18"},
                             {1, 2, fkAvg, "金额", "4.5"}, {1, 1, fkCount, "编号", "4"},
                             {2, 1, fkFieldValue, "名称", "物品1"}, {2, 2, fkStaticText, "元", "元"}};
    // A row the columns have no footer for stays empty; the next row still shows.
    QTest::newRow("an empty row between") << 3 << QList<FooterSpec>{{2, 0, fkCount, "编号", "4"}};
}

void tst_TDBGridEh::footerRowsShowEachColumnsFooters()
{
    QFETCH(int, rows);
    QFETCH(QList<FooterSpec>, footers);
    m_grid->SetFooterRowCount(rows);
    QCOMPARE(m_grid->FooterRowCount(), rows);
    // Each row's cells in a colour of their own, so the paint can be read back.
    const QList<int> fills{0xFFD0A0, 0x80E0FF, 0xC0F0C0};
    for (const FooterSpec &f : footers) {
        setFooter(column(f.column), f.kind, f.text, f.row);
        TQivColumn::FooterCell cell = column(f.column)->footerCell(f.row);
        cell.color = fills.at(f.row);
        column(f.column)->setFooterCell(f.row, cell);
    }
    QImage shot;
    const auto drawn = paintFooter(&shot);
    const QRect footer = m_grid->footerRect();
    const int h = m_grid->footerHeight();
    QCOMPARE(footer.height(), rows * h);
    QCOMPARE(footer.bottom(), m_grid->viewport()->rect().bottom());
    QCOMPARE(int(drawn.size()), int(footers.size()));
    for (const FooterSpec &f : footers) {
        const auto it = drawn.find({f.row, f.column});
        QVERIFY2(it != drawn.end(), qPrintable(QStringLiteral("row %1 column %2 not drawn").arg(f.row).arg(f.column)));
        const QRect rect = it->second.rect;
        QCOMPARE(it->second.text, f.shown);
        // In its row's band, under its own column.
        const QRect band(footer.left(), footer.top() + f.row * h, footer.width(), h);
        QVERIFY2(band.contains(rect), qPrintable(QStringLiteral("row %1: %2,%3 %4x%5").arg(f.row).arg(rect.x()).arg(rect.y()).arg(rect.width()).arg(rect.height())));
        const QRect under = m_grid->CellRect(f.column + m_grid->IndicatorOffset(), m_grid->TopRow());
        QCOMPARE(rect.right(), under.right());
        // Filled with the footer's colour (away from the text at the left).
        QCOMPARE(shot.pixelColor(rect.right() - 2, rect.top() + 1), toQColor(fills.at(f.row)));
        QCOMPARE(m_grid->GetFooterValue(f.row, column(f.column)), f.shown);
    }
    QCOMPARE(m_grid->GetFooterValue(rows, column(0)), QString());
}

void tst_TDBGridEh::footerRowsScrollWithTheColumns()
{
    m_grid->SetFooterRowCount(2);
    for (int i = 0; i < 3; ++i)
        column(i)->SetWidth(240);
    setFooter(column(1), fkCount, QStringLiteral("编号"), 1);
    setFooter(column(2), fkSum, QStringLiteral("金额"), 1);
    auto drawn = paintFooter();
    QVERIFY(drawn.count({1, 1}));
    // A column without a footer in the row gives its place to the next one's cell.
    const int before = drawn.at({1, 1}).rect.right();
    QCOMPARE(before, m_grid->CellRect(1 + m_grid->IndicatorOffset(), m_grid->TopRow()).right());
    // Scrolled to the last column with the keyboard, as the user does (End goes there at once).
    m_grid->setFocus();
    QTest::keyClick(m_grid, Qt::Key_End);
    QVERIFY(m_grid->LeftCol() > m_grid->IndicatorOffset());
    drawn = paintFooter();
    QVERIFY(drawn.count({1, 2}));
    const QRect last = m_grid->CellRect(2 + m_grid->IndicatorOffset(), m_grid->TopRow());
    QCOMPARE(drawn.at({1, 2}).rect.right(), last.right());
    QCOMPARE(drawn.at({1, 2}).text, QStringLiteral("18"));
    // The footers moved left with their columns; one scrolled out to the left is not drawn.
    QVERIFY(!drawn.count({1, 0}));
    QVERIFY(drawn.count({1, 1}) == 0 || drawn.at({1, 1}).rect.right() < before);
}

void tst_TDBGridEh::cellsEndAboveTheFooterRows()
{
    // Enough records that the cells fill the grid.
    for (int i = 5; i <= 40; ++i)
        m_data->AppendRecord({i, QStringLiteral("物品%1").arg(i), i});
    m_data->First();
    int lastVisible = -1;
    for (int rows : {0, 1, 3}) {
        m_grid->SetFooterRowCount(rows);
        const QRect footer = m_grid->footerRect();
        const int visible = m_grid->VisibleRowCount();
        const QRect lastCell = m_grid->CellRect(1 + m_grid->IndicatorOffset(), m_grid->TopRow() + visible - 1);
        QVERIFY2(lastCell.bottom() < m_grid->viewport()->height() - rows * m_grid->footerHeight(),
                 qPrintable(QStringLiteral("%1 rows: cell ends at %2").arg(rows).arg(lastCell.bottom())));
        if (rows > 0)
            QCOMPARE(footer.top(), m_grid->GetClientRect().bottom() + 1);
        if (lastVisible >= 0)
            QVERIFY(visible < lastVisible);
        lastVisible = visible;
    }
    // More rows than the grid has room for leave no cell to show; the grid still paints and moves.
    m_grid->SetFooterRowCount(TDBGridEh::maxFooterRows + 5);
    QCOMPARE(m_grid->FooterRowCount(), int(TDBGridEh::maxFooterRows));
    setFooter(column(2), fkSum, QStringLiteral("金额"), 0);
    paintFooter();
    m_grid->setFocus();
    QTest::keyClick(m_grid, Qt::Key_Down);
    QCOMPARE(m_data->RecNo(), 2);
    m_grid->SetFooterRowCount(3);
    QVERIFY(paintFooter().count({0, 2}));
    // Moving to the last record scrolls it into the cells above the footer.
    QTest::keyClick(m_grid, Qt::Key_End, Qt::ControlModifier);
    QCOMPARE(m_data->RecNo(), m_data->RecordCount());
    const QRect current = m_grid->CellRect(1 + m_grid->IndicatorOffset(), m_grid->Row());
    QVERIFY(current.bottom() < m_grid->footerRect().top());
}

void tst_TDBGridEh::sumFooterShowsLikeItsColumn_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("shown");
    // A sum without a field of its own named sums its column's.
    QTest::newRow("sum of the column") << QString() << int(fkSum) << "46.30";
    QTest::newRow("sum of a named field") << QStringLiteral("单价") << int(fkSum) << "46.30";
    QTest::newRow("average") << QString() << int(fkAvg) << "15.43";
}

void tst_TDBGridEh::sumFooterShowsLikeItsColumn()
{
    QFETCH(QString, field);
    QFETCH(int, kind);
    QFETCH(QString, shown);
    // Prices shown with two decimals, as the column draws them.
    auto *prices = new TClientDataSet(m_form.get());
    prices->FieldDefs()->Add(QStringLiteral("名称"), ftString, 20);
    prices->FieldDefs()->Add(QStringLiteral("单价"), ftFloat);
    prices->CreateDataSet();
    auto *price = qobject_cast<TNumericField *>(prices->FieldByName(QStringLiteral("单价")));
    QVERIFY(price);
    price->SetDisplayFormat(QStringLiteral("0.00"));
    prices->AppendRecord({QStringLiteral("笔"), 8.8});
    prices->AppendRecord({QStringLiteral("本"), 12.5});
    prices->AppendRecord({QStringLiteral("尺"), 25.0});
    prices->First();
    auto *source = new TDataSource(m_form.get());
    source->SetDataSet(prices);
    delete m_grid;
    m_grid = new TDBGridEh(m_form.get());
    m_grid->setGeometry(0, 0, 420, 300);
    for (const char *name : {"名称", "单价"})
        m_grid->Columns()->Add()->SetFieldName(QString::fromUtf8(name));
    while (m_grid->Columns()->Count() > 2)
        m_grid->Columns()->Delete(0);
    m_grid->SetDataSource(source);
    m_grid->show();
    m_grid->SetFooterRowCount(1);
    setFooter(column(1), kind, field, 0);

    QImage shot;
    const auto drawn = paintFooter(&shot);
    QVERIFY(drawn.count({0, 1}));
    QCOMPARE(m_grid->GetFooterValue(0, column(1)), shown);
    // Its text ends where the column's texts end: at the right, as the column's numbers.
    const QRect footer = drawn.at({0, 1}).rect.adjusted(0, 1, -1, -1);
    const QRect cell = m_grid->CellRect(1 + m_grid->IndicatorOffset(), m_grid->TopRow() + 1).adjusted(0, 1, -1, -1);
    const int footerRight = inkSpan(shot, footer).second;
    const int cellRight = inkSpan(shot, cell).second;
    QVERIFY(cellRight > cell.center().x());
    QVERIFY2(std::abs(footerRight - cellRight) <= 2, qPrintable(QStringLiteral("%1 %2").arg(footerRight).arg(cellRight)));
}

void tst_TDBGridEh::footerPassLeavesTheRecordButtonsAsTheyWere()
{
    // A 汇总 footer walks the records at every paint; the buttons follow where the user is.
    m_grid->SetFooterRowCount(1);
    setFooter(column(2), fkSum, QStringLiteral("金额"), 0);
    TDataSetNext next;
    TDataSetLast last;
    TDataSetPrior prior;
    TDataSetFirst first;
    for (TDataSetAction *action : std::initializer_list<TDataSetAction *>{&next, &last, &prior, &first})
        action->SetDataSource(m_grid->DataSource());
    QCOMPARE(paintFooter().at({0, 2}).text, QStringLiteral("18"));
    QVERIFY(m_data->Bof());
    QVERIFY(!prior.Execute());
    QVERIFY(!first.Execute());
    // ▶ to the last record, three steps, and once more, which says it did not move: then it has
    // nowhere to go, however often it is painted.
    int moves = 0;
    for (int i = 0; i < 8 && next.Execute(); ++i) {
        ++moves;
        paintFooter();
    }
    QCOMPARE(m_data->RecNo(), 4);
    QCOMPARE(moves, 3);
    QVERIFY(m_data->Eof());
    paintFooter();
    QVERIFY(m_data->Eof());
    QVERIFY(!next.Execute());
    last.Update();
    QVERIFY(!last.Enabled());
    prior.Update();
    QVERIFY(prior.Enabled());
}

QTEST_MAIN(tst_TDBGridEh)
#include "tst_TDBGridEh.moc"

void tst_TDBGridEh::searchEditorEditsItsOwnText_data()
{
    QTest::addColumn<QKeySequence>("keys");
    QTest::addColumn<QString>("clipboardBefore");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("clipboardAfter");
    QTest::newRow("Delete") << QKeySequence(QStringLiteral("Home, Delete")) << QString() << QStringLiteral("品")
                            << QString();
    QTest::newRow("Backspace") << QKeySequence(QStringLiteral("Backspace")) << QString() << QStringLiteral("物")
                               << QString();
    QTest::newRow("Ctrl+A, Delete") << QKeySequence(QStringLiteral("Ctrl+A, Delete")) << QString() << QString()
                                    << QString();
    QTest::newRow("Ctrl+X") << QKeySequence(QStringLiteral("Ctrl+A, Ctrl+X")) << QString() << QString()
                            << QStringLiteral("物品");
    QTest::newRow("Ctrl+C") << QKeySequence(QStringLiteral("Ctrl+A, Ctrl+C")) << QString() << QStringLiteral("物品")
                            << QStringLiteral("物品");
    QTest::newRow("Ctrl+V") << QKeySequence(QStringLiteral("Ctrl+V")) << QStringLiteral("5\t梨\t7\r")
                            << QStringLiteral("物品5\t梨\t7") << QStringLiteral("5\t梨\t7\r");
}

// A browse grid whose every edit action is allowed: in its search editor the editing keys change
// and copy the search text, and never reach the records (no paste, no delete, no selection).
void tst_TDBGridEh::searchEditorEditsItsOwnText()
{
    QFETCH(QKeySequence, keys);
    QFETCH(QString, clipboardBefore);
    QFETCH(QString, text);
    QFETCH(QString, clipboardAfter);
    const qiv::ui::ScriptedAnswers answers; // a question asked ends the test
    m_grid->SetEditActions(0x1F);
    m_grid->SetAllowIncSearch(true);
    m_grid->SetSelectedIndex(1);
    QGuiApplication::clipboard()->setText(clipboardBefore);
    m_grid->setFocus();
    QTest::keyClick(m_grid, Qt::Key_S, Qt::ControlModifier);
    QVERIFY(m_grid->FindMode());
    TIncEdit *editor = m_grid->IncEditor();
    m_grid->SetIncSearchText(QStringLiteral("物品"));
    QTest::keySequence(editor, keys);
    QVERIFY(m_grid->FindMode());
    QCOMPARE(m_grid->IncSearchText().remove(QLatin1Char('\r')), text);
    QCOMPARE(QGuiApplication::clipboard()->text(), clipboardAfter);
    QCOMPARE(m_data->RecordCount(), 4);
    QCOMPARE(m_grid->bookmarkList()->Count(), 0);
    QVERIFY(answers.asked().isEmpty());
}
