#pragma once

#include "scripting/bindings/NativeBinding.h"

#include "platform/text/BuildSize.h"
#include "platform/vcl/TStrings.h"

#include <QtCore/QPointer>
#include <QtCore/QStringList>

namespace qiv::scripting::binding {

// The lines a widget is given to show: none longer than a control lays out.
inline void checkShownLines(const QStringList &lines)
{
    for (const QString &line : lines)
        text::checkShownLines(line);
}

// A widget's lines (a combo's or list's items, a memo's lines) as a live string list for scripts:
// reads and writes go through Get and Set while the widget lives; a freed widget reads as empty and
// takes no writes. Edits, where given, reads and changes one line at a time in the widget.
template <class W, QStringList (*Get)(const W *), void (*Set)(W *, const QStringList &),
          TStringsProxy::LineEdits (*Edits)(W *) = nullptr>
void readWidgetLines(pascal::NativeCall &c)
{
    QPointer<W> guard(self<W>(c));
    TStringsProxy::LineEdits edits;
    if constexpr (Edits != nullptr) {
        edits = Edits(guard.data());
        if (edits.insert)
            edits.insert = [given = std::move(edits.insert)](int i, const QString &line) {
                text::checkShownLines(line);
                return given(i, line);
            };
        if (edits.put)
            edits.put = [given = std::move(edits.put)](int i, const QString &line) {
                text::checkShownLines(line);
                given(i, line);
            };
    }
    putObject(c.result(), TStringsProxy::of(
                              guard.data(), &W::staticMetaObject, [guard] { return guard ? Get(guard.data()) : QStringList(); },
                              [guard](const QStringList &lines) {
                                  checkShownLines(lines);
                                  if (guard)
                                      Set(guard.data(), lines);
                              },
                              std::move(edits)));
}

template <class W, void (*Set)(W *, const QStringList &)>
void writeWidgetLines(pascal::NativeCall &c)
{
    auto *from = take<TStrings *>(c, c.arg(1));
    const QStringList lines = from ? from->toStringList() : QStringList();
    checkShownLines(lines);
    Set(self<W>(c), lines);
}

} // namespace qiv::scripting::binding
