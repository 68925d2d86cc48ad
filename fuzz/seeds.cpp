// qiv_fuzz_seeds OUTPUT SOURCE: writes the first corpus of every fuzz target into OUTPUT/<target>/,
// each seed made by the program's own writers (compressed blobs, filer values, component streams,
// node streams, INI files) or taken from the tree at SOURCE (the expressions of the expression
// tests, the scripts of the engine's corpus, benchmarks and tests). Seeds are made afresh on every
// run, so the tree carries no binary corpus.
#include "fuzz/FuzzCell.h"
#include "fuzz/FuzzSupport.h"

#include "platform/mail/MailData.h"
#include "platform/mail/MailTransport.h"
#include "platform/mail/TSakMsg.h"
#include "platform/vcl/CompressStream.h"
#include "core/TCustomAdvTreeView.h"
#include "core/TEvent.h"
#include "design-tools/sql/SqlDesignState.h"
#include "platform/pascal/ScriptRunner.h"
#include "platform/report/PreparedReportFile.h"
#include "platform/report/ReportEngine.h"
#include "platform/report/ReportLayoutFile.h"
#include "platform/sheet/ZipPackage.h"
#include "platform/text/Codec.h"
#include "platform/text/TIniFile.h"
#include "platform/vcl/ClassRegistry.h"
#include "platform/vcl/TWriter.h"
#include "tests/designer/editors/PeFile_helper.h"
#include "tests/mail/NestedMime_helper.h"
#include "tests/sheet/SheetFixture_helper.h"
#include "tests/text/HostileXml_helper.h"
#include "tests/tools/OperationPrograms_helper.h"
#include "tests/vcl/FilerTest_helper.h"
#include "users/RightsBlob.h"

#include <QtCore/QBuffer>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QMetaEnum>
#include <QtCore/QMetaProperty>
#include <QtCore/QRegularExpression>
#include <QtCore/QSet>
#include <QtCore/QTemporaryDir>
#include <QtGui/QColor>
#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>

#include <cstdio>
#include <functional>
#include <memory>

using qiv::fuzz::FilerMode;
using qiv::fuzz::NodeStreamMode;

namespace {

QString outputRoot;
int seedCount = 0;

void writeSeed(const char *target, const QString &name, const QByteArray &bytes)
{
    const QString folder = outputRoot + QLatin1Char('/') + QLatin1String(target);
    QDir().mkpath(folder);
    QFile file(folder + QLatin1Char('/') + name);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size()) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(file.fileName()));
        std::exit(1);
    }
    ++seedCount;
}

