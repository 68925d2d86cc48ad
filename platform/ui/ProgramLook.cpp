#include "platform/ui/ProgramLook.h"

#include <QtCore/QLibraryInfo>
#include <QtCore/QLocale>
#include <QtCore/QTranslator>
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
    const QLocale chinese(QLocale::Chinese, QLocale::China);
    QLocale::setDefault(chinese);
    // Qt's own dialogs (fonts, colours, files) speak it too, from Qt's installed translations.
    const QString translatorName = QStringLiteral("qtbaseChinese");
    if (QCoreApplication *app = QCoreApplication::instance(); app && !app->findChild<QTranslator *>(translatorName)) {
        auto *translator = new QTranslator(app);
        translator->setObjectName(translatorName);
        if (translator->load(chinese, QStringLiteral("qtbase"), QStringLiteral("_"),
                             QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
            QCoreApplication::installTranslator(translator);
        else
            delete translator;
    }
    if (qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        QGuiApplication::setFont(programFont());
}

} // namespace qiv::ui
