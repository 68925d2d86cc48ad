/*
 * Checks how a design stage turns its tree of widgets into a component stream and back, and when
 * table and query cells keep such a stream as their layout. Expected bytes are put together by
 * hand, so saving is compared with the format itself and not only with what loading accepts. Most
 * stage tests start from the same three widgets or from the matching bytes. Each test gets a new
 * form and stage, while the class registry is shared by them all.
 */
#include "designer/stage/TDsnStage.h"

#include "core/HasLayout.h"
#include "core/TQueryTableCell.h"
#include "core/TTableCell.h"

#include "platform/text/Codec.h"
#include "platform/vcl/ClassRegistry.h"
#include "platform/vcl/EFilerError.h"
#include "platform/vcl/TReader.h"
#include "platform/vcl/TWriter.h"

#include <QtCore/QBuffer>
#include <QtCore/QTemporaryDir>
#include <QtTest/QTest>

// A designed control with a property of each kind a layout commonly holds.
class TStageBox : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(int Left MEMBER Left)
    Q_PROPERTY(QString Caption MEMBER Caption)
    Q_PROPERTY(bool Checked MEMBER Checked)
    Q_PROPERTY(TStageBox *Buddy MEMBER Buddy)
public:
    Q_INVOKABLE explicit TStageBox(QWidget *parent = nullptr) : QWidget(parent) {}
    // A property still at its default is left out of the stream: Edit1 keeps Left at 0 and has no
    // Left entry in the golden bytes. Changing these defaults changes the expected layout.
    int Left = 0;
    QString Caption;
    bool Checked = false;
    // Not owned. The stream holds the target's object name, so loading has to turn that name back
    // into a pointer.
    TStageBox *Buddy = nullptr;
};

// Adds no properties. Its own class name shows that the stream keeps the real class, and findChild
// can pick it out among plain boxes.
class TStageEdit : public TStageBox
{
    Q_OBJECT
public:
    Q_INVOKABLE explicit TStageEdit(QWidget *parent = nullptr) : TStageBox(parent) {}
};

namespace {

// Short string: one length byte, then the characters, so "Left" becomes 04 4C 65 66 74. The single
// byte limits the text to 255 characters.
QByteArray s(const char *latin1)
{
    return QByteArray(1, char(qstrlen(latin1))) + QByteArray(latin1);
}

QByteArray ansiStr(const QString &text)
{
    // Convert first, then measure: the length byte counts encoded bytes, and a Chinese character
    // takes more than one.
    const QByteArray bytes = qiv::text::toAnsi(text);
    return QByteArray(1, char(bytes.size())) + bytes;
}

// Panel1 (a box holding Edit1) and Label1, written with the form as root: by hand from the
// component-stream format, so a change of the writer shows here.
QByteArray goldenLayout()
{
    // Each component is a signature, class name, object name, properties closed by a zero, then
    // children closed by a zero. Edit1 is nested and carries no signature of its own. Integers
    // take the smallest form that fits: 16 is 02 10, while 300 is 03 2C 01, low byte first
    // (0x012C). The last zero closes the whole layout.
    return QByteArray("TPF0") + s("TStageBox") + s("Panel1")
        + s("Left") + QByteArray::fromHex("02 10")
        + s("Caption") + QByteArray::fromHex("06") + ansiStr(QStringLiteral("客户资料"))
        + QByteArray::fromHex("00")
        /**/ + s("TStageEdit") + s("Edit1")
        /**/ + s("Caption") + QByteArray::fromHex("06") + ansiStr(QStringLiteral("姓名'张三'"))
        /**/ + s("Checked") + QByteArray::fromHex("09")
        /**/ + s("Buddy") + QByteArray::fromHex("07") + s("Label1")
        /**/ + QByteArray::fromHex("00 00")
        + QByteArray::fromHex("00")
        + QByteArray("TPF0") + s("TStageBox") + s("Label1")
        + s("Left") + QByteArray::fromHex("03 2C 01")
        + QByteArray::fromHex("00 00")
        + QByteArray::fromHex("00");
}

// The cell's stream read back into another cell, which must take all of it.
template <class Cell>
void storeAndLoad(Cell &cell, Cell &back)
{
    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    TWriter writer(&buffer);
    cell.Store(writer);
    // Writing left the position at the end, so without this the reader would find nothing.
    buffer.seek(0);
    TReader reader(&buffer);
    back.Load(reader);
    // Bytes left over would mean that Load and Store disagree about the fields.
    QVERIFY(reader.atEnd());
}

} // namespace

