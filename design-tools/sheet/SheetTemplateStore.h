#pragma once

#include "core/DesignVersion.h"

#include <QtCore/QByteArray>
#include <QtCore/QString>

#include <optional>

namespace qiv::designtools {

// The template table (database name + "_ExcelTemp"): one row per template node, the workbook's
// bytes in Memo1. Every value goes to the database as a bound parameter.
class SheetTemplateStore
{
public:
    // A template as its manager read it.
    struct Template
    {
        QString display;
        QByteArray workbook;
        QString info;
    };

    explicit SheetTemplateStore(QString databaseName);
    QString tableName() const;

    // The row of the node, or nothing when there is none.
    std::optional<Template> read(int nodeId) const;

    // Each store writes its columns only while they still hold what read has of them
    // (core::storeRowAsRead): EDesignChanged when another program stored them since, false when it
    // deleted the row; nothing written then. Once written, read has what was written.
    bool storeWorkbook(int nodeId, const QByteArray &workbook, Template &read) const;
    // The workbook and the name it is shown under.
    bool importWorkbook(int nodeId, const QByteArray &workbook, const QString &display, Template &read) const;
    // A text column of the row: "Display" (the name) or "IsToolButton" (the information text).
    bool setColumn(int nodeId, const QString &column, const QString &value, Template &read) const;

private:
    bool store(int nodeId, const QList<core::ColumnValue> &set, Template &read) const;

    QString m_databaseName;
};

} // namespace qiv::designtools
