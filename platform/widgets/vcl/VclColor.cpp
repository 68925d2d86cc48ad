#include "platform/widgets/vcl/VclColor.h"

#include <QtGui/QGuiApplication>
#include <QtGui/QPalette>

namespace qiv::controls {

namespace {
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
    if (v & 0xFF000000u)
        return QGuiApplication::palette().color(roleOfSystemColor(int(v & 0xFF)));
    return QColor(int(v & 0xFF), int((v >> 8) & 0xFF), int((v >> 16) & 0xFF));
}

int tColorFromColor(const QColor &color)
{
    return color.red() | (color.green() << 8) | (color.blue() << 16);
}

} // namespace qiv::controls
