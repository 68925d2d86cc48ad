/*
 * Supplies the inspector's dialogs for colours, fonts and files as a set of replaceable functions.
 * Colour and file choosers return an empty optional when the person gives up; the font chooser
 * edits the font it is given and returns whether there is anything to take over. Two helpers carry
 * fonts between TFont and QFont for that dialog.
 */
#include "designer/inspector/InspectorChoosers.h"

#include "platform/ui/FileChooser.h"
#include "platform/widgets/vcl/TFont.h"
#include "platform/widgets/vcl/VclColor.h"
#include "platform/ui/QtWork.h"

#include <QtGui/QImageReader>
#include <QtWidgets/QColorDialog>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QFontDialog>
#include <QtWidgets/QPushButton>

namespace qiv::designer {

namespace {

// QFont accepts only point sizes above 0, so a size of 0 or less becomes 1.
QFont qFontOf(const TFont &font)
{
    QFont f(font.Name());
    f.setPointSize(qMax(1, font.Size()));
    f.setBold(font.Style().testFlag(TFont::fsBold));
    f.setItalic(font.Style().testFlag(TFont::fsItalic));
    f.setUnderline(font.Style().testFlag(TFont::fsUnderline));
    f.setStrikeOut(font.Style().testFlag(TFont::fsStrikeOut));
    return f;
}

// pointSize is -1 for a font measured in pixels, and the old size is then kept. The style starts
// empty, so attributes switched off in the dialog disappear.
void assignQFont(TFont &font, const QFont &f)
{
    font.SetName(f.family());
    font.SetSize(f.pointSize() > 0 ? f.pointSize() : font.Size());
    TFont::TFontStyles style;
    style.setFlag(TFont::fsBold, f.bold());
    style.setFlag(TFont::fsItalic, f.italic());
    style.setFlag(TFont::fsUnderline, f.underline());
    style.setFlag(TFont::fsStrikeOut, f.strikeOut());
    font.SetStyle(style);
}

} // namespace

// With png and jpg supported the first part reads "图片 (*.png *.jpg)"; ";;" separates the filters
// in Qt.
QString pictureFileFilter()
{
    QStringList patterns;
    for (const QByteArray &format : QImageReader::supportedImageFormats())
        patterns << QStringLiteral("*.") + QString::fromLatin1(format);
    return QStringLiteral("图片 (%1);;所有文件 (*)").arg(patterns.join(QLatin1Char(' ')));
}

InspectorChoosers standardChoosers()
{
    InspectorChoosers c;
    c.chooseColor = [](QWidget *parent, const QColor &initial) -> std::optional<QColor> {
        const QColor chosen = QColorDialog::getColor(initial, parent, QStringLiteral("颜色"));
        return chosen.isValid() ? std::optional<QColor>(chosen) : std::nullopt;
    };
    c.chooseFont = [](QWidget *parent, TFont &font) {
        QFontDialog dialog(qFontOf(font), parent);
        // Qt's own dialog: its button box takes the Apply button.
        dialog.setOption(QFontDialog::DontUseNativeDialog);
        dialog.setWindowTitle(QStringLiteral("字体"));
        // A choice shows on the designed control at once; Apply keeps it, and Cancel puts back
        // the font as it was at the last Apply (or when the dialog opened).
        TFont kept;
        kept.Assign(&font);
        bool applied = false;
        QObject::connect(&dialog, &QFontDialog::currentFontChanged, &dialog,
                         [&font](const QFont &f) { assignQFont(font, f); });
        if (auto *buttons = dialog.findChild<QDialogButtonBox *>()) {
            QPushButton *apply = buttons->addButton(QStringLiteral("应用"), QDialogButtonBox::ApplyRole);
            apply->setObjectName(QStringLiteral("btnApply"));
            QObject::connect(apply, &QPushButton::clicked, &dialog, [&] {
                assignQFont(font, dialog.currentFont());
                kept.Assign(&font);
                applied = true;
            });
        }
        qiv::ui::refuseEventLoop(QStringLiteral("显示对话框"));
        if (dialog.exec() == QDialog::Accepted) {
            assignQFont(font, dialog.selectedFont());
            return true;
        }
        // Opened at size 9, applied at 12, then changed to 14 and cancelled, the font returns to
        // 12 and the result is true, so the caller still takes over the applied font. Without
        // Apply it returns to 9 and the result is false.
        font.Assign(&kept);
        return applied;
    };
    c.chooseOpenFile = [](QWidget *parent, const QString &filter) -> std::optional<QString> {
        const QString file = qiv::ui::chooseFileToRead(parent, QStringLiteral("打开"), QString(), filter);
        return file.isEmpty() ? std::nullopt : std::optional<QString>(file);
    };
    c.choosePictureFile = [](QWidget *parent) -> std::optional<QString> {
        const QString file = qiv::ui::chooseFileToRead(parent, QStringLiteral("选择要加载的图像"), QString(), pictureFileFilter());
        return file.isEmpty() ? std::nullopt : std::optional<QString>(file);
    };
    return c;
}

// Made on the first call and handed out by reference, so a function assigned to a member replaces
// that dialog for later callers too.
InspectorChoosers &inspectorChoosers()
{
    static InspectorChoosers choosers = standardChoosers();
    return choosers;
}

} // namespace qiv::designer
