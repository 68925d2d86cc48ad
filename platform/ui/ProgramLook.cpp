#include "platform/ui/ProgramLook.h"

#include <QtCore/QLibraryInfo>
#include <QtCore/QLocale>
#include <QtCore/QTranslator>
#include <QtGui/QGuiApplication>

namespace qiv::ui {

namespace {

// Texts of Qt's own dialogs that the installed Chinese catalogue lacks (the file dialog's types
// of entries); asked after that catalogue, so it answers whatever it knows itself.
class MissingQtTexts : public QTranslator
{
public:
    using QTranslator::QTranslator;
    bool isEmpty() const override { return false; }
    QString translate(const char *context, const char *sourceText, const char *, int) const override
    {
        struct Text {
            const char *context;
            const char *source;
            const char *chinese;
        };
        static const Text texts[] = {
            {"QAbstractFileIconProvider", "Folder", "文件夹"},
            {"QAbstractFileIconProvider", "Drive", "驱动器"},
            {"QAbstractFileIconProvider", "File", "文件"},
            {"QAbstractFileIconProvider", "Shortcut", "快捷方式"},
            {"QAbstractFileIconProvider", "Alias", "别名"},
            {"QAbstractFileIconProvider", "Unknown", "未知"},
        };
        if (!context || !sourceText)
            return QString();
        for (const Text &t : texts)
            if (qstrcmp(context, t.context) == 0 && qstrcmp(sourceText, t.source) == 0)
                return QString::fromUtf8(t.chinese);
        return QString();
    }
};

} // namespace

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
        // Installed first, asked last.
        QCoreApplication::installTranslator(new MissingQtTexts(app));
        if (translator->load(chinese, QStringLiteral("qtbase"), QStringLiteral("_"),
                             QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
            QCoreApplication::installTranslator(translator);
        else
            delete translator;
    }
    if (qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        // Forms, layouts and controls ask for the Chinese faces of Windows by name; where those are
        // not installed the program's face stands in, not whatever Latin face the system would pick
        // (which has no Chinese glyphs and other metrics).
        const QString programFamily = programFont().family();
        for (const QString &windowsFace : {QStringLiteral("宋体"), QStringLiteral("新宋体"), QStringLiteral("SimSun"),
                                           QStringLiteral("NSimSun"), QStringLiteral("黑体"), QStringLiteral("SimHei")})
            if (!QFont::substitutes(windowsFace).contains(programFamily))
                QFont::insertSubstitution(windowsFace, programFamily);
        QGuiApplication::setFont(programFont());
    }
}

} // namespace qiv::ui
