#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>

class QWidget;

namespace qiv::vcl {
class ClassRegistry;
}

namespace qiv::designer {

// One palette button: the page it stands on (0, 1, 2), its hint, and the component name of the
// prototype it places.
struct PaletteEntry
{
    int page = 0;
    QString hint;
    QString prototype;
};

// The buttons of the three palette pages, left to right.
const QList<PaletteEntry> &paletteEntries();
// The captions of the three pages.
QStringList palettePageCaptions();
// The classes of the prototypes, in palette order ("TLabel", "TButton", ...).
QStringList paletteClassNames();

// Every prototype as one component stream: "TPF0" and a component record per prototype, in
// palette order, then the list end. Each record holds the starting values of the controls placed
// from it; the stream is made once per process.
QByteArray palettePrototypeStream(const qiv::vcl::ClassRegistry &registry);

// Reads the prototypes onto the holder (hidden, owned by the holder's root), replacing what is
// there. The stream's errors pass to the caller.
void loadPalettePrototypes(QWidget *holder, const qiv::vcl::ClassRegistry &registry);

} // namespace qiv::designer
