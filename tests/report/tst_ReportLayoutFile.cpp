/*
 * Takes report layouts through their XML form and back, and checks what is refused on the way. A
 * sample layout with ten kinds of object is the common input: it is written, read and compared as
 * a whole, saved to disk, and used to look up which band an object belongs to. Hand-written XML
 * covers what the writer would not produce, such as damaged files, values out of range and a
 * layout from before the newer objects. The last test works on real folders and a symbolic link,
 * and switches a process-wide setting that it must put back.
 */
#include "tests/text/HostileXml_helper.h"

#include "platform/report/ReportLayoutFile.h"
#include "platform/text/RegularFile.h"

#include <QtCore/QTemporaryDir>
#include <QtTest/QtTest>

#include <unistd.h>

using namespace qiv::report;

class tst_ReportLayoutFile : public QObject
{
    Q_OBJECT

private slots:
    void everyKindReadsBackAsWritten();
    void savedFileLoadsAndMissingFileIsRefused();
    void brokenFilesAreRefused_data();
    void brokenFilesAreRefused();
    void firstVersionLayoutReadsAsBefore();
    void objectsBelongToTheBandTheirTopLiesIn();
    void aLinkInPlaceOfTheReportsFolderLeadsNowhere_data();
    void aLinkInPlaceOfTheReportsFolderLeadsNowhere();

private:
    // Builds a new layout on each call, so a loaded file can be compared with a second call's
    // result without sharing anything with the one that was saved.
    static ReportLayout sample();
};

ReportLayout tst_ReportLayoutFile::sample()
{
    ReportLayout layout;
    // Quotes and angle brackets in the title have to be escaped in the XML to come back unchanged.
    layout.title = QStringLiteral("销售\"清单\" <一>");
    ReportPage page;
    page.widthMm = 297;
    page.heightMm = 210;
    page.landscape = true;
    page.leftMm = 12.5;
    // The bands cover 50 to 80, 90 to 110, 150 to 175 and 200 to 220. The gaps and the order
    // matter: the band test expects these indexes and uses the space between 110 and 150.
    page.bands = {{BandType::ReportTitle, 50, 30, {}, {}},
                  {BandType::GroupHeader, 90, 20, {}, QStringLiteral("[\"城市\"]")},
                  {BandType::MasterData, 150, 25, QStringLiteral("AfrDBDataset"), {}},
                  {BandType::PageFooter, 200, 20, {}, {}}};
    ReportObject memo;
    memo.rect = QRectF(300, 55, 180, 20);
    // Holds markup characters, quotes, a line break and a tab. As element text the last two
    // survive; in an attribute an XML parser would turn them into spaces unless they were written
    // as character references.
    memo.text = QStringLiteral("第[Page#]页 & <b> \"引号\"\n\t第二行 [\"金额\"]");
    memo.frame = FrameLeft | FrameBottom;
    memo.frameWidth = 0.5;
    memo.fontName = QStringLiteral("宋体");
    memo.fontSize = 15;
    memo.bold = true;
    memo.underline = true;
    memo.color = QColor(0x12, 0x34, 0x56);
    // The alpha of 0x80 is lost if a colour is written with only six digits, so the comparison
    // catches that.
    memo.fill = QColor(0xff, 0xee, 0xdd, 0x80);
    memo.align = 10;
    memo.wordWrap = false;
    memo.bandAlign = BandAlign::Center;
    ReportObject line;
    line.kind = ObjectKind::Line;
    // A line may have a negative height: this one runs from 210 up to 206.75. The sign must
    // survive, although a memo with a negative width is refused.
    line.rect = QRectF(15, 210, 700, -3.25);
    ReportObject rect;
    rect.kind = ObjectKind::Rectangle;
    rect.rect = QRectF(15, 92, 100, 10);
    ReportObject picture;
    picture.kind = ObjectKind::Picture;
    picture.rect = QRectF(600, 152, 40, 20);
    picture.text = QStringLiteral("\"照片\"");
    ReportObject rich;
    rich.kind = ObjectKind::RichText;
    rich.rect = QRectF(20, 152, 200, 20);
    // The markup belongs to the text and must come back as characters, not be read as elements of
    // the layout.
    rich.text = QStringLiteral("<p><b>粗</b> [\"名称\"]</p>");
    ReportObject check;
    check.kind = ObjectKind::CheckBox;
    check.rect = QRectF(230, 152, 16, 16);
    check.text = QStringLiteral("[\"已付\"]");
    ReportObject shape;
    shape.kind = ObjectKind::Shape;
    shape.shape = ShapeType::RoundRect;
    shape.rect = QRectF(250, 152, 40, 20);
    shape.fill = QColor(Qt::yellow);
    ReportObject barcode;
    barcode.kind = ObjectKind::BarCode;
    barcode.barcode = BarcodeType::QrCode;
    barcode.rect = QRectF(300, 152, 20, 20);
    barcode.text = QStringLiteral("[\"编号\"]");
    ReportObject chart;
    chart.kind = ObjectKind::Chart;
    chart.chart = ChartType::Pie;
    chart.rect = QRectF(20, 55, 200, 20);
    chart.text = QStringLiteral("各城市金额");
    chart.dataSet = QStringLiteral("AfrDBDataset");
    chart.rowField = QStringLiteral("城市");
    chart.valueField = QStringLiteral("金额");
    // Starts as a copy of the chart and so keeps its rectangle, data set, row field and value
    // field; kind, chart type and text are replaced and the column field is added.
    ReportObject cross = chart;
    cross.kind = ObjectKind::CrossTab;
    cross.chart = ChartType::Bar;
    cross.text = QStringLiteral("城市\\月份");
    cross.columnField = QStringLiteral("月份");
    // Other tests pick objects by index from this list, so new kinds belong at the end.
    page.objects = {memo, line, rect, picture, rich, check, shape, barcode, chart, cross};
    // The second page is left at its defaults, to show that a page without bands or objects is
    // kept too.
    layout.pages = {page, ReportPage()};
    return layout;
}