class tst_TDsnStage : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void hasLayoutNeedsMoreThanTenBytes_data();
    void hasLayoutNeedsMoreThanTenBytes();
    void cellsStoreOnlyLayouts_data();
    void cellsStoreOnlyLayouts();
    void detailQueryCellStoresNoLayoutSize();
    void savesGoldenLayout();
    void loadsGoldenLayoutAndSavesItAgain();
    void emptyStageIsOneZeroByte();
    void loadReadsFromStreamStart();
    void loadedNameTakenOutsideStageGetsFreeName();
    void unknownPropertyIsSkipped();
    void loadingAndLoadedEventsFireForEveryComponent();
    void damagedLayoutRaisesAndKeepsWhatWasRead();
    void fileRoundTripAndUnreadableFile();
    void withoutControllerCommandsDoNothing();

private:
    void build();
    qiv::vcl::ClassRegistry m_registry;
    QWidget *m_form = nullptr;
    TDsnStage *m_stage = nullptr;
};

void tst_TDsnStage::init()
{
    // init runs before every test and data row, but the registry lives as long as the test object,
    // so the classes are registered only the first time.
    if (!m_registry.FindClass(u"TStageBox")) {
        m_registry.RegisterClass<TStageBox, QWidget>();
        m_registry.RegisterClass<TStageEdit, QWidget>();
    }
    m_form = new QWidget;
    m_form->setObjectName(QStringLiteral("fmEntry"));
    m_stage = new TDsnStage(m_form);
    m_stage->setObjectName(QStringLiteral("DsnStage1"));
    m_stage->setClassRegistry(&m_registry);
}

void tst_TDsnStage::cleanup()
{
    // The stage is a child of the form, and designed widgets are children of the stage, so this
    // one delete frees them all.
    delete m_form;
    m_form = nullptr;
    m_stage = nullptr;
}

// Creation order matters: Panel1 comes before Label1 among the stage's children and so in the
// saved bytes.
void tst_TDsnStage::build()
{
    auto *panel = new TStageBox(m_stage);
    panel->setObjectName(QStringLiteral("Panel1"));
    panel->Left = 16;
    panel->Caption = QStringLiteral("客户资料");
    auto *edit = new TStageEdit(panel);
    edit->setObjectName(QStringLiteral("Edit1"));
    edit->Caption = QStringLiteral("姓名'张三'");
    edit->Checked = true;
    auto *label = new TStageBox(m_stage);
    label->setObjectName(QStringLiteral("Label1"));
    label->Left = 300;
    // Points forward: Edit1 is written before Label1, so a loader meets the name before the widget
    // exists.
    edit->Buddy = label;
}

void tst_TDsnStage::hasLayoutNeedsMoreThanTenBytes_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<bool>("layout");
    QTest::newRow("empty") << 0 << false;
    QTest::newRow("empty stage") << 1 << false;
    QTest::newRow("9 bytes") << 9 << false;
    // The limit itself: 10 bytes is still no layout, 11 is.
    QTest::newRow("10 bytes") << 10 << false;
    QTest::newRow("11 bytes") << 11 << true;
}

void tst_TDsnStage::hasLayoutNeedsMoreThanTenBytes()
{
    QFETCH(int, size);
    QFETCH(bool, layout);
    QCOMPARE(qiv::core::hasLayout(QByteArray(size, 'x')), layout);
    // The overload taking only a size must give the same answer as the one taking the bytes.
    QCOMPARE(qiv::core::hasLayout(qint64(size)), layout);
}

void tst_TDsnStage::cellsStoreOnlyLayouts_data()
{
    hasLayoutNeedsMoreThanTenBytes_data();
}

// Both cells that carry a layout keep it through their stream by the same rule.
void tst_TDsnStage::cellsStoreOnlyLayouts()
{
    QFETCH(int, size);
    QFETCH(bool, layout);
    const QByteArray design(size, 'L');
    TTableCell table;
    table.SetDESIGNSTREAM(design);
    TTableCell tableBack;
    storeAndLoad(table, tableBack);
    // A design of 10 bytes or fewer comes back empty; one of 11 comes back whole.
    QCOMPARE(tableBack.DESIGNSTREAM(), layout ? design : QByteArray());

    TQueryTableCell query;
    query.SetDESIGNSTREAM(design);
    TQueryTableCell queryBack;
    storeAndLoad(query, queryBack);
    QCOMPARE(queryBack.DESIGNSTREAM(), layout ? design : QByteArray());
}

// The detail flag is set by the form after loading: a reader that does not know it yet must not
// take the query part for a layout.
void tst_TDsnStage::detailQueryCellStoresNoLayoutSize()
{
    TQueryTableCell cell;
    // 40 bytes is well over the limit, so only the detail flag can keep this design from being
    // read back as a layout.
    cell.SetDESIGNSTREAM(QByteArray(40, 'L'));
    cell.SetISMASTERDETAIL(true);
    cell.SetMEMO(QStringLiteral("明细查询"));
    TQueryTableCell back;
    storeAndLoad(cell, back);
    QVERIFY(back.DESIGNSTREAM().isEmpty());
    QCOMPARE(back.MEMO(), QStringLiteral("明细查询"));
}

