#pragma once

#include <QtCore/QString>

class QWidget;
class TAdvCell;

namespace qiv::core {

// Makes a node's cell ready for its run form, as both node views run it: a table cell's closed
// dataset takes the read-only switch (an open one keeps what it was opened with), a data cell
// the database it runs on. False, after telling the user which kind is missing (message context
// context), when this program has no run form for the cell.
bool prepareCellRun(TAdvCell &cell, quint8 kind, const QString &nodeCaption, bool readOnly, const QString &databaseName,
                    QWidget *parent, const QString &context);

} // namespace qiv::core