QByteArray withMode(quint8 mode, const QByteArray &bytes)
{
    return QByteArray(1, char(mode)) + bytes;
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// ---- compressed blobs

void writeCompressSeeds(const QString &source)
{
    QByteArray mixed;
    quint32 state = 12345;
    for (int i = 0; i < 3000; ++i) {
        state = state * 1103515245u + 12345u;
        mixed += char(i % 7 == 0 ? state >> 24 : 'a' + i % 5);
    }
    QByteArray everyByte;
    for (int i = 0; i < 256; ++i)
        everyByte += char(i);
    const QList<QByteArray> payloads = {QByteArray("x"), QByteArray("abc").repeated(400), everyByte, mixed,
                                        qiv::text::toAnsi(QStringLiteral("数据库表格与报表，").repeated(40))};
    int n = 0;
    for (const QByteArray &payload : payloads) {
        for (TCompressionLevel level : {clNone, clFastest, clDefault, clMax})
            writeSeed(qiv::fuzz::compressTarget, QStringLiteral("blob-%1").arg(++n), qiv::vcl::compressBytes(payload, level));
    }
    writeSeed(qiv::fuzz::compressTarget, QStringLiteral("plain"), everyByte);
    const QByteArray golden = readFile(source + QStringLiteral("/tests/vcl/data/pm_level9.bin"));
    if (!golden.isEmpty())
        writeSeed(qiv::fuzz::compressTarget, QStringLiteral("golden"), golden);
}

// ---- filer values and component streams

QByteArray everyValue()
{
    return writtenBytes([](TWriter &w) {
        for (qint64 v : {qint64(0), qint64(-100), qint64(200), qint64(70000), qint64(1) << 40})
            w.WriteInteger(v);
        w.WriteBoolean(true);
        w.WriteBoolean(false);
        w.WriteChar('c');
        w.WriteString(QStringLiteral("中文字符串"));
        w.WriteString(QString(300, QLatin1Char('L')));
        w.WriteWideString(QStringLiteral("宽字符串"));
        w.WriteUTF8Str(QStringLiteral("UTF-8 字符串"));
        w.WriteFloat(3.25);
        w.WriteSingle(1.5f);
        w.WriteDouble(-2.125);
        w.WriteCurrency(12.3456);
        w.WriteDate(45000.5);
        w.WriteIdent(QStringLiteral("clRed"));
        w.WriteIdent(QStringLiteral("nil"));
        w.WriteListBegin();
        w.WriteString(QStringLiteral("列表"));
        w.WriteInteger(1);
        w.WriteListBegin();
        w.WriteListEnd();
        w.WriteListEnd();
        w.WriteSet({QStringLiteral("fsBold"), QStringLiteral("fsItalic")});
        w.WriteSet({});
        w.WriteBinary(QByteArray::fromHex("000102fffe"));
        w.WriteVariant(QVariant());
        w.WriteVariant(QVariant::fromValue(nullptr));
        w.WriteVariant(QStringLiteral("变体"));
    });
}

// Gives every published property declared by our classes a value other than its default, so the
// stream holds one of each kind the class publishes.
void changeProperties(QObject *object, int tag)
{
    const QMetaObject *meta = object->metaObject();
    const int first = qobject_cast<QWidget *>(object) ? QWidget::staticMetaObject.propertyCount()
                                                      : QObject::staticMetaObject.propertyCount();
    for (int i = first; i < meta->propertyCount(); ++i) {
        const QMetaProperty property = meta->property(i);
        if (!property.isWritable() || !property.isStored())
            continue;
        const QVariant value = property.read(object);
        QVariant changed;
        if (property.isEnumType()) {
            const QMetaEnum e = property.enumerator();
            if (e.keyCount() > 1)
                changed = e.value(e.keyCount() - 1);
        } else {
            switch (value.metaType().id()) {
            case QMetaType::Int: changed = value.toInt() != 13 + tag ? 13 + tag : 12 + tag; break;
            case QMetaType::Bool: changed = !value.toBool(); break;
            case QMetaType::Double: changed = value.toDouble() + 1.5; break;
            case QMetaType::QString: changed = QStringLiteral("文字%1").arg(tag); break;
            case QMetaType::QStringList: changed = QStringList{QStringLiteral("甲"), QStringLiteral("乙")}; break;
            case QMetaType::QColor: changed = QColor(Qt::darkRed); break;
            default: break;
            }
        }
        if (changed.isValid())
            property.write(object, changed);
    }
}

QObject *makeComponent(const QString &className, QObject *parent, const QString &name, int tag)
{
    const qiv::vcl::ClassRegistry::Entry *entry = qiv::vcl::ClassRegistry::global().FindClass(className);
    if (!entry || !entry->factory)
        return nullptr;
    QObject *object = entry->factory(parent);
    if (!object)
        return nullptr;
    object->setObjectName(name);
    changeProperties(object, tag);
    return object;
}

// A few classes of each family: tree, edits, lookups, dates, check boxes, labels, navigators.
const QStringList componentClasses = {
    QStringLiteral("TAdvTreeView"),   QStringLiteral("TDBEdit"),        QStringLiteral("TNewDBEdit"),
    QStringLiteral("TAdvDBLookupCombo"), QStringLiteral("TAdvDateTimeEdit"), QStringLiteral("TAdvCalendar"),
    QStringLiteral("TUpDown"),        QStringLiteral("TAdvCheckBox"),   QStringLiteral("TAdvDBComboBox"),
    QStringLiteral("TAdvLabel"),      QStringLiteral("TAdvButton"),     QStringLiteral("TBiDiDBNavigator"),
    QStringLiteral("TNewDBMemo"),     QStringLiteral("TResizer"),
};

void writeFilerSeeds()
{
    const QByteArray values = everyValue();
    writeSeed(qiv::fuzz::filerTarget, QStringLiteral("values"), withMode(quint8(FilerMode::Values), values));
    writeSeed(qiv::fuzz::filerTarget, QStringLiteral("variants"), withMode(quint8(FilerMode::Variants), values));

    // Each class as the root of a stream, with two children of other classes.
    for (int i = 0; i < componentClasses.size(); ++i) {
        std::unique_ptr<QObject> root(makeComponent(componentClasses[i], nullptr, QStringLiteral("Root"), i));
        if (!root)
            continue;
        for (int k = 1; k <= 2; ++k) {
            const QString childClass = componentClasses[(i + k) % componentClasses.size()];
            makeComponent(childClass, root.get(), QStringLiteral("Child%1").arg(k), i + k);
        }
        const QByteArray stream = writtenBytes([&](TWriter &w) { w.WriteRootComponent(root.get()); });
        const quint8 mode = quint8(FilerMode::RootComponent) | (i % 2 ? qiv::fuzz::tolerantBit : 0);
        writeSeed(qiv::fuzz::filerTarget, QStringLiteral("root-%1").arg(componentClasses[i]), withMode(mode, stream));
    }

    // The components an administrator adds to a node form: records with signatures, then the list end.
    QWidget form;
    form.setObjectName(QStringLiteral("fmFuzz"));
    QList<QObject *> added;
    for (int i = 0; i < componentClasses.size(); ++i) {
        if (QObject *c = makeComponent(componentClasses[i], &form, QStringLiteral("C%1").arg(i), i))
            added << c;
    }
    const QByteArray records = writtenBytes([&](TWriter &w) {
        w.SetRoot(&form);
        for (QObject *c : added) {
            w.WriteSignature();
            w.WriteComponent(c);
        }
        w.WriteListEnd();
    });
    writeSeed(qiv::fuzz::filerTarget, QStringLiteral("components"), withMode(quint8(FilerMode::Components), records));
}

// ---- node streams and cell parts

void fillCell(FuzzCell &cell, int n)
{
    cell.SetCELLID(100 + n);
    cell.SetDBSECNAME(QStringLiteral("数据库"));
    cell.SetDataSetName(QStringLiteral("表%1").arg(n));
    cell.SetREPORTFILE(QStringLiteral("C:\\报表\\月报%1.fr3").arg(n));
    cell.SERIESNAME = {QStringLiteral("销量")};
    cell.SERIESTYPE = {QStringLiteral("Bar")};
    cell.SERIESXVALUE = {QStringLiteral("月份")};
    cell.SERIESYVALUE = {QStringLiteral("金额")};
    if (n % 2)
        cell.CreateStateWriter()->WriteString(QStringLiteral("状态"));
    cell.UpdateEvent(TEvent(QStringLiteral("OnFormCreate")), QString());
    TEvent event(QStringLiteral("MainTable.BeforePost"));
    event.SetText(QStringLiteral("begin ShowMessage('保存'); end."));
    event.SetBreakPoints(QStringLiteral("|1|3"));
    cell.UpdateEvent(event, QString());
}

void writeNodeStreamSeeds(const QString &source)
{
    TCustomAdvTreeView view;
    view.SetCellClass(TCellClass::of<FuzzCell>());
    view.BeginBatch(false);
    TAdvNode *a = view.AddNode(nullptr, TCellClass(), QStringLiteral("节点A"));
    TAdvNode *a1 = view.AddChildNode(a, TCellClass(), QStringLiteral("A1"));
    view.AddChildNode(a1, TCellClass(), QStringLiteral("A11"));
    view.AddChildNode(a, TCellClass(), QStringLiteral("A2"));
    view.AddNode(nullptr, TCellClass(), QStringLiteral("B"));
    view.EndBatch(false);
    int n = 0;
    for (TAdvNode *node = view.GetFirstNode(); node; node = node->GetNext()) {
        if (auto *cell = qobject_cast<FuzzCell *>(node->Cell()))
            fillCell(*cell, ++n);
    }
    QBuffer tree;
    tree.open(QIODevice::WriteOnly);
    view.SaveToStream(&tree);
    writeSeed(qiv::fuzz::nodeStreamTarget, QStringLiteral("tree"), withMode(quint8(NodeStreamMode::Tree), tree.data()));

    const QByteArray golden = readFile(source + QStringLiteral("/tests/core/data/advtree-small.bin"));
    if (!golden.isEmpty())
        writeSeed(qiv::fuzz::nodeStreamTarget, QStringLiteral("golden"), withMode(quint8(NodeStreamMode::Tree), golden));

    FuzzCell full;
    fillCell(full, 1);
    FuzzCell empty;
    writeSeed(qiv::fuzz::nodeStreamTarget, QStringLiteral("cell"),
              withMode(quint8(NodeStreamMode::CellPart), writtenBytes([&](TWriter &w) { full.Store(w); })));
    writeSeed(qiv::fuzz::nodeStreamTarget, QStringLiteral("cell-empty"),
              withMode(quint8(NodeStreamMode::CellPart), writtenBytes([&](TWriter &w) { empty.Store(w); })));
}

// ---- Saved recordsets (written by other programs: the test data's sample)

void writeSavedRecordsetSeeds(const QString &source)
{
    const QByteArray sample = readFile(source + QStringLiteral("/tests/data/data/saved-recordset.xml"));
    if (!sample.isEmpty())
        writeSeed(qiv::fuzz::savedRecordsetTarget, QStringLiteral("sample"), sample);
    // One entity of its own, used many times: refused before anything expands.
    const qsizetype at = sample.indexOf("<rs:data>");
    if (at >= 0)
        writeSeed(qiv::fuzz::savedRecordsetTarget, QStringLiteral("expanding-entity"),
                  qiv::test::expandingEntityXml(sample.left(at), sample.mid(at)));
}

// ---- Stored mail messages

void writeMailDataSeeds()
{
    const auto blobOf = [](const TSakMsg &msg) {
        QBuffer buffer;
        buffer.open(QIODevice::ReadWrite);
        WriteMailData(buffer, msg);
        return buffer.data();
    };
    writeSeed(qiv::fuzz::mailDataTarget, QStringLiteral("new"), blobOf(TSakMsg()));
    TSakMsg full;
    full.Subject = QStringLiteral("季度报表");
    full.From = QStringLiteral("zhang@qiv.test");
    full.Text = {QStringLiteral("您好"), QString()};
    full.Priority = TSakMsg::prHigh;
    full.ClearRawMailAfterParse = false;
    TSakAttachment attachment;
    attachment.FileName = QStringLiteral("a.bin");
    attachment.UNCFileName = QStringLiteral("/tmp/a.bin");
    attachment.Base64EncodeCancel = true;
    attachment.BodyBin = QByteArray("\x00\x01\x02", 3);
    attachment.BodyEncoded = QStringLiteral("AAEC");
    full.Attachments = {attachment};
    full.HeaderLines = {QStringLiteral("From: zhang@qiv.test")};
    full.RawLines = {QStringLiteral("From: zhang@qiv.test"), QString(), QStringLiteral("body")};
    writeSeed(qiv::fuzz::mailDataTarget, QStringLiteral("full"), blobOf(full));
    // Parts nested as deep as a receive reads them, and far deeper (what once ended the program), in
    // every way of writing a level that got past a reader beside the parser; address groups too:
    // the fuzzing starts on both sides of the bound, with room for inputs that long (scripts/fuzz.sh).
    const auto rawBlob = [&blobOf](const QByteArray &mime) {
        TSakMsg msg;
        msg.RawLines = QString::fromLatin1(mime).split(QStringLiteral("\r\n"));
        if (!msg.RawLines.isEmpty() && msg.RawLines.last().isEmpty())
            msg.RawLines.removeLast();
        return blobOf(msg);
    };
    for (const qiv::test::NestShape shape : qiv::test::allNestShapes()) {
        const QString name = QString::fromLatin1(qiv::test::nestShapeName(shape)).replace(QLatin1Char(' '), QLatin1Char('-'));
        writeSeed(qiv::fuzz::mailDataTarget, QStringLiteral("nested-at-bound-") + name,
                  rawBlob(qiv::test::nestedMime(qiv::mail::MaxMimeNesting, "nested", shape)));
        writeSeed(qiv::fuzz::mailDataTarget, QStringLiteral("nested-deep-") + name,
                  rawBlob(qiv::test::nestedMime(5000, "nested", shape)));
    }
    writeSeed(qiv::fuzz::mailDataTarget, QStringLiteral("address-groups"), rawBlob(qiv::test::groupedMime(20000, "nested")));
}

// ---- INI files

void writeIniSeeds(const QString &source)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("seed.ini"));
    {
        TIniFile ini(path);
        ini.WriteString(QStringLiteral("数据库"), QStringLiteral("DATABASE NAME"), QStringLiteral("/home/用户/aq.db"));
        ini.WriteString(QStringLiteral("数据库"), QStringLiteral("DRIVER NAME"), QStringLiteral("\"POSTGRESQL\""));
        ini.WriteInteger(QStringLiteral("Login"), QStringLiteral("LOGIN PROMPT"), 1);
        ini.WriteString(QStringLiteral("Login"), QStringLiteral("Hex"), QStringLiteral("$1F"));
        ini.WriteBool(QStringLiteral("Options"), QStringLiteral("Flag"), true);
        ini.WriteFloat(QStringLiteral("Options"), QStringLiteral("Ratio"), 2.5);
        ini.WriteString(QStringLiteral("Options"), QStringLiteral("Empty"), QString());
    }
    writeSeed(qiv::fuzz::iniTarget, QStringLiteral("written"), readFile(path));
    const QByteArray shipped = readFile(source + QStringLiteral("/resources/qiv.InI"));
    if (!shipped.isEmpty())
        writeSeed(qiv::fuzz::iniTarget, QStringLiteral("shipped"), shipped);
}