void tst_TDsnStage::savesGoldenLayout()
{
    build();
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    m_stage->SaveToStream(buffer);
    QCOMPARE(buffer.data().toHex(' '), goldenLayout().toHex(' '));
}

void tst_TDsnStage::loadsGoldenLayoutAndSavesItAgain()
{
    // Whatever the stage held goes.
    (new TStageBox(m_stage))->setObjectName(QStringLiteral("Old1"));
    QByteArray golden = goldenLayout();
    QBuffer in(&golden);
    in.open(QIODevice::ReadOnly);
    m_stage->LoadFromStream(in);

    QVERIFY(!m_form->findChild<QWidget *>(QStringLiteral("Old1")));
    // Direct children only, in creation order, so Edit1 inside Panel1 is not counted.
    const QList<QWidget *> top = m_stage->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
    QCOMPARE(top.size(), 2);
    auto *panel = qobject_cast<TStageBox *>(top[0]);
    auto *label = qobject_cast<TStageBox *>(top[1]);
    QVERIFY(panel && label);
    QCOMPARE(panel->objectName(), QStringLiteral("Panel1"));
    QCOMPARE(panel->Caption, QStringLiteral("客户资料"));
    auto *edit = panel->findChild<TStageEdit *>(QStringLiteral("Edit1"));
    QVERIFY(edit);
    QCOMPARE(edit->Caption, QStringLiteral("姓名'张三'"));
    QVERIFY(edit->Checked);
    // Label1 follows Edit1 in the stream, so this passes only if references are resolved after
    // their targets have been read.
    QCOMPARE(edit->Buddy, label);
    QCOMPARE(label->Left, 300);

    QBuffer out;
    out.open(QIODevice::WriteOnly);
    m_stage->SaveToStream(out);
    QCOMPARE(out.data(), goldenLayout());
}

void tst_TDsnStage::emptyStageIsOneZeroByte()
{
    QBuffer out;
    out.open(QIODevice::ReadWrite);
    m_stage->SaveToStream(out);
    QCOMPARE(out.data(), QByteArray(1, '\0'));
    // Fill the stage again, so that the empty result below can only come from the load clearing
    // it.
    build();
    m_stage->LoadFromStream(out);
    QVERIFY(m_stage->findChildren<QWidget *>().isEmpty());
}

void tst_TDsnStage::loadReadsFromStreamStart()
{
    build();
    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    m_stage->SaveToStream(buffer);
    // The position is at the end, so the load below succeeds only if it rewinds the stream itself.
    QVERIFY(buffer.atEnd());
    m_stage->LoadFromStream(buffer);
    // Panel1, Edit1 and Label1. If the load had not removed the old widgets, there would be six.
    QCOMPARE(m_stage->findChildren<QWidget *>().size(), 3);
}

void tst_TDsnStage::loadedNameTakenOutsideStageGetsFreeName()
{
    auto *outside = new TStageEdit(m_form);
    // Differs from the stream's Edit1 only in case, and still counts as the same name.
    outside->setObjectName(QStringLiteral("edit1"));
    auto *taken = new TStageEdit(m_form);
    taken->setObjectName(QStringLiteral("StageEdit1"));
    QByteArray golden = goldenLayout();
    QBuffer in(&golden);
    in.open(QIODevice::ReadOnly);
    m_stage->LoadFromStream(in);
    auto *loaded = m_stage->findChild<TStageEdit *>();
    QVERIFY(loaded);
    // The new name is the class name without its leading T plus the first free number: StageEdit1
    // is taken on the form, so 2 is used.
    QCOMPARE(loaded->objectName(), QStringLiteral("StageEdit2"));
    QCOMPARE(outside->objectName(), QStringLiteral("edit1"));
}

void tst_TDsnStage::unknownPropertyIsSkipped()
{
    // OnClick and Gone do not exist on the box, and Left holds a string where a number belongs.
    // Caption comes last on purpose: it is read correctly only if each skipped value was consumed
    // in full.
    const QByteArray layout = QByteArray("TPF0") + s("TStageBox") + s("Box1")
        + s("OnClick") + QByteArray::fromHex("07") + s("Box1Click")
        + s("Gone") + QByteArray::fromHex("06") + s("old")
        + s("Left") + QByteArray::fromHex("06") + s("wrong kind")
        + s("Caption") + QByteArray::fromHex("06") + ansiStr(QStringLiteral("留下"))
        + QByteArray::fromHex("00 00 00");
    QByteArray bytes = layout;
    QBuffer in(&bytes);
    in.open(QIODevice::ReadOnly);
    m_stage->LoadFromStream(in);
    auto *box = m_stage->findChild<TStageBox *>(QStringLiteral("Box1"));
    QVERIFY(box);
    QCOMPARE(box->Left, 0);
    QCOMPARE(box->Caption, QStringLiteral("留下"));
}

