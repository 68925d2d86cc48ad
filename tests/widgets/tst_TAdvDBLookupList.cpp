/*
 * Checks a lookup list that sits directly in a form and ties the city field of people to the
 * records of cities. Moving to another person changes the highlighted row, while Return or a click
 * on a row sends a key the other way, into the field. Other tests cover the layout: which columns
 * the display names produce, the titles, and how the last column shares the width with the rest.
 * As each test needs both tables open and the window exposed, init prepares all of that.
 */
#include "tests/widgets/EditFixture_helper.h"

#include "platform/widgets/db/TAdvDBLookupList.h"
#include "platform/data/TDataSource.h"
#include "platform/data/TField.h"
#include "platform/data/TTable.h"

#include <QtTest/QTest>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QVBoxLayout>

#include <memory>

class tst_TAdvDBLookupList : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void highlightsRecordOfFieldValue();
    void enterWritesKeyAndEscapePutsPreviousBack();
    void clickOnRowChoosesIt();
    void displayNamesMakeColumns_data();
    void displayNamesMakeColumns();
    void titlesOption();
    void lastColumnFillsClientWidth_data();
    void lastColumnFillsClientWidth();
    void duplicateSourceRaises();

private:
    std::unique_ptr<qiv::test::EditFixture> m_db;
    QWidget *m_form = nullptr;
    TTable *m_people = nullptr;
    TTable *m_cities = nullptr;
    TAdvDBLookupList *m_list = nullptr;
};

void tst_TAdvDBLookupList::init()
{
    m_db = std::make_unique<qiv::test::EditFixture>();
    m_db->createCities();
    m_form = new QWidget;
    auto *layout = new QVBoxLayout(m_form);
    m_people = m_db->openTable(QStringLiteral("people"), m_form);
    m_cities = m_db->openTable(QStringLiteral("cities"), m_form);
    m_list = new TAdvDBLookupList(m_form);
    m_list->SetLookupDataset(m_cities);
    m_list->SetLookupField(QStringLiteral("code"));
    // One display name means one column, so a highlighted record is a single selected item.
    m_list->SetLookupDisplay(QStringLiteral("name"));
    m_list->SetDataSource(qiv::test::EditFixture::sourceOf(m_people));
    m_list->SetDataField(QStringLiteral("city"));
    layout->addWidget(m_list);
    m_form->resize(260, 200);
    m_form->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_form));
    m_list->setFocus();
}

void tst_TAdvDBLookupList::cleanup()
{
    // The tables opened with the form have to go while the fixture's database still exists.
    delete m_form;
    m_db.reset();
}

void tst_TAdvDBLookupList::highlightsRecordOfFieldValue()
{
    QVERIFY(m_list->found());
    QCOMPARE(m_list->currentRow(), 1);
    QCOMPARE(m_list->selectedItems().size(), 1);
    QCOMPARE(m_list->selectedItems().first()->text(), QStringLiteral("上海"));
    m_people->Next();
    QVERIFY(!m_list->found());
    QVERIFY(m_list->selectedItems().isEmpty());
}

// Choosing a row saves the previous field value for a single Escape. Return turns SH into SZ, the
// first Escape puts SH back, and the second has nothing left to restore.
void tst_TAdvDBLookupList::enterWritesKeyAndEscapePutsPreviousBack()
{
    QTest::keyClick(m_list, Qt::Key_Down);
    QTest::keyClick(m_list, Qt::Key_Return);
    QCOMPARE(m_people->FieldByName(QStringLiteral("city"))->AsString(), QStringLiteral("SZ"));
    QCOMPARE(m_people->State(), dsEdit);
    QTest::keyClick(m_list, Qt::Key_Escape);
    QCOMPARE(m_people->FieldByName(QStringLiteral("city"))->AsString(), QStringLiteral("SH"));
    QTest::keyClick(m_list, Qt::Key_Escape); // the saved value was used up
    QCOMPARE(m_people->FieldByName(QStringLiteral("city"))->AsString(), QStringLiteral("SH"));
}

void tst_TAdvDBLookupList::clickOnRowChoosesIt()
{
    // Item rectangles are in viewport coordinates and the viewport receives the mouse events, so
    // the click goes there and not to the list itself.
    const QRect row = m_list->visualItemRect(m_list->item(0, 0));
    QTest::mouseClick(m_list->viewport(), Qt::LeftButton, {}, row.center());
    QCOMPARE(m_people->FieldByName(QStringLiteral("city"))->AsString(), QStringLiteral("BJ"));
}

