#pragma once

#include "platform/sheet/Worksheet.h"
#include "platform/sheet/ZipPackage.h"

#include <QtCore/QByteArray>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QXmlStreamAttributes>

namespace qiv::sheet {

// An .xlsx workbook: its sheets in order, their cells, and the package they came in. Written
// back, it changes only what was changed here: the cell tables of changed sheets, and for added
// or renamed sheets the workbook's sheet list, its relationships and the content types. Every
// other part (styles, drawings, print settings, properties) is written back as it was read.
class Workbook
{
public:
    // ESheetError when the bytes are not a readable workbook.
    static Workbook fromBytes(const QByteArray &bytes);
    static Workbook fromFile(const QString &fileName);
    QByteArray toBytes() const;
    void saveToFile(const QString &fileName) const;

    int sheetCount() const { return int(m_sheets.size()); }
    QString sheetName(int index) const;
    // Chart sheets and dialog sheets are listed but hold no cells.
    bool isWorksheet(int index) const;
    Worksheet &sheet(int index);
    const Worksheet &sheet(int index) const;

    // A copy of the sheet as it is now, added after the last sheet under a name made valid and
    // unique from the wanted one; its index.
    int copySheet(int index, const QString &wantedName);
    // Gives the sheet a name made valid and unique from the wanted one; the name given.
    QString renameSheet(int index, const QString &wantedName);
    // A sheet name the workbook can hold: the characters []:*?/\ left out, at most 31
    // characters, "Sheet" when nothing is left, and a number added when another sheet has it.
    QString uniqueSheetName(const QString &wanted, int except = -1) const;

private:
    struct SheetEntry
    {
        QXmlStreamAttributes attributes;
        QString part;
        bool worksheet = false;
        Worksheet cells;
    };

    QString relationshipIdOf(const SheetEntry &entry) const;
    QByteArray workbookXml() const;
    // The package as it is to be written, with the changed sheets and the sheet list.
    ZipPackage changedPackage() const;

    ZipPackage m_package;
    QString m_workbookPart;
    QString m_relsPart;
    QString m_workbookText;
    qsizetype m_sheetsStart = -1;
    qsizetype m_sheetsEnd = -1;
    QString m_sheetsStartTag;
    QString m_prefix;
    QString m_relIdName; // the qualified name of the sheet's relationship attribute ("r:id")
    QStringList m_sharedStrings;
    QList<SheetEntry> m_sheets;
    QStringList m_addedRelationships; // Relationship elements for added sheets
    QStringList m_addedContentTypes;  // Override elements for added sheets
    bool m_sheetListChanged = false;
};

} // namespace qiv::sheet