void tst_TDsnStage::loadingAndLoadedEventsFireForEveryComponent()
{
    QStringList loading;
    QStringList loaded;
    m_stage->OnControlLoading = [&](QObject *sender, QObject *component) {
        QCOMPARE(sender, m_stage);
        loading << component->objectName();
    };
    m_stage->OnControlLoaded = [&](QObject *, QObject *component) { loaded << component->objectName(); };
    QByteArray golden = goldenLayout();
    QBuffer in(&golden);
    in.open(QIODevice::ReadOnly);
    m_stage->LoadFromStream(in);
    // Stream order, parent before child. The names are already set when the event fires.
    QCOMPARE(loading, (QStringList{QStringLiteral("Panel1"), QStringLiteral("Edit1"), QStringLiteral("Label1")}));
    // Loaded comes later, from the event queue, once the whole layout is there.
    QVERIFY(loaded.isEmpty());
    // Runs the event loop until the queued calls arrive, in the same order as the loading events.
    QTRY_COMPARE(loaded, loading);
}

void tst_TDsnStage::damagedLayoutRaisesAndKeepsWhatWasRead()
{
    const QByteArray good = QByteArray("TPF0") + s("TStageBox") + s("Box1") + QByteArray::fromHex("00 00");
    // Three kinds of damage after a complete Box1: a wrong signature, an unregistered class, and a
    // stream that ends before Box2's property list is closed.
    const QList<QByteArray> damaged{
        good + "TPF1" + s("TStageBox") + s("Box2") + QByteArray::fromHex("00 00 00"),
        good + "TPF0" + s("TNoSuchClass") + s("Box2") + QByteArray::fromHex("00 00 00"),
        good + "TPF0" + s("TStageBox") + s("Box2"),
    };
    // A copy for each round, because QBuffer needs a QByteArray it can modify and the list is
    // const.
    for (QByteArray bytes : damaged) {
        QBuffer in(&bytes);
        in.open(QIODevice::ReadOnly);
        QVERIFY_THROWS_EXCEPTION(EFilerError, m_stage->LoadFromStream(in));
        QVERIFY(m_stage->findChild<TStageBox *>(QStringLiteral("Box1")));
        // In the third case Box2's class and name were readable, yet the half-read component must
        // not stay on the stage.
        QVERIFY(!m_stage->findChild<TStageBox *>(QStringLiteral("Box2")));
    }
}

void tst_TDsnStage::fileRoundTripAndUnreadableFile()
{
    QTemporaryDir dir;
    build();
    const QString file = dir.filePath(QStringLiteral("布局.dsn"));
    m_stage->SaveToFile(file);
    m_stage->LoadFromFile(file);
    QCOMPARE(m_stage->findChildren<QWidget *>().size(), 3);
    const QString missing = dir.filePath(QStringLiteral("无.dsn"));
    try {
        m_stage->LoadFromFile(missing);
        // Reached only if nothing was thrown; without it, a load that quietly ignored the missing
        // file would pass.
        QFAIL("a missing file loaded");
    } catch (const EReadError &e) {
        QCOMPARE(e.Message, missing + QStringLiteral(" can not be read"));
    }
}

void tst_TDsnStage::withoutControllerCommandsDoNothing()
{
    build();
    m_stage->Cut();
    m_stage->Delete();
    m_stage->Paste();
    // The Delete key must be as harmless as the direct calls above.
    QTest::keyClick(m_stage, Qt::Key_Delete);
    QCOMPARE(m_stage->findChildren<QWidget *>().size(), 3);
    // Without a controller the count is -1, not 0, so a caller must not take it for an empty
    // selection.
    QCOMPARE(m_stage->TargetsCount(), -1);
    QCOMPARE(m_stage->Targets(0), nullptr);
    QVERIFY(!m_stage->CanCopy());
    QVERIFY(!m_stage->CanPaste());
    QVERIFY(!m_stage->Designing());
    // The rubber band exists with its default settings even when there is no controller.
    QCOMPARE(m_stage->Rubberband()->Color(), 0x808080);
    QCOMPARE(m_stage->Rubberband()->PenWidth(), 2);
    QCOMPARE(m_stage->Rubberband()->MoveWidth(), 8);
}

// Creates the application object that widgets need before running the tests. The moc include
// follows because Q_OBJECT classes are defined in this source file.
QTEST_MAIN(tst_TDsnStage)
#include "tst_TDsnStage.moc"
