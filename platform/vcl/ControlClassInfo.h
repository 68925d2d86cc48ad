#pragma once

#include "platform/vcl/ClassRegistry.h"

#include <QtCore/QList>
#include <QtCore/QSize>
#include <QtCore/QString>
#include <QtCore/QVariant>

#include <utility>

struct QMetaObject;

namespace qiv::vcl {

// Where a class stands on the designer's component palette and what the prototype it places
// holds: the page (0, 1, 2; -1: not on the palette), its place from the left, the button's hint,
// the prototype's component name, its size and the published values it starts with.
struct PaletteButton
{
    int page = -1;
    int slot = 0;
    const char *hint = nullptr;
    const char *prototype = nullptr;
    QSize size;
    QList<std::pair<const char *, QVariant>> values;
};

inline constexpr QSize kPaletteBox{50, 50};
inline constexpr QSize kPaletteEdit{50, 20};

// Everything the program needs to know of one control class, in one row: how the class registry
// makes it, whether and in which order the designer registers it, where the palette shows it and
// its parent in the script API's class tree. Each library describes its own classes in one table
// (see registerControlClasses); a new control is one row there and its class.
//
//   ControlClassInfo::of<TEdit, QWidget>()   made under a widget, registered for streams and scripts
//       .design(20)                          a design class: the 20th the designer registers
//       .script("TCUSTOMEDIT")               declared under TCUSTOMEDIT in the script class tree
//       .onPalette(0, 2, "Edit", "Dpst_TEdit", kPaletteEdit, {{"Text", ...}})
//
// Design ranks and palette slots are explicit because their order is visible: stored forms came
// to need the design classes in that order, and the palette shows its buttons so.
struct ControlClassInfo
{
    // VCL class name; a row without a meta-object names a class that a higher library makes and
    // registers itself (only its palette place is described here).
    const char *className = nullptr;
    const QMetaObject *metaObject = nullptr;
    ClassRegistry::Factory factory;
    bool runTime = true;  // registered with the controls, not only by the designer
    int designRank = 0;   // 0: not a design class
    const char *scriptParent = nullptr;
    PaletteButton palette;

    template <class T, class ParentT = QObject>
    static ControlClassInfo of()
    {
        ControlClassInfo info;
        info.className = T::staticMetaObject.className();
        info.metaObject = &T::staticMetaObject;
        info.factory = ClassRegistry::factoryOf<T, ParentT>();
        return info;
    }
    static ControlClassInfo named(const char *className);

    ControlClassInfo design(int rank) &&;
    // A design class that only the designer registers.
    ControlClassInfo designOnly(int rank) &&;
    ControlClassInfo script(const char *parent) &&;
    ControlClassInfo onPalette(int page, int slot, const char *hint, const char *prototype, QSize size,
                             QList<std::pair<const char *, QVariant>> values = {}) &&;
};

using ControlClassTable = QList<ControlClassInfo>;

// Registers the rows' classes that streams and scripts name (runTime rows with a meta-object), in
// table order.
void registerRunTimeClasses(ClassRegistry &registry, const ControlClassTable &table);

} // namespace qiv::vcl
