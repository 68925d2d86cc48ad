/*
 * Carries rectangles, cell coordinates and fonts between Qt's types and the forms scripts use.
 * Rectangles travel as left, top, right and bottom with the last two exclusive, which putRect,
 * rectValue and takeRect must agree on. A HandlerFont lends a font out and copies it back only if
 * it was changed, while fontView keeps a lasting object under its owner that passes each change to
 * a setter.
 */
#include "scripting/bindings/GridBinding.h"

#include "platform/pascal/Value.h"
#include "platform/text/HeldPart.h"

namespace qiv::scripting::binding {

namespace {

// Records of integers only: no field needs its type to be released.
void putInts(pascal::Slot &dst, std::initializer_list<int> values)
{
    pascal::BlockRep *b = pascal::uniqueBlock(dst, nullptr, int(values.size()));
    int k = 0;
    for (int v : values)
        b->s[k++].i = v;
}

// The font object of an owner for a key, found again on the next read.
class FontView : public TFont
{
public:
    FontView(const void *key, QObject *owner) : TFont(owner), m_key(key) {}
    const void *key() const { return m_key; }

private:
    const void *m_key;
};

} // namespace

void putRect(pascal::Slot &dst, const QRect &rect)
{
    // Left plus width lies one past QRect::right(): left 10 and width 5 give 15, where right() is
    // 14.
    putInts(dst, {rect.left(), rect.top(), rect.left() + rect.width(), rect.top() + rect.height()});
}

QRect takeRect(const pascal::Slot &s)
{
    const auto *b = static_cast<const pascal::BlockRep *>(s.r);
    // A slot without a block, or with fewer than four values, gives an empty rectangle.
    if (!b || b->count < 4)
        return QRect();
    // This QRect constructor takes an inclusive corner, so an exclusive right edge of 15 goes in
    // as 14.
    return QRect(QPoint(int(b->s[0].i), int(b->s[1].i)), QPoint(int(b->s[2].i) - 1, int(b->s[3].i) - 1));
}

void putCoord(pascal::Slot &dst, const QPoint &coord) { putInts(dst, {coord.x(), coord.y()}); }

QVariant rectValue(const QRect &rect)
{
    return QVariantList{rect.left(), rect.top(), rect.left() + rect.width(), rect.top() + rect.height()};
}

void fontFromQFont(TFont *font, const QFont &value)
{
    font->SetName(value.family());
    // A QFont sized in pixels reports a point size of -1; the TFont then keeps the size it has.
    if (value.pointSize() > 0)
        font->SetSize(value.pointSize());
    TFont::TFontStyles style;
    style.setFlag(TFont::fsBold, value.bold());
    style.setFlag(TFont::fsItalic, value.italic());
    style.setFlag(TFont::fsUnderline, value.underline());
    style.setFlag(TFont::fsStrikeOut, value.strikeOut());
    font->SetStyle(style);
}

HandlerFont::HandlerFont(const QFont &font, std::optional<int> color)
{
    fontFromQFont(&m_font, font);
    text::markHeldPart(&m_font); // lent for the call
    if (color)
        m_font.SetColor(*color);
    // Hooked up after the initial values are set, so that they don't count as a touch. The lambda
    // holds this, so the object must not move.
    m_font.OnChange = [this] { m_touched = true; };
}

bool HandlerFont::applyTo(QFont &font) const
{
    // The caller's font serves as the base, so traits a TFont doesn't carry survive.
    if (m_touched)
        font = qfontOf(&m_font, font);
    return m_touched;
}

QFont qfontOf(const TFont *font, QFont base)
{
    if (!font->Name().isEmpty())
        base.setFamily(font->Name());
    base.setPointSize(font->Size());
    base.setBold(font->Style().testFlag(TFont::fsBold));
    base.setItalic(font->Style().testFlag(TFont::fsItalic));
    base.setUnderline(font->Style().testFlag(TFont::fsUnderline));
    base.setStrikeOut(font->Style().testFlag(TFont::fsStrikeOut));
    return base;
}

TFont *fontView(QObject *owner, const void *key, std::function<QFont()> get, std::function<void(const QFont &)> set)
{
    FontView *view = nullptr;
    for (QObject *child : owner->children()) {
        // FontView declares no Q_OBJECT, so qobject_cast couldn't tell it apart. The key, compared
        // by address only, separates several fonts of one owner.
        auto *candidate = dynamic_cast<FontView *>(child);
        if (candidate && candidate->key() == key) {
            view = candidate;
            break;
        }
    }
    if (!view)
        view = new FontView(key, owner);
    // The value may have changed natively since the last read: show it, then pass changes on.
    view->OnChange = nullptr;
    const QFont current = get();
    // With OnChange cleared, filling the view doesn't call the setter left from an earlier read.
    fontFromQFont(view, current);
    // Each change is built on the font read here, not on the one last set.
    view->OnChange = [view, set = std::move(set), current]() mutable { set(qfontOf(view, current)); };
    return view;
}

} // namespace qiv::scripting::binding