void tst_ReportLayoutFile::everyKindReadsBackAsWritten()
{
    const ReportLayout layout = sample();
    const QByteArray xml = ReportLayoutFile::toXml(layout);
    const ReportLayout back = ReportLayoutFile::fromXml(xml);
    QCOMPARE(back.pages.size(), 2);
    // These two values are compared on their own first because a failing QCOMPARE prints both
    // sides, while the whole-layout check below can only say false.
    QCOMPARE(back.pages[0].objects[0].text, layout.pages[0].objects[0].text);
    QCOMPARE(back.pages[0].objects[0].fill, layout.pages[0].objects[0].fill);
    QVERIFY(back == layout);
    // The file is text a person can read.
    QVERIFY(xml.contains("<Band type=\"MasterData\""));
    // Kinds are stored as words, not as enum numbers, so reordering an enum does not change the
    // meaning of saved files. The spellings are part of the format.
    QVERIFY(xml.contains("shape=\"roundRect\""));
    QVERIFY(xml.contains("symbology=\"qr\""));
    QVERIFY(xml.contains("chartType=\"pie\""));
    // The Chinese characters must stand in the file as plain UTF-8, not as numeric character
    // references.
    QVERIFY(xml.contains("columnField=\"月份\""));
    QVERIFY(xml.contains(QStringLiteral("宋体").toUtf8()));
}

void tst_ReportLayoutFile::savedFileLoadsAndMissingFileIsRefused()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("报表.qrp"));
    ReportLayoutFile::save(sample(), path);
    QVERIFY(ReportLayoutFile::load(path) == sample());
    QVERIFY_THROWS_EXCEPTION(EReportError, ReportLayoutFile::load(dir.filePath(QStringLiteral("无.qrp"))));
    // Saving into a folder that does not exist must fail with an error; the folder is not created
    // on the way.
    QVERIFY_THROWS_EXCEPTION(EReportError, ReportLayoutFile::save(sample(), dir.filePath(QStringLiteral("无/报表.qrp"))));
}

