/*
 * Opens a workbook package, gives access to its sheets, and writes it back with as little changed
 * as possible. Reading follows the relationships from the package root to the workbook part, then
 * to the shared strings and the sheets, remembering where the sheet list stands in the workbook's
 * text. Renaming and copying sheets only alter the entries in memory and note what must be added.
 * Saving applies those notes to a copy of the package, so parts without changes keep their bytes
 * and a book can be saved repeatedly.
 */
#include "platform/sheet/Workbook.h"

#include "platform/sheet/ESheetError.h"

#include "platform/text/OutsideXml.h"
#include "platform/text/RegularFile.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QHash>
#include <QtCore/QSet>
#include <QtCore/QXmlStreamReader>

namespace qiv::sheet {

namespace {

const QLatin1String kRelationshipsNs("http://schemas.openxmlformats.org/officeDocument/2006/relationships");
const QLatin1String kWorksheetType("http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet");
const QLatin1String kWorksheetContentType("application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml");

[[noreturn]] void badWorkbook(const QString &why)
{
    throw ESheetError(QStringLiteral("电子表格文件无法读取：%1").arg(why));
}

// Every XML part is read within the size bound and refused at a document type declaration.
void refuseUnsafe(const QString &why, const QString &part)
{
    if (!why.isEmpty())
        badWorkbook(QStringLiteral("部件“%1”：%2").arg(part, why));
}

struct Relationship
{
    QString type;
    QString target; // the part's name inside the package
};

// A leading slash means the package root; other targets are relative to the owner's folder.
// "xl/worksheets/" with "../drawings/a.xml" gives "xl/drawings/a.xml".
QString resolvedPart(const QString &folder, const QString &target)
{
    const QString path = target.startsWith(QLatin1Char('/')) ? target.mid(1) : folder + target;
    return QDir::cleanPath(path);
}

// Keeps the closing slash, so a name can be appended directly; a part at the root gives an empty
// folder.
QString folderOf(const QString &part)
{
    const qsizetype slash = part.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? QString() : part.left(slash + 1);
}

// "xl/workbook.xml" gives "xl/_rels/workbook.xml.rels".
QString relsPartOf(const QString &part)
{
    return folderOf(part) + QLatin1String("_rels/") + part.mid(folderOf(part).size()) + QLatin1String(".rels");
}

// Maps each Id to its type and resolved part name. Relationships marked external are left out,
// since their targets are not parts of the package; a repeated Id keeps the later entry.
QHash<QString, Relationship> readRelationships(const QByteArray &xml, const QString &part, const QString &ownerFolder)
{
    refuseUnsafe(text::outsideXmlSizeRefusal(xml.size()), part);
    QHash<QString, Relationship> rels;
    QXmlStreamReader r(xml);
    while (!r.atEnd()) {
        const QXmlStreamReader::TokenType token = r.readNext();
        refuseUnsafe(text::outsideXmlTokenRefusal(token), part);
        if (token == QXmlStreamReader::StartElement && r.name() == u"Relationship") {
            const QXmlStreamAttributes a = r.attributes();
            if (a.value(QLatin1String("TargetMode")) != u"External")
                rels.insert(a.value(QLatin1String("Id")).toString(),
                            {a.value(QLatin1String("Type")).toString(),
                             resolvedPart(ownerFolder, a.value(QLatin1String("Target")).toString())});
        }
    }
    if (r.hasError())
        badWorkbook(QStringLiteral("关系表有错：%1").arg(r.errorString()));
    return rels;
}

// The position in the list is the string's index, so an item without text must still add an empty
// string, or the later indexes would slip. The pieces of a formatted item are joined into one
// text, and phonetic hints are left out.
QStringList readSharedStrings(const QByteArray &xml, const QString &part)
{
    QStringList strings;
    // Handled before parsing, since the reader reports a document without content as an error.
    if (xml.isEmpty())
        return strings;
    refuseUnsafe(text::outsideXmlSizeRefusal(xml.size()), part);
    QXmlStreamReader r(xml);
    QString current;
    bool inItem = false, inText = false, inPhonetic = false;
    while (!r.atEnd()) {
        const QXmlStreamReader::TokenType token = r.readNext();
        refuseUnsafe(text::outsideXmlTokenRefusal(token), part);
        switch (token) {
        case QXmlStreamReader::StartElement:
            if (r.name() == u"si") {
                inItem = true;
                current.clear();
            } else if (r.name() == u"rPh") {
                inPhonetic = true;
            } else if (inItem && !inPhonetic && r.name() == u"t") {
                inText = true;
            }
            break;
        case QXmlStreamReader::Characters:
            // The reader may deliver one text in several pieces, so they are appended.
            if (inText)
                current += r.text();
            break;
        case QXmlStreamReader::EndElement:
            if (r.name() == u"si") {
                inItem = false;
                strings.append(current);
            } else if (r.name() == u"rPh") {
                inPhonetic = false;
            } else if (r.name() == u"t") {
                inText = false;
            }
            break;
        default:
            break;
        }
    }
    if (r.hasError())
        badWorkbook(QStringLiteral("共享字符串表有错：%1").arg(r.errorString()));
    return strings;
}

// The value arrives decoded, so it is escaped again; a bare quote or ampersand would break the
// tag.
QString attributeXml(const QXmlStreamAttribute &a)
{
    return QLatin1Char(' ') + a.qualifiedName().toString() + QLatin1String("=\"")
        + a.value().toString().toHtmlEscaped() + QLatin1Char('"');
}

// Puts text before the last closing tag of the root element named (with any prefix).
QByteArray insertedBeforeEnd(const QByteArray &xml, const QString &rootName, const QStringList &elements)
{
    // With nothing to add, the bytes go back as they are, not decoded and encoded again.
    if (elements.isEmpty())
        return xml;
    QString text = QString::fromUtf8(xml);
    const qsizetype end = text.lastIndexOf(QLatin1String("</"));
    // A root written as a single empty tag has no closing tag to insert before and is refused as
    // well.
    if (end < 0 || !text.mid(end).contains(rootName))
        throw ESheetError(QStringLiteral("电子表格部件“%1”的格式无法识别，不能添加工作表。").arg(rootName));
    text.insert(end, elements.join(QString()));
    return text.toUtf8();
}

} // namespace

// Builds the book in dependency order: relationships first, then shared strings, then sheets, as
// parsing a sheet needs the strings.
Workbook Workbook::fromBytes(const QByteArray &bytes)
{
    Workbook book;
    book.m_package = ZipPackage::read(bytes);
    const QHash<QString, Relationship> rootRels = readRelationships(book.m_package.part(QStringLiteral("_rels/.rels")), QStringLiteral("_rels/.rels"), QString());
    for (const Relationship &rel : rootRels)
        if (rel.type.endsWith(QLatin1String("/officeDocument")))
            book.m_workbookPart = rel.target;
    // Falls back to the customary place when the root relationships name no workbook.
    if (book.m_workbookPart.isEmpty())
        book.m_workbookPart = QStringLiteral("xl/workbook.xml");
    if (!book.m_package.contains(book.m_workbookPart))
        badWorkbook(QStringLiteral("没有工作簿部件"));
    const QString folder = folderOf(book.m_workbookPart);
    book.m_relsPart = relsPartOf(book.m_workbookPart);
    const QHash<QString, Relationship> rels = readRelationships(book.m_package.part(book.m_relsPart), book.m_relsPart, folder);
    for (const Relationship &rel : rels)
        if (rel.type.endsWith(QLatin1String("/sharedStrings")))
            book.m_sharedStrings = readSharedStrings(book.m_package.part(rel.target), rel.target);

    book.m_workbookText = QString::fromUtf8(book.m_package.part(book.m_workbookPart));
    refuseUnsafe(text::outsideXmlSizeRefusal(book.m_workbookText.size()), book.m_workbookPart);
    QXmlStreamReader r(book.m_workbookText);
    // The reader tells only where a token ends, so the end of the previous token serves as the
    // start of this one. Both are offsets into m_workbookText, which must therefore stay as it was
    // parsed.
    qsizetype tokenEnd = 0;
    bool inSheets = false;
    while (!r.atEnd()) {
        const QXmlStreamReader::TokenType token = r.readNext();
        refuseUnsafe(text::outsideXmlTokenRefusal(token), book.m_workbookPart);
        const qsizetype tokenStart = tokenEnd;
        tokenEnd = r.characterOffset();
        if (token == QXmlStreamReader::StartElement && r.name() == u"sheets" && book.m_sheetsStart < 0) {
            book.m_sheetsStart = tokenStart;
            // What stands before the local name, colon included: "x:sheets" gives "x:", and
            // "sheets" gives an empty prefix.
            book.m_prefix = r.qualifiedName().left(r.qualifiedName().size() - r.name().size()).toString();
            // The list's start tag is kept as written, with whatever namespaces it declares.
            QString start = book.m_workbookText.mid(tokenStart, tokenEnd - tokenStart);
            if (start.endsWith(QLatin1String("/>")))
                start = start.chopped(2) + QLatin1Char('>');
            book.m_sheetsStartTag = start;
            inSheets = true;
        } else if (token == QXmlStreamReader::StartElement && inSheets && r.name() == u"sheet") {
            SheetEntry entry;
            entry.attributes = r.attributes();
            // The reader keeps namespace declarations apart from attributes. They are added here
            // so that workbookXml writes them back; a prefix declared on the sheet's own tag would
            // otherwise be unknown.
            for (const QXmlStreamNamespaceDeclaration &d : r.namespaceDeclarations())
                entry.attributes.append(d.prefix().isEmpty() ? QStringLiteral("xmlns") : QStringLiteral("xmlns:") + d.prefix().toString(),
                                        d.namespaceUri().toString());
            // Remembers how this file spells the relationship attribute, such as "r:id", for the
            // sheets copySheet adds.
            for (const QXmlStreamAttribute &a : entry.attributes)
                if (a.namespaceUri() == kRelationshipsNs && a.name() == u"id")
                    book.m_relIdName = a.qualifiedName().toString();
            const QString id = book.relationshipIdOf(entry);
            const auto rel = rels.constFind(id);
            if (rel == rels.constEnd() || !book.m_package.contains(rel->target))
                badWorkbook(QStringLiteral("工作表“%1”的部件不存在").arg(entry.attributes.value(QLatin1String("name"))));
            entry.part = rel->target;
            // Sheets of another kind, such as chart sheets, stay in the list with their part
            // untouched, but no cells are read for them.
            entry.worksheet = rel->type == kWorksheetType;
            if (entry.worksheet)
                entry.cells = Worksheet::parse(book.m_package.part(entry.part), book.m_sharedStrings);
            if (book.m_sheets.size() >= ZipPackage::MaxParts)
                badWorkbook(QStringLiteral("工作表太多"));
            book.m_sheets.append(std::move(entry));
        } else if (token == QXmlStreamReader::EndElement && inSheets && r.name() == u"sheets") {
            // Taken after the closing tag, so the whole list from m_sheetsStart up to here can be
            // replaced.
            book.m_sheetsEnd = tokenEnd;
            inSheets = false;
        }
    }
    if (r.hasError())
        badWorkbook(QStringLiteral("工作簿部件有错：%1").arg(r.errorString()));
    if (book.m_sheetsEnd < 0 || book.m_sheets.isEmpty())
        badWorkbook(QStringLiteral("没有工作表"));
    return book;
}

// Reads no more than the package limit allows. The size failure is asked about first because it
// has a message of its own.
Workbook Workbook::fromFile(const QString &fileName)
{
    qiv::text::RegularFile file(fileName);
    const std::optional<QByteArray> bytes = file.readAll(ZipPackage::MaxTotalSize);
    if (file.failure() == qiv::text::RegularFile::Failure::TooLarge)
        throw ESheetError(QStringLiteral("文件“%1”太大，不能作为电子表格打开。").arg(fileName));
    if (!bytes)
        throw ESheetError(QStringLiteral("无法打开文件“%1”：%2").arg(fileName, file.errorString()));
    return fromBytes(*bytes);
}

QString Workbook::relationshipIdOf(const SheetEntry &entry) const
{
    // Sheets read carry the attribute's namespace; sheets added here only its qualified name.
    for (const QXmlStreamAttribute &a : entry.attributes)
        if ((a.namespaceUri() == kRelationshipsNs && a.name() == u"id") || a.qualifiedName() == m_relIdName)
            return a.value().toString();
    return {};
}

// Writes only the sheet list anew, from its kept start tag and the entries; the text before and
// after it is taken over as read.
QByteArray Workbook::workbookXml() const
{
    QString sheets = m_sheetsStartTag;
    for (const SheetEntry &s : m_sheets) {
        sheets += QLatin1Char('<') + m_prefix + QLatin1String("sheet");
        for (const QXmlStreamAttribute &a : s.attributes)
            sheets += attributeXml(a);
        sheets += QLatin1String("/>");
    }
    sheets += QLatin1String("</") + m_prefix + QLatin1String("sheets>");
    return (m_workbookText.left(m_sheetsStart) + sheets + m_workbookText.mid(m_sheetsEnd)).toUtf8();
}

QByteArray Workbook::toBytes() const
{
    return changedPackage().write();
}

// Works on a copy and leaves the book alone, so a second save does not insert the added
// relationships twice.
ZipPackage Workbook::changedPackage() const
{
    ZipPackage package = m_package;
    // A sheet is written when its cells changed or when it was added here and has no part yet.
    for (const SheetEntry &s : m_sheets)
        if (s.worksheet && (s.cells.isModified() || !package.contains(s.part)))
            package.setPart(s.part, s.cells.toXml());
    if (m_sheetListChanged)
        package.setPart(m_workbookPart, workbookXml());
    // copySheet adds to both lists together, so testing one covers both.
    if (!m_addedRelationships.isEmpty()) {
        package.setPart(m_relsPart, insertedBeforeEnd(package.part(m_relsPart), QStringLiteral("Relationships"), m_addedRelationships));
        const QString types = QStringLiteral("[Content_Types].xml");
        package.setPart(types, insertedBeforeEnd(package.part(types), QStringLiteral("Types"), m_addedContentTypes));
    }
    return package;
}

void Workbook::saveToFile(const QString &fileName) const
{
    // Built before the file is touched, so a part that cannot be extended raises its error with
    // nothing written.
    const ZipPackage package = changedPackage();
    // Whole or not at all, never through a link nor into a file with a second name; packed straight
    // into the new file, never held whole beside its parts.
    const auto write = [&package](QIODevice &file, QString &why) {
        try {
            package.write(file);
        } catch (const ESheetError &e) {
            // Said with the reason when the disk took no more.
            why = e.Message;
            return false;
        }
        return true;
    };
    QString reason;
    if (qiv::text::saveWholeFile(fileName, write, true, &reason) == qiv::text::NewFile::Failed)
        throw ESheetError(QStringLiteral("无法写入文件“%1”：%2").arg(fileName, reason));
}

QString Workbook::sheetName(int index) const
{
    return m_sheets.at(index).attributes.value(QLatin1String("name")).toString();
}

bool Workbook::isWorksheet(int index) const
{
    return m_sheets.at(index).worksheet;
}

// For a sheet that is not a worksheet this gives empty cells, and changes to them are not saved;
// ask isWorksheet first.
Worksheet &Workbook::sheet(int index)
{
    return m_sheets[index].cells;
}

const Worksheet &Workbook::sheet(int index) const
{
    return m_sheets.at(index).cells;
}

// Drops the characters Excel forbids and control characters, cuts to 31 characters, and adds a
// number until no other sheet has the name, ignoring case. The sheet at except is left out of the
// comparison, so one being renamed may keep its name.
QString Workbook::uniqueSheetName(const QString &wanted, int except) const
{
    QString base;
    for (const QChar c : wanted)
        if (!QStringLiteral("[]:*?/\\").contains(c) && c.unicode() >= 0x20)
            base += c;
    base = base.trimmed().left(31);
    if (base.isEmpty())
        base = QStringLiteral("Sheet");
    auto taken = [&](const QString &name) {
        for (int i = 0; i < sheetCount(); ++i)
            if (i != except && sheetName(i).compare(name, Qt::CaseInsensitive) == 0)
                return true;
        return false;
    };
    QString name = base;
    for (int n = 2; taken(name); ++n) {
        const QString suffix = QStringLiteral(" (%1)").arg(n);
        // The base is shortened to make room: a taken name of 31 characters keeps 27 and gains "
        // (2)", which is 31 again.
        name = base.left(31 - suffix.size()) + suffix;
    }
    return name;
}

// Returns the name really given, which differs from the wanted one when that was cleaned, cut or
// numbered.
QString Workbook::renameSheet(int index, const QString &wantedName)
{
    const QString name = uniqueSheetName(wantedName, index);
    QXmlStreamAttributes &attributes = m_sheets[index].attributes;
    for (QXmlStreamAttribute &a : attributes)
        if (a.qualifiedName() == u"name")
            a = QXmlStreamAttribute(QStringLiteral("name"), name);
    m_sheetListChanged = true;
    return name;
}

// Adds a copy at the end of the book and returns its index, so existing indexes stay valid. The
// sheet's own part is written only on saving.
int Workbook::copySheet(int index, const QString &wantedName)
{
    // A reference into the list, so it may not be used after the append below, which can move the
    // entries.
    const SheetEntry &source = m_sheets.at(index);
    if (!source.worksheet)
        throw ESheetError(QStringLiteral("“%1”不是工作表，不能复制。").arg(sheetName(index)));
    if (m_relIdName.isEmpty())
        throw ESheetError(QStringLiteral("工作簿的格式无法识别，不能添加工作表。"));
    // A copy can take two parts in the package, the sheet and its relationships, so the limit is
    // half the number of parts.
    if (m_sheets.size() >= ZipPackage::MaxParts / 2)
        throw ESheetError(QStringLiteral("工作表太多，不能再添加。"));
    QSet<QString> parts;
    for (const ZipPackage::Part &p : m_package.parts())
        parts.insert(p.name);
    QSet<QString> ids;
    int sheetId = 0;
    for (const SheetEntry &s : m_sheets) {
        // Sheets added earlier may not be in the package yet, so their part names are collected
        // from the list as well.
        parts.insert(s.part);
        ids.insert(relationshipIdOf(s));
        sheetId = std::max(sheetId, s.attributes.value(QLatin1String("sheetId")).toInt());
    }
    // Starts past the number of sheets: with three, "sheet4.xml" is tried first, and names in use
    // are stepped over.
    int n = sheetCount() + 1;
    QString part;
    do {
        part = QStringLiteral("%1worksheets/sheet%2.xml").arg(folderOf(m_workbookPart)).arg(n++);
    } while (parts.contains(part));
    QString id;
    n = 1;
    // A book saved with copies and opened again already has ids of this form on its sheets, so the
    // number moves on past them.
    do {
        id = QStringLiteral("rIdQiv%1").arg(n++);
    } while (ids.contains(id));

    SheetEntry copy;
    copy.part = part;
    copy.worksheet = true;
    // Taken from the cells as they are now, so changes not yet saved come along.
    copy.cells = Worksheet::parse(source.cells.toXml(), m_sharedStrings);
    // Only these three attributes are set; others, such as a hidden state, are not taken over from
    // the source.
    copy.attributes.append(QStringLiteral("name"), uniqueSheetName(wantedName));
    copy.attributes.append(QStringLiteral("sheetId"), QString::number(sheetId + 1));
    copy.attributes.append(m_relIdName, id);
    // The copy shares what the sheet's own relationships point at (drawings, print settings).
    const QString sourceRels = relsPartOf(source.part);
    if (m_package.contains(sourceRels))
        m_package.setPart(relsPartOf(part), m_package.part(sourceRels));
    // The target is relative to the workbook's folder: "xl/worksheets/sheet4.xml" becomes
    // "worksheets/sheet4.xml". The content type below names the part from the package root
    // instead.
    m_addedRelationships.append(QStringLiteral("<Relationship Id=\"%1\" Type=\"%2\" Target=\"%3\"/>")
                                    .arg(id, kWorksheetType, part.mid(folderOf(m_workbookPart).size())));
    m_addedContentTypes.append(QStringLiteral("<Override PartName=\"/%1\" ContentType=\"%2\"/>").arg(part, kWorksheetContentType));
    m_sheets.append(std::move(copy));
    m_sheetListChanged = true;
    return sheetCount() - 1;
}

} // namespace qiv::sheet
