/*
 * Checks how table cells and user-defined cells are stored, read back and designed. The stream
 * tests fill a cell, compare its bytes with a named golden stream, load them into a fresh cell and
 * count what was consumed; older layouts are built by cutting the plain trailer off a stored cell
 * and appending another tail. The design tests replace the dialogs with a recording host and the
 * template forms with TFixForm, then check which of them ran and whether the cell reported a
 * change. Database mode, registered templates, form hooks and the host are global, so they are put
 * back around each test.
 */
#include "tests/core/CellFixtures_helper.h"
#include "tests/core/ModalDriver_helper.h"
#include "tests/core/QueryCellFixtures_helper.h"

#include "core/EntryFormLayout.h"
#include "core/GlobalState.h"
#include "core/TADOCellTable.h"
#include "core/TEvent.h"
#include "core/TFieldProp.h"
#include "core/TTableCell.h"
#include "core/TUserDefinedCell.h"
#include "core/TableCellHost.h"
#include "core/TfrmInput.h"

#include "platform/data/TField.h"
#include "platform/data/TTable.h"
#include "platform/vcl/TWriter.h"

#include <QtCore/QBuffer>
#include <QtTest/QTest>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QLabel>
#include <QtWidgets/QListWidget>

using qiv::test::goldenStream;
using qiv::test::loadCell;
using qiv::test::onModal;
using qiv::test::storedCell;

// QTest passes data columns through Qt's meta-type system, so the enum has to be declared before
// addColumn and QFETCH use it. The macro must stand at global scope, outside the namespace below.
Q_DECLARE_METATYPE(TUserCellType)

namespace {

// The form layout's bytes are opaque to the cell: any bytes, a zero byte among them.
QByteArray layoutOf(int size)
{
    // layoutOf(40) is one zero byte and then 39 times 'L', so code that treated the layout as a C
    // string would lose it at once. Size 0 must skip the assignment because an empty array has no
    // byte 0.
    QByteArray bytes(size, 'L');
    if (size > 0)
        bytes[0] = '\0';
    return bytes;
}

// Values as a writer puts them, for streams of older layouts.
QByteArray written(const std::function<void(TWriter &)> &write)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        // The inner block destroys the writer before the buffer is read, so anything it still puts
        // out on destruction is included in the result.
        TWriter writer(&buffer);
        write(writer);
    }
    return buffer.data();
}

// The end of a stream of a cell without layout and template properties: layout size 0, the
// mark 10 and False.
const QByteArray kPlainTrailer = written([](TWriter &w) {
    w.WriteInteger(0);
    w.WriteInteger(10);
    w.WriteBoolean(false);
});

// A cell with everything of its own part set.
void fillCell(TTableCell &cell)
{
    cell.SetCELLID(7);
    cell.SetDataSetName(QStringLiteral("商品"));
    cell.SetISMAIL(true);
    cell.SetFILTER(QStringLiteral("价格>10"));
    cell.SetINDEXFIELDS(QStringLiteral("code;name"));
    cell.SetTEMPLATE(QStringLiteral("浏览编辑"));
    auto *code = new TFieldProp(QStringLiteral("code"));
    auto *price = new TFieldProp(QStringLiteral("price"));
    price->SetVISIBLE(false);
    price->SetEVENTNAME(QStringLiteral("OnPrice"));
    // The order matters to the reader test: "code" becomes index 0 and "price" index 1, and
    // GetProp(1) is later expected to be the hidden one with the event name.
    cell.FIELDPROPS()->AddProp(code);
    cell.FIELDPROPS()->AddProp(price);
    TEvent event(QStringLiteral("OnFormCreate"));
    event.SetText(QStringLiteral("begin end;"));
    cell.UpdateEvent(event, QString());
    // Forty bytes is above the limit of ten, so the layout's bytes go into the stream; a shorter
    // one would be stored as size 0 and could not be compared after loading.
    cell.SetDESIGNSTREAM(layoutOf(40));
    cell.SetTEMPLATEPROPS(QByteArray::fromHex("00ff0102"));
}

