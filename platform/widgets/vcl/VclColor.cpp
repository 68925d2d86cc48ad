/*
 * Converts between TColor integers, QColor and text. colorName and colorFromText search one table,
 * kNamedColors, by value and by name, so a name added there works in both directions; the first
 * entry that matches wins. colorFromTColor does not use the table: it takes a system colour's
 * index through roleOfSystemColor to the application palette.
 */
#include "platform/widgets/vcl/VclColor.h"

#include <QtGui/QGuiApplication>
#include <QtGui/QPalette>

namespace qiv::controls {

namespace {

struct NamedColor
{
    const char *name;
    // Unsigned, so that system colours with the top bit set compare as they are written; the
    // functions cast from and to int.
    quint32 value;
};

// The names the VCL gives colours, as its object inspector shows them: the sixteen standard
// colours first (so that clGray wins over its twin clDkGray), then the system colours.
constexpr NamedColor kNamedColors[] = {
    {"clBlack", 0x000000},          {"clMaroon", 0x000080},          {"clGreen", 0x008000},
    {"clOlive", 0x008080},          {"clNavy", 0x800000},            {"clPurple", 0x800080},
    {"clTeal", 0x808000},           {"clGray", 0x808080},            {"clSilver", 0xC0C0C0},
    {"clRed", 0x0000FF},            {"clLime", 0x00FF00},            {"clYellow", 0x00FFFF},
    {"clBlue", 0xFF0000},           {"clFuchsia", 0xFF00FF},         {"clAqua", 0xFFFF00},
    {"clWhite", 0xFFFFFF},          {"clScrollBar", 0x80000000},     {"clBackground", 0x80000001},
    {"clActiveCaption", 0x80000002}, {"clInactiveCaption", 0x80000003}, {"clMenu", 0x80000004},
    {"clWindow", 0x80000005},       {"clWindowFrame", 0x80000006},   {"clMenuText", 0x80000007},
    {"clWindowText", 0x80000008},   {"clCaptionText", 0x80000009},   {"clActiveBorder", 0x8000000A},
    {"clInactiveBorder", 0x8000000B}, {"clAppWorkSpace", 0x8000000C}, {"clHighlight", 0x8000000D},
    {"clHighlightText", 0x8000000E}, {"clBtnFace", 0x8000000F},      {"clBtnShadow", 0x80000010},
    {"clGrayText", 0x80000011},     {"clBtnText", 0x80000012},       {"clInactiveCaptionText", 0x80000013},
    {"clBtnHighlight", 0x80000014}, {"cl3DDkShadow", 0x80000015},    {"cl3DLight", 0x80000016},
    {"clInfoText", 0x80000017},     {"clInfoBk", 0x80000018},        {"clNone", 0x1FFFFFFF},
    {"clDefault", 0x20000000},      {"clLtGray", 0xC0C0C0},          {"clDkGray", 0x808080},
};

// Several system colours have no role of their own here and share Window, clMenu (4) and
// clAppWorkSpace (12) among them.
QPalette::ColorRole roleOfSystemColor(int index)
{
    switch (index) {
    case 5: return QPalette::Base;             // clWindow
    case 8: return QPalette::Text;             // clWindowText
    case 9: return QPalette::WindowText;       // clCaptionText
    case 13: return QPalette::Highlight;       // clHighlight
    case 14: return QPalette::HighlightedText; // clHighlightText
    case 15: return QPalette::Button;          // clBtnFace
    case 16: return QPalette::Dark;            // clBtnShadow
    case 17: return QPalette::PlaceholderText; // clGrayText
    case 18: return QPalette::ButtonText;      // clBtnText
    case 20: return QPalette::Light;           // clBtnHighlight
    case 23: return QPalette::ToolTipText;     // clInfoText
    case 24: return QPalette::ToolTipBase;     // clInfoBk
    default: return QPalette::Window;
    }
}
} // namespace

QColor colorFromTColor(int value)
{
    const auto v = quint32(value);
    // Any bit in the top byte sends the value to the palette, with the low byte as the index:
    // 0x8000000F gives 15 and so the Button role. The colour is the palette's at this moment and
    // does not follow a later change.
    if (v & 0xFF000000u)
        return QGuiApplication::palette().color(roleOfSystemColor(int(v & 0xFF)));
    return QColor(int(v & 0xFF), int((v >> 8) & 0xFF), int((v >> 16) & 0xFF));
}

int tColorFromColor(const QColor &color)
{
    // Red goes in the low byte: red 255, green 128, blue 0 gives 0x0080FF. Alpha is dropped, and a
    // colour taken from the palette comes back as plain RGB, not as its system index.
    return color.red() | (color.green() << 8) | (color.blue() << 16);
}

QString colorName(int value)
{
    // A system colour may also be stored with the whole top byte set ($FF000000 + index), as
    // later versions of the VCL store it; it has the same name.
    quint32 v = quint32(value);
    if ((v & 0xFF000000u) == 0xFF000000u)
        v = 0x80000000u | (v & 0xFFu);
    for (const NamedColor &c : kNamedColors) {
        if (c.value == v)
            return QString::fromLatin1(c.name);
    }
    return QString();
}

std::optional<int> colorFromText(const QString &text)
{
    const QString t = text.trimmed();
    for (const NamedColor &c : kNamedColors) {
        if (t.compare(QLatin1String(c.name), Qt::CaseInsensitive) == 0)
            return int(c.value);
    }
    bool ok = false;
    if (t.startsWith(QLatin1Char('$'))) {
        // Read as unsigned because $8000000F is above the int range; the cast makes it
        // -2147483633, the same int the table gives for clBtnFace.
        const quint32 value = t.mid(1).toUInt(&ok, 16);
        return ok ? std::optional<int>(int(value)) : std::nullopt;
    }
    const int value = t.toInt(&ok);
    return ok ? std::optional<int>(value) : std::nullopt;
}

} // namespace qiv::controls