void tst_ReportLayoutFile::brokenFilesAreRefused_data()
{
    QTest::addColumn<QByteArray>("xml");
    // An opened root and page, so that each row using it is valid up to the one thing it tests.
    const QByteArray page = "<QivReport version=\"1\"><Page>";
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("not xml") << QByteArray("TPF0\x01\x02");
    QTest::newRow("another root") << QByteArray("<Report/>");
    // Version 1 is read elsewhere in these tests; a number above what the reader knows is refused
    // rather than read in part.
    QTest::newRow("newer version") << QByteArray("<QivReport version=\"3\"/>");
    QTest::newRow("unclosed") << QByteArray(page + "<Memo left=\"1\">");
    QTest::newRow("unknown element") << QByteArray(page + "<Gauge/></Page></QivReport>");
    QTest::newRow("unknown shape") << QByteArray(page + "<Shape shape=\"star\"/></Page></QivReport>");
    QTest::newRow("unknown symbology") << QByteArray(page + "<BarCode symbology=\"pdf417\"/></Page></QivReport>");
    QTest::newRow("unknown chart") << QByteArray(page + "<Chart chartType=\"radar\"/></Page></QivReport>");
    QTest::newRow("unknown band") << QByteArray(page + "<Band type=\"Cross\"/></Page></QivReport>");
    QTest::newRow("negative width") << QByteArray(page + "<Memo width=\"-5\"/></Page></QivReport>");
    // Qt's conversion to double accepts "nan" as a number, so a successful conversion is not
    // enough to let a coordinate in.
    QTest::newRow("not a number") << QByteArray(page + "<Memo left=\"nan\"/></Page></QivReport>");
    // A finite double, but far outside any usable range; coordinates need a limit as well as a
    // valid number.
    QTest::newRow("huge coordinate") << QByteArray(page + "<Rect top=\"1e300\"/></Page></QivReport>");
    QTest::newRow("alignment") << QByteArray(page + "<Memo align=\"4\"/></Page></QivReport>");
    // One above 15, the value the first-version layout uses for its memo.
    QTest::newRow("frame") << QByteArray(page + "<Memo frame=\"16\"/></Page></QivReport>");
    // QColor itself would understand this name; the file format takes only the numeric form.
    QTest::newRow("colour") << QByteArray(page + "<Memo color=\"red\"/></Page></QivReport>");
    // Twelve digits are also valid for QColor, with 16 bits to a channel, so the length has to be
    // checked separately.
    QTest::newRow("deep colour") << QByteArray(page + "<Memo color=\"#ffffeeeedddd\"/></Page></QivReport>");
    QTest::newRow("paper") << QByteArray("<QivReport version=\"1\"><Page width=\"0\"/></QivReport>");
    // The margin is smaller than the paper and still refused, so it is not enough to check that it
    // lies below the width.
    QTest::newRow("margin beyond paper") << QByteArray("<QivReport version=\"1\"><Page width=\"100\" left=\"60\"/></QivReport>");
    QTest::newRow("element in memo") << QByteArray(page + "<Memo><b/></Memo></Page></QivReport>");
    QTest::newRow("second root") << QByteArray("<QivReport version=\"1\"/><QivReport version=\"1\"/>");
    // The loop runs up to and including kMaxPages and so makes one page more than is allowed, the
    // smallest number that must fail.
    QByteArray many = "<QivReport version=\"1\">";
    for (int i = 0; i <= ReportLayoutFile::kMaxPages; ++i)
        many += "<Page/>";
    QTest::newRow("too many pages") << QByteArray(many + "</QivReport>");
    // A few kilobytes that its own entity would make into megabytes of memo text.
    QTest::newRow("document type with an entity") << qiv::test::expandingEntityXml(page + "<Memo>", "</Memo></Page></QivReport>");
    // A document type is not allowed inside the root element. If it were taken, the 4000-character
    // entity used three times would make 12000 characters of memo text.
    QTest::newRow("document type inside the layout")
        << QByteArray(page + "<!DOCTYPE d [<!ENTITY e \"" + QByteArray(4000, 'x') + "\">]><Memo>&e;&e;&e;</Memo></Page></QivReport>");
}

void tst_ReportLayoutFile::brokenFilesAreRefused()
{
    QFETCH(QByteArray, xml);
    // Written out instead of using the throwing macro because the message is checked too. QFAIL
    // returns from the test, so its failure is not mistaken for the expected error.
    try {
        ReportLayoutFile::fromXml(xml);
        QFAIL("the file was read");
    } catch (const EReportError &e) {
        // The common opening shows that the refusal comes from reading the layout, in words meant
        // for the user.
        QVERIFY2(e.Message.startsWith(QStringLiteral("报表格式文件有错")), qPrintable(e.Message));
    }
}

void tst_ReportLayoutFile::firstVersionLayoutReadsAsBefore()
{
    // A layout saved before the newer objects existed.
    const QByteArray xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<QivReport version=\"1\">"
                           "<Page width=\"210\" height=\"297\" orientation=\"portrait\" left=\"10\" top=\"10\" right=\"10\" bottom=\"10\">"
                           "<Band type=\"MasterData\" top=\"150\" height=\"25\" dataset=\"AfrDBDataset\"/>"
                           "<Memo left=\"15\" top=\"150\" width=\"73\" height=\"25\" frame=\"15\" frameWidth=\"1\" font=\"宋体\" size=\"11\" "
                           "color=\"#ff000000\" align=\"10\" wrap=\"1\" bandAlign=\"none\">[&quot;编号&quot;]</Memo>"
                           "<Rect left=\"15\" top=\"155\" width=\"10\" height=\"10\"/></Page></QivReport>";
    const ReportLayout layout = ReportLayoutFile::fromXml(xml);
    QCOMPARE(layout.pages[0].objects.size(), 2);
    QCOMPARE(layout.pages[0].objects[0].kind, ObjectKind::Memo);
    // The &quot; references must be resolved while reading, so the memo holds real quotes.
    QCOMPARE(layout.pages[0].objects[0].text, QStringLiteral("[\"编号\"]"));
    QCOMPARE(layout.pages[0].objects[1].kind, ObjectKind::Rectangle);
    // Written again, the memo's element carries nothing it did not have.
    const QByteArray again = ReportLayoutFile::toXml(layout);
    QVERIFY(!again.contains("shape="));
    // Looks for an empty attribute only, because the band rightly carries a dataset with a value.
    QVERIFY(!again.contains("dataset=\"\""));
    QVERIFY(ReportLayoutFile::fromXml(again) == layout);
    // An attribute of another kind on a memo is not the memo's: it is not read, so the memo
    // writes back as it was read.
    QByteArray foreign = xml;
    // Only the memo has a bandAlign, so the replacement touches that one element; xml itself stays
    // as it was.
    foreign.replace("bandAlign=\"none\">", "bandAlign=\"none\" shape=\"ellipse\" dataset=\"甲\">");
    const ReportLayout read = ReportLayoutFile::fromXml(foreign);
    // Equality with the plain layout shows that both extra attributes were dropped, not stored
    // unseen in the memo.
    QVERIFY(read == layout);
    QVERIFY(ReportLayoutFile::fromXml(ReportLayoutFile::toXml(read)) == read);
}