// The records of a table-cell host installed for the fixture's lifetime.
struct RecordingTableHost
{
    RecordingTableHost()
    {
        qiv::core::TableCellHost h;
        h.executeCellDesignDlg = [this](TTableCell &, bool shown, TSeSkinEngine *skin) {
            calls << QStringLiteral("cell:%1").arg(shown);
            skins << skin;
            return result;
        };
        h.executeDetailCellDesignDlg = [this](TTableCell &, bool shown, TSeSkinEngine *skin) {
            calls << QStringLiteral("detail:%1").arg(shown);
            skins << skin;
            return result;
        };
        qiv::core::setTableCellHost(std::move(h));
    }
    // The installed lambdas hold this, so an empty host has to replace them before the object
    // goes. Copying is disabled for the same reason: a copy's destructor would uninstall the host
    // while the first object is still in use.
    ~RecordingTableHost() { qiv::core::setTableCellHost({}); }
    RecordingTableHost(const RecordingTableHost &) = delete;
    RecordingTableHost &operator=(const RecordingTableHost &) = delete;

    QStringList calls;
    QList<TSeSkinEngine *> skins;
    bool result = false;
};

} // namespace

// QTest runs the private slots as tests, taking the rows of a test from the slot with the same
// name plus _data. init and cleanup run around every single row, not just around each function.
class tst_TTableCell : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void tableCellStreamIsGolden();
    void userDefinedCellStreamIsGolden();
    void layoutSizeCases_data();
    void layoutSizeCases();
    void olderStreamsRead_data();
    void olderStreamsRead();
    void datasetFollowsNameAndIndex_data();
    void datasetFollowsNameAndIndex();
    void fieldDeletedRemovesEveryPropOfThatName();
    void formClassFollowsTemplate_data();
    void formClassFollowsTemplate();
    void designAsksTheDialogOfTheCellsKind_data();
    void designAsksTheDialogOfTheCellsKind();
    void userDefinedDesignByKind_data();
    void userDefinedDesignByKind();
    void webDesignTakesAddresses_data();
    void webDesignTakesAddresses();
    void onlyEmptyEntryFormLaysOutFields_data();
    void onlyEmptyEntryFormLaysOutFields();
};

void tst_TTableCell::init()
{
    // Resetting here instead of at the end of a test matters because a failed QCOMPARE returns at
    // once and would leave the ADO mode switched on for the next row.
    appDatabases().UseADO = false;
    TFixForm::prepareResult = 1;
    // An earlier test's lambda refers to that test's local variables, so it must not survive into
    // the next one.
    TFixForm::onExecute = nullptr;
}

