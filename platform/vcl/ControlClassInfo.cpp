/*
 * Builds the rows of a control class table by chaining: each && step changes the temporary row it
 * is called on and moves it into the returned one, so a row held in a variable needs std::move to
 * go on. registerRunTimeClasses then hands finished rows to a registry.
 */
#include "platform/vcl/ControlClassInfo.h"

namespace qiv::vcl {

ControlClassInfo ControlClassInfo::named(const char *className)
{
    ControlClassInfo info;
    info.className = className;
    info.runTime = false;
    return info;
}

ControlClassInfo ControlClassInfo::design(int rank) &&
{
    designRank = rank;
    return std::move(*this);
}

ControlClassInfo ControlClassInfo::designOnly(int rank) &&
{
    runTime = false;
    designRank = rank;
    return std::move(*this);
}

ControlClassInfo ControlClassInfo::script(const char *parent) &&
{
    scriptParent = parent;
    return std::move(*this);
}

ControlClassInfo ControlClassInfo::onPalette(int page, int slot, const char *hint, const char *prototype, QSize size,
                                           QList<std::pair<const char *, QVariant>> values) &&
{
    palette = PaletteButton{page, slot, hint, prototype, size, std::move(values)};
    return std::move(*this);
}

void registerRunTimeClasses(ClassRegistry &registry, const ControlClassTable &table)
{
    for (const ControlClassInfo &info : table) {
        // A row from named() fails both tests and one from designOnly() the first, so neither is
        // registered here.
        if (info.runTime && info.metaObject)
            registry.RegisterClass(info.metaObject, info.factory);
    }
}

} // namespace qiv::vcl
