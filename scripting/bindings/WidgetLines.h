#pragma once

#include "scripting/bindings/NativeBinding.h"

#include "platform/vcl/TStrings.h"

#include <QtCore/QPointer>
#include <QtCore/QStringList>

namespace qiv::scripting::binding {

// A widget's lines (a combo's or list's items, a memo's lines) as a live string list for scripts:
// reads and writes go through Get and Set while the widget lives; a freed widget reads as empty and
// takes no writes.
template <class W, QStringList (*Get)(const W *), void (*Set)(W *, const QStringList &)>
void readWidgetLines(pascal::NativeCall &c)
{
    QPointer<W> guard(self<W>(c));
    putObject(c.result(), TStringsProxy::of(
                              guard.data(), &W::staticMetaObject, [guard] { return guard ? Get(guard.data()) : QStringList(); },
                              [guard](const QStringList &lines) {
                                  if (guard)
                                      Set(guard.data(), lines);
                              }));
}

template <class W, void (*Set)(W *, const QStringList &)>
void writeWidgetLines(pascal::NativeCall &c)
{
    auto *from = take<TStrings *>(c, c.arg(1));
    Set(self<W>(c), from ? from->toStringList() : QStringList());
}

} // namespace qiv::scripting::binding