void tst_TTableCell::cleanup()
{
    // An empty class replaces each template the tests register. A test that registers a further
    // name has to add it to this list, or the registration stays for later tests.
    for (const QString &name : {QStringLiteral("浏览编辑"), QStringLiteral("导航编辑"), QStringLiteral("自定义窗体"),
                                QStringLiteral("电子邮件"), QStringLiteral("我的模板")})
        RegisterTableTemplate(name, {});
    // No event loop runs between tests, so objects released with deleteLater would stay alive.
    // Asking for DeferredDelete events explicitly destroys them now.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void tst_TTableCell::tableCellStreamIsGolden()
{
    TTableCell cell;
    fillCell(cell);
    const QByteArray bytes = storedCell(cell);
    // Both sides are compared as spaced hex, so a failure prints readable bytes instead of raw
    // binary.
    QCOMPARE(bytes.toHex(' '), goldenStream(QStringLiteral("tablecell.bin"), bytes).toHex(' '));

    TTableCell back;
    qint64 consumed = 0;
    loadCell(back, bytes, &consumed);
    // Equal counts show that the reader stops exactly at the end of the cell's own data; a cell
    // followed by other data depends on that.
    QCOMPARE(consumed, bytes.size());
    QCOMPARE(back.GetDataSetName(), QStringLiteral("商品"));
    QVERIFY(back.ISMAIL());
    QCOMPARE(back.FILTER(), QStringLiteral("价格>10"));
    QCOMPARE(back.INDEXFIELDS(), QStringLiteral("code;name"));
    QCOMPARE(back.TEMPLATE(), QStringLiteral("浏览编辑"));
    QCOMPARE(back.FIELDPROPS()->Count(), 2);
    QCOMPARE(back.FIELDPROPS()->GetProp(1)->EVENTNAME(), QStringLiteral("OnPrice"));
    QVERIFY(!back.FIELDPROPS()->GetProp(1)->VISIBLE());
    QVERIFY(back.GetCreatedEvent(QStringLiteral("OnFormCreate")));
    QCOMPARE(back.DESIGNSTREAM(), layoutOf(40));
    QCOMPARE(back.TEMPLATEPROPS(), QByteArray::fromHex("00ff0102"));
    // Storing the loaded cell again catches values that the single checks above leave out, such as
    // the cell number or the event's text.
    QCOMPARE(storedCell(back).toHex(' '), bytes.toHex(' '));
}

void tst_TTableCell::userDefinedCellStreamIsGolden()
{
    TUserDefinedCell cell;
    // A new cell has no kind until one is set; this has to be checked before SetCELLTYPE below.
    QCOMPARE(cell.CELLTYPE(), ct_Unknow);
    fillCell(cell);
    cell.URLLIST = QStringList{QStringLiteral("http://example.com/"), QStringLiteral("file:///srv/文档")};
    cell.SetCELLTYPE(ct_EMail);
    const QByteArray bytes = storedCell(cell);
    QCOMPARE(bytes.toHex(' '), goldenStream(QStringLiteral("userdefinedcell.bin"), bytes).toHex(' '));
    // The table cell's part, the addresses and one raw byte with the kind.
    TTableCell table;
    fillCell(table);
    const QByteArray tablePart = storedCell(table);
    QVERIFY(bytes.startsWith(tablePart));
    // The kind is the very last byte, written without a type tag, so the enum's numeric value is
    // part of the stored format and must not be renumbered.
    QCOMPARE(bytes.back(), char(ct_EMail));

    TUserDefinedCell back;
    qint64 consumed = 0;
    loadCell(back, bytes, &consumed);
    QCOMPARE(consumed, bytes.size());
    QCOMPARE(back.URLLIST, cell.URLLIST);
    QCOMPARE(back.CELLTYPE(), ct_EMail);
    QCOMPARE(back.TEMPLATEPROPS(), cell.TEMPLATEPROPS());
    QCOMPARE(storedCell(back).toHex(' '), bytes.toHex(' '));
}

void tst_TTableCell::layoutSizeCases_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<bool>("detail");
    QTest::addColumn<bool>("kept"); // the layout's bytes are in the stream

    // The sizes sit on both sides of the limit: 10 is not kept and 11 is. A detail cell's layout
    // is not kept at any of the four sizes, so its row for 500 expects size 0 as well.
    for (const int size : {0, 10, 11, 500}) {
        for (const bool detail : {false, true}) {
            QTest::addRow("%d%s", size, detail ? " detail" : "") << size << detail << (size > 10 && !detail);
        }
    }
}

void tst_TTableCell::layoutSizeCases()
{
    QFETCH(int, size);
    QFETCH(bool, detail);
    QFETCH(bool, kept);
    TTableCell cell;
    cell.SetCELLID(3);
    cell.SetISMASTERDETAIL(detail);
    cell.SetDESIGNSTREAM(layoutOf(size));
    const QByteArray bytes = storedCell(cell);
    const QString file = QStringLiteral("tablecell-layout-%1%2.bin").arg(size).arg(detail ? "-detail" : "");
    QCOMPARE(bytes.toHex(' '), goldenStream(file, bytes).toHex(' '));

    // A size is written only with its bytes: a stream without them says 0.
    TTableCell empty;
    empty.SetCELLID(3);
    const QByteArray plain = storedCell(empty);
    // For a plain cell of size 11 the block is the integer 11 and eleven bytes; for size 10, or
    // any detail cell here, it is just the integer 0.
    const QByteArray layoutBlock = written([&](TWriter &w) { w.WriteInteger(kept ? size : 0); })
                                   + (kept ? layoutOf(size) : QByteArray());
    // The expected stream is the empty cell's up to its trailer, then the layout block, then the
    // rest of the trailer. The integer 0 takes two bytes, so mid(2) drops the old size and leaves
    // the mark 10 and False.
    QCOMPARE(bytes.toHex(' '), (plain.chopped(kPlainTrailer.size()) + layoutBlock + kPlainTrailer.mid(2)).toHex(' '));

    // Read back, the whole stream is taken and the layout is kept only where it was written; a
    // stream without layout bytes reads alike into a cell of either kind.
    for (const bool readAsDetail : {false, !kept}) {
        TTableCell back;
        back.SetISMASTERDETAIL(readAsDetail);
        qint64 consumed = 0;
        loadCell(back, bytes, &consumed);
        QCOMPARE(consumed, bytes.size());
        QCOMPARE(back.DESIGNSTREAM(), kept && !readAsDetail ? layoutOf(size) : QByteArray());
        QCOMPARE(back.GetCellID(), 3);
    }
}

