#pragma once

#include <QtCore/QObject>
#include <QtCore/QPointer>

class TCustomDBCell;

namespace qiv::core {

// The cell whose run form showed last: the one the scripts' Readonly, the expressions'
// RecordLocate and a cell dataset without an owner act on. The forms set it when they show and
// nothing else writes it; a freed cell leaves it empty and says so, so no reader holds a dangling
// cell. Lives on the GUI thread.
class CurrentCell : public QObject
{
    Q_OBJECT
public:
    TCustomDBCell *cell() const;
    // Makes the cell current and tells the listeners; setting the cell that is current already
    // says nothing.
    void setCell(TCustomDBCell *cell);

signals:
    // The new current cell, nullptr when the last one was freed.
    void changed(TCustomDBCell *cell);

private:
    QPointer<TCustomDBCell> m_cell;
    QMetaObject::Connection m_destroyed;
};

// The one owner of the current cell for the process.
CurrentCell &currentCell();

} // namespace qiv::core
