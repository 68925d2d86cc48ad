/*
 * Keeps a font's name, point size, colour, style and pitch and carries them to a widget or a
 * QFont. The setters here and Assign store their values and end in changed, which applies the font
 * to its control first and then calls OnChange and scriptOnChange. takeQFont and toQFont form a
 * second, silent path for a QFont kept elsewhere.
 */
#include "platform/widgets/vcl/TFont.h"

#include "platform/widgets/vcl/VclColor.h"

#include <QtGui/QFontInfo>
#include <QtWidgets/QWidget>

#include <algorithm>
#include <limits>

namespace {

int pointSizeOf(const QFont &f)
{
    // QFont gives -1 for a size set in pixels; QFontInfo then supplies the points it resolves to.
    return f.pointSize() > 0 ? f.pointSize() : QFontInfo(f).pointSize();
}

TFont::TFontStyles stylesOf(const QFont &f)
{
    TFont::TFontStyles style;
    style.setFlag(TFont::fsBold, f.bold());
    style.setFlag(TFont::fsItalic, f.italic());
    style.setFlag(TFont::fsUnderline, f.underline());
    style.setFlag(TFont::fsStrikeOut, f.strikeOut());
    return style;
}

} // namespace

// Reads the control's font and colour straight into the fields, without changed, so making the
// font leaves the control as it was.
TFont::TFont(QWidget *control) : QObject(control), m_control(control)
{
    takeQFont(control->font());
    m_color = qiv::controls::tColorFromColor(control->palette().color(QPalette::WindowText));
}

void TFont::takeQFont(const QFont &font)
{
    m_name = font.family();
    m_size = pointSizeOf(font);
    m_style = stylesOf(font);
}

QFont TFont::toQFont(const QFont &base) const
{
    QFont f = base;
    if (!m_name.isEmpty() && m_name != base.family())
        f.setFamily(m_name);
    // Sizes are compared in points: a base of 12 pixels that resolves to 9 points is left alone
    // while m_size is 9.
    if (m_size != pointSizeOf(base))
        f.setPointSize(m_size);
    if (m_style != stylesOf(base)) {
        f.setBold(m_style.testFlag(fsBold));
        f.setItalic(m_style.testFlag(fsItalic));
        f.setUnderline(m_style.testFlag(fsUnderline));
        f.setStrikeOut(m_style.testFlag(fsStrikeOut));
    }
    return f;
}

TFont::TFont(QObject *parent) : QObject(parent) {}

void TFont::SetName(const QString &value)
{
    m_name = value;
    changed();
}

void TFont::SetSize(int value)
{
    if (value <= 0)
        return;
    m_size = value;
    changed();
}

void TFont::SetHeight(int value)
{
    // In 64 bits: the height's magnitude times 72 leaves int for the largest heights a script can give.
    const qint64 pixels = value < 0 ? -qint64(value) : qint64(value);
    // Rounds to the nearest point: -12 gives (864 + 48) / 96 = 9, and Height turns 9 back into
    // -12. The clamp makes a height of 0 a size of 1, as SetSize would ignore 0.
    SetSize(int(std::clamp<qint64>((pixels * 72 + 48) / 96, 1, std::numeric_limits<int>::max())));
}

void TFont::SetColor(int value)
{
    m_color = value;
    changed();
}

void TFont::SetStyle(TFontStyles value)
{
    m_style = value;
    changed();
}

void TFont::SetPitch(TFontPitch value)
{
    m_pitch = value;
    changed();
}

void TFont::Assign(const TFont *Source)
{
    if (!Source || Source == this)
        return;
    m_name = Source->m_name;
    m_size = Source->m_size;
    m_color = Source->m_color;
    m_style = Source->m_style;
    m_pitch = Source->m_pitch;
    m_charset = Source->m_charset;
    changed();
}

void TFont::applyTo(QWidget *widget) const
{
    QFont f = widget->font();
    // An empty name leaves the widget's own family.
    if (!m_name.isEmpty())
        f.setFamily(m_name);
    f.setPointSize(m_size);
    f.setBold(m_style.testFlag(fsBold));
    f.setItalic(m_style.testFlag(fsItalic));
    f.setUnderline(m_style.testFlag(fsUnderline));
    f.setStrikeOut(m_style.testFlag(fsStrikeOut));
    if (m_pitch == fpFixed)
        f.setStyleHint(QFont::TypeWriter);
    widget->setFont(f);
    QPalette p = widget->palette();
    const QColor c = qiv::controls::colorFromTColor(m_color);
    // Widgets differ in the palette role they draw text with, so the colour goes into all three.
    p.setColor(QPalette::WindowText, c);
    p.setColor(QPalette::Text, c);
    p.setColor(QPalette::ButtonText, c);
    widget->setPalette(p);
}

void TFont::changed()
{
    if (m_control)
        applyTo(m_control);
    if (OnChange)
        OnChange();
    // Through a copy: the handler may free the font.
    if (scriptOnChange) {
        const auto call = scriptOnChange;
        call(this);
    }
}

TFont::TFontStyles TFont::stylesOf(const QFont &font)
{
    TFontStyles style;
    if (font.bold())
        style |= fsBold;
    if (font.italic())
        style |= fsItalic;
    if (font.underline())
        style |= fsUnderline;
    if (font.strikeOut())
        style |= fsStrikeOut;
    return style;
}