void tst_TTableCell::olderStreamsRead_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("detail");
    QTest::addColumn<QByteArray>("tail"); // after the event block
    QTest::addColumn<int>("unread"); // bytes the cell leaves after its part
    QTest::addColumn<QByteArray>("templateProps");

    // A template-property block is the mark 10, True, the length 3 and then three raw bytes; with
    // False after the mark, as in the plain trailer, nothing follows.
    const QByteArray props = written([](TWriter &w) {
        w.WriteInteger(10);
        w.WriteBoolean(true);
        w.WriteInteger(3);
        w.Write("abc", 3);
    });
    const auto sizeOnly = [](int size) { return written([=](TWriter &w) { w.WriteInteger(size); }); };
    // Detail cells wrote their layout's size without its bytes.
    QTest::newRow("detail size without bytes") << QStringLiteral("tablecell-old-detail-500.bin") << true
                                               << sizeOnly(500) + props << 0 << QByteArray("abc");
    QTest::newRow("ten bytes written as size only") << QStringLiteral("tablecell-old-10.bin") << false
                                                    << sizeOnly(10) + props << 0 << QByteArray("abc");
    // Before template properties were kept, the stream ended after the layout.
    QTest::newRow("ends after layout") << QStringLiteral("tablecell-old-no-props.bin") << false << sizeOnly(0) << 0
                                       << QByteArray();
    QTest::newRow("detail ends after size") << QStringLiteral("tablecell-old-detail-no-props.bin") << true
                                            << sizeOnly(500) << 0 << QByteArray();
    // What follows the cell's part is left to its reader when it is not a template-property block.
    const QByteArray other = written([](TWriter &w) { w.WriteString(QStringLiteral("next")); });
    // The reader has to look at the next value to see whether the mark is there, and must leave it
    // unread if not. The count of consumed bytes is therefore expected to fall short by exactly
    // the size of this string.
    QTest::newRow("other data follows") << QStringLiteral("tablecell-old-followed.bin") << false << sizeOnly(0) + other
                                        << int(other.size()) << QByteArray();
}

void tst_TTableCell::olderStreamsRead()
{
    QFETCH(QString, file);
    QFETCH(bool, detail);
    QFETCH(QByteArray, tail);
    QFETCH(int, unread);
    QFETCH(QByteArray, templateProps);
    TTableCell source;
    source.SetCELLID(5);
    source.SetTEMPLATE(QStringLiteral("我的模板"));
    const QByteArray plain = storedCell(source);
    // Guards the cut below: if the trailer's form ever changed, chopping its length would remove
    // bytes of another part and the made streams would be meaningless.
    QVERIFY(plain.endsWith(kPlainTrailer));
    const QByteArray made = plain.chopped(kPlainTrailer.size()) + tail;
    const QByteArray bytes = goldenStream(file, made);
    QCOMPARE(bytes.toHex(' '), made.toHex(' '));

    TTableCell back;
    back.SetISMASTERDETAIL(detail);
    // The cell starts with a layout on purpose. No row's tail holds layout bytes, so a size of 0,
    // 10 or 500 alone must neither clear this layout nor make the reader take the following bytes
    // as one.
    back.SetDESIGNSTREAM(layoutOf(500));
    qint64 consumed = 0;
    loadCell(back, bytes, &consumed);
    QCOMPARE(consumed, bytes.size() - unread);
    QCOMPARE(back.TEMPLATE(), QStringLiteral("我的模板"));
    QCOMPARE(back.TEMPLATEPROPS(), templateProps);
    // A detail cell keeps the layout its master gave it.
    QCOMPARE(back.DESIGNSTREAM(), layoutOf(500));
}

void tst_TTableCell::datasetFollowsNameAndIndex_data()
{
    QTest::addColumn<bool>("ado");
    QTest::newRow("engine") << false;
    QTest::newRow("ado") << true;
}

