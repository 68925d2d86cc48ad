#pragma once

#include "scripting/bindings/NativeBinding.h"

#include "platform/widgets/vcl/TFont.h"
#include "platform/vcl/TStrings.h"

#include <QtCore/QPointer>
#include <QtCore/QPoint>
#include <QtCore/QRect>
#include <QtGui/QFont>

#include <optional>

// What the grid areas hand to scripts beyond plain values: rectangles and grid coordinates as
// records, and fonts and string lists that the native keeps as values.
namespace qiv::scripting::binding {

// TRect (Left, Top, Right, Bottom; Right and Bottom just outside) and TGridCoord (X, Y).
void putRect(pascal::Slot &dst, const QRect &rect);
QRect takeRect(const pascal::Slot &s);
void putCoord(pascal::Slot &dst, const QPoint &coord);
// The same as the list a script procedure's record parameter takes.
QVariant rectValue(const QRect &rect);

// A font object of the owner's standing for a QFont the owner keeps: reading gives the value,
// every change the script makes is written back through set. One per owner and key.
TFont *fontView(QObject *owner, const void *key, std::function<QFont()> get, std::function<void(const QFont &)> set);
// A font object with a QFont's values (no owner takes its changes).
void fontFromQFont(TFont *font, const QFont &value);
QFont qfontOf(const TFont *font, QFont base = QFont());

// The font object an event handler gets for a cell's or title's font while it runs: the font
// changes only when the script changed the object, so a font it leaves alone stays exactly as
// it was, not as the object would render it.
class HandlerFont
{
public:
    // With a colour: the TColor the font object starts with.
    explicit HandlerFont(const QFont &font, std::optional<int> color = std::nullopt);
    ~HandlerFont() { m_font.OnChange = nullptr; }
    HandlerFont(const HandlerFont &) = delete;
    HandlerFont &operator=(const HandlerFont &) = delete;

    TFont *object() { return &m_font; }
    // Takes the script's changes into font; false when it made none.
    bool applyTo(QFont &font) const;

private:
    TFont m_font;
    bool m_touched = false;
};

template <class W, QFont (W::*Get)() const, void (W::*Set)(const QFont &)>
void readFont(pascal::NativeCall &c)
{
    W *w = self<W>(c);
    QPointer<W> guard(w);
    static const char key = 0;
    putObject(c.result(), fontView(
                              w, &key, [guard] { return guard ? (guard->*Get)() : QFont(); },
                              [guard](const QFont &f) {
                                  if (guard)
                                      (guard->*Set)(f);
                              }));
}
template <class W, QFont (W::*Get)() const, void (W::*Set)(const QFont &)>
void writeFont(pascal::NativeCall &c)
{
    W *w = self<W>(c);
    if (auto *from = take<TFont *>(c, c.arg(1)))
        (w->*Set)(qfontOf(from, (w->*Get)()));
}
// A read-only font property: the view still writes changes back, as a VCL font object would.
#define QIV_FONT(name, W, get, set)                                                                                   \
    QIV_HELPERS(name, (::qiv::scripting::binding::readFont<W, &W::get, &W::set>),                                     \
                (::qiv::scripting::binding::writeFont<W, &W::get, &W::set>))

// A string list over a QStringList property.
template <class W, QStringList (W::*Get)() const, void (W::*Set)(const QStringList &)>
void readStrings(pascal::NativeCall &c)
{
    W *w = self<W>(c);
    QPointer<W> guard(w);
    static const char key = 0;
    putObject(c.result(), TStringsProxy::of(
                              w, &key, [guard] { return guard ? (guard->*Get)() : QStringList(); },
                              [guard](const QStringList &lines) {
                                  if (guard)
                                      (guard->*Set)(lines);
                              }));
}
template <class W, void (W::*Set)(const QStringList &)>
void writeStrings(pascal::NativeCall &c)
{
    auto *from = take<TStrings *>(c, c.arg(1));
    (self<W>(c)->*Set)(from ? from->toStringList() : QStringList());
}
#define QIV_STRINGS(name, W, get, set)                                                                                \
    QIV_HELPERS(name, (::qiv::scripting::binding::readStrings<W, &W::get, &W::set>),                                  \
                (::qiv::scripting::binding::writeStrings<W, &W::set>))

} // namespace qiv::scripting::binding