// Comma and semicolon both separate names, blanks around a name are ignored, and the columns
// follow the order of the names. An empty text falls back to the key field.
void tst_TAdvDBLookupList::displayNamesMakeColumns_data()
{
    QTest::addColumn<QString>("display");
    QTest::addColumn<QStringList>("firstRow");
    QTest::newRow("empty: the key alone") << QString() << QStringList{"BJ"};
    QTest::newRow("comma and blanks") << " name , code" << QStringList{"北京", "BJ"};
    QTest::newRow("semicolon") << "code;name" << QStringList{"BJ", "北京"};
}

void tst_TAdvDBLookupList::displayNamesMakeColumns()
{
    QFETCH(QString, display);
    QFETCH(QStringList, firstRow);
    m_list->SetLookupDisplay(display);
    QStringList cells;
    for (int c = 0; c < m_list->columnCount(); ++c)
        cells << m_list->item(0, c)->text();
    QCOMPARE(cells, firstRow);
    QCOMPARE(m_list->rowCount(), 3);
}

void tst_TAdvDBLookupList::titlesOption()
{
    QCOMPARE(m_list->titleOffset(), 0);
    QVERIFY(m_list->horizontalHeader()->isHidden());
    m_list->SetOptions(TAdvDBLookupList::loTitles);
    QCOMPARE(m_list->titleOffset(), 1);
    QVERIFY(!m_list->horizontalHeader()->isHidden());
}

void tst_TAdvDBLookupList::lastColumnFillsClientWidth_data()
{
    QTest::addColumn<QString>("display");
    QTest::addColumn<int>("lookupRows");
    QTest::addColumn<bool>("othersFillIt"); // the columns before the last leave less than 15 pixels
    QTest::newRow("one column") << "name" << 3 << false;
    QTest::newRow("narrow code first") << "code;name" << 3 << false;
    QTest::newRow("under a vertical scroll bar") << "code;name" << 40 << false;
    QTest::newRow("wide name first") << "name;code" << 3 << true;
}

// Without a horizontal scroll bar unless the columns before the last need one.
void tst_TAdvDBLookupList::lastColumnFillsClientWidth()
{
    QFETCH(QString, display);
    QFETCH(int, lookupRows);
    QFETCH(bool, othersFillIt);
    QStringList rows;
    // Three cities exist already, so numbering starts at 4: a target of 40 adds C4 to C40, which
    // is 37 rows, and a target of 3 adds none.
    for (int i = 4; i <= lookupRows; ++i)
        rows << QStringLiteral("('C%1', '城市')").arg(i);
    if (!rows.isEmpty()) {
        m_db->exec(QStringLiteral("INSERT INTO cities VALUES ") + rows.join(u','));
        m_cities->Close();
        m_cities->Open();
    }
    m_list->SetLookupDisplay(display);
    // Narrower than the name and the code columns need together (20 and 4 characters).
    const int digit = m_list->fontMetrics().horizontalAdvance(QLatin1Char('0'));
    m_form->resize(20 * digit + 20, 200);
    QCoreApplication::processEvents(); // the scroll bars follow the layout
    const int last = m_list->columnCount() - 1;
    int others = 0;
    for (int c = 0; c < last; ++c)
        others += m_list->columnWidth(c);
    if (othersFillIt) {
        // The last column is code here. It is not stretched and keeps room for four digits plus 4
        // pixels, 32 for digits 7 pixels wide.
        QCOMPARE(m_list->columnWidth(last), 4 * digit + 4); // its own width
    } else {
        // The viewport's width excludes a vertical scroll bar, so with 40 rows this also checks
        // that the last column makes room for the bar.
        QCOMPARE(others + m_list->columnWidth(last), m_list->viewport()->width());
        QVERIFY(!m_list->horizontalScrollBar()->isVisible());
    }
    // The 10 merely separates the row counts used: 3 fit the height of the form, 40 do not.
    QCOMPARE(m_list->verticalScrollBar()->isVisible(), lookupRows > 10);
}

// The lookup side is refused in both forms, as the list's own LookupSource and as the source of
// the cities table, and neither attempt may replace the people source.
void tst_TAdvDBLookupList::duplicateSourceRaises()
{
    QVERIFY_THROWS_EXCEPTION(EInvalidOperation, m_list->SetDataSource(m_list->LookupSource()));
    QVERIFY_THROWS_EXCEPTION(EInvalidOperation,
                             m_list->SetDataSource(qiv::test::EditFixture::sourceOf(m_cities)));
    QCOMPARE(m_list->DataSource(), qiv::test::EditFixture::sourceOf(m_people));
}

QTEST_MAIN(tst_TAdvDBLookupList)
#include "tst_TAdvDBLookupList.moc"