void tst_TTableCell::datasetFollowsNameAndIndex()
{
    QFETCH(bool, ado);
    // Set before the cell exists, so that whichever moment the cell picks its dataset class, it
    // sees the chosen mode.
    appDatabases().UseADO = ado;
    TTableCell cell;
    cell.SetINDEXFIELDS(QStringLiteral("id"));
    cell.SetDataSetName(QStringLiteral("orders"));
    TDataSet *dataSet = cell.DATASET();
    QCOMPARE(dataSet->objectName(), QStringLiteral("MainTable"));
    QCOMPARE(dataSet->property("TableName").toString(), QStringLiteral("orders"));
    // The index fields were given before the dataset name, so this checks that naming the dataset
    // does not lose an index set earlier.
    QCOMPARE(dataSet->property("IndexFieldNames").toString(), QStringLiteral("id"));
    QCOMPARE(cell.INDEXFIELDS(), QStringLiteral("id"));
    // Exactly one of these two holds per row: in ADO mode the dataset is a TADOCellTable and
    // Table() is null, otherwise Table() is set and the cast fails.
    QCOMPARE(bool(qobject_cast<TADOCellTable *>(dataSet)), ado);
    QCOMPARE(bool(cell.Table()), !ado);
    // Default fields means an empty property list: adding a single property ends it and clearing
    // the list brings it back.
    QVERIFY(cell.DefaultFields());
    cell.FIELDPROPS()->AddProp(new TFieldProp(QStringLiteral("id")));
    QVERIFY(!cell.DefaultFields());
    cell.ClearFieldProps();
    QVERIFY(cell.DefaultFields());
    QVERIFY(cell.runsFormEvents());
}

void tst_TTableCell::fieldDeletedRemovesEveryPropOfThatName()
{
    TTableCell cell;
    for (const char *name : {"Code", "name", "CODE", "price"})
        cell.FIELDPROPS()->AddProp(new TFieldProp(QLatin1String(name)));
    // Matching ignores case and does not stop at the first hit: "Code" and "CODE" at positions 0
    // and 2 both go, while "name" and "price" move up in their old order.
    cell.FieldDeleted(QStringLiteral("code"));
    QCOMPARE(cell.FIELDPROPS()->Count(), 2);
    QCOMPARE(cell.FIELDPROPS()->GetProp(0)->NAME(), QStringLiteral("name"));
    QCOMPARE(cell.FIELDPROPS()->GetProp(1)->NAME(), QStringLiteral("price"));
}

void tst_TTableCell::formClassFollowsTemplate_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("found");
    QTest::newRow("registered") << QStringLiteral("浏览编辑") << true;
    QTest::newRow("other case") << QStringLiteral("我的模板").toUpper() << true;
    QTest::newRow("unknown") << QStringLiteral("无此模板") << false;
    QTest::newRow("none") << QString() << false;
}

void tst_TTableCell::formClassFollowsTemplate()
{
    QFETCH(QString, name);
    QFETCH(bool, found);
    RegisterTableTemplate(QStringLiteral("浏览编辑"), TDBTemplateClass::of<TFixForm>());
    RegisterTableTemplate(QStringLiteral("我的模板"), TDBTemplateClass::of<TFixForm>());
    TTableCell cell;
    cell.SetTEMPLATE(name);
    const TDBTemplateClass expected = found ? FindTableTemplate(name) : TDBTemplateClass();
    QCOMPARE(cell.GetFormClass(), expected);
    // The comparison above would also pass if both lookups came back empty, so the row's own
    // expectation is checked separately.
    QCOMPARE(bool(cell.GetFormClass()), found);
}

void tst_TTableCell::designAsksTheDialogOfTheCellsKind_data()
{
    QTest::addColumn<bool>("detail");
    QTest::addColumn<bool>("confirmed");
    QTest::addColumn<QString>("asked");
    QTest::newRow("entry confirmed") << false << true << QStringLiteral("cell:1");
    QTest::newRow("entry cancelled") << false << false << QStringLiteral("cell:1");
    QTest::newRow("detail confirmed") << true << true << QStringLiteral("detail:1");
    QTest::newRow("detail cancelled") << true << false << QStringLiteral("detail:1");
}

