#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QList>

namespace qiv::test {

// Scripts of native operations whose handlers act on what the operation works on, written in
// parts. A fixture is a whole program that starts with a mark of its own ("{dataset}") and holds
// "{vars}", "{params}", "{setup}", "{trigger}" and "{action}"; an operation starts with its
// fixture's mark and gives each part after the part's own mark; a deed is what the handler does,
// after "{action} " (which the program keeps as a comment).

// The fixture filled with the operation's parts and the deed; empty when no fixture has the mark.
QByteArray operationProgram(const QList<QByteArray> &fixtures, const QByteArray &operation, const QByteArray &deed);

// Every operation among the texts in its fixture with every deed among them ("%1" in a deed,
// which the tests fill with an object's name, reads D, the dataset).
QList<QByteArray> operationPrograms(const QList<QByteArray> &texts);

} // namespace qiv::test