void tst_ReportLayoutFile::objectsBelongToTheBandTheirTopLiesIn()
{
    // bandOf gives an index into the page's bands and goes by the object's top alone.
    const ReportPage page = sample().pages[0];
    QCOMPARE(page.bandOf(page.objects[0]), 0); // top 55 in the title 50..80
    QCOMPARE(page.bandOf(page.objects[2]), 1); // top 92 in the group header
    QCOMPARE(page.bandOf(page.objects[3]), 2); // top 152 in the data band
    ReportObject outside;
    outside.rect = QRectF(0, 130, 10, 10);
    // A top of 130 lies after the group header's end at 110 and before the data band at 150, so
    // the object belongs to no band and gets -1.
    QCOMPARE(page.bandOf(outside), -1);
}

void tst_ReportLayoutFile::aLinkInPlaceOfTheReportsFolderLeadsNowhere_data()
{
    // Both ways of resolving a path must refuse the link, the openat2 system call and the walk
    // through the folders, so the second is forced here even where the first is available.
    QTest::addColumn<bool>("walk");
    QTest::newRow("openat2") << false;
    QTest::newRow("walked") << true;
}

// A member renamed 报表/ of the shared data folder away and put a link to a colleague's folder in
// its place: the colleague's layout is neither read from there nor saved there.
void tst_ReportLayoutFile::aLinkInPlaceOfTheReportsFolderLeadsNowhere()
{
    QFETCH(bool, walk);
    // The setting outlives this test, and the check macros return early on failure, so a scope
    // guard resets it on every way out.
    qiv::text::resolveByWalk(walk);
    const auto back = qScopeGuard([] { qiv::text::resolveByWalk(false); });
    QTemporaryDir data;
    QTemporaryDir home;
    ReportLayout layout;
    layout.pages.append(ReportPage());
    // Saved by its direct path, before the link exists, so that there is a file which following
    // the link would reach.
    ReportLayoutFile::save(layout, home.filePath(QStringLiteral("打印用.qrp")));
    const QByteArray before = [&] {
        QFile f(home.filePath(QStringLiteral("打印用.qrp")));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    const QString reports = data.filePath(QStringLiteral("报表"));
    QCOMPARE(::symlink(QFile::encodeName(home.path()).constData(), QFile::encodeName(reports).constData()), 0);
    // Must stay alive while the layout is loaded and saved below. Being declared after the
    // temporary directory, it is released before that is removed.
    const qiv::text::HeldFolder held(data.path());
    QVERIFY(held.isHeld());
    const QString name = reports + QStringLiteral("/打印用.qrp");
    // Loading is tried first and then saving, both through the same name under the link.
    for (const bool saving : {false, true}) {
        try {
            if (saving)
                ReportLayoutFile::save(layout, name);
            else
                ReportLayoutFile::load(name);
            QFAIL("the layout went through the link");
        } catch (const EReportError &e) {
            // The message must name the symbolic link; an error about a file that can't be found
            // would not show that the link was noticed.
            QVERIFY2(e.Message.contains(QStringLiteral("符号链接")), qPrintable(e.Message));
        }
    }
    QFile f(home.filePath(QStringLiteral("打印用.qrp")));
    QVERIFY(f.open(QIODevice::ReadOnly));
    // After both attempts the colleague's file has its former bytes, and the listing below shows
    // that nothing was added beside it, not even a hidden temporary file.
    QCOMPARE(f.readAll(), before);
    QCOMPARE(QDir(home.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList{QStringLiteral("打印用.qrp")});
}

QTEST_MAIN(tst_ReportLayoutFile)
#include "tst_ReportLayoutFile.moc"