void tst_TTableCell::designAsksTheDialogOfTheCellsKind()
{
    QFETCH(bool, detail);
    QFETCH(bool, confirmed);
    QFETCH(QString, asked);
    RecordingTableHost host;
    host.result = confirmed;
    TTableCell cell;
    cell.SetISMASTERDETAIL(detail);
    int changes = 0;
    // OnChanged must fire once after a confirmed dialog and not at all after a cancelled one. A
    // failing QCOMPARE in here leaves only the lambda, so the count stays 0 and the check at the
    // end fails too.
    cell.OnChanged = [&](QObject *sender) {
        QCOMPARE(sender, &cell);
        ++changes;
    };
    TSeSkinEngine skin;
    QCOMPARE(cell.Design(&skin), confirmed);
    QCOMPARE(host.calls, QStringList{asked});
    QCOMPARE(host.skins, QList<TSeSkinEngine *>{&skin});
    QCOMPARE(changes, confirmed ? 1 : 0);
}

void tst_TTableCell::userDefinedDesignByKind_data()
{
    QTest::addColumn<TUserCellType>("type");
    QTest::addColumn<QString>("templateBefore");
    QTest::addColumn<bool>("withTable");
    QTest::addColumn<QString>("templateAfter");
    QTest::addColumn<bool>("formRun"); // the template's form ran in design mode
    QTest::addColumn<bool>("dialogAsked"); // the cell design dialog was asked
    // The cell was changed (a template given, the dialog confirmed): the caller must store it.
    QTest::addColumn<bool>("reported");

    QTest::newRow("navigator") << ct_Navigator << QString() << false << QStringLiteral("导航编辑") << true << false << true;
    // An empty template is filled in by kind and counts as a change. A template already present is
    // kept, so running its form alone reports nothing to store.
    QTest::newRow("navigator keeps template")
        << ct_Navigator << QStringLiteral("我的模板") << false << QStringLiteral("我的模板") << true << false << false;
    QTest::newRow("e-mail") << ct_EMail << QString() << false << QStringLiteral("电子邮件") << true << false << true;
    QTest::newRow("empty form without table")
        << ct_Null << QString() << false << QStringLiteral("自定义窗体") << true << false << true;
    // Only the table makes the difference from the row before: with a dataset name the cell design
    // dialog is asked and the template's form does not run.
    QTest::newRow("empty form on a table")
        << ct_Null << QString() << true << QStringLiteral("自定义窗体") << false << true << true;
    // An unknown kind gets no template and opens nothing, even though it has a table.
    QTest::newRow("unknown kind") << ct_Unknow << QString() << true << QString() << false << false << false;
}

void tst_TTableCell::userDefinedDesignByKind()
{
    QFETCH(TUserCellType, type);
    QFETCH(QString, templateBefore);
    QFETCH(bool, withTable);
    QFETCH(QString, templateAfter);
    QFETCH(bool, formRun);
    QFETCH(bool, dialogAsked);
    QFETCH(bool, reported);
    for (const QString &name : {QStringLiteral("导航编辑"), QStringLiteral("自定义窗体"), QStringLiteral("电子邮件"),
                                QStringLiteral("我的模板")})
        RegisterTableTemplate(name, TDBTemplateClass::of<TFixForm>());
    QStringList captions;
    // The hook notes the caption and closes the form at once, so design mode ends without a user.
    // One caption in the list means that the form ran exactly once.
    TFixForm::onExecute = [&](TFixForm &form) {
        captions << form.windowTitle();
        form.close();
    };
    RecordingTableHost host;
    host.result = true;
    TSeSkinEngine appSkin;
    appLook().AppSkinEngine = &appSkin;
    TUserDefinedCell cell;
    cell.SetCELLTYPE(type);
    cell.SetTEMPLATE(templateBefore);
    if (withTable)
        cell.SetDataSetName(QStringLiteral("goods"));
    // A second engine, distinct from the program's, so that comparing addresses shows which of the
    // two reached the dialog.
    TSeSkinEngine argument;
    const bool result = cell.Design(&argument);
    // Cleared before the first check: a failing QCOMPARE returns immediately and would leave the
    // global pointing at a destroyed local.
    appLook().AppSkinEngine = nullptr;
    QCOMPARE(result, reported);
    QCOMPARE(cell.TEMPLATE(), templateAfter);
    QCOMPARE(captions, formRun ? QStringList{QStringLiteral("设计")} : QStringList());
    QCOMPARE(host.calls, dialogAsked ? QStringList{QStringLiteral("cell:1")} : QStringList());
    // The program's skin engine, whatever the caller passed.
    QCOMPARE(host.skins, dialogAsked ? QList<TSeSkinEngine *>{&appSkin} : QList<TSeSkinEngine *>());
}

