#include "platform/ui/ProgramLook.h"

#include <QtCore/QLocale>
#include <QtGui/QGuiApplication>

namespace qiv::ui {

QFont programFont()
{
    QFont font(QStringLiteral("WenQuanYi Micro Hei"));
    // The forms were laid out for a 12-pixel CJK face; a pixel size keeps that whatever the
    // screen's dots per inch.
    font.setPixelSize(12);
    font.setStyleHint(QFont::SansSerif);
    return font;
}

void applyProgramLook()
{
    // The system speaks Chinese whatever the desktop's locale.
    QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
    if (qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        QGuiApplication::setFont(programFont());
}

} // namespace qiv::ui
