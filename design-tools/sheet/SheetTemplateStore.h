#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QString>

#include <optional>

namespace qiv::designtools {

// The template table (database name + "_ExcelTemp"): one row per template node, the workbook's
// bytes in Memo1. Every value goes to the database as a bound parameter.
class SheetTemplateStore
{
public:
    struct Template
    {
        QString display;
        QByteArray workbook;
    };

    explicit SheetTemplateStore(QString databaseName);
    QString tableName() const;

    // The row of the node, or nothing when there is none.
    std::optional<Template> read(int nodeId) const;
    void storeWorkbook(int nodeId, const QByteArray &workbook) const;
    // The workbook and the name it is shown under.
    void importWorkbook(int nodeId, const QByteArray &workbook, const QString &display) const;

    // A text column of the row: "Display" (the name) or "IsToolButton" (the information text).
    void setColumn(int nodeId, const QString &column, const QString &value) const;

private:
    QString m_databaseName;
};

} // namespace qiv::designtools