void tst_TTableCell::webDesignTakesAddresses_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("templateAfter");
    // Confirming replaces the old template with the browser's, while cancelling leaves it alone.
    // The address list is the same afterwards in both rows because nothing is edited.
    QTest::newRow("confirmed") << QStringLiteral("确定") << QStringLiteral("Web浏览器");
    QTest::newRow("cancelled") << QStringLiteral("放弃") << QStringLiteral("旧模板");
}

void tst_TTableCell::webDesignTakesAddresses()
{
    QFETCH(QString, button);
    QFETCH(QString, templateAfter);
    TUserDefinedCell cell;
    cell.SetCELLTYPE(ct_Web);
    cell.SetTEMPLATE(QStringLiteral("旧模板"));
    cell.URLLIST = QStringList{QStringLiteral("http://a/"), QStringLiteral("http://b/")};
    QString caption;
    QStringList texts;
    // The handler has to be in place before Design is called, since Design does not return until
    // the dialog is closed. Captions and list entries are copied out here because the form's
    // widgets may be gone afterwards.
    onModal<TfrmInput>([&](TfrmInput *form) {
        caption = form->windowTitle();
        for (const QLabel *label : form->findChildren<QLabel *>())
            texts << label->text();
        for (const QListWidget *list : form->findChildren<QListWidget *>())
            for (int i = 0; i < list->count(); ++i)
                texts << list->item(i)->text();
        QAbstractButton *end = qiv::test::visibleButton(form, button);
        QVERIFY(end);
        QTest::mouseClick(end, Qt::LeftButton);
    });
    // Confirmed addresses are a change the caller stores.
    QCOMPARE(cell.Design(nullptr), button == QStringLiteral("确定"));
    QCOMPARE(caption, QStringLiteral("默认的Internet地址"));
    QVERIFY(texts.contains(QStringLiteral("键入文档或文件夹的Internet地址：")));
    QVERIFY(texts.contains(QStringLiteral("http://b/")));
    QCOMPARE(cell.TEMPLATE(), templateAfter);
    QCOMPARE(cell.URLLIST, (QStringList{QStringLiteral("http://a/"), QStringLiteral("http://b/")}));
}

void tst_TTableCell::onlyEmptyEntryFormLaysOutFields_data()
{
    QTest::addColumn<TUserCellType>("type");
    QTest::addColumn<bool>("laidOut");
    QTest::newRow("web") << ct_Web << false;
    QTest::newRow("navigator") << ct_Navigator << false;
    QTest::newRow("empty form") << ct_Null << true;
    QTest::newRow("e-mail") << ct_EMail << false;
    QTest::newRow("unknown") << ct_Unknow << false;
}

void tst_TTableCell::onlyEmptyEntryFormLaysOutFields()
{
    QFETCH(TUserCellType, type);
    QFETCH(bool, laidOut);
    // A form that is laid out starts from an empty parent.
    TUserDefinedCell cell;
    cell.SetCELLTYPE(type);
    QWidget parent;
    // The QPointer turns null when the widget is destroyed, which shows whether the call cleared
    // the parent. It is checked right after the call with no event loop between, so the child must
    // already be gone when CreateControlsAt returns.
    QPointer<QWidget> before = new QWidget(&parent);
    cell.CreateControlsAt(&parent);
    QCOMPARE(before.isNull(), laidOut);
    // The layout object is looked up under the cell, not under the parent widget: it is the cell's
    // child.
    QCOMPARE(cell.findChild<EntryFormLayout *>() != nullptr, laidOut);
    // A table cell always lays out its fields.
    TTableCell table;
    // A fresh child is needed because the first one may already have been destroyed; otherwise the
    // check below could pass without the table cell doing anything.
    before = new QWidget(&parent);
    table.CreateControlsAt(&parent);
    QVERIFY(before.isNull());
}

// Supplies main with the application object that the widgets need. The moc output is included
// below because a class with Q_OBJECT defined in a .cpp has no header for moc to process.
QTEST_MAIN(tst_TTableCell)
#include "tst_TTableCell.moc"