// ---- expressions and scripts from the tests

QByteArray unescape(QStringView literal)
{
    QString out;
    for (qsizetype i = 0; i < literal.size(); ++i) {
        const QChar c = literal[i];
        if (c != QLatin1Char('\\') || i + 1 == literal.size()) {
            out += c;
            continue;
        }
        const QChar e = literal[++i];
        switch (e.unicode()) {
        case 'n': out += QLatin1Char('\n'); break;
        case 'r': out += QLatin1Char('\r'); break;
        case 't': out += QLatin1Char('\t'); break;
        case '0': out += QChar(0); break;
        default: out += e; break;
        }
    }
    return qiv::text::toAnsi(out);
}

// The string literals of the C++ files of a folder, adjacent literals joined into one.
QList<QByteArray> literalsOf(const QString &folder)
{
    static const QRegularExpression group(QStringLiteral(R"re((?:"(?:[^"\\\n]|\\.)*"\s*)+)re"));
    static const QRegularExpression piece(QStringLiteral(R"re("((?:[^"\\\n]|\\.)*)")re"));
    static const QRegularExpression directive(QStringLiteral(R"(^\s*#.*$)"), QRegularExpression::MultilineOption);
    QList<QByteArray> literals;
    const QDir dir(folder);
    for (const QString &name : dir.entryList({QStringLiteral("*.cpp")}, QDir::Files, QDir::Name)) {
        const QString text = QString::fromUtf8(readFile(dir.filePath(name))).remove(directive);
        for (auto groups = group.globalMatch(text); groups.hasNext();) {
            QByteArray joined;
            for (auto pieces = piece.globalMatch(groups.next().capturedView()); pieces.hasNext();)
                joined += unescape(pieces.next().capturedView(1));
            if (!joined.isEmpty())
                literals << joined;
        }
    }
    return literals;
}

void writeTextSeeds(const char *target, const QList<QByteArray> &texts)
{
    QSet<QByteArray> seen;
    for (const QByteArray &text : texts) {
        if (!seen.contains(text)) {
            seen.insert(text);
            writeSeed(target, QStringLiteral("text-%1").arg(seen.size()), text);
        }
    }
}

void writeExpressionSeeds(const QString &source)
{
    writeTextSeeds(qiv::fuzz::expressionTarget, literalsOf(source + QStringLiteral("/tests/expr")));
}

// The scripts people write: the engine's corpus, the benchmarks, and the scripts of the script
// tests, whose handlers free their own sender, raise their own event again or loop a parent.
QList<QByteArray> testScripts(const QString &source)
{
    QList<QByteArray> scripts;
    for (const QString &folder : {QStringLiteral("/tests/pascal/data/corpus"), QStringLiteral("/bench/pascal")}) {
        const QDir dir(source + folder);
        for (const QString &name : dir.entryList({QStringLiteral("*.pas")}, QDir::Files, QDir::Name))
            scripts << qiv::pascal::ScriptRunner::fileToAnsi(readFile(dir.filePath(name)));
    }
    for (const QString &folder : {QStringLiteral("/tests/pascal"), QStringLiteral("/tests/scripting"), QStringLiteral("/tests/tools")}) {
        for (const QByteArray &literal : literalsOf(source + folder)) {
            if (literal.toLower().contains("begin"))
                scripts << literal;
        }
    }
    // The script tool's table of operations whose handlers free, close or fail is written in parts.
    scripts += qiv::test::operationPrograms(literalsOf(source + QStringLiteral("/tests/tools")));
    // A test that drives a script to a bound counts to hundreds of thousands or more (chains, sizes,
    // loops): under the sanitizers one such run takes longer than an input may, and the fuzz leg runs
    // every seed before it fuzzes. The writer reaches the bounds itself; those tests run in the tests.
    // A number stands in a format's width too ("%0:1048576s"), where no word boundary follows it.
    static const QRegularExpression toABound(QStringLiteral("(?<!\\d)\\d{6,}(?!\\d)"));
    scripts.removeIf([](const QByteArray &script) { return toABound.match(QString::fromLatin1(script)).hasMatch(); });
    return scripts;
}

// The script-running target reads its input as a mode byte, then either choices (which classes,
// members, arguments) or a script's text. Its first corpus is choices of every length up to a long
// script, each a fixed pseudo-random run of bytes, so that the fuzzing starts from scripts of many
// shapes, and the test scripts as they stand.
void writeScriptSeeds(const QString &source)
{
    const QList<QByteArray> scripts = testScripts(source);
    writeTextSeeds(qiv::fuzz::scriptTarget, scripts);
    QList<QByteArray> texts;
    for (const QByteArray &script : scripts)
        texts << char(qiv::fuzz::ScriptRunMode::Text) + script;
    writeTextSeeds(qiv::fuzz::scriptRunTarget, texts);
    // Thirty-two: each written script runs for seconds, and the fuzz leg runs every seed before it
    // fuzzes; each makes objects of a few classes, and the classes with events are many.
    for (int k = 0; k < 32; ++k) {
        QByteArray bytes(1, char(qiv::fuzz::ScriptRunMode::Choices));
        quint32 state = 2166136261u ^ quint32(k);
        for (int i = 0; i < 32 + 128 * k; ++i) {
            state = state * 1664525u + 1013904223u;
            bytes += char(state >> 24);
        }
        writeSeed(qiv::fuzz::scriptRunTarget, QStringLiteral("choices-%1").arg(k), bytes);
    }
}

} // namespace

// ---- rights blobs

void writeRightsBlobSeeds()
{
    using namespace qiv::users;
    writeSeed(qiv::fuzz::rightsBlobTarget, QStringLiteral("node-rights"),
              writeNodeRights({{QStringLiteral("12"), QStringLiteral("300")}, {QStringLiteral("15")}}));
    writeSeed(qiv::fuzz::rightsBlobTarget, QStringLiteral("node-rights-long"),
              writeNodeRights({{QString(300, QLatin1Char('9'))}, {}}));
    writeSeed(qiv::fuzz::rightsBlobTarget, QStringLiteral("menu-rights"),
              writeMenuRights({QStringLiteral("mnuFile"), QStringLiteral("工具")}));
}

// ---- SQL designs

void writeSqlDesignSeeds()
{
    using namespace qiv::designtools;
    SqlDesignState design;
    design.data = {{QStringLiteral("订单"), TableImage, TableState,
                    {{QStringLiteral("编号"), FieldImage, FieldState, {}}, {QStringLiteral("sum(金额)"), CalcFieldImage, CalcFieldState, {}}}}};
    design.order = {{QStringLiteral("订单"), TableImage, OrderTableState,
                     {{QStringLiteral("编号"), DescendingImage, OrderFieldState, {}}}}};
    design.group = {{QStringLiteral("订单"), TableImage, GroupTableState, {{QStringLiteral("编号"), FieldImage, FieldState, {}}}}};
    design.where = QStringLiteral("订单.金额>0,\n");
    writeSeed(qiv::fuzz::sqlDesignTarget, QStringLiteral("design"), design.toBytes());
    SqlDesignState wide;
    wide.data = {{QString(300, QChar(0x8868)), 200, 40000, {}}};
    writeSeed(qiv::fuzz::sqlDesignTarget, QStringLiteral("long-text"), wide.toBytes());
    writeSeed(qiv::fuzz::sqlDesignTarget, QStringLiteral("empty"), SqlDesignState().toBytes());
}

// Small executables with a bitmap, an icon group, a string block and a named type, as the
// reader's tests build them.
void writeExeImageSeeds()
{
    using qiv::test::PeFile;
    QImage picture(16, 16, QImage::Format_RGB32);
    picture.fill(QColor(0x33, 0x99, 0xcc));
    PeFile pe;
    pe.resources.append({2, {}, 0, QStringLiteral("TBUTTON"), PeFile::dibOf(picture)});
    PeFile::iconResources(picture, 1, 7, pe.resources);
    pe.resources.append({6, {}, 1, {}, qiv::test::stringBlock({QStringLiteral("零"), QString(), QStringLiteral("二")})});
    pe.resources.append({0, QStringLiteral("AVI"), 3, {}, QByteArray("RIFF")});
    writeSeed(qiv::fuzz::exeImageTarget, QStringLiteral("resources"), pe.build());
    PeFile none;
    none.withResourceSection = false;
    writeSeed(qiv::fuzz::exeImageTarget, QStringLiteral("no-resources"), none.build());
}

// Workbooks as the template tests build them: one sheet with text, numbers and a repeated range,
// and three sheets; the workbooks of the tests made by other programs and by hand; a plain sheet;
// and parts that declare an entity and use it many times.
void writeWorkbookSeeds(const QString &source)
{
    using qiv::test::FixtureSheet;
    const QByteArray small = qiv::test::makeWorkbook({FixtureSheet{QStringLiteral("名单"),
                                                                   {{QStringLiteral("#{=DsName}"), QStringLiteral("12.5")},
                                                                    {QStringLiteral("#{each people}#{people.name}"), QStringLiteral("#{people.id}")}}}});
    writeSeed(qiv::fuzz::workbookTarget, QStringLiteral("template"), small);
    writeSeed(qiv::fuzz::workbookTarget, QStringLiteral("three-sheets"),
              qiv::test::makeWorkbook({FixtureSheet{QStringLiteral("一"), {{QStringLiteral("a")}}}, FixtureSheet{QStringLiteral("二"), {}},
                                       FixtureSheet{QStringLiteral("三"), {{QString(), QStringLiteral("1")}}}}));
    const QDir data(source + QStringLiteral("/tests/sheet/data"));
    for (const QString &name : data.entryList({QStringLiteral("*.xlsx")}, QDir::Files))
        writeSeed(qiv::fuzz::workbookTarget, name, readFile(data.filePath(name)));
    // A plain sheet as large as an input may be (the target reads one of a million cells itself).
    writeSeed(qiv::fuzz::workbookTarget, QStringLiteral("plain-sheet"), qiv::test::makePlainWorkbook(2000, 10));
    const QList<std::pair<QString, QByteArray>> hostile = {
        {QStringLiteral("xl/worksheets/sheet1.xml"),
         qiv::test::expandingEntityXml("<worksheet><sheetData><row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>",
                                       "</t></is></c></row></sheetData></worksheet>")},
        {QStringLiteral("xl/sharedStrings.xml"), qiv::test::expandingEntityXml("<sst><si><t>", "</t></si></sst>")},
        {QStringLiteral("xl/workbook.xml"), qiv::test::expandingEntityXml("<workbook><fileVersion appName=\"", "\"/><sheets/></workbook>")},
    };
    for (const auto &[part, xml] : hostile) {
        qiv::sheet::ZipPackage package = qiv::sheet::ZipPackage::read(small);
        package.setPart(part, xml);
        writeSeed(qiv::fuzz::workbookTarget, QStringLiteral("expanding-entity-") + QString(part).replace(QLatin1Char('/'), QLatin1Char('-')),
                  package.write());
    }
}

// A layout with every band and object kind, and the layout files of the report tests.
void writeReportLayoutSeeds(const QString &source)
{
    using namespace qiv::report;
    ReportLayout layout;
    layout.title = QStringLiteral("种子");
    ReportPage page;
    page.bands = {{BandType::ReportTitle, 10, 30, {}, {}},
                  {BandType::PageHeader, 50, 20, {}, {}},
                  {BandType::GroupHeader, 80, 20, {}, QStringLiteral("[\"城市\"]")},
                  {BandType::MasterData, 110, 20, QStringLiteral("AfrDBDataset"), {}},
                  {BandType::ReportSummary, 140, 20, {}, {}},
                  {BandType::PageFooter, 170, 20, {}, {}}};
    ReportObject memo;
    memo.rect = QRectF(15, 12, 200, 20);
    memo.text = QStringLiteral("第[Page#]页 共[TotalPages#]页 [\"名称\"] [SUM([\"金额\"])]");
    memo.frame = FrameAll;
    memo.align = AlignHCenter | AlignVCenter;
    ReportObject line;
    line.kind = ObjectKind::Line;
    line.rect = QRectF(15, 55, 300, 0);
    ReportObject rect;
    rect.kind = ObjectKind::Rectangle;
    rect.rect = QRectF(15, 85, 100, 10);
    rect.fill = QColor(0xee, 0xee, 0xee);
    ReportObject picture;
    picture.kind = ObjectKind::Picture;
    picture.rect = QRectF(15, 112, 40, 16);
    picture.text = QStringLiteral("\"照片\"");
    ReportObject rich;
    rich.kind = ObjectKind::RichText;
    rich.rect = QRectF(220, 112, 100, 16);
    rich.text = QStringLiteral("<b>[\"名称\"]</b>");
    ReportObject check;
    check.kind = ObjectKind::CheckBox;
    check.rect = QRectF(330, 112, 16, 16);
    check.text = QStringLiteral("[\"已付\"]");
    ReportObject shape;
    shape.kind = ObjectKind::Shape;
    shape.shape = ShapeType::Triangle;
    shape.rect = QRectF(350, 112, 20, 16);
    ReportObject code;
    code.kind = ObjectKind::BarCode;
    code.barcode = BarcodeType::Ean13;
    code.rect = QRectF(380, 112, 80, 16);
    code.text = QStringLiteral("690123456789");
    ReportObject chart;
    chart.kind = ObjectKind::Chart;
    chart.chart = ChartType::Line;
    chart.rect = QRectF(15, 142, 200, 16);
    chart.rowField = QStringLiteral("名称");
    chart.valueField = QStringLiteral("金额");
    ReportObject cross = chart;
    cross.kind = ObjectKind::CrossTab;
    cross.chart = ChartType::Bar;
    cross.rect = QRectF(220, 142, 60, 16);
    cross.columnField = QStringLiteral("城市");
    page.objects = {memo, line, rect, picture, rich, check, shape, code, chart, cross};
    layout.pages.append(page);
    writeSeed(qiv::fuzz::reportLayoutTarget, QStringLiteral("all-kinds"), ReportLayoutFile::toXml(layout));
    // The pages of that layout as the preview saves them (a data band without data prints once).
    layout.pages[0].bands[3].dataSet.clear();
    ReportEngine engine;
    engine.setEvaluator([](const QString &expression, TDataSet *) { return expression; });
    try {
        writeSeed(qiv::fuzz::preparedReportTarget, QStringLiteral("all-kinds"), PreparedReportFile::toXml(engine.prepare(layout)));
    } catch (const EReportError &) {
        // Fields without a dataset: the pages of the objects that need none.
        layout.pages[0].objects = {line, rect, shape, code};
        writeSeed(qiv::fuzz::preparedReportTarget, QStringLiteral("all-kinds"), PreparedReportFile::toXml(engine.prepare(layout)));
    }
    const QDir data(source + QStringLiteral("/tests/report/data"));
    for (const QString &name : data.entryList({QStringLiteral("*.qrp")}, QDir::Files))
        writeSeed(qiv::fuzz::reportLayoutTarget, name, readFile(data.filePath(name)));
    writeSeed(qiv::fuzz::reportLayoutTarget, QStringLiteral("expanding-entity"),
              qiv::test::expandingEntityXml("<QivReport version=\"1\"><Page><Memo>", "</Memo></Page></QivReport>"));
}

int main(int argc, char **argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: qiv_fuzz_seeds OUTPUT SOURCE\n");
        return 2;
    }
    outputRoot = QString::fromLocal8Bit(argv[1]);
    const QString source = QString::fromLocal8Bit(argv[2]);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    qiv::fuzz::registerStreamClasses();

    writeCompressSeeds(source);
    writeFilerSeeds();
    writeNodeStreamSeeds(source);
    writeIniSeeds(source);
    writeSavedRecordsetSeeds(source);
    writeMailDataSeeds();
    writeExpressionSeeds(source);
    writeScriptSeeds(source);
    writeRightsBlobSeeds();
    writeExeImageSeeds();
    writeWorkbookSeeds(source);
    writeSqlDesignSeeds();
    writeReportLayoutSeeds(source);
    qiv::fuzz::settle();
    std::printf("%d seeds in %s\n", seedCount, qPrintable(outputRoot));
    return 0;
}
